#pragma once
// Colours and fonts as the stored settings and components describe them. Nothing here
// draws; the Qt layer resolves system colours and maps font names when painting.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tev::platform {

// $00BBGGRR for a literal colour, $FF0000nn for system colour nn.
using TColor = std::int32_t;

inline constexpr TColor kSystemColorBase = static_cast<TColor>(0xFF000000u);
constexpr TColor SystemColor(int index) {
    return kSystemColorBase | index;
}
constexpr bool IsSystemColor(TColor c) {
    return (static_cast<std::uint32_t>(c) & 0xFF000000u) == 0xFF000000u;
}

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;

inline constexpr TColor clScrollBar = SystemColor(0);
inline constexpr TColor clBackground = SystemColor(1);
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clInactiveCaption = SystemColor(3);
inline constexpr TColor clMenu = SystemColor(4);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clMenuText = SystemColor(7);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clCaptionText = SystemColor(9);
inline constexpr TColor clActiveBorder = SystemColor(10);
inline constexpr TColor clInactiveBorder = SystemColor(11);
inline constexpr TColor clAppWorkSpace = SystemColor(12);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInactiveCaptionText = SystemColor(19);
inline constexpr TColor clBtnHighlight = SystemColor(20);
inline constexpr TColor cl3DDkShadow = SystemColor(21);
inline constexpr TColor cl3DLight = SystemColor(22);
inline constexpr TColor clInfoText = SystemColor(23);
inline constexpr TColor clInfoBk = SystemColor(24);
inline constexpr TColor clHotLight = SystemColor(26);
inline constexpr TColor clGradientActiveCaption = SystemColor(27);
inline constexpr TColor clGradientInactiveCaption = SystemColor(28);
inline constexpr TColor clMenuHighlight = SystemColor(29);
inline constexpr TColor clMenuBar = SystemColor(30);

// "clBlack" for a named colour, else "$" and eight upper-case hexadecimal digits.
std::string ColorToString(TColor color);
// A colour name (any case), "$hex", "0xhex" or a decimal number; nothing for other text.
std::optional<TColor> StringToColor(std::string_view text);
// The colour of a name only (the identifier form of component streams).
std::optional<TColor> IdentToColor(std::string_view ident);
std::optional<std::string> ColorToIdent(TColor color);

// The character sets a stored font may name.
inline constexpr int ANSI_CHARSET = 0;
inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int SHIFTJIS_CHARSET = 128;

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;
enum class TFontPitch { fpDefault, fpVariable, fpFixed };

// A font description. The name is kept as stored (Shift-JIS bytes, "ＭＳ ゴシック" too).
class TFont {
public:
    static constexpr int kPixelsPerInch = 96;

    std::function<void()> OnChange;

    const std::string& Name() const { return name_; }
    void SetName(const std::string& v) { Set(name_, v); }
    int Size() const { return size_; }
    void SetSize(int v) { Set(size_, v); }
    // Negative: character height in pixels; the stored streams use this form.
    int Height() const;
    void SetHeight(int v);
    TColor Color() const { return color_; }
    void SetColor(TColor v) { Set(color_, v); }
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles v) { Set(style_, static_cast<TFontStyles>(v & 0x0F)); }
    int Charset() const { return charset_; }
    void SetCharset(int v) { Set(charset_, v & 0xFF); }
    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch v) { Set(pitch_, v); }

    void Assign(const TFont& other);
    bool operator==(const TFont& o) const {
        return name_ == o.name_ && size_ == o.size_ && color_ == o.color_ && style_ == o.style_ &&
               charset_ == o.charset_ && pitch_ == o.pitch_;
    }

private:
    template <typename T>
    void Set(T& field, const T& v) {
        if (field == v) return;
        field = v;
        if (OnChange) OnChange();
    }

    std::string name_ = "MS Sans Serif";
    int size_ = 8;
    TColor color_ = clWindowText;
    TFontStyles style_ = 0;
    int charset_ = DEFAULT_CHARSET;
    TFontPitch pitch_ = TFontPitch::fpDefault;
};

}  // namespace tev::platform
