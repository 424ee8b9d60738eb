/*
 * Builds the texts that carry a hit, or the whole result list, over to the editor. For a hit,
 * HitEditorParameter decides by the line cell whether there is nothing to hand over, just a path,
 * or the full item from BuildGotoParams, which joins its fields with a separator and replaces
 * double quotes by a marker. For the list, ResultFileLines puts together an optional conditions
 * block and one of two bodies chosen by the output type.
 */
#include "grep/window/GrepHandOver.h"

#include "foundation/PathHelpers.h"
#include "foundation/StringUtils.h"
#include "platform/core/NativeText.h"
#include "platform/core/Process.h"

namespace tev::grep {

namespace {

std::u16string Quoted(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text) {
        if (c == u'"')
            out += kGotoQuoteMarker;
        else
            out += c;
    }
    return out;
}

// Accepts one optional minus and then 1 to 18 digits, a length that fits a signed 64-bit number.
// An empty text and a lone "-" are refused.
bool IsNumber(std::u16string_view text) {
    if (!text.empty() && text.front() == u'-') text.remove_prefix(1);
    if (text.empty() || text.size() > 18) return false;
    for (char16_t c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

using foundation::DecimalW;

}  // namespace

std::u16string GetEditorExePath(std::u16string_view folder) {
    return std::u16string(folder) + u"TevEditor";
}

bool IsMakerExecutable(std::u16string_view path) {
    return platform::IsTrustedProgramFile(platform::WideToNative(path));
}

int GotoOptionNumber(const TGrepSearchOptions& options) {
    // Each option has its own decimal digit, so the sum stays unambiguous: case and regular
    // expression together give 101.
    return (options.MatchCase ? 100 : 0) + (options.WholeWord ? 10 : 0) + (options.Regexp ? 1 : 0);
}

std::u16string ReadEncodingConvCode(int index) {
    // The position in this table is the list index, so its order must follow the list: index 1
    // gives "4". The last entry, index 8, is the same "9" that an index outside the table gets.
    static constexpr std::u16string_view kCodes[] = {u"2", u"4",  u"5",  u"6", u"7",
                                                     u"8", u"10", u"11", u"9"};
    if (index < 0 || index >= static_cast<int>(std::size(kCodes))) return u"9";
    return std::u16string(kCodes[index]);
}

std::u16string BuildGotoParams(const TGotoHit& hit) {
    if (!foundation::WideFileExists(hit.FullPath)) return {};
    // A file name may hold a double quote on this system; it travels as the marker too.
    std::u16string text = u"/G=" + Quoted(hit.FullPath);
    // The fields are told apart by position alone, so their order and number are part of the
    // format. For a case-sensitive hit the third one here is "100".
    for (const std::u16string& field :
         {hit.FindText, std::u16string(u"0"), DecimalW(GotoOptionNumber(hit.Options)), hit.Line,
          ReadEncodingConvCode(hit.ReadEncodingIndex), hit.Column}) {
        text += kGotoFieldSeparator;
        text += Quoted(field);
    }
    return text;
}

std::optional<std::u16string> HitEditorParameter(const TGotoHit& hit) {
    if (!IsNumber(hit.Line)) return std::nullopt;
    // front() is valid here because IsNumber has refused an empty line. The path goes out as it
    // is, without the quote marker.
    if (hit.Line.front() == u'-') return hit.FullPath;
    return BuildGotoParams(hit);
}

std::vector<std::u16string> ResultFileLines(int outputType, const TGrepConditions& conditions,
                                            const std::vector<std::u16string>& hitFiles,
                                            const std::vector<std::u16string>& detailLines) {
    std::vector<std::u16string> lines;
    if (outputType == otConditionsFileNames || outputType == otConditionsDetails) {
        lines.push_back(u"[検索ディレクトリ]");
        lines.push_back(u"\t" + conditions.Folder);
        lines.push_back(u"[検索文字列]");
        lines.push_back(u"\t" + conditions.Find);
        lines.push_back(u"[対象ファイル名]");
        lines.push_back(u"\t" + conditions.Mask);
        lines.push_back(u"[検索オプション]");
        const std::pair<bool, std::u16string_view> options[] = {
            {conditions.SubFolders, u"サブフォルダを含める(&U)"},
            {conditions.Options.MatchCase, u"大文字小文字の区別(&C)"},
            {conditions.Options.WholeWord, u"単語単位で検索(&W)"},
            {conditions.Options.Regexp, u"正規表現(&E)"},
        };
        // Unchecked options leave no line, so the heading above can stand alone.
        for (const auto& [checked, caption] : options)
            if (checked) lines.push_back(u"\t" + std::u16string(caption));
    }
    // A type outside the enum gets the detail lines without a conditions block.
    const std::vector<std::u16string>& body =
        outputType == otFileNames || outputType == otConditionsFileNames ? hitFiles : detailLines;
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

}  // namespace tev::grep
