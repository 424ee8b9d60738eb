#pragma once
// The editor's Lines: the document as a list of logical lines, whatever word wrap does to
// the rows. Every operation becomes row-list operations, so code that knows only a string
// list edits the document with undo, wrapping and repainting.

#include <string>
#include <string_view>
#include <vector>

#include "engine/document/EditorScreenStrings.h"
#include "engine/document/RowListView.h"
#include "platform/core/StringList.h"

namespace tev::engine {

class TEditorStrings {
public:
    // Works on the row list the editor shows at the time of each call.
    explicit TEditorStrings(IRowListView* editor) : FEditor(editor) {}
    // A batch still open ends on the row list; the editor is going and is not restored.
    ~TEditorStrings();
    TEditorStrings(const TEditorStrings&) = delete;
    TEditorStrings& operator=(const TEditorStrings&) = delete;

    TEditorScreenStrings& List() const { return *FEditor->ScreenStrings(); }

    // Logical lines. An index outside 0..Count-1 raises the list error.
    int Count() const;
    std::string Get(int index) const;
    std::string operator[](int index) const { return Get(index); }
    // The first row of a logical line; the row count for the line after the last.
    int LineToRow(int index) const;

    // The whole text, each line break as CR LF.
    std::string GetTextStr() const;
    std::string Text() const { return GetTextStr(); }
    // Replaces the text (no undo record). A zero byte ends the text.
    void SetTextStr(std::string_view text);
    void SetText(std::string_view text) { SetTextStr(text); }
    // Replaces the text with all of `text`, zero bytes too (a file's text as loaded).
    void SetWholeText(std::string_view text);
    // SetWholeText in two steps, so that a long text is cut into rows away from the editor
    // (on a worker thread): `rows` made of `text` with the settings taken from the list
    // before, the rows keeping the text's buffer; then the text replaced by those rows (as
    // CutText made them: marks may be set, no row state computed).
    static void CutText(std::string&& text, const TRowCutSettings& settings,
                        TEditorStringList& rows);
    void TakeRows(TEditorStringList& rows, const TRowCutSettings& used);
    // The rows leave whole (texts, line ends, marks) for `rows`, and the document is left
    // empty without undo: for a text that goes on in another window.
    void GiveRows(TEditorStringList& rows);

    // Replaces line `index`, keeping its line break.
    void Put(int index, std::string_view s);
    // Inserts s as a line before line `index` (index Count appends).
    void Insert(int index, std::string_view s);
    // Appends s as the last line; returns the line count before the call.
    int Add(std::string_view s);
    void Delete(int index);
    void Clear();

    // A batch of operations repaints once, at the end.
    void BeginUpdate();
    void EndUpdate();
    // Called by the editor before and after it shows another row list: an open batch ends
    // on the old list, which may go with its last editor, and goes on on the new one.
    void ListChanging();
    void ListChanged();

    void Assign(const platform::TStringList& source);

    // Reads a file's bytes as the text (no encoding conversion): CR, LF and CR LF end
    // lines, a Ctrl-Z or a zero byte ends the text. The whole file is read before the text
    // is touched: a file that cannot be read raises platform::EFileError and leaves text
    // and undo as they were.
    void LoadFromFile(const std::u16string& fileName);
    // The same for bytes already in memory.
    void LoadFromBytes(std::string_view bytes);

    // The stored form: one string per logical line; reading it back puts each string in
    // as lines without wrapping or colouring (the editor does both once it is loaded).
    std::vector<std::string> WriteStrings() const;
    void ReadStrings(const std::vector<std::string>& strings);

private:
    void CheckIndex(int index) const;
    void CleanSelection();
    // Replaces the text by `text` inside an update; `text` is already cut where it ends.
    void LoadText(std::string_view text);
    // Replaces the rows by what `fill` puts into the emptied list, inside an update.
    template <class Fill>
    void Reload(Fill&& fill);

    IRowListView* FEditor;
    int updateCount_ = 0;
    TEditorScreenStrings* updatingList_ = nullptr;
};

}  // namespace tev::engine
