#pragma once
// The matcher of the Oniguruma search layer: a Ruby-syntax regular expression, or the text
// taken literally, over Shift-JIS bytes, case-folded unless match case, with whole words
// told by the program's word rule. Escapes of line breaks are made one before compiling, so
// "\r", "\n" and "\r\n" each find CR LF, the line break of the text searched. A hit is never
// empty and carries the texts of its groups.
//
// A pattern Oniguruma refuses raises ERegExpParser with Oniguruma's message, and stays
// refused until the next one. One matcher serves one thread.

#include <string>

#include "editorctl/search/SearchMatcher.h"
#include "editorctl/search/SjisLiteralMatcher.h"
#include "editorctl/search/oniguruma/OnigurumaSearch.h"

namespace tev::editorctl {

class TOnigurumaLibrary;

class TOnigSearchMatcher : public ISearchMatcher {
public:
    explicit TOnigSearchMatcher(const TOnigurumaLibrary& library) : search_(library) {}

    // Regular expressions always take escapes and capture references; fuzzy characters
    // are the built-in engine's alone.
    TKestoExSearchOptions NormalizeOptions(TKestoExSearchOptions options) const override;
    void SetPattern(std::string_view pattern, TKestoExSearchOptions options) override;
    bool Find(std::string_view text, std::size_t from, std::size_t base,
              TSearchMatch& match) const override;
    // False for a pattern whose matches may run over line ends.
    bool SingleLine() const override { return !multiLine_; }
    // A literal, or a regular expression that neither looks around nor anchors to the
    // text's own ends ("$" only where no CR precedes the LF).
    bool JoinsLines(std::string_view lineBreak) const override;
    // In joined lines, a hit over a line break is given as found, whole word or not, so the
    // caller sees that the line must be searched by itself.
    void SetJoinedLineBreak(std::string_view lineBreak) override { joined_ = !lineBreak.empty(); }
    bool HasCaptures() const override { return regExp_; }
    // The hit that starts last at or before byte `from` of `text`; it may reach past it.
    bool FindBackward(std::string_view text, std::size_t from, TSearchMatch& match) const;

private:
    bool Accept(std::string_view text, const TRegexHit& hit, TSearchMatch& match) const;
    // The first hit from `from` on into hit_, whole word or not: a literal that Oniguruma
    // finds where its bytes stand (LiteralFoundAsBytes) by its bytes, else by Oniguruma.
    bool FindHit(std::string_view text, std::size_t from, std::size_t base) const;

    TOnigurumaSearch search_;
    // Such a literal is found by its bytes many times faster than Oniguruma finds it.
    TSjisLiteralMatcher bytes_;
    bool byBytes_ = false;
    mutable TRegexHit hit_;  // kept, so a search allocates nothing once warm
    std::string refusal_;
    bool regExp_ = false;
    bool wholeWord_ = false;
    bool multiLine_ = false;
    bool seesLineEnds_ = false;
    bool hasDollar_ = false;
    bool joined_ = false;
};

// The line-break escapes of a pattern or replacement made one: "\r", "\n" and "\r\n" all
// become "\r\n"; any other escape, an escaped backslash included, stays as written.
std::string UniformLineBreakEscapes(std::string_view text);
// A replacement's escapes as the Oniguruma layer reads them: the line breaks made CR LF,
// then "\t" and "\\" as the built-in layer does; capture references stay for the hit.
std::string ExpandOnigReplacementEscapes(std::string_view text);
// Whether a match of the pattern may run over line ends: a regular expression that escapes
// a line break ("\n" or "\r"; "\\n" is a backslash and an n), or a literal that holds one.
bool OnigPatternSpansLines(std::string_view pattern, bool regExp);
// Whether a Ruby-syntax pattern may see past the text of a line without reading it: a look
// around, a conditional, an absence, or an anchor to the text's start or end ("\A", "\z",
// "\Z", "\G") or to a text segment ("\y", "\Y"). Errs towards true.
bool OnigPatternSeesPastLine(std::string_view pattern);

}  // namespace tev::editorctl
