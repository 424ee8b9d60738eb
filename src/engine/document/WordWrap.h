#pragma once
// Splitting text into screen rows under the wrap settings, and re-wrapping or joining the
// rows of a whole document. The row list of a document calls these with the settings of
// its reference editor.

#include <string>
#include <string_view>

#include "engine/document/DisplayAttributes.h"
#include "engine/document/RowStringList.h"
#include "engine/settings/EditorWrapOption.h"

namespace tev::engine {

// What the reference editor supplies: its tab width and word delimiters.
struct TWrapMetrics {
    int TabWidth = 8;
    TDelimiterSet Delimiters = DefaultDelimiters();
    bool operator==(const TWrapMetrics&) const = default;
};

// Replaces the rows by the rows of `text` (CR LF, CR or LF breaks; a final break adds no
// empty line; an empty text gives one empty row). Inner rows of a wrapped line are
// raWrapped, the last row of each line raCrlf; the caller sets the attribute of the very
// last row.
void WrapText(std::string_view text, TEditorStringList& rows, bool wordWrap,
              const TEditorWrapOption& option, const TWrapMetrics& metrics);
// The same rows appended after those the list holds, their bytes copied into one buffer.
void AppendWrapped(std::string_view text, TEditorStringList& rows, bool wordWrap,
                   const TEditorWrapOption& option, const TWrapMetrics& metrics);
// The same, the rows keeping `text`'s own buffer for their bytes.
void AppendWrapped(std::string&& text, TEditorStringList& rows, bool wordWrap,
                   const TEditorWrapOption& option, const TWrapMetrics& metrics);

// The number of rows one logical line (without line break) takes; WrapText produces
// exactly as many.
int WrapRowCount(std::string_view line, bool wordWrap, const TEditorWrapOption& option,
                 const TWrapMetrics& metrics);

// Re-wraps every logical line of the list in one pass. Marks stay with the rows they
// stood on; those of rows a line no longer needs go to its last row. Text, RowAttribute
// and RowMarks are set, the rest of each row's state is left not computed; the last row
// keeps its attribute. The list's OnChange is not called.
void WrapAll(TEditorStringList& rows, const TEditorWrapOption& option, const TWrapMetrics& metrics);

// Joins every logical line into one row carrying the union of its marks. The list's
// OnChange is not called.
void UnwrapAll(TEditorStringList& rows);

}  // namespace tev::engine
