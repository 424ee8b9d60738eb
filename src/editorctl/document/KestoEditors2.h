#pragma once
// The common base of the editor controls that show documents (the windows' editor, the
// compare view, the general-purpose editor): the program's default marks and colours, a
// vertical line at the wrap column, an optional etched frame, a background for even lines,
// saving the text in a character code with its byte-order mark and line ends, the text in
// the editor's code as bytes, and the removal of duplicate lines from a selection.
//
// A save encodes the whole text first and refuses, leaving the file as it was, when the
// code has no writer, some character cannot be written in it or the disk lacks the room;
// the bytes then go through the atomic writer, never straight into the file.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "editorctl/search/KestoEditorEx.h"

namespace tev::platform {
class TAtomicFile;
}

namespace tev::editorctl {

// Which part of a line decides whether it repeats an earlier one.
enum TDuplicateKeyMode : int {
    dkWholeLine = 0,
    dkBeforeFirstComma = 1,
    dkBeforeSecondComma = 2,
    dkBeforeFirstTab = 3,
    dkBeforeSecondTab = 4,
    dkBeforeFirstSpace = 5,  // runs of spaces count as one
    dkBeforeSecondSpace = 6,
};

// The row mark of a line that an error report points at.
inline constexpr int kErrorLineMark = 15;

class TKestoEditors2 : public TKestoEditorEx {
public:
    explicit TKestoEditors2(TCreateKey key) : TKestoEditorEx(key) {}

    TColor WrapColor() const { return FWrapColor; }
    void SetWrapColor(TColor Value);
    bool WrapMode() const { return FWrapMode; }
    void SetWrapMode(bool Value);
    bool FrameView() const { return FFrameView; }
    void SetFrameView(bool Value);
    // Kept for stored forms; it has no effect.
    int NullChangeChar() const { return FNullChangeChar; }
    void SetNullChangeChar(int Value) { FNullChangeChar = Value; }

    // The two candidates of an unsure careful detection, for the window's question.
    TCharCode CandidateCode1 = foundation::ccSJIS;
    TCharCode CandidateCode2 = foundation::ccSJIS;
    std::u16string CandidatePreview1;
    std::u16string CandidatePreview2;

    // The bytes of the text in Code with LineBreak (tabs expanded with ExpandTabs), as a
    // save writes them. False with the error texts set when the code has no writer or some
    // character has no form in it.
    bool EncodeForSave(const std::u16string& FileName, TCharCode Code, TLineBreakCode LineBreak,
                       bool ExpandTabs, std::string& Bytes);
    virtual bool SaveToFileEncoded(const std::u16string& FileName, TCharCode Code,
                                   TLineBreakCode LineBreak, bool ExpandTabs);
    // Saves and, on success, takes the name as the editor's file name.
    virtual bool SaveAs(const std::u16string& FileName, TCharCode Code, TLineBreakCode LineBreak,
                        bool ExpandTabIndent, bool TrimTrailingBlanks);
    // Clears the error texts and saves (the trim flag is for the window editor's save).
    virtual bool SaveToFile(const std::u16string& FileName, TCharCode Code,
                            TLineBreakCode LineBreak, bool ExpandTabIndent,
                            bool TrimTrailingBlanks);
    // The spare folder of the next saves (TAtomicFile::SetSpareFolder), empty for none: set
    // only after the user agreed to write a file in place whose folder is closed to them.
    void SetSaveSpareFolder(std::string Folder) { FSaveSpareFolder = std::move(Folder); }

    // Text, every line followed by CR LF, in the editor's character code; nothing for a
    // code without a writer.
    std::string SaveToMemoryStream(std::string_view Text) const;

    // Keeps the first of the selected lines with the same key, in their order, as one edit;
    // nothing without a stream selection over more than one row, or without a duplicate.
    void DeleteDuplicateLines(int KeyMode, bool CaseSensitive);
    // Row marks 1 to 8 off every row.
    void ClearBookmarks();
    // The error-line mark off every row; bookmarks and the other marks stay.
    void ClearAllRowMarks() override;

    platform::TColor GetRowBkColor(int ARow) const override;
    void Paint(platform::ICanvas& canvas, const TRect& clip) override;
    void DoDrawLine(const TRect& ARect, int X, int State, int ARow, const std::string& Text,
                    int Y) override;
    void DrawUnderline(int ARow) override;

protected:
    // Creating an editor runs it (TEditor::Create).
    friend class engine::TEditor;
    void Initialize() override;
    // Writes encoded bytes over FileName under the saving rule and checks that the disk holds
    // every one; false with the error texts set. BeforeCommit runs once the bytes are
    // written, before the new file takes the name.
    bool WriteSavedBytes(const std::u16string& FileName, std::string_view Bytes,
                         const std::function<void(platform::TAtomicFile&)>& BeforeCommit = {});

private:
    // The x of the wrap column, or -1 when no line is drawn.
    int WrapLineX() const;
    void DrawWrapLine(platform::ICanvas& canvas, int Top, int Bottom);
    void DrawFrame(platform::ICanvas& canvas);

    TColor FWrapColor = 0xC0C0C0;
    bool FWrapMode = false;
    bool FFrameView = false;
    int FNullChangeChar = 0;
    std::string FSaveSpareFolder;
};

}  // namespace tev::editorctl
