#pragma once
// Keeps a BeginUpdate / EndUpdate pair closed even when an exception passes.

namespace tev::platform {

template <class T>
class TUpdateGuard {
public:
    explicit TUpdateGuard(T& target) : target_(target) { target_.BeginUpdate(); }
    ~TUpdateGuard() { target_.EndUpdate(); }
    TUpdateGuard(const TUpdateGuard&) = delete;
    TUpdateGuard& operator=(const TUpdateGuard&) = delete;

private:
    T& target_;
};

}  // namespace tev::platform
