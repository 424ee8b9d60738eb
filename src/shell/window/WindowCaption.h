#pragma once
// The caption of an editor window: the document's name as the caption setting wants it (the
// full path, shortened to the window's width when asked, or the file name alone), followed
// by the marks of the window's state: read-only, modified, a key macro being recorded, a
// load running.

#include <string>

#include "foundation/PathHelpers.h"

namespace tev::shell {

// What a caption is made of.
struct TCaptionState {
    std::u16string documentName;  // the document's full path; empty for an untitled window
    std::u16string fileName;      // the path, or the untitled name
    std::u16string untitledName;  // FFirstName
    std::u16string untitledNumber;
    bool numberUntitled = false;  // FIncFileNo
    int captionMode = 1;          // FCaption: 0 full path, 1 full path while active, 2 name
    bool shortenPath = true;      // FDefaultShortName
    int windowWidth = 0;          // in pixels, for the shortened path
    bool visible = true;
    bool active = true;
    bool minimized = false;
    bool readOnly = false;
    bool modified = false;
    bool compare = false;
    bool recording = false;  // the key-macro recorder records
    bool loading = false;    // the main editor loads

    bool operator==(const TCaptionState&) const = default;
};

inline constexpr int kCaptionWidthReserve = 250;

// The window's file name (its name part alone when asked), or for an untitled window with
// untitled numbering its untitled caption: the untitled name followed by the number.
std::u16string EditorWindowFileName(const TCaptionState& state, bool nameOnly);
// The untitled caption, whatever the numbering setting.
std::u16string TabInfoUntitledCaption(const TCaptionState& state);
// The name part of the caption; empty while the window is invisible.
std::u16string CaptionText(const TCaptionState& state, const foundation::TTextMeasure& measure);
// The whole caption: the name and the state's marks.
std::u16string BuildWindowCaption(const TCaptionState& state,
                                  const foundation::TTextMeasure& measure);

}  // namespace tev::shell
