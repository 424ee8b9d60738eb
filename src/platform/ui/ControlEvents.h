#pragma once
// What a window delivers to the engine control it hosts, shaped like the window messages
// the editor handles: key down and up with virtual-key codes and key data, characters as
// Shift-JIS codes, mouse buttons, moves and wheel, focus, size, scroll-bar codes and the
// input method's composition. The control implements IControlEvents; the host calls it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/VirtualKeys.h"

namespace tev::platform {

class ICanvas;

// How input reached a control: typed (keys, the input method's result), as a stream the user
// goes on with, or given whole in one act (a paste, a drop).
enum class TInputWay { Typed, Given };

// WM_KEYDOWN / WM_KEYUP. SysKey marks a key pressed with Alt held (WM_SYSKEYDOWN), which
// the text keys of the editor do not act on.
struct TKeyEvent {
    std::uint16_t Key = 0;  // virtual-key code
    std::uint32_t KeyData = 0;
    TShiftState Shift = 0;
    bool SysKey = false;
};

// WM_CHAR: a single byte, or a double-byte character with its lead byte in the high byte
// (0x82A0 for "あ"), the form keyboard macros record.
struct TCharEvent {
    std::uint16_t CharCode = 0;
    std::uint32_t KeyData = 0;

    bool IsDoubleByte() const { return CharCode > 0xFF; }
    std::string Bytes() const {
        return IsDoubleByte() ? std::string{static_cast<char>(CharCode >> 8),
                                            static_cast<char>(CharCode & 0xFF)}
                              : std::string(1, static_cast<char>(CharCode));
    }
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Button messages and moves, in client pixels. Shift holds the modifier keys and the
// buttons down after the event (ssDouble on a double click).
struct TMouseEvent {
    TMouseButton Button = TMouseButton::mbLeft;  // the button that changed; any on a move
    TShiftState Shift = 0;
    int X = 0;
    int Y = 0;
};

// WM_MOUSEWHEEL: Delta in 120ths of a notch, positive away from the user.
struct TWheelEvent {
    int Delta = 0;
    TShiftState Shift = 0;
    int X = 0;
    int Y = 0;
};

// WM_IME_COMPOSITION. The composition being typed (drawn by the host at the composition
// window, see IControlSurface::SetCompositionWindow) and, when finished, its result.
// The result comes once, here: no character events echo it.
//
// Positions are those of the text the control last told the input method
// (TImeSurroundingText), in UTF-16 units, as Qt's text widgets take them: once input comes
// (a result, a composition, a replacement) a selection offered to the input method counts
// as gone, the caret at its place. The result replaces the ReplacementLength units from
// ReplacementStart units after the caret (before it when negative), else goes in at the
// caret; Selection, where given, is what is selected (or, empty, where the caret is) after.
struct TImeSelection {
    int Start = 0;
    int Length = 0;
};
struct TImeComposition {
    std::u16string Preedit;     // empty when no composition is open
    int PreeditCursor = 0;      // cursor position in Preedit, in UTF-16 units
    bool HasResult = false;     // GCS_RESULTSTR
    std::string Result;         // Shift-JIS
    std::string ResultReading;  // Shift-JIS; empty when the input method gives none
    int ReplacementStart = 0;
    int ReplacementLength = 0;
    std::optional<TImeSelection> Selection;
};

// WM_IME_NOTIFY commands the control hears: the input method's candidate list opened or
// closed. The host reports a composition being typed as an open list.
inline constexpr int IMN_CLOSECANDIDATE = 4;
inline constexpr int IMN_OPENCANDIDATE = 5;

// What the control tells the input method of the text around the caret, in UTF-16 units
// with LF between lines: the caret's logical line (or the lines a selection offered to the
// input method covers), the caret's and the selection anchor's positions in Text and the
// selected text. While a composition is open the selection it will replace is left out,
// the caret at its place. ReconvertPos, while the control offers a selection for
// reconversion, is the client point of its start, where the input method's window goes
// instead of the caret.
struct TImeSurroundingText {
    std::u16string Text;
    int CursorPos = 0;
    int AnchorPos = 0;
    std::u16string Selection;
    std::optional<TPoint> ReconvertPos;
};

class IControlEvents {
public:
    virtual ~IControlEvents() = default;

    // Paint the damaged area `clip` (WM_PAINT); the canvas is clipped to it.
    virtual void Paint(ICanvas& canvas, const TRect& clip) = 0;

    // The host updates the keyboard state (KeyboardState.h) before each key and mouse
    // event, so GetKeyState answers as during the message.
    virtual void KeyDown(const TKeyEvent& e) {}
    // A key press as the window offers it to its shortcut keys, before the control has seen
    // it: KeyDown follows only when no command of the window took the key.
    virtual void ShortcutKey(const TKeyEvent& e) {}
    virtual void KeyUp(const TKeyEvent& e) {}
    // After KeyDown, one event per character the key typed.
    virtual void Char(const TCharEvent& e) {}
    virtual void ImeComposition(const TImeComposition& e) {}
    // After the characters or the composition result of one input, or a text given whole: how
    // many characters have no Shift-JIS form; they were left out, and the control may say so.
    virtual void InputRefused(std::size_t count, TInputWay way) {}
    virtual void ImeNotify(int Command) {}
    // Asked when the input method wants the text around the caret.
    virtual TImeSurroundingText ImeSurroundingText() const { return {}; }

    // A second press within the double-click time comes as MouseDoubleClick in place of
    // MouseDown (WM_LBUTTONDBLCLK); moves come with or without buttons held.
    virtual void MouseDown(const TMouseEvent& e) {}
    virtual void MouseDoubleClick(const TMouseEvent& e) {}
    virtual void MouseUp(const TMouseEvent& e) {}
    virtual void MouseMove(const TMouseEvent& e) {}
    virtual void MouseWheel(const TWheelEvent& e) {}

    virtual void FocusIn() {}
    virtual void FocusOut() {}
    // The client size changed (also when a scroll bar was shown or hidden).
    virtual void Resize() {}
    // WM_HSCROLL / WM_VSCROLL: `pos` is the thumb position for SB_THUMBTRACK and
    // SB_THUMBPOSITION. The host moves no thumb itself; the control sets the position.
    virtual void HScroll(TScrollCode code, int pos) {}
    virtual void VScroll(TScrollCode code, int pos) {}
    // The displays changed (WM_DISPLAYCHANGE); system metrics are already updated.
    virtual void DisplayChange() {}
    // The window is going away; the control must drop its surface.
    virtual void WindowDestroyed() {}

    // Whether Tab (with or without Shift) and Return reach the control or serve dialog
    // navigation and the default button (WM_GETDLGCODE).
    virtual bool WantTabs() const { return false; }
    virtual bool WantReturns() const { return false; }
};

}  // namespace tev::platform
