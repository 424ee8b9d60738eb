#pragma once
// What the grep tool hands to the editor through the launcher TevEditor of its own folder:
// a hit as one "/G=" item (the file, the find text, the options, the line, the read
// encoding and the column), and the whole result list as a temporary text file named by a
// "/S=" item. Text work only; the window starts the launcher.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grep/core/GrepPattern.h"

namespace tev::grep {

// Separates the fields of a "/G=" item, and stands for a double quote inside one.
inline constexpr std::u16string_view kGotoFieldSeparator = u"->\\<-";
inline constexpr std::u16string_view kGotoQuoteMarker = u"-<\\>-";

// The launcher beside the grep tool (`folder` ends with "/").
std::u16string GetEditorExePath(std::u16string_view folder);
// Whether the launcher may be started: a regular executable file under that name (no
// symbolic link), of this user or root, that no one else may change.
bool IsMakerExecutable(std::u16string_view path);

// The options as the editor decodes them: 100 for case, 10 for whole words, 1 for regular
// expressions.
int GotoOptionNumber(const TGrepSearchOptions& options);
// The conversion code of an entry of the read-encoding list ("自動判別" last): "9" for an
// index outside it.
std::u16string ReadEncodingConvCode(int index);

// A hit of the result grid as the window shows it.
struct TGotoHit {
    std::u16string FullPath;
    std::u16string FindText;
    TGrepSearchOptions Options;
    std::u16string Line;    // column 4 as shown
    std::u16string Column;  // column 6 as shown
    int ReadEncodingIndex = 8;
};

// The "/G=" item of a hit; empty when its file no longer exists.
std::u16string BuildGotoParams(const TGotoHit& hit);
// What opening a row hands to the launcher: nothing for a row whose line is no number, the
// file alone for a report or error row (a negative line), else BuildGotoParams.
std::optional<std::u16string> HitEditorParameter(const TGotoHit& hit);

// The output types of the result toolbar, in its order.
enum TGrepOutputType : int {
    otFileNames = 0,            // "ファイル名のみ"
    otConditionsFileNames = 1,  // "検索条件+ファイル名"
    otDetails = 2,              // "明細データ"
    otConditionsDetails = 3,    // "検索条件+明細データ"
};

// The search fields as they stood, for the conditions block.
struct TGrepConditions {
    std::u16string Folder, Find, Mask;
    bool SubFolders = false;
    TGrepSearchOptions Options;
};

// The lines of the result file: the conditions block first for types 1 and 3, then the
// hit files (types 0 and 1) or the detail lines (types 2 and 3).
std::vector<std::u16string> ResultFileLines(int outputType, const TGrepConditions& conditions,
                                            const std::vector<std::u16string>& hitFiles,
                                            const std::vector<std::u16string>& detailLines);

}  // namespace tev::grep
