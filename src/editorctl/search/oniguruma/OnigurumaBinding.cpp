/*
 * Opens an Oniguruma library at run time, fills a table with the addresses of its functions and
 * objects, and words its error codes as Shift-JIS messages. Get is the way in: under one
 * process-wide lock it looks the soname up in a map and constructs the library object at the first
 * request. The constructor opens, resolves and initialises in that order, and a step that fails
 * leaves the object unbound with the reason in its absence text. Callers must check Bound() before
 * using the table, whose pointers are null otherwise. OnigurumaErrorText needs only a filled table
 * and a code.
 */
#include "editorctl/search/oniguruma/OnigurumaBinding.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <type_traits>

#include "editorctl/search/oniguruma/OnigurumaApi.h"
#include "platform/core/Cp932.h"
#include "platform/core/DynamicLibrary.h"

namespace tev::editorctl {
namespace {

// Guards the map in Get and, because Get constructs libraries while holding it, the constructor's
// set of initialised libraries too. Being local to the function, the mutex exists before a caller
// can lock it, even one that runs during static initialisation.
std::mutex& BindingMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

// Expects the binding mutex to be held, as it is in Get. A failed step is reported through
// absence_ and an early return, which leaves bound_ false.
TOnigurumaLibrary::TOnigurumaLibrary(const std::string& soname)
    : api_(std::make_unique<TOnigurumaApi>()) {
    // This handle is gone when the constructor returns, while api_ keeps addresses taken from it,
    // so destroying the handle must not unload the library.
    const platform::TDynamicLibrary library = platform::TDynamicLibrary::Open(soname);
    if (!library.Loaded()) {
        absence_ = "absent: " + library.Error();
        return;
    }
    std::string missing;
    // The cast takes its target type from the field, so one lambda serves functions and exported
    // objects alike. A missing symbol is noted and resolving goes on, so the reason names them
    // all, as in "lacks onig_new, onig_free".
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
    // The last three are data, not functions: the symbol's address is the address of the exported
    // object, which is the very pointer that Oniguruma's calls take.
    resolve(api_->EncodingSjis, "OnigEncodingSJIS");
    resolve(api_->SyntaxRuby, "OnigSyntaxRuby");
    resolve(api_->SyntaxAsis, "OnigSyntaxASIS");
    // One missing name refuses the whole library. The table is emptied as well, so no pointer of a
    // partly resolved library is left to call.
    if (!missing.empty()) {
        absence_ = "absent: " + soname + " lacks " + missing;
        *api_ = {};
        return;
    }
    // Two names may lead to one loaded library, whose globals are initialised once.
    static auto* const initialised = new std::set<void*>;
    // The address of onig_initialize identifies the loaded library whatever name opened it. insert
    // gives true only for an address not in the set, so a second soname that leads to the same
    // library skips the call and is bound at once.
    if (initialised->insert(reinterpret_cast<void*>(api_->Initialize)).second) {
        OnigEncoding encodings[] = {api_->EncodingSjis};
        if (api_->Initialize(encodings, 1) != ONIG_NORMAL) {
            // Taking the address out lets another soname of this library try again; left in, that
            // name would skip the call and count as bound. The same soname is not retried, since
            // Get keeps this object.
            initialised->erase(reinterpret_cast<void*>(api_->Initialize));
            absence_ = "absent: " + soname + " failed to initialise";
            *api_ = {};
            return;
        }
    }
    // Set last, so true means that the symbols are resolved and the library is initialised.
    bound_ = true;
}

// Defined here because the header only declares TOnigurumaApi, and unique_ptr needs the complete
// type to delete it.
TOnigurumaLibrary::~TOnigurumaLibrary() = default;

const TOnigurumaLibrary& TOnigurumaLibrary::Get(const std::string& soname) {
    // Held through the construction below, so two threads that ask for one new name at once cannot
    // both build it.
    const std::lock_guard lock(BindingMutex());
    // Kept past the end of main: searches destroyed late may still free their patterns.
    static auto* const libraries = new std::map<std::string, std::unique_ptr<TOnigurumaLibrary>>;
    // A new name gets a null pointer first. If the constructor throws, the null stays and the next
    // call tries again; a library found absent is stored like a bound one and not reopened.
    std::unique_ptr<TOnigurumaLibrary>& library = (*libraries)[soname];
    if (!library) library.reset(new TOnigurumaLibrary(soname));
    // The object lives on the heap and is not removed from the map, so the reference stays valid
    // as other names are added.
    return *library;
}

std::string TOnigurumaLibrary::Version() const {
    return bound_ ? std::string(api_->Version()) : std::string();
}

std::string TOnigurumaLibrary::Copyright() const {
    return bound_ ? std::string(api_->Copyright()) : std::string();
}

namespace {

// The program's own texts for Oniguruma's errors: its messages are English, the program's
// are Japanese.
std::u16string_view JapaneseErrorText(int code) {
    // An empty result tells the caller to fall back on the library's own words. A text may end in
    // a full-width colon only if its code is about a name, since the caller takes that colon as
    // the sign to append one.
    switch (code) {
        case ONIGERR_MEMORY:
            return u"メモリが足りません。";
        case ONIGERR_MATCH_STACK_LIMIT_OVER:
        case ONIGERR_RETRY_LIMIT_IN_MATCH_OVER:
        case ONIGERR_RETRY_LIMIT_IN_SEARCH_OVER:
        case ONIGERR_SUBEXP_CALL_LIMIT_IN_SEARCH_OVER:
        case ONIGERR_VERY_INEFFICIENT_PATTERN:
            return u"正規表現が複雑すぎます。";
        case ONIGERR_PARSE_DEPTH_LIMIT_OVER:
            return u"正規表現の入れ子が深すぎます。";
        case ONIGERR_END_PATTERN_AT_LEFT_BRACE:
            return u"正規表現が\"{\"で終わっています。";
        case ONIGERR_END_PATTERN_AT_LEFT_BRACKET:
            return u"正規表現が\"[\"で終わっています。";
        case ONIGERR_EMPTY_CHAR_CLASS:
            return u"空のキャラクタクラスです。";
        case ONIGERR_PREMATURE_END_OF_CHAR_CLASS:
            return u"キャラクタクラスが閉じていません。右ブラケット\"]\"が必要です。";
        case ONIGERR_END_PATTERN_AT_ESCAPE:
            return u"\"\\\"の次には文字が必要です。";
        case ONIGERR_END_PATTERN_AT_META:
        case ONIGERR_META_CODE_SYNTAX:
            return u"メタ文字の指定が不正です。";
        case ONIGERR_END_PATTERN_AT_CONTROL:
        case ONIGERR_CONTROL_CODE_SYNTAX:
            return u"制御文字の指定が不正です。";
        case ONIGERR_CHAR_CLASS_VALUE_AT_END_OF_RANGE:
        case ONIGERR_CHAR_CLASS_VALUE_AT_START_OF_RANGE:
        case ONIGERR_UNMATCHED_RANGE_SPECIFIER_IN_CHAR_CLASS:
        case ONIGERR_EMPTY_RANGE_IN_CHAR_CLASS:
        case ONIGERR_MISMATCH_CODE_LENGTH_IN_CLASS_RANGE:
            return u"不正なキャラクタ範囲です。";
        case ONIGERR_TARGET_OF_REPEAT_OPERATOR_NOT_SPECIFIED:
            return u"繰り返しの対象がありません。";
        case ONIGERR_TARGET_OF_REPEAT_OPERATOR_INVALID:
            return u"繰り返しの対象が不正です。";
        case ONIGERR_NESTED_REPEAT_OPERATOR:
            return u"繰り返しの指定が重なっています。";
        case ONIGERR_UNMATCHED_CLOSE_PARENTHESIS:
            return u"対応する左括弧\"(\"のない右括弧\")\"があります。";
        case ONIGERR_END_PATTERN_WITH_UNMATCHED_PARENTHESIS:
        case ONIGERR_END_PATTERN_IN_GROUP:
            return u"右(閉じ)括弧\")\"が必要です。";
        case ONIGERR_UNDEFINED_GROUP_OPTION:
        case ONIGERR_INVALID_GROUP_OPTION:
            return u"グループのオプションが不正です。";
        case ONIGERR_INVALID_POSIX_BRACKET_TYPE:
            return u"不正なキャラクタクラス指定です。";
        case ONIGERR_INVALID_LOOK_BEHIND_PATTERN:
            return u"後読みに使えないパターンです。";
        case ONIGERR_INVALID_REPEAT_RANGE_PATTERN:
            return u"繰り返し回数の指定が不正です。";
        case ONIGERR_TOO_BIG_NUMBER:
            return u"数値が大きすぎます。";
        case ONIGERR_TOO_BIG_NUMBER_FOR_REPEAT_RANGE:
            return u"繰り返し回数が大きすぎます。";
        case ONIGERR_UPPER_SMALLER_THAN_LOWER_IN_REPEAT_RANGE:
            return u"繰り返し回数の上限が下限より小さくなっています。";
        case ONIGERR_TOO_MANY_MULTI_BYTE_RANGES:
            return u"キャラクタ範囲が多すぎます。";
        case ONIGERR_TOO_SHORT_MULTI_BYTE_STRING:
            return u"不正な２バイト文字コードです。";
        case ONIGERR_TOO_BIG_BACKREF_NUMBER:
        case ONIGERR_INVALID_BACKREF:
            return u"後方参照の番号が不正です。";
        case ONIGERR_NUMBERED_BACKREF_OR_CALL_NOT_ALLOWED:
            return u"名前付きグループがあるときは番号で参照できません。";
        case ONIGERR_TOO_MANY_CAPTURES:
            return u"グループが多すぎます。";
        case ONIGERR_TOO_LONG_WIDE_CHAR_VALUE:
        case ONIGERR_INVALID_CODE_POINT_VALUE:
        case ONIGERR_TOO_BIG_WIDE_CHAR_VALUE:
            return u"文字コードの指定が不正です。";
        case ONIGERR_UNDEFINED_OPERATOR:
            return u"定義されていない演算子です。";
        case ONIGERR_EMPTY_GROUP_NAME:
            return u"グループ名が空です。";
        case ONIGERR_INVALID_GROUP_NAME:
        case ONIGERR_INVALID_CHAR_IN_GROUP_NAME:
            return u"グループ名が不正です：";
        case ONIGERR_UNDEFINED_NAME_REFERENCE:
            return u"定義されていない名前を参照しています：";
        case ONIGERR_UNDEFINED_GROUP_REFERENCE:
            return u"定義されていないグループを参照しています：";
        case ONIGERR_MULTIPLEX_DEFINED_NAME:
            return u"同じ名前が二度定義されています：";
        case ONIGERR_MULTIPLEX_DEFINITION_NAME_CALL:
            return u"二度定義された名前を呼び出しています：";
        case ONIGERR_NEVER_ENDING_RECURSION:
            return u"終わりのない再帰があります。";
        case ONIGERR_GROUP_NUMBER_OVER_FOR_CAPTURE_HISTORY:
            return u"捕獲履歴に使えないグループ番号です。";
        case ONIGERR_INVALID_CHAR_PROPERTY_NAME:
            return u"文字プロパティ名が不正です：";
        case ONIGERR_INVALID_IF_ELSE_SYNTAX:
            return u"条件分岐の指定が不正です。";
        case ONIGERR_INVALID_ABSENT_GROUP_PATTERN:
        case ONIGERR_INVALID_ABSENT_GROUP_GENERATOR_PATTERN:
            return u"不在演算子の指定が不正です。";
        case ONIGERR_INVALID_CALLOUT_PATTERN:
        case ONIGERR_INVALID_CALLOUT_NAME:
        case ONIGERR_UNDEFINED_CALLOUT_NAME:
        case ONIGERR_INVALID_CALLOUT_BODY:
        case ONIGERR_INVALID_CALLOUT_TAG_NAME:
        case ONIGERR_INVALID_CALLOUT_ARG:
            return u"コールアウトの指定が不正です。";
        case ONIGERR_INVALID_COMBINATION_OF_OPTIONS:
            return u"オプションの組み合わせが不正です。";
        case ONIGERR_TOO_LONG_PROPERTY_NAME:
            return u"プロパティ名が長すぎます。";
        default:
            return {};
    }
}

}  // namespace

// The details in info are read only during the call, and the name is copied, so the pattern it
// points into need live no longer than that.
std::string OnigurumaErrorText(const TOnigurumaApi& api, int code, const OnigErrorInfo* info) {
    std::u16string_view own = JapaneseErrorText(code);
    if (!own.empty()) {
        // Texts ending in a colon are followed by the name they are about, a part of the
        // Shift-JIS pattern.
        if (own.back() != u'：') return platform::Utf16ToCp932(own);
        // For the name "a-b", the text of an invalid group name ends in the colon and a-b; with no
        // info or an empty span it ends in a full stop instead.
        own.remove_suffix(1);
        if (!info || !info->par || info->par_end <= info->par)
            return platform::Utf16ToCp932(std::u16string(own) + u"。");
        return platform::Utf16ToCp932(std::u16string(own) + u"：") +
               std::string(reinterpret_cast<const char*>(info->par),
                           static_cast<std::size_t>(info->par_end - info->par));
    }
    // Codes that only a fault of the library or of the program gives: its own words, after
    // the program's.
    OnigUChar text[ONIG_MAX_ERROR_MESSAGE_LEN + 1] = {};
    // The function takes variable arguments, so the details are passed only when the caller has
    // them.
    if (info)
        api.ErrorCodeToStr(text, code, info);
    else
        api.ErrorCodeToStr(text, code);
    const auto* chars = reinterpret_cast<const char*>(text);
    // The library's text ends at its first zero byte, and the search for that byte is bounded by
    // the longest message length.
    return platform::Utf16ToCp932(u"正規表現のエラーです: ") +
           std::string(chars, std::find(chars, chars + ONIG_MAX_ERROR_MESSAGE_LEN, '\0'));
}

}  // namespace tev::editorctl
