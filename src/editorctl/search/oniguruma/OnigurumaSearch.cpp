/*
 * Compiles Shift-JIS patterns with Oniguruma, searches text with them in both directions, and
 * builds replacement texts from the groups of a hit. SetPattern picks the current pattern from a
 * small cache or compiles it; Find, FindBackward and ReplaceAll then all go through Search, the
 * one place that runs the library's matcher. With no library bound or no pattern accepted, a
 * search finds nothing. The searches are const but write to a result region and limits shared
 * within the object, so two threads must not search with one object at once. LiteralFoundAsBytes
 * tells a caller when a plain byte search can stand in for Oniguruma.
 */
#include "editorctl/search/oniguruma/OnigurumaSearch.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "editorctl/regex/RegExpScanner.h"
#include "editorctl/search/oniguruma/OnigurumaApi.h"
#include "editorctl/search/oniguruma/OnigurumaBinding.h"
#include "platform/core/Cp932.h"
#include "platform/core/NativeText.h"

namespace tev::editorctl {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Oniguruma's messages may quote the pattern, which is Shift-JIS; pattern errors carry UTF-8.
std::string MessageText(const std::string& sjis) {
    return platform::WideToNative(platform::Cp932ToUtf16(sjis));
}

}  // namespace

// Owns the Oniguruma objects and keeps their types out of the class's header. The library is held
// by reference, so it must outlive this object.
struct TOnigurumaSearch::TImpl {
    explicit TImpl(const TOnigurumaLibrary& library) : Library(library) {}
    ~TImpl() {
        // An unbound library has no functions to call, and nothing was made with it that needs
        // freeing.
        if (!Library.Bound()) return;
        const TOnigurumaApi& api = Library.Api();
        for (const TEntry& entry : Entries) api.Free(entry.Regex);
        // The 1 asks for the region itself to be freed along with its arrays.
        if (Region) api.RegionFree(Region, 1);
        if (Param) api.FreeMatchParam(Param);
    }

    // The options are part of the key, since the same text compiles differently with them. An
    // entry does not free its Regex when destroyed: whoever removes one must call Free first.
    struct TEntry {
        std::string Pattern;
        TOnigPatternOptions Options;
        OnigRegex Regex;
    };
    const TOnigurumaLibrary& Library;
    std::vector<TEntry> Entries;  // the one used last first
    // Borrowed from the front entry, not owned. Null until a pattern is accepted, and again after
    // one is refused.
    OnigRegex Current = nullptr;
    OnigRegion* Region = nullptr;
    OnigMatchParam* Param = nullptr;
    // The size of text the search limits were set for: a text searched hit after hit, or line
    // after line of one length, sets them once.
    std::size_t LimitsFor = static_cast<std::size_t>(-1);
};

TOnigurumaSearch::TOnigurumaSearch(const TOnigurumaLibrary& library)
    : impl_(std::make_unique<TImpl>(library)) {}

TOnigurumaSearch::~TOnigurumaSearch() = default;

bool TOnigurumaSearch::Bound() const {
    return impl_->Library.Bound();
}

int TOnigurumaSearch::CacheCount() const {
    return static_cast<int>(impl_->Entries.size());
}

void TOnigurumaSearch::SetPattern(const std::string& pattern, const TOnigPatternOptions& options) {
    TImpl& d = *impl_;
    // Cleared before anything can throw, so after a refused pattern the searches find nothing
    // rather than go on with the previous one.
    d.Current = nullptr;
    if (!d.Library.Bound()) return;
    const auto found = std::find_if(d.Entries.begin(), d.Entries.end(), [&](const auto& entry) {
        return entry.Pattern == pattern && entry.Options == options;
    });
    if (found != d.Entries.end()) {
        // Moves the entry found to the front and the ones before it back by one: choosing C in A,
        // B, C gives C, A, B. The back is thus the entry unused for longest.
        std::rotate(d.Entries.begin(), found, found + 1);
        d.Current = d.Entries.front().Regex;
        return;
    }
    const TOnigurumaApi& api = d.Library.Api();
    const auto* begin = reinterpret_cast<const OnigUChar*>(pattern.data());
    OnigRegex regex = nullptr;
    OnigErrorInfo info{};
    // With this option an empty match does not count as a hit: "a*" on "baa" passes over the empty
    // match at 0 and finds "aa" at 1.
    const OnigOptionType option = ONIG_OPTION_FIND_NOT_EMPTY |
                                  (options.MatchCase ? ONIG_OPTION_NONE : ONIG_OPTION_IGNORECASE);
    // The ASIS syntax takes the characters of the pattern literally, so a literal needs no
    // escaping.
    const int result = api.New(&regex, begin, begin + pattern.size(), option, api.EncodingSjis,
                               options.Regexp ? api.SyntaxRuby : api.SyntaxAsis, &info);
    if (result != ONIG_NORMAL)
        throw ERegExpParser(MessageText(OnigurumaErrorText(api, result, &info)), 0);
    // Room is made only once the new pattern has compiled, so a refused one pushes nothing out.
    // The entry freed cannot be in use, since Current is null here.
    if (static_cast<int>(d.Entries.size()) >= kOnigPatternCacheCapacity) {
        api.Free(d.Entries.back().Regex);
        d.Entries.pop_back();
    }
    d.Entries.insert(d.Entries.begin(), TImpl::TEntry{pattern, options, regex});
    d.Current = regex;
}

std::optional<TRegexHit> TOnigurumaSearch::Find(std::string_view text, std::size_t from) const {
    if (from > text.size()) return std::nullopt;
    return Search(text, from, text.size());
}

bool TOnigurumaSearch::Find(std::string_view text, std::size_t from, TRegexHit& hit) const {
    return from <= text.size() && Search(text, from, text.size(), hit);
}

std::optional<TRegexHit> TOnigurumaSearch::FindBackward(std::string_view text,
                                                        std::size_t from) const {
    // A start past the end is taken as the end.
    from = std::min(from, text.size());
    // Oniguruma's own backward search gives a start at or before `from`, but passes over
    // the starts whose required literal lies after `from` (a narrower range in a forward
    // search does the same); the later starts are found searching forwards to the end.
    std::optional<TRegexHit> best = Search(text, from, 0);
    // Goes on one whole character after the best hit so far, so that no start falls on the second
    // byte of a character. For "ab" in "abab" with `from` 2, a backward hit at 0 leads to a
    // forward search from 1, which finds the hit at 2; the next start, 3, ends the loop. Without a
    // backward hit the forward search begins at 0.
    std::size_t start = best ? best->Start + platform::Cp932CharLength(text, best->Start) : 0;
    while (start <= from && start < text.size()) {
        std::optional<TRegexHit> hit = Search(text, start, text.size());
        // Forward hits come in rising order, so the first one past `from` ends the search and the
        // last one kept is the answer.
        if (!hit || hit->Start > from) break;
        start = hit->Start + platform::Cp932CharLength(text, hit->Start);
        best = std::move(hit);
    }
    return best;
}

std::optional<TRegexHit> TOnigurumaSearch::Search(std::string_view text, std::size_t start,
                                                  std::size_t range) const {
    TRegexHit hit;
    if (!Search(text, start, range, hit)) return std::nullopt;
    return hit;
}

// Oniguruma tries the starts from `start` towards `range`, forwards or backwards.
bool TOnigurumaSearch::Search(std::string_view text, std::size_t start, std::size_t range,
                              TRegexHit& hit) const {
    TImpl& d = *impl_;
    // On a false return `hit` is left as it was.
    if (!d.Current) return false;
    const TOnigurumaApi& api = d.Library.Api();
    // The region and the parameters are made at the first search and reused by later ones.
    if (!d.Region) d.Region = api.RegionNew();
    if (!d.Param) {
        d.Param = api.NewMatchParam();
        if (!d.Param) throw std::bad_alloc();
        api.SetRetryLimitInMatch(d.Param, kOnigRetryLimitInMatch);
        api.SetMatchStackLimit(d.Param, kOnigMatchStackLimit);
    }
    if (!d.Region) throw std::bad_alloc();
    // The limit on a whole search grows with the text, so a long text is not refused merely for
    // its length: 1000 bytes get the base plus 1000 times the allowance per byte. The initial
    // LimitsFor equals no real size, so the first search sets it.
    if (d.LimitsFor != text.size()) {
        d.LimitsFor = text.size();
        api.SetRetryLimitInSearch(
            d.Param, kOnigRetryLimitInSearchBase + kOnigRetryLimitInSearchPerByte * text.size());
    }
    // An empty string_view may hold a null pointer; this gives Oniguruma a real address with a
    // length of zero.
    static const char kEmpty = '\0';
    const auto* str = reinterpret_cast<const OnigUChar*>(text.empty() ? &kEmpty : text.data());
    const OnigUChar* end = str + text.size();
    // The whole text is passed with the start as a separate pointer, so look-behind and anchors
    // see what comes before the start, and the positions returned count from the beginning of the
    // text.
    const int result = api.SearchWithParam(d.Current, str, end, str + start, str + range, d.Region,
                                           ONIG_OPTION_NONE, d.Param);
    if (result == ONIG_MISMATCH) return false;
    // Reaching a limit gets an exception of its own, so callers can tell a pattern too costly for
    // this text from other failures.
    if (result == ONIGERR_RETRY_LIMIT_IN_MATCH_OVER ||
        result == ONIGERR_RETRY_LIMIT_IN_SEARCH_OVER || result == ONIGERR_MATCH_STACK_LIMIT_OVER)
        throw ERegExpTooComplex(kREMsgTooComplex, 0);
    if (result < 0) throw std::runtime_error(MessageText(OnigurumaErrorText(api, result)));
    const OnigRegion& region = *d.Region;
    hit.Start = static_cast<std::size_t>(region.beg[0]);
    hit.Length = static_cast<std::size_t>(region.end[0] - region.beg[0]);
    hit.Captures.resize(static_cast<std::size_t>(region.num_regs));
    for (int i = 0; i < region.num_regs; ++i) {
        TRegexCapture& capture = hit.Captures[static_cast<std::size_t>(i)];
        // The caller may pass the same hit again, so what an earlier search left in this slot is
        // cleared first.
        capture = {};
        // A group that took no part has a negative start: "(a)|b" on "b" gives group 0 the "b" and
        // leaves group 1 unmatched.
        if (region.beg[i] < 0) continue;
        capture.Matched = true;
        capture.Start = static_cast<std::size_t>(region.beg[i]);
        capture.Length = static_cast<std::size_t>(region.end[i] - region.beg[i]);
    }
    return true;
}

bool TOnigurumaSearch::LiteralFoundAsBytes(std::string_view pattern, bool matchCase,
                                           bool& foldAscii) const {
    // The flag has meaning only when the result is true, since a character later in the pattern
    // may still refuse the literal after it was set.
    foldAscii = false;
    const TImpl& d = *impl_;
    if (!d.Library.Bound() || pattern.empty()) return false;
    const OnigEncoding encoding = d.Library.Api().EncodingSjis;
    // A character begins with a lead byte, and takes two bytes, by both rules alike.
    for (int b = 0; b < 256; ++b) {
        // The second byte is a valid trail byte, so a lead byte is measured with a complete
        // character behind it.
        const OnigUChar bytes[2] = {static_cast<OnigUChar>(b), 0x40};
        const int length = encoding->mbc_enc_len(bytes);
        if (length != (platform::Cp932IsLeadByte(static_cast<std::uint8_t>(b)) ? 2 : 1))
            return false;
    }
    const auto* p = reinterpret_cast<const OnigUChar*>(pattern.data());
    for (std::size_t i = 0; i < pattern.size();) {
        const std::size_t length = platform::Cp932CharLength(pattern, i);
        const auto c = static_cast<std::uint8_t>(pattern[i]);
        // Refuses a lead byte that stands as a character by itself, and line breaks.
        if ((length == 1 && platform::Cp932IsLeadByte(c)) || c == '\r' || c == '\n') return false;
        if (!matchCase) {
            OnigCaseFoldCodeItem items[ONIGENC_GET_CASE_FOLD_CODES_MAX_NUM];
            const int n = encoding->get_case_fold_codes_by_str(ONIGENC_CASE_FOLD_MIN, p + i,
                                                               p + i + length, items);
            const bool letter = length == 1 && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
            // A character may have no case counterpart, or be an ASCII letter whose only one is
            // its other case: "a" is 0x61, and 0x61 with bit 0x20 flipped is 0x41, "A". Any other
            // folding, such as that of a two-byte letter, goes beyond what an ASCII fold can do,
            // so the literal is refused.
            if (n != 0 && !(letter && n == 1 && items[0].byte_len == 1 && items[0].code_len == 1 &&
                            items[0].code[0] == static_cast<OnigCodePoint>(c ^ 0x20)))
                return false;
            foldAscii = foldAscii || n != 0;
        }
        i += length;
    }
    return true;
}

int TOnigurumaSearch::ReplaceAll(std::string_view text, std::string_view replacement,
                                 std::string& result) const {
    std::string out;
    int count = 0;
    std::size_t copied = 0;
    // Searches the original text throughout, so replaced text is not searched again. For "X"
    // replaced by "-" in "aXbX", the hits at 1 and 3 move `copied` to 2 and then 4, giving "a-b-"
    // and a count of 2.
    for (std::size_t pos = 0; pos <= text.size();) {
        const std::optional<TRegexHit> hit = Find(text, pos);
        if (!hit) break;
        out.append(text.substr(copied, hit->Start - copied));
        out += SubstituteCaptures(replacement, *hit, text);
        ++count;
        copied = hit->Start + hit->Length;
        // An empty hit would leave `pos` where it is and repeat for ever, so it moves on by a
        // character, and by at least one byte at the end of the text.
        pos = hit->Length > 0 ? copied
                              : hit->Start + std::max<std::size_t>(
                                                 1, platform::Cp932CharLength(text, hit->Start));
    }
    if (count == 0) {
        result.assign(text);
        return 0;
    }
    out.append(text.substr(std::min(copied, text.size())));
    // The result is written only here or when nothing was found, so a search that throws leaves it
    // unchanged.
    result = std::move(out);
    return count;
}

namespace {

// Reads `replacement` once from left to right; `appendGroup(n, out)` appends the text of
// group n of `groups`.
template <class TAppendGroup>
std::string Substitute(std::string_view replacement, std::size_t groups,
                       const TAppendGroup& appendGroup) {
    std::string out;
    out.reserve(replacement.size());
    for (std::size_t i = 0; i < replacement.size();) {
        // Goes by whole characters because the second byte of a Shift-JIS character can equal a
        // backslash.
        const std::size_t length = platform::Cp932CharLength(replacement, i);
        if (length == 1 && replacement[i] == '\\') {
            std::size_t number = 0;
            std::size_t digits = 0;
            // Takes digits as long as the number names an existing group. With three groups,
            // counting group 0, "\12" is group 1 followed by "2"; with thirteen it is group 12.
            // The bound also keeps the number from overflowing.
            for (std::size_t j = i + 1; j < replacement.size() && IsDigit(replacement[j]); ++j) {
                const std::size_t next =
                    number * 10 + static_cast<std::size_t>(replacement[j] - '0');
                // A number does not go on after a leading zero ("\0" is the whole match).
                if (next >= groups || (digits > 0 && number == 0)) break;
                number = next;
                ++digits;
            }
            // With no usable digit, as in "\9" with three groups, the backslash is copied below
            // like an ordinary character and the digit after it follows.
            if (digits > 0) {
                appendGroup(number, out);
                i += 1 + digits;
                continue;
            }
        }
        out.append(replacement.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace

std::string SubstituteCaptures(std::string_view replacement, const TRegexHit& hit,
                               std::string_view text) {
    // The positions in the hit refer to `text`, so it must be the text that was searched. A group
    // that took no part adds nothing.
    return Substitute(replacement, hit.Captures.size(), [&](std::size_t n, std::string& out) {
        const TRegexCapture& capture = hit.Captures[n];
        if (capture.Matched) out.append(text.substr(capture.Start, capture.Length));
    });
}

std::string SubstituteCaptures(std::string_view replacement,
                               const std::vector<std::string>& groups) {
    // Here the groups come as texts, with the whole match at index 0, so the searched text is no
    // longer needed.
    return Substitute(replacement, groups.size(),
                      [&](std::size_t n, std::string& out) { out += groups[n]; });
}

}  // namespace tev::editorctl
