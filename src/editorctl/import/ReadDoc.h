#pragma once
// The reader of Word documents: the text of the document stream of a compound file, as
// Shift-JIS lines. Older Japanese documents keep double-byte text with each character's
// bytes swapped; later ones keep 16-bit text. A rich-text file is recognised and left to
// its own reader. The offsets the document gives are checked against its stream before
// they are used; a file that is no Word document raises EImportError.

#include <string>

#include "platform/core/StringList.h"

namespace tev::editorctl {

class TReadDoc {
public:
    // 1 when the file is rich text (nothing read); otherwise 0 with the lines in Lines.
    int ReadText(const std::u16string& FileName, platform::TStringList& Lines);
    // The same on a file's bytes.
    int ReadBytes(std::string Bytes, platform::TStringList& Lines);
};

}  // namespace tev::editorctl
