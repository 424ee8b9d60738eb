#pragma once
// The clipboard with named formats. Text is Shift-JIS bytes (the window layer converts it
// to and from the desktop's Unicode text); other formats are named byte blocks, such as the
// box-selection markers "TEditor Box Type" and "MSDEVColumnSelect".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tev::platform {

inline constexpr std::string_view CF_TEXT = "CF_TEXT";

struct TClipboardItem {
    std::string Format;
    std::string Data;
};

class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual bool HasFormat(std::string_view format) const = 0;
    // Nothing when the format is not offered. CF_TEXT ends before its first zero byte.
    virtual std::optional<std::string> Data(std::string_view format) const = 0;
    // Replaces the clipboard's contents by all items together.
    virtual void SetData(const std::vector<TClipboardItem>& items) = 0;

    bool HasText() const { return HasFormat(CF_TEXT); }
    std::string Text() const { return Data(CF_TEXT).value_or(std::string()); }
    void SetText(std::string_view sjis) { SetData({{std::string(CF_TEXT), std::string(sjis)}}); }
};

}  // namespace tev::platform
