#pragma once
// Qt key and mouse events in the form of the keyboard and mouse messages: virtual-key
// codes, key data, shift state, and the characters a key types as Shift-JIS codes.

#include <QKeyEvent>
#include <QStringView>
#include <cstdint>
#include <vector>

#include "platform/ui/VirtualKeys.h"

namespace tev::platform {

struct TQtKeyInput {
    std::uint16_t Key = 0;  // 0 for keys without a virtual-key code
    std::uint32_t KeyData = 0;
    bool SysKey = false;
    std::vector<std::uint16_t> Chars;  // what the key types (presses only)
    std::size_t Refused = 0;           // typed characters without a form, left out of Chars
};

TQtKeyInput TranslateKeyEvent(const QKeyEvent& e);

// The one table between Qt keys and virtual-key codes, both ways. A number-pad key is a Qt
// key with Qt::KeypadModifier. 0 (or Qt::Key_unknown) where the other side has no such key.
std::uint16_t VirtualKeyOfQtKey(int key, Qt::KeyboardModifiers modifiers);
QKeyCombination QtKeyOfVirtualKey(std::uint16_t vk);

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {});

// The code page 932 codes of a text by the mapping of text from outside
// (Utf16ToCp932Holding), one per character (lead byte high for double-byte characters); a
// character without a form is left out and counted in `refused`.
std::vector<std::uint16_t> CharCodesOf(QStringView text, std::size_t* refused = nullptr);

}  // namespace tev::platform
