#pragma once
// The Oniguruma entry points that the program calls, with the types of Oniguruma's own
// header, which gives the API's types and constants only: nothing is linked. Include it
// only where Oniguruma is called, never beside the system's <regex.h>.

#include <oniguruma.h>

#include <string>

namespace tev::editorctl {

// The entry points the program calls, and the exported encoding and syntax objects.
struct TOnigurumaApi {
    decltype(&::onig_initialize) Initialize = nullptr;
    decltype(&::onig_new) New = nullptr;
    decltype(&::onig_free) Free = nullptr;
    decltype(&::onig_search_with_param) SearchWithParam = nullptr;
    decltype(&::onig_region_new) RegionNew = nullptr;
    decltype(&::onig_region_free) RegionFree = nullptr;
    decltype(&::onig_new_match_param) NewMatchParam = nullptr;
    decltype(&::onig_free_match_param) FreeMatchParam = nullptr;
    decltype(&::onig_set_retry_limit_in_match_of_match_param) SetRetryLimitInMatch = nullptr;
    decltype(&::onig_set_retry_limit_in_search_of_match_param) SetRetryLimitInSearch = nullptr;
    decltype(&::onig_set_match_stack_limit_size_of_match_param) SetMatchStackLimit = nullptr;
    decltype(&::onig_error_code_to_str) ErrorCodeToStr = nullptr;
    decltype(&::onig_version) Version = nullptr;
    decltype(&::onig_copyright) Copyright = nullptr;
    OnigEncoding EncodingSjis = nullptr;
    OnigSyntaxType* SyntaxRuby = nullptr;
    OnigSyntaxType* SyntaxAsis = nullptr;
};

// Oniguruma's text for an error code, with a compile error's details when given.
std::string OnigurumaErrorText(const TOnigurumaApi& api, int code,
                               const OnigErrorInfo* info = nullptr);

}  // namespace tev::editorctl
