#pragma once
// The clipboard with named formats. Text is Shift-JIS bytes (the window layer converts it
// to and from the desktop's Unicode text); other formats are named byte blocks, such as the
// box-selection markers "TEditor Box Type" and "MSDEVColumnSelect". The seven characters
// that Unicode spells two ways (platform::kCp932JisTwins) have one code each in the text:
// a writer says how other programs are to get them, a reader learns how they came.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Cp932.h"

namespace tev::platform {

inline constexpr std::string_view CF_TEXT = "CF_TEXT";
// A list of file names (dropped files): each UTF-16LE name followed by a zero unit, the
// list ended by one more.
inline constexpr std::string_view CF_HDROP = "CF_HDROP";

// Formats by number, as data objects of drag and drop list them: the standard text and
// file-list formats, and one number per registered name from 0xC000 on, the same number
// for the same name for the life of the process.
using TClipFormat = std::uint16_t;
inline constexpr TClipFormat cfText = 1;
inline constexpr TClipFormat cfHDrop = 15;
TClipFormat RegisterClipboardFormat(std::string_view name);
// The name of a format number ("CF_TEXT", "CF_HDROP" or the registered name); empty for a
// number nobody registered.
std::string ClipboardFormatName(TClipFormat format);

struct TClipboardItem {
    std::string Format;
    std::string Data;
};

struct TClipboardFacts {
    bool hasText = false;
    bool hasMarker = false;
    bool textHasLineBreak = false;
    bool known = true;
};

class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual bool HasFormat(std::string_view format) const = 0;
    // Nothing when the format is not offered. CF_TEXT ends before its first zero byte;
    // `unmappable` receives how many of the desktop's characters had no Shift-JIS form
    // (they are left out), `twins` in which forms the twins came.
    virtual std::optional<std::string> Data(std::string_view format,
                                            std::size_t* unmappable = nullptr,
                                            TJisTwinsMet* twins = nullptr) const = 0;
    // Replaces the clipboard's contents by all items together.
    virtual void SetData(const std::vector<TClipboardItem>& items) = 0;
    // Replaces the clipboard's contents by `sjis` as its text, handed to other programs with
    // the twins of `spelling` in their JIS-table form, and by each format of `markers`
    // holding the text again with its terminating zero (a box's markers).
    virtual void SetText(std::string sjis, TJisSpelling spelling,
                         const std::vector<std::string_view>& markers) = 0;

    // What the commands need to know of the clipboard: whether it holds text, one of
    // `markers`' formats, a line break in its text. Where finding out means waiting on another
    // program, the answer is given at once as a guess (`known` false) and `whenKnown` runs on
    // the main thread once it is known; nothing is read twice for the same contents.
    virtual TClipboardFacts Facts(const std::vector<std::string_view>& markers,
                                  std::function<void()> whenKnown) const {
        (void)whenKnown;
        TClipboardFacts facts;
        facts.hasText = HasText();
        if (!facts.hasText) return facts;
        for (const std::string_view marker : markers)
            facts.hasMarker = facts.hasMarker || HasFormat(marker);
        facts.textHasLineBreak = Text().find_first_of("\r\n") != std::string::npos;
        return facts;
    }

    bool HasText() const { return HasFormat(CF_TEXT); }
    std::string Text(std::size_t* unmappable = nullptr, TJisTwinsMet* twins = nullptr) const {
        return Data(CF_TEXT, unmappable, twins).value_or(std::string());
    }
    void SetText(std::string sjis) { SetText(std::move(sjis), 0, {}); }
};

}  // namespace tev::platform
