/*
 * Converts colours to text and back, and does the font arithmetic and copying. Both directions of
 * the colour conversion search one name table first and fall back to a number, so text written by
 * ColorToString reads back as the same value. A font stores only its point size; the pixel height
 * is computed from it on request and converted back to it when set.
 */
#include "platform/core/Graphics.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>

namespace tev::platform {
namespace {

struct NamedColor {
    TColor color;
    const char* name;
};

// Searched from the top in both directions. Each value stands here once; if two names shared one,
// the earlier would be the name written out.
constexpr NamedColor kNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

// Folds only ASCII letters, so the result does not depend on the locale and other bytes must match
// exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// The sign comes before the base prefix: "-$10" is read as 16 and becomes $FFFFFFF0. A bare "0x"
// is too short to count as a prefix and fails as a decimal number.
std::optional<TColor> ParseNumber(std::string_view t) {
    int base = 10;
    bool negative = false;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    if (!t.empty() && t[0] == '$') {
        base = 16;
        t.remove_prefix(1);
    } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    }
    if (t.empty()) return std::nullopt;
    std::uint64_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
    // The whole text must be consumed, so "12px" is refused, as is a second sign, which from_chars
    // does not accept for an unsigned type. The 64-bit value lets anything beyond 32 bits be seen
    // before the cast.
    if (ec != std::errc() || p != t.data() + t.size() || v > 0xFFFFFFFFull) return std::nullopt;
    auto u = static_cast<std::uint32_t>(v);
    // Unsigned negation wraps without overflow: "-1" becomes $FFFFFFFF.
    if (negative) u = 0u - u;
    return static_cast<TColor>(u);
}

}  // namespace

std::optional<std::string> ColorToIdent(TColor color) {
    for (const NamedColor& n : kNames)
        if (n.color == color) return std::string(n.name);
    return std::nullopt;
}

std::optional<TColor> IdentToColor(std::string_view ident) {
    for (const NamedColor& n : kNames)
        if (EqualNoCase(ident, n.name)) return n.color;
    return std::nullopt;
}

std::string ColorToString(TColor color) {
    if (auto name = ColorToIdent(color)) return *name;
    char buf[16];
    // For example, 0x123456 gives "$00123456", which with its terminator takes 10 of the 16 bytes.
    std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(color));
    return buf;
}

std::optional<TColor> StringToColor(std::string_view text) {
    if (auto c = IdentToColor(text)) return c;
    return ParseNumber(text);
}

// Sizes and heights come from stored settings and streams, so any int may arrive: the
// arithmetic runs in 64 bits and the result is kept within int.
int TFont::Height() const {
    // Adding 36, half of 72, rounds to the nearest pixel: size 8 gives (768 + 36) / 72 = 11,
    // returned as -11.
    const std::int64_t h = -((std::int64_t{size_} * kPixelsPerInch + 36) / 72);
    return static_cast<int>(std::clamp<std::int64_t>(h, INT_MIN, INT_MAX));
}

void TFont::SetHeight(int v) {
    // Widened before the sign is turned, as -INT_MIN does not fit in an int. Heights of 11 and -11
    // both give (792 + 48) / 96 = 8 points.
    const std::int64_t px = v < 0 ? -std::int64_t{v} : v;
    SetSize(static_cast<int>((px * 72 + kPixelsPerInch / 2) / kPixelsPerInch));
}

// Writes the fields directly instead of through the setters, so OnChange runs once, after the last
// of them is in place. The handler itself is not copied, and equal fonts cause no call.
void TFont::Assign(const TFont& other) {
    if (*this == other) return;
    name_ = other.name_;
    size_ = other.size_;
    color_ = other.color_;
    style_ = other.style_;
    charset_ = other.charset_;
    pitch_ = other.pitch_;
    if (OnChange) OnChange();
}

}  // namespace tev::platform
