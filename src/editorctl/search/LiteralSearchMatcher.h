#pragma once
// The plain matcher of the search frame: the search text taken literally, through the
// shared Shift-JIS literal search, with match case and whole words. A search text holding a
// line break is searched over the whole text.

#include "editorctl/search/SearchMatcher.h"
#include "editorctl/search/SjisLiteralMatcher.h"

namespace tev::editorctl {

class TLiteralSearchMatcher : public ISearchMatcher {
public:
    TKestoExSearchOptions NormalizeOptions(TKestoExSearchOptions options) const override;
    void SetPattern(std::string_view pattern, TKestoExSearchOptions options) override;
    bool Find(std::string_view text, std::size_t from, std::size_t base,
              TSearchMatch& match) const override;
    bool SingleLine() const override { return singleLine_; }
    bool JoinsLines(std::string_view) const override { return singleLine_; }

private:
    TSjisLiteralMatcher matcher_;
    bool singleLine_ = true;
};

}  // namespace tev::editorctl
