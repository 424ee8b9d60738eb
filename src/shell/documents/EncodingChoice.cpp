/*
 * Makes the decisions behind the encoding dialogs without touching a widget: which reload button
 * is disabled or focused, which list row stands for which encoding, and how captions read. Both
 * directions of the encoding list go through ChangeEncodingCodeAt, so row and code cannot drift
 * apart. The functions keep no state between calls.
 */
#include "shell/documents/EncodingChoice.h"

#include <array>

#include "platform/core/Cp932.h"

namespace tev::shell {

namespace fnd = foundation;

namespace {

// The position in this table is the number ReopenButtonOf returns and the dialog uses to find its
// button.
constexpr std::array<TReopenButton, 9> kReopenButtons = {{
    {u"ShiftJISとして開き直す", fnd::ccSJIS},
    {u"UTF-8(BOMあり)として開き直す", fnd::ccUTF8},
    {u"UTF-8(BOMなし)として開き直す", fnd::ccUTF8N},
    {u"UNICODE(LE)として開き直す", fnd::ccUnicode},
    {u"UNICODE(BE)として開き直す", fnd::ccUnicodeBE},
    {u"JISとして開き直す", fnd::ccJIS},
    {u"EUCとして開き直す", fnd::ccEUC},
    {u"UTF-7として開き直す", fnd::ccUTF7},
    {u"自動判別で開き直す", fnd::ccAuto},
}};

}  // namespace

std::span<const TReopenButton> ReopenButtons() {
    return kReopenButtons;
}

int ReopenButtonOf(fnd::TCharCode code) {
    // JIS with either run ending is the one JIS button.
    const fnd::TCharCode plain = (code & 0x7F) == fnd::ccJISAscii ? fnd::ccJIS : code & 0x7F;
    for (std::size_t i = 0; i < kReopenButtons.size(); ++i)
        if (kReopenButtons[i].code == plain) return static_cast<int>(i);
    return -1;
}

TReopenLayout ReopenLayoutOf(fnd::TCharCode detected, fnd::TCharCode requested) {
    TReopenLayout layout;
    layout.disabled = ReopenButtonOf(requested);
    const int detectedButton = ReopenButtonOf(detected);
    // When requested gives button 0 and detected gives 6, the result is {0, 6}; when both give 6,
    // focused stays at -1.
    if (detectedButton != layout.disabled) layout.focused = detectedButton;
    return layout;
}

std::u16string ReopenHeading(fnd::TCharCode detected) {
    return u"TevEditor は " + fnd::CharCodeNameW(detected, true) + u" と判断しています。";
}

int ChangeEncodingIndexOf(fnd::TConvCode code) {
    if (code == fnd::cvJISAscii) code = fnd::cvJIS;
    int sjis = 0;
    for (int i = 0; i < fnd::kEncodingNameCount; ++i) {
        const fnd::TConvCode listed = ChangeEncodingCodeAt(i);
        if (listed == code) return i;
        if (listed == fnd::cvSJIS) sjis = i;
    }
    return sjis;
}

fnd::TConvCode ChangeEncodingCodeAt(int index) {
    if (index < 0 || index >= fnd::kEncodingNameCount) return fnd::cvAuto;
    return fnd::CharCodeFromName(fnd::EncodingLongName(index));
}

fnd::TConvCode ChangeEncodingChoice(int index, fnd::TConvCode current) {
    const fnd::TConvCode chosen = ChangeEncodingCodeAt(index);
    // JIS with either run ending shares one row, so leaving that row selected must not change the
    // ending.
    return chosen == fnd::cvJIS && current == fnd::cvJISAscii ? current : chosen;
}

int LineBreakIndexOf(fnd::TLineBreakCode code) {
    // The subtraction relies on the codes from lbCRLF to lbLF being consecutive;
    // TFormChgEncode::Run adds lbCRLF back.
    return code >= fnd::lbCRLF && code <= fnd::lbLF ? code - fnd::lbCRLF : 0;
}

std::u16string AccelCaption(std::u16string_view name) {
    if (name.empty()) return {};
    // A character outside the basic plane is two units; the key is the whole character.
    const std::size_t first = platform::IsHighSurrogate(name[0]) && name.size() > 1 ? 2 : 1;
    return std::u16string(name) + u"(&" + std::u16string(name.substr(0, first)) + u")";
}

}  // namespace tev::shell
