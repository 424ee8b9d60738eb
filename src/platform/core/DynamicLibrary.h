#pragma once
// A shared library opened at run time by its soname and never closed: whatever a caller
// takes from it (functions, data objects, memory the library still owns) stays valid until
// the process ends.

#include <string>

namespace tev::platform {

class TDynamicLibrary {
public:
    // Opens the library whose soname is `soname` ("libonig.so.5"), found by the dynamic
    // loader in the system's library folders only: a name holding a folder, or the name of
    // an unversioned development link ("libonig.so"), is refused. A library that is not
    // there gives an object that is not loaded and says why.
    static TDynamicLibrary Open(const std::string& soname);

    bool Loaded() const { return handle_ != nullptr; }
    // Why the library is not loaded; empty when it is.
    const std::string& Error() const { return error_; }
    // The address of an exported function or data object; nullptr when the library does
    // not export it or is not loaded.
    void* Symbol(const char* name) const;

private:
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace tev::platform
