#pragma once
// Searching Shift-JIS text through Oniguruma, with no editor around it: patterns compiled
// with the search options and kept by text and options, the first hit with its captures,
// and replacement with capture references. Every search runs under retry limits in
// proportion to the text, so a pattern that would backtrack without end is refused as too
// complex (ERegExpTooComplex) instead of holding the window.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tev::editorctl {

class TOnigurumaLibrary;

// Where group N of a hit matched, or that it took no part.
struct TRegexCapture {
    bool Matched = false;
    std::size_t Start = 0;  // byte offset in the text searched
    std::size_t Length = 0;
};

// A hit: byte offset and length in the text searched, and its captures, entry 0 being the
// whole match; a group that took no part keeps its place.
struct TRegexHit {
    std::size_t Start = 0;
    std::size_t Length = 0;
    std::vector<TRegexCapture> Captures;
};

// How a pattern is compiled.
struct TOnigPatternOptions {
    bool Regexp = true;     // Ruby syntax; false: the pattern is taken as literal text
    bool MatchCase = true;  // false: letters of either case match
    bool operator==(const TOnigPatternOptions&) const = default;
};

// Compiled patterns one search object keeps; the one used longest ago goes first.
inline constexpr int kOnigPatternCacheCapacity = 30;
// The backtracking one match attempt may do, and one search: a base plus a share per byte
// of the text searched. A plain search takes about one retry per byte.
inline constexpr unsigned long kOnigRetryLimitInMatch = 10'000'000;
inline constexpr unsigned long kOnigRetryLimitInSearchBase = 10'000'000;
inline constexpr unsigned long kOnigRetryLimitInSearchPerByte = 64;
// Entries of the backtracking stack of one search.
inline constexpr unsigned kOnigMatchStackLimit = 1u << 21;

// One object serves one thread.
class TOnigurumaSearch {
public:
    explicit TOnigurumaSearch(const TOnigurumaLibrary& library);
    ~TOnigurumaSearch();
    TOnigurumaSearch(const TOnigurumaSearch&) = delete;
    TOnigurumaSearch& operator=(const TOnigurumaSearch&) = delete;

    // Whether the library is there; without it nothing is compiled and nothing is found.
    bool Bound() const;

    // Makes `pattern` (Shift-JIS) current, compiled with `options` or taken from the cache.
    // A pattern Oniguruma refuses raises ERegExpParser with Oniguruma's message and leaves
    // no pattern current.
    void SetPattern(const std::string& pattern, const TOnigPatternOptions& options);
    int CacheCount() const;

    // The first hit at or after byte `from` of `text` (a character start); an empty match
    // is never a hit. "^" and "$" hold at the line starts and ends of the whole text.
    // Raises ERegExpTooComplex when the retry limits stop the search.
    std::optional<TRegexHit> Find(std::string_view text, std::size_t from = 0) const;
    // The same into `hit`, whose room is used again; false for none.
    bool Find(std::string_view text, std::size_t from, TRegexHit& hit) const;
    // The hit that starts last at or before byte `from`; it may reach past `from`.
    std::optional<TRegexHit> FindBackward(std::string_view text, std::size_t from) const;

    // Whether Oniguruma, given `pattern` as literal text, finds it just where its bytes
    // stand at a character start of the text (as TSjisLiteralMatcher finds it): Oniguruma's
    // Shift-JIS lead bytes are the program's, the pattern is whole characters without a line
    // break, and without match case none of its characters has other cases than an ASCII
    // letter's, which `foldAscii` then says. False too where the library is not bound.
    bool LiteralFoundAsBytes(std::string_view pattern, bool matchCase, bool& foldAscii) const;

    // Every hit of `text` replaced by `replacement` with its capture references substituted
    // (SubstituteCaptures): the number of hits. With none, `result` is `text` unchanged.
    int ReplaceAll(std::string_view text, std::string_view replacement, std::string& result) const;

private:
    std::optional<TRegexHit> Search(std::string_view text, std::size_t start,
                                    std::size_t range) const;
    bool Search(std::string_view text, std::size_t start, std::size_t range, TRegexHit& hit) const;

    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};

// `replacement`, read once from left to right, with each backslash and digits replaced by
// the text of that capture of `hit` in `text`: the longest run of digits that names a group
// of the hit ("\12" is group 12 when the hit has twelve groups, else group 1 and a "2";
// "\0" is the whole match); a group that took no part gives nothing. A backslash before
// anything else stays as written, and a double-byte character is never read as an escape.
std::string SubstituteCaptures(std::string_view replacement, const TRegexHit& hit,
                               std::string_view text);
// The same with the texts of the groups (index 0 the whole match; a group that took no
// part is empty but keeps its place).
std::string SubstituteCaptures(std::string_view replacement,
                               const std::vector<std::string>& groups);

}  // namespace tev::editorctl
