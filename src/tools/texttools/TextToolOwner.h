#pragma once
// What the text-tool dialogs ask of the editor window they belong to. The dialogs live
// below the windows, so the window implements this interface; a dialog finds it on the
// widget it was given as its owner. The string-input dialog needs none of it: it posts its
// request (WM_TEV_PASTEATLINEENDS with a TConcatiGyoEnd) to the window's id.

#include <string>

namespace tev::tools {

// The character classes the width-conversion dialog converts.
struct TCharWidthKinds {
    bool digits = false;
    bool letters = false;
    bool katakana = false;
    bool symbols = false;

    bool Any() const { return digits || letters || katakana || symbols; }
};

class ITextToolWindow {
public:
    // The chosen classes of the active editor's selected lines to full width (`toFullWidth`)
    // or half width.
    virtual void ConvertActiveEditorWidth(bool toFullWidth, const TCharWidthKinds& kinds) = 0;
    // The file the window opens when WM_TEV_OPENFILENAME arrives.
    virtual void SetPendingOpenName(const std::u16string& path) = 0;

protected:
    ~ITextToolWindow() = default;
};

}  // namespace tev::tools
