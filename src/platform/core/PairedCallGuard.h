#pragma once
// The one guard for paired calls (BeginUpdate / EndUpdate, hiding and showing a caret, an
// undo group, a narrowed clip and its restore) and for a value set for a scope: the closing
// half runs when the scope ends, even when an exception passes, so no pair is left open.

#include <utility>

namespace tev::platform {

// Calls Begin (with the constructor's further arguments) at construction and End at the end
// of the scope. A null target makes the guard do nothing.
template <class T, auto Begin, auto End>
class [[nodiscard]] TPairedCallGuard {
public:
    template <class... Args>
    explicit TPairedCallGuard(T* target, Args&&... args) : target_(target) {
        if (target_) (target_->*Begin)(std::forward<Args>(args)...);
    }
    template <class... Args>
    explicit TPairedCallGuard(T& target, Args&&... args)
        : TPairedCallGuard(&target, std::forward<Args>(args)...) {}
    ~TPairedCallGuard() {
        if (target_) (target_->*End)();
    }
    TPairedCallGuard(const TPairedCallGuard&) = delete;
    TPairedCallGuard& operator=(const TPairedCallGuard&) = delete;

private:
    T* target_;
};

// Keeps a BeginUpdate / EndUpdate batch open for a scope.
template <class T>
class [[nodiscard]] TUpdateGuard : public TPairedCallGuard<T, &T::BeginUpdate, &T::EndUpdate> {
public:
    explicit TUpdateGuard(T& target)
        : TPairedCallGuard<T, &T::BeginUpdate, &T::EndUpdate>(target) {}
};

// Gives a variable a value for a scope and puts its old value back at the end.
template <class T>
class [[nodiscard]] TScopedValue {
public:
    TScopedValue(T& variable, T value)
        : variable_(variable), saved_(std::exchange(variable, std::move(value))) {}
    ~TScopedValue() { variable_ = std::move(saved_); }
    TScopedValue(const TScopedValue&) = delete;
    TScopedValue& operator=(const TScopedValue&) = delete;

private:
    T& variable_;
    T saved_;
};

}  // namespace tev::platform
