#pragma once
// The matcher of the built-in search layer: a regular expression through the built-in
// engine (case-sensitive, or case-folded with the fuzzy-character dictionary), or the
// search text taken literally with match case and whole words. Regular expressions are
// never combined with match case or whole words here.
//
// A pattern the engine cannot parse is searched as plain text instead; a pattern too
// complex to compile is refused (ERegExpTooComplex), and stays refused until the next one.

#include <string>

#include "editorctl/search/AWKStrEx.h"
#include "editorctl/search/SearchMatcher.h"
#include "editorctl/search/SjisLiteralMatcher.h"

namespace tev::editorctl {

class TAWKSearchMatcher : public ISearchMatcher {
public:
    TKestoExSearchOptions NormalizeOptions(TKestoExSearchOptions options) const override;
    void SetPattern(std::string_view pattern, TKestoExSearchOptions options) override;
    // A fuzzy pattern searches a lower-cased copy of the text.
    std::string_view Prepare(std::string_view text, std::string& buffer) const override;
    bool Find(std::string_view text, std::size_t from, std::size_t base,
              TSearchMatch& match) const override;
    // A regular expression searched in one turn of the engine.
    bool FindEach(std::string_view text, std::size_t& from, std::size_t& base, TSearchMatch& match,
                  platform::TFunctionRef<bool()> found) const override;
    // A regular expression that reads no line break: its matches at once from the engine.
    bool FindAll(std::string_view text, std::size_t& from, std::size_t base,
                 std::vector<TMatchSpan>& matches) const override;
    bool SingleLine() const override { return singleLine_; }
    // A regular expression that reads no CR and no LF sees a line break only through "^" and
    // "$", which hold alike before an LF of joined lines, before a CR LF, and at a line's end.
    bool JoinsLines(std::string_view lineBreak) const override;
    void SetJoinedLineBreak(std::string_view lineBreak) override;
    bool StopsAtNul() const override { return regExp_; }

    // Whether the current pattern is searched as a regular expression.
    bool SearchesRegExp() const { return regExp_; }

private:
    TAWKStrEx awk_;
    TSjisLiteralMatcher literal_;
    std::string refusal_;
    bool regExp_ = false;
    bool folds_ = false;
    bool singleLine_ = true;
};

}  // namespace tev::editorctl
