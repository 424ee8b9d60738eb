#pragma once
// The built-in regular-expression search layer of the editor controls: the search frame's
// matching by plain substring search or by the program's own engine (TAWKSearchMatcher).
// Every editor control searches this way when Oniguruma is absent.
//
// A regular expression is searched case-sensitively, or case-folded with the fuzzy
// characters; the line searched carries its CR LF unless it ends the text. A find takes no
// hit longer than kMaxFoundHitLength bytes; a replace takes every hit. A pattern the engine
// cannot parse is searched as plain text; one too complex to search is reported
// (SearchErrorText), never searched some other way.

#include <span>
#include <string>
#include <string_view>

#include "editorctl/base/KestoEditorBase.h"

namespace tev::editorctl {

inline constexpr int kMaxFoundHitLength = 250;

class TKestoEditorAWK : public TKestoEditorBase {
public:
    explicit TKestoEditorAWK(TCreateKey key) : TKestoEditorBase(key) {}

    int CollectRowHits(int Row) override {
        if (!HasExOption(ExSearchOptions(), keRegexp) || FindString().empty())
            return TKestoEditorBase::CollectRowHits(Row);
        std::span<const TRowHit> filed;
        if (FiledRowHits(Row, filed)) return SetRowHits(filed);
        return CollectLineHits(Row);
    }
    // Clears the unsearchable flag, and sets it for a regular expression that escapes a
    // backslash before "n"; a regular expression that spells CR LF is searched over line
    // ends.
    bool IsSingleLinePattern(std::string_view Pattern) override;
    // "\t", "\r", "\n" and "\\" of a replacement made characters.
    virtual std::string ExpandEscapes(std::string_view Text);

protected:
    std::unique_ptr<ISearchMatcher> CreateSearchMatcher() override;
    int FoundHitLimit() const override { return kMaxFoundHitLength; }
    // Escapes are expanded for regular expressions only.
    std::string PrepareReplacement(std::string_view Text) override;

private:
    // The hits of Row's line searched by itself.
    int CollectLineHits(int Row);
    std::string FLineBuffer;  // kept, so collecting the hits of a row allocates nothing
};

}  // namespace tev::editorctl
