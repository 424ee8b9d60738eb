#pragma once
// Oniguruma, opened at run time by its soname and bound once per process. Every entry point
// the program calls must resolve, or the library counts as absent and the editor searches
// with its built-in engine. onig_initialize runs once, for the Shift-JIS encoding; the
// library is never unloaded and onig_end is never called, so compiled patterns live as long
// as their owners keep them.

#include <memory>
#include <string>

namespace tev::editorctl {

// The soname of the Oniguruma 6 library on Debian.
inline constexpr const char* kOnigurumaSoname = "libonig.so.5";

// The entry points the program calls (editorctl/OnigurumaApi.h). Oniguruma's header stays
// out of this one, since it cannot meet the system's <regex.h> in one file.
struct TOnigurumaApi;

class TOnigurumaLibrary {
public:
    // The library of `soname`, bound at the first call for that name and kept for the
    // process; safe to call from any thread.
    static const TOnigurumaLibrary& Get(const std::string& soname = kOnigurumaSoname);
    ~TOnigurumaLibrary();

    bool Bound() const { return bound_; }
    // "absent: " and why, when the library is not bound; empty when it is.
    const std::string& Absence() const { return absence_; }
    // Only when Bound().
    const TOnigurumaApi& Api() const { return *api_; }
    // The library's version and copyright texts; empty when it is not bound.
    std::string Version() const;
    std::string Copyright() const;

private:
    explicit TOnigurumaLibrary(const std::string& soname);

    bool bound_ = false;
    std::string absence_;
    std::unique_ptr<TOnigurumaApi> api_;
};

}  // namespace tev::editorctl
