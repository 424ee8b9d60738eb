#pragma once
// The Oniguruma search layer of the editor controls. Whether it serves a control is settled
// once, when the control is created: with the library bound it takes over the search frame
// (row hits, find next and previous, patterns over several lines, captures in replacements,
// the replace operations and the second highlight text); without it every operation is the
// built-in layer's.
//
// A pattern that spells a line break ("\n" or "\r") is searched over FindLineFeedCount
// joined lines (a literal holding line breaks over as many as it needs). A pattern Oniguruma
// refuses, or a search its retry limits stop, finds nothing and leaves its message in
// SearchErrorText. Each control owns its own compiled patterns, on the main thread.

#include <memory>
#include <string>
#include <string_view>

#include "editorctl/search/KestoEditorAWK.h"

namespace tev::editorctl {

class TOnigurumaLibrary;
class TOnigSearchMatcher;

inline constexpr int kDefaultFindLineFeedCount = 5;

class TKestoEditorOnig : public TKestoEditorAWK {
public:
    explicit TKestoEditorOnig(TCreateKey key);
    ~TKestoEditorOnig() override;

    // Whether Oniguruma was bound when the control was created.
    bool OnigurumaBound() const { return FBound; }
    // The library's version and copyright texts; empty when it is not bound.
    std::string OnigVersion() const;
    std::string OnigNotice() const;
    // Logical lines a pattern over line ends may span; values below 1 are ignored.
    int FindLineFeedCount() const { return FFindLineFeedCount; }
    void SetFindLineFeedCount(int Value);

    int CollectRowHits(int Row) override;
    // The highlight text: literal, case-folded, whole words only.
    int CollectHighlightHits(int Row) override;
    bool IsSingleLinePattern(std::string_view Pattern) override;
    bool FindNext() override;
    bool FindPrev() override;
    // The hit found stays shown as a hit.
    bool FindNextPattern(std::string_view Pattern) override;
    bool FindPrevPattern(std::string_view Pattern) override;
    // Replaces the selection by the replacement with the shown hit's captures.
    bool ReplaceSelection(std::string_view Replacement) override;
    int FastReplaceAll(std::string_view Replacement, bool Flag, bool WholeText) override;
    int ReplaceAll(std::string_view Replacement, bool Flag, bool FromTop) override;
    // Line-break escapes made CR LF, then the built-in expansion.
    std::string ExpandEscapes(std::string_view Text) override;

    // Text with each "\N" replaced by group N of Hit, read once from left to right.
    virtual std::string SubstituteCaptures(std::string_view Text, const TSearchInfo& Hit);
    // A regular expression that spells a line break, or a literal that holds one.
    virtual bool IsMultiLinePattern() const;
    // Every hit replaced, line by line (Fast, for a pattern within lines: every hit with its
    // groups, wherever it lies) or hit after hit from the top, as one undo step; the text is
    // untouched without a hit.
    virtual int ReplaceAllLines(std::string_view Replacement, bool Fast);
    // Hit after hit from the caret, as one undo step.
    int ReplaceFromCaret(std::string_view Replacement);
    // Extra + 1 logical lines from Row's (with a negative Extra, from -Extra lines before
    // it), each followed by CR LF unless it ends the text.
    std::string GetLinesText(int Row, int Extra) const;

protected:
    void Initialize() override;
    // The library this control searches with (tests hide it).
    virtual const TOnigurumaLibrary& OnigurumaLibrary() const;
    std::unique_ptr<ISearchMatcher> CreateSearchMatcher() override;
    int FoundHitLimit() const override;
    std::string PrepareReplacement(std::string_view Text) override;
    std::string ReplacementForHit(std::string_view Prepared, const TSearchInfo& Hit) override;
    bool StepToNextHitInText(bool Limited) override;

private:
    // Logical lines joined for a pattern over line ends.
    int LinesSearched() const;
    bool FindPrevOverLines();
    // Whether a hit of Length bytes at byte Start of the lines joined from Row touches the
    // stored search area (always, unless the options limit the search to it).
    bool LinesHitInSearchArea(int Row, std::size_t Start, std::size_t Length) const;
    void SelectLinesHit(int Row, const TSearchMatch& Match, std::string_view Text);
    // The row hits; Filed: as filed for the row's stretch where it can be, and without groups.
    int CollectOnigRowHits(int Row, bool Filed);

    const TOnigurumaLibrary* FLibrary = nullptr;
    bool FBound = false;
    TOnigSearchMatcher* FOnigMatcher = nullptr;  // the frame's matcher when bound
    std::unique_ptr<TOnigSearchMatcher> FHighlightMatcher;
    std::string FHighlightPattern;
    bool FHighlightReady = false;
    int FFindLineFeedCount = kDefaultFindLineFeedCount;
    mutable std::uint64_t FMultiLineSerial = 0;
    mutable bool FMultiLine = false;
    std::string FLineText;  // kept, so collecting the hits of a row allocates nothing
};

}  // namespace tev::editorctl
