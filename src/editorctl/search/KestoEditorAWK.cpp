#include "editorctl/search/KestoEditorAWK.h"

#include "editorctl/search/AWKSearchMatcher.h"
#include "editorctl/search/EscapeSequences.h"

namespace tev::editorctl {

std::unique_ptr<ISearchMatcher> TKestoEditorAWK::CreateSearchMatcher() {
    return std::make_unique<TAWKSearchMatcher>();
}

int TKestoEditorAWK::CollectRowHits(int Row) {
    if (!HasExOption(ExSearchOptions(), keRegexp) || FindString().empty())
        return TKestoEditorBase::CollectRowHits(Row);
    // "$" and a spelled line break see the line end as the text has it.
    const bool lineBreak = GetRowAttribute(LastRowOfLine(Row)) != engine::raEof;
    return CollectHits(Matcher(), LineOfRow(Row, FLineBuffer, lineBreak ? "\r\n" : ""), HitList());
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
