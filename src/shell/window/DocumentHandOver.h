#pragma once
// A document as it passes between an editor window and a pane of the compare window: the
// text and everything the user would miss if it were left behind (its file, encoding, line
// ends, modified flag, highlighter, lock, the file's known state, bookmarks and caret).

#include <array>
#include <string>

#include "foundation/CharCode.h"
#include "shell/documents/DiskChange.h"

namespace tev::engine {
class TFountainBase;
}

namespace tev::shell {

struct TDocumentHandOver {
    std::string text;  // Shift-JIS, lines joined by CR LF, ending as the document does
    bool endsWithLineBreak = true;
    std::u16string fileName;      // the editor's file; empty while untitled
    std::u16string documentName;  // the window's document name (empty while untitled)
    std::u16string untitledNo;
    foundation::TCharCode code = foundation::ccSJIS;
    foundation::TJisSpelling spelling = 0;
    foundation::TLineBreakCode lineBreak = foundation::lbCRLF;
    bool modified = false;
    bool readOnly = false;
    bool locked = false;
    engine::TFountainBase* fountain = nullptr;
    TDiskChangeWatch diskWatch;
    // The 0-based line each of bookmarks 0 to 9 stands on, -1 for none.
    std::array<int, 10> bookmarkLines{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int caretRow = 0, caretCol = 0, topRow = 0;
};

}  // namespace tev::shell
