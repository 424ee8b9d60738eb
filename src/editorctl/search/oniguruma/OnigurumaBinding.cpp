#include "editorctl/search/oniguruma/OnigurumaBinding.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <type_traits>

#include "editorctl/search/oniguruma/OnigurumaApi.h"
#include "platform/core/DynamicLibrary.h"

namespace tev::editorctl {
namespace {

std::mutex& BindingMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

TOnigurumaLibrary::TOnigurumaLibrary(const std::string& soname)
    : api_(std::make_unique<TOnigurumaApi>()) {
    const platform::TDynamicLibrary library = platform::TDynamicLibrary::Open(soname);
    if (!library.Loaded()) {
        absence_ = "absent: " + library.Error();
        return;
    }
    std::string missing;
    const auto resolve = [&](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(library.Symbol(name));
        if (!entry) missing += missing.empty() ? name : std::string(", ") + name;
    };
    resolve(api_->Initialize, "onig_initialize");
    resolve(api_->New, "onig_new");
    resolve(api_->Free, "onig_free");
    resolve(api_->SearchWithParam, "onig_search_with_param");
    resolve(api_->RegionNew, "onig_region_new");
    resolve(api_->RegionFree, "onig_region_free");
    resolve(api_->NewMatchParam, "onig_new_match_param");
    resolve(api_->FreeMatchParam, "onig_free_match_param");
    resolve(api_->SetRetryLimitInMatch, "onig_set_retry_limit_in_match_of_match_param");
    resolve(api_->SetRetryLimitInSearch, "onig_set_retry_limit_in_search_of_match_param");
    resolve(api_->SetMatchStackLimit, "onig_set_match_stack_limit_size_of_match_param");
    resolve(api_->ErrorCodeToStr, "onig_error_code_to_str");
    resolve(api_->Version, "onig_version");
    resolve(api_->Copyright, "onig_copyright");
    resolve(api_->EncodingSjis, "OnigEncodingSJIS");
    resolve(api_->SyntaxRuby, "OnigSyntaxRuby");
    resolve(api_->SyntaxAsis, "OnigSyntaxASIS");
    if (!missing.empty()) {
        absence_ = "absent: " + soname + " lacks " + missing;
        *api_ = {};
        return;
    }
    // Two names may lead to one loaded library, whose globals are initialised once.
    static auto* const initialised = new std::set<void*>;
    if (initialised->insert(reinterpret_cast<void*>(api_->Initialize)).second) {
        OnigEncoding encodings[] = {api_->EncodingSjis};
        if (api_->Initialize(encodings, 1) != ONIG_NORMAL) {
            initialised->erase(reinterpret_cast<void*>(api_->Initialize));
            absence_ = "absent: " + soname + " failed to initialise";
            *api_ = {};
            return;
        }
    }
    bound_ = true;
}

TOnigurumaLibrary::~TOnigurumaLibrary() = default;

const TOnigurumaLibrary& TOnigurumaLibrary::Get(const std::string& soname) {
    const std::lock_guard lock(BindingMutex());
    // Kept past the end of main: searches destroyed late may still free their patterns.
    static auto* const libraries = new std::map<std::string, std::unique_ptr<TOnigurumaLibrary>>;
    std::unique_ptr<TOnigurumaLibrary>& library = (*libraries)[soname];
    if (!library) library.reset(new TOnigurumaLibrary(soname));
    return *library;
}

std::string TOnigurumaLibrary::Version() const {
    return bound_ ? std::string(api_->Version()) : std::string();
}

std::string TOnigurumaLibrary::Copyright() const {
    return bound_ ? std::string(api_->Copyright()) : std::string();
}

std::string OnigurumaErrorText(const TOnigurumaApi& api, int code, const OnigErrorInfo* info) {
    OnigUChar text[ONIG_MAX_ERROR_MESSAGE_LEN + 1] = {};
    if (info)
        api.ErrorCodeToStr(text, code, info);
    else
        api.ErrorCodeToStr(text, code);
    const auto* chars = reinterpret_cast<const char*>(text);
    return std::string(chars, std::find(chars, chars + ONIG_MAX_ERROR_MESSAGE_LEN, '\0'));
}

}  // namespace tev::editorctl
