/*
 * Keeps caret places and bookmarks per file in an ini file, and carries them between that store
 * and an editor. SaveCaretHistory reads the editor through CaretPlaceOf and BookmarkLinesOf and
 * passes the result to Record; RestoreCaretHistory goes the other way through the Apply functions.
 * Editors work in wrapped rows while the store holds logical lines, so the row helpers translate
 * between them. The order of the sections is the age of the entries, oldest first, and Record
 * depends on it to drop the right ones.
 */
#include "shell/documents/CaretHistory.h"

#include <algorithm>

#include "engine/document/EditorScreenStrings.h"
#include "engine/editor/Editor.h"
#include "foundation/IniFile.h"
#include "foundation/WideIniFile.h"
#include "platform/core/StringList.h"
#include "prefs/model/UserFolders.h"

namespace tev::shell {

namespace {

constexpr std::u16string_view kRow = u"Row";
constexpr std::u16string_view kCol = u"Col";
constexpr std::u16string_view kTopRow = u"TopRow";
constexpr std::u16string_view kTopCol = u"TopCol";
constexpr std::string_view kBookmarks = "Bookmarks";

// Writes all ten places, the unset ones as -1, because a bookmark's number is its position in the
// list.
std::string BookmarksText(const TBookmarkLines& lines) {
    std::string text;
    for (int line : lines) {
        if (!text.empty()) text += ',';
        text += std::to_string(line);
    }
    return text;
}

// Ten numbers separated by ","; anything that is not a line number reads as no bookmark.
TBookmarkLines ParseBookmarks(std::string_view text) {
    TBookmarkLines lines = kNoBookmarks;
    std::size_t start = 0;
    for (int i = 0; i < kHistoryBookmarks && start <= text.size(); ++i) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        const std::optional<int> n = foundation::ParseIniInteger(text.substr(start, end - start));
        if (n && *n >= 0) lines[static_cast<std::size_t>(i)] = *n;
        start = end + 1;
    }
    return lines;
}

}  // namespace

// A limit below 1 is raised to 1, since Record would otherwise erase the entry it has just
// written.
TCaretHistory::TCaretHistory(std::u16string path, int maxEntries)
    : path_(std::move(path)), maxEntries_(std::max(maxEntries, 1)) {}

TCaretHistory::~TCaretHistory() = default;

foundation::TMemIniFileW& TCaretHistory::File() {
    // Opened on first use and then kept, so later reads and records work on the same copy in
    // memory.
    if (!file_) {
        file_ = std::make_unique<foundation::TMemIniFileW>(path_);
        // File names differ by letter case, and escaped names are base64 in part.
        file_->SetCaseSensitive(true);
    }
    return *file_;
}

TCaretPlace TCaretHistory::ReadPlace(std::u16string_view fileName) {
    foundation::TMemIniFileW& f = File();
    const auto read = [&](std::u16string_view key) {
        // A missing key reads as 0, and a negative number in the file is raised to 0.
        return std::max(f.ReadIntegerW(fileName, key, 0), 0);
    };
    return {read(kRow), read(kCol), read(kTopRow), read(kTopCol)};
}

TBookmarkLines TCaretHistory::ReadBookmarks(std::u16string_view fileName) {
    foundation::TMemIniFileW& f = File();
    // The calls without a W take the section name already escaped, while ReadIntegerW and
    // WriteIntegerW are given the plain file name.
    const std::string section = foundation::TMemIniFileW::EncodeName(fileName);
    if (!f.ValueExists(section, kBookmarks)) return kNoBookmarks;
    return ParseBookmarks(f.ReadString(section, kBookmarks, ""));
}

bool TCaretHistory::HasEntry(std::u16string_view fileName) {
    // An entry means a section with at least one key; a bare section heading does not count.
    platform::TStringList keys;
    File().ReadSection(foundation::TMemIniFileW::EncodeName(fileName), keys);
    return keys.Count() > 0;
}

bool TCaretHistory::Record(std::u16string_view fileName, const TCaretPlace* place,
                           const TBookmarkLines* bookmarks) {
    if (fileName.empty()) return false;
    try {
        foundation::TMemIniFileW& f = File();
        const std::string section = foundation::TMemIniFileW::EncodeName(fileName);
        const bool hadEntry = HasEntry(fileName);
        // The earlier place and bookmarks must be read before the section is erased below, or the
        // part the caller left out would be lost.
        const TCaretPlace newPlace = place ? *place : ReadPlace(fileName);
        const bool hadBookmarks = f.ValueExists(section, kBookmarks);
        const TBookmarkLines newMarks = bookmarks ? *bookmarks : ReadBookmarks(fileName);

        // Written afresh, the section moves to the end: the newest entry. A file that
        // repeats the section loses the repeats.
        for (int guard = 0; guard < maxEntries_ + 1 && HasEntry(fileName); ++guard)
            f.EraseSection(section);
        // Bookmarks recorded for a file without an entry write no place. An entry that held
        // bookmarks alone gets a place of zeros here.
        if (place || hadEntry) {
            f.WriteIntegerW(fileName, kRow, newPlace.Line);
            f.WriteIntegerW(fileName, kCol, newPlace.Col);
            f.WriteIntegerW(fileName, kTopRow, newPlace.TopLine);
            f.WriteIntegerW(fileName, kTopCol, newPlace.TopCol);
        }
        if (bookmarks || hadBookmarks) f.WriteString(section, kBookmarks, BookmarksText(newMarks));

        platform::TStringList sections;
        f.ReadSections(sections);
        // The oldest sections stand first. With 1002 sections and a limit of 1000, those at 0 and
        // 1 go; the list is a snapshot, so erasing does not shift its indexes.
        for (int i = 0; i < sections.Count() - maxEntries_; ++i) f.EraseSection(sections[i]);
        return static_cast<bool>(f.UpdateFile());
    } catch (const std::exception&) {
        // Errors thrown while reading or writing the store are reported like a failed write, so
        // the caller has one answer to check.
        return false;
    }
}

TCaretPlace CaretPlaceOf(const engine::TEditor& editor) {
    TCaretPlace place;
    const int row = editor.Row();
    place.Line = std::max(editor.RowToLine(row), 0);
    // Bytes from the line's start to the caret: its end, and the empty row after the text's
    // final line break, included.
    place.Col =
        std::max(editor.LineOffsetOf(editor.List().LineStartRow(row), row, editor.Col()), 0);
    place.TopLine = std::max(editor.RowToLine(editor.TopRow()), 0);
    place.TopCol = std::max(editor.TopCol(), 0);
    return place;
}

namespace {

// The row after the text's final line break, where the caret may stand; -1 without one.
int RowAfterFinalBreak(const engine::TEditor& editor) {
    const int rows = editor.RowCount();
    return rows > 0 && editor.GetRowAttribute(rows - 1) == engine::raCrlf ? rows : -1;
}

// The first row of a logical line (the row after the final line break for the line that
// begins there), or -1 beyond the text.
int RowOfLine(const engine::TEditor& editor, int line) {
    const int rows = editor.RowCount();
    if (line < 0 || rows <= 0) return -1;
    const int after = RowAfterFinalBreak(editor);
    // This row lies one past the counted rows, so the range test below would reject it. With a
    // single row that ends in a line break, the count is 1 and the caret may stand on row 1.
    if (after >= 0 && line == editor.RowToLine(after)) return after;
    const int row = editor.LineToRow(line);
    return row >= 0 && row < rows ? row : -1;
}

int LastLine(const engine::TEditor& editor) {
    const int after = RowAfterFinalBreak(editor);
    return std::max(editor.RowToLine(after >= 0 ? after : std::max(editor.RowCount() - 1, 0)), 0);
}

}  // namespace

void ApplyCaretPlace(engine::TEditor& editor, const TCaretPlace& place) {
    if (editor.RowCount() <= 0) return;
    const int last = LastLine(editor);
    const int topRow = RowOfLine(editor, std::clamp(place.TopLine, 0, last));
    if (topRow >= 0) editor.SetTopRow(topRow);
    editor.SetTopCol(std::max(place.TopCol, 0));
    const int row = RowOfLine(editor, std::clamp(place.Line, 0, last));
    if (row >= 0) editor.SetRowColFromOffset(row, std::max(place.Col, 0));
}

TBookmarkLines BookmarkLinesOf(const engine::TEditor& editor) {
    TBookmarkLines lines = kNoBookmarks;
    // A later row wins, as a numbered bookmark stands on one row only anyway.
    for (int r = 0; r < editor.RowCount(); ++r) {
        const std::uint16_t marks = editor.GetRowMarks(r);
        // The ten low bits are the numbered bookmarks, bit 0 for bookmark 0; a mask of 5 stands
        // for bookmarks 0 and 2. Rows without them are skipped.
        if (!(marks & 0x3FF)) continue;
        for (int i = 0; i < kHistoryBookmarks; ++i)
            if (marks & (1u << i)) lines[static_cast<std::size_t>(i)] = editor.RowToLine(r);
    }
    return lines;
}

void ApplyBookmarkLines(engine::TEditor& editor, const TBookmarkLines& lines) {
    for (int i = 0; i < kHistoryBookmarks; ++i) {
        // Not clamped as the caret is: an unset -1 or a line beyond the text gives row -1 and is
        // passed over, so a bookmark does not land on an unrelated line. Marks already in the
        // editor are not cleared.
        const int row = RowOfLine(editor, lines[static_cast<std::size_t>(i)]);
        if (row >= 0) editor.PutRowMark(row, i);
    }
}

namespace {
// Holds the one program-wide history, so that ProgramCaretHistory and ReleaseCaretHistory work on
// the same pointer.
std::unique_ptr<TCaretHistory>& ProgramHistorySlot() {
    static std::unique_ptr<TCaretHistory> history;
    return history;
}
}  // namespace

// The reference is good until ReleaseCaretHistory, which destroys the object; fetch it anew for
// each use. The path is asked for again whenever a new object is made.
TCaretHistory& ProgramCaretHistory() {
    std::unique_ptr<TCaretHistory>& slot = ProgramHistorySlot();
    if (!slot) slot = std::make_unique<TCaretHistory>(prefs::RowColHistoryPath());
    return *slot;
}

// Nothing is written here, as Record writes at once. Records that a failed write left in memory go
// with the object.
void ReleaseCaretHistory() {
    ProgramHistorySlot().reset();
}

bool SaveCaretHistory(TCaretHistory& history, const engine::TEditor& editor,
                      std::u16string_view fileName, bool place, bool bookmarks) {
    if (fileName.empty() || (!place && !bookmarks)) return false;
    const TCaretPlace p = CaretPlaceOf(editor);
    const TBookmarkLines b = BookmarkLinesOf(editor);
    // A null pointer tells Record to keep what it already has for that part.
    return history.Record(fileName, place ? &p : nullptr, bookmarks ? &b : nullptr);
}

void RestoreCaretHistory(TCaretHistory& history, engine::TEditor& editor,
                         std::u16string_view fileName, bool place, bool bookmarks) {
    if (fileName.empty()) return;
    // A file without a record reads as all zeros, so this puts the caret and the view at the start
    // of the text.
    if (place) ApplyCaretPlace(editor, history.ReadPlace(fileName));
    if (bookmarks) ApplyBookmarkLines(editor, history.ReadBookmarks(fileName));
}

}  // namespace tev::shell
