#pragma once
// The caret history: where the caret stood, what the view showed and which numbered
// bookmarks were set in every file the user closed, so that opening the file again brings
// the user back there. Places are logical lines and byte columns inside them, which do not
// move when the wrap width or the font changes between the visits.
//
// The store is an ini file with one section per file, named by the file's full name
// (escaped, so that any name survives the file's line structure). It holds at most
// MaxEntries files: recording a file makes it the newest, and the oldest go. Every record is
// written to the disk at once under the saving rule; a failed write keeps the records in
// memory and answers false.

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace tev::foundation {
class TMemIniFileW;
}
namespace tev::engine {
class TEditor;
}

namespace tev::shell {

inline constexpr int kCaretHistoryMax = 1000;
inline constexpr int kHistoryBookmarks = 10;

// The caret and the view's top left corner: 0-based logical lines, the caret's column as a
// 0-based byte offset inside its line, the left column in display columns.
struct TCaretPlace {
    int Line = 0;
    int Col = 0;
    int TopLine = 0;
    int TopCol = 0;
    friend bool operator==(const TCaretPlace&, const TCaretPlace&) = default;
};

// For each numbered bookmark 0 to 9 the 0-based logical line that carries it, or -1.
using TBookmarkLines = std::array<int, kHistoryBookmarks>;
inline constexpr TBookmarkLines kNoBookmarks = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

class TCaretHistory {
public:
    explicit TCaretHistory(std::u16string path, int maxEntries = kCaretHistoryMax);
    ~TCaretHistory();

    const std::u16string& Path() const { return path_; }

    // The place recorded for the file; all 0 when it has none.
    TCaretPlace ReadPlace(std::u16string_view fileName);
    // The bookmarks recorded for the file; all -1 when it has none.
    TBookmarkLines ReadBookmarks(std::u16string_view fileName);
    bool HasEntry(std::u16string_view fileName);

    // Records what is given (a part left out keeps its earlier record), makes the file the
    // newest entry, drops the oldest beyond the limit and writes the file. False when the
    // file could not be written.
    bool Record(std::u16string_view fileName, const TCaretPlace* place,
                const TBookmarkLines* bookmarks);

private:
    foundation::TMemIniFileW& File();

    std::u16string path_;
    int maxEntries_;
    std::unique_ptr<foundation::TMemIniFileW> file_;
};

// What an editor shows, as the history keeps it, and back; a place beyond the text is
// brought inside it.
TCaretPlace CaretPlaceOf(const engine::TEditor& editor);
void ApplyCaretPlace(engine::TEditor& editor, const TCaretPlace& place);
TBookmarkLines BookmarkLinesOf(const engine::TEditor& editor);
// Sets the recorded bookmarks whose line is in the text.
void ApplyBookmarkLines(engine::TEditor& editor, const TBookmarkLines& lines);

// The program's caret history, opened on first use at the user's history file.
TCaretHistory& ProgramCaretHistory();
// Lets the program's history go (the settings were stored); the next use reads it again.
void ReleaseCaretHistory();

// The history of a closed document: its place when `place` is set, its bookmarks when
// `bookmarks` is set. Nothing for an empty file name.
bool SaveCaretHistory(TCaretHistory& history, const engine::TEditor& editor,
                      std::u16string_view fileName, bool place, bool bookmarks);
// Restores the recorded place, and the bookmarks when asked, of a freshly loaded file.
void RestoreCaretHistory(TCaretHistory& history, engine::TEditor& editor,
                         std::u16string_view fileName, bool place, bool bookmarks);

}  // namespace tev::shell
