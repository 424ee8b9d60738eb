#include "editorctl/search/KestoEditorAWK.h"

#include "editorctl/search/AWKSearchMatcher.h"
#include "editorctl/search/EscapeSequences.h"

namespace tev::editorctl {

std::unique_ptr<ISearchMatcher> TKestoEditorAWK::CreateSearchMatcher() {
    return std::make_unique<TAWKSearchMatcher>();
}

int TKestoEditorAWK::CollectLineHits(int Row) {
    ISearchMatcher& matcher = Matcher();
    // A pattern that reads a CR or an LF sees the line end as the text has it; any other
    // sees it through "$" alone, which holds at the line's end as before its break.
    const bool lineBreak =
        !matcher.JoinsLines("\r\n") && GetRowAttribute(LastRowOfLine(Row)) != engine::raEof;
    CollectHits(matcher, LineOfRow(Row, FLineBuffer, lineBreak ? "\r\n" : ""), HitList());
    return SetRowHits(HitList());
}

bool TKestoEditorAWK::IsSingleLinePattern(std::string_view Pattern) {
    const bool plain = TKestoEditorBase::IsSingleLinePattern(Pattern);
    if (!HasExOption(ExSearchOptions(), keRegexp)) return plain;
    switch (BuiltInPatternReach(Pattern)) {
        case TREPatternReach::SingleLine:
            return true;
        case TREPatternReach::WholeText:
            return false;
        case TREPatternReach::Unsearchable:
            break;
    }
    SetPatternUnsearchable(true);
    return false;
}

std::string TKestoEditorAWK::ExpandEscapes(std::string_view Text) {
    return editorctl::ExpandEscapes(Text);
}

std::string TKestoEditorAWK::PrepareReplacement(std::string_view Text) {
    return HasExOption(ExSearchOptions(), keRegexp) ? ExpandEscapes(Text) : std::string(Text);
}

}  // namespace tev::editorctl
