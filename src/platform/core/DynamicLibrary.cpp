/*
 * Checks the form of a library name before dlopen sees it; a refusal or load failure leaves a null
 * handle and a reason.
 */
#include "platform/core/DynamicLibrary.h"

#include <dlfcn.h>

namespace tev::platform {
namespace {

// A soname is a bare file name ending in ".so." and a version.
bool IsSoname(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return false;
    const std::size_t so = name.rfind(".so.");
    // "libonig.so.5" passes (7 + 4 < 12); "libonig.so." has no version and fails (11 < 11).
    return so != std::string::npos && so > 0 && so + 4 < name.size();
}

}  // namespace

TDynamicLibrary TDynamicLibrary::Open(const std::string& soname) {
    TDynamicLibrary library;
    if (!IsSoname(soname)) {
        library.error_ = soname + ": not a library soname";
        return library;
    }
    // RTLD_NOW makes an unresolved function fail here, not at its first call.
    library.handle_ = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library.handle_) {
        const char* why = ::dlerror();
        library.error_ = why ? why : soname + ": cannot be loaded";
    }
    return library;
}

void* TDynamicLibrary::Symbol(const char* name) const {
    if (!handle_) return nullptr;
    return ::dlsym(handle_, name);
}

}  // namespace tev::platform
