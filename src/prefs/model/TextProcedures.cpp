/*
 * Converts between stored setting values, raw text and the strings and codes that tabs, the status
 * bar, menus and dialogs work with. The functions keep no state and depend on no call order; they
 * return new values, except StripTwoFields, which rewrites the list it is given. ElideText is the
 * one with a chain of helpers: it walks the escaped text by code point, adds up cell widths and
 * then adjusts the cut. ParseUserColors and UserColorsText are the two directions of one text
 * format, as ShareModeFromIndex and ShareModeToIndex are for the share mode. Values outside the
 * known choices fall back to a default instead of raising an error.
 */
#include "prefs/model/TextProcedures.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "foundation/StringUtils.h"
#include "prefs/model/SettingsVars.h"

namespace tev::prefs {
namespace {

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The character at `i` and how many units it takes.
std::pair<char32_t, std::size_t> CharAt(std::u16string_view s, std::size_t i) {
    // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 and 2 units. A surrogate
    // without its partner is returned as it stands with 1 unit, so a caller's walk still moves on.
    if (IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1]))
        return {0x10000 + ((char32_t(s[i]) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00), 2};
    return {s[i], 1};
}

// The length of a prefix cut at `end` that leaves no doubled "&" split.
std::size_t KeepAmpersandPairs(std::u16string_view s, std::size_t end) {
    // Counts the "&" directly before the cut. An odd run means the cut falls inside a doubled
    // pair, so one more unit goes: "a&&b" cut at 2 has a run of 1 and is cut at 1 instead, leaving
    // "a".
    std::size_t run = 0;
    while (run < end && s[end - 1 - run] == u'&') ++run;
    return run % 2 ? end - 1 : end;
}

}  // namespace

int CharDisplayWidth(char32_t c) {
    if ((c >= 32 && c <= 127) || c == 0x203E || (c >= 0xFF61 && c <= 0xFF9F)) return 1;
    return 2;
}

std::u16string ElideText(std::u16string_view text, int width) {
    // Escaping comes before measuring, so both halves of a doubled "&" count towards the width and
    // the cut position refers to the escaped text.
    const std::u16string s = foundation::EscapeAmpersandsW(text);
    int used = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto [c, units] = CharAt(s, i);
        used += CharDisplayWidth(c);
        // The second condition spares a text whose last character is the one that overflows. With
        // width 3, "abcd" stays whole, while "abcde" overflows at "d" and becomes "abc...". The
        // dots are not counted in the width.
        if (used > width && i + units < s.size())
            return s.substr(0, KeepAmpersandPairs(s, i)) + u"...";
        i += units;
    }
    return s;
}

int TabImageIndex(int kind, bool modified, bool readOnly) {
    // The order decides: the kind wins over both flags, and a modified window shows 2 even when it
    // is also read-only.
    if (kind == 1) return 3;
    if (kind == 2) return 4;
    if (modified) return 2;
    return readOnly ? 1 : 0;
}

std::u16string PadTo5(std::u16string_view text) {
    std::u16string s(text.substr(0, 5));
    s.resize(5, u' ');
    return s;
}

std::u16string NumberText(long long n) {
    if (n <= 0) return {};
    const std::string digits = std::to_string(n);
    // The digits are plain ASCII, so widening them one by one gives valid UTF-16.
    return std::u16string(digits.begin(), digits.end());
}

std::u16string MakeUntitledName(std::u16string_view untitledName, std::u16string_view text) {
    return std::u16string(untitledName) + std::u16string(text);
}

std::u16string CaretPositionText(int row, int col) {
    const std::string text = std::to_string(row) + " : " + std::to_string(col);
    return std::u16string(text.begin(), text.end());
}

std::u16string NextEditorSearchCaption() {
    return u"次のエディタを続けて検索";
}

std::u16string NextEditorReplaceCaption() {
    return u"次のエディタを続けて置換";
}

std::u16string StripHtml(std::u16string_view html) {
    static constexpr std::pair<std::u16string_view, char16_t> kEntities[] = {
        {u"&quot;", u'"'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'}, {u"&nbsp;", u' '}};
    std::u16string text;
    text.reserve(html.size());
    for (std::size_t i = 0; i < html.size();) {
        // An unclosed "<" falls through to the plain copy at the end of the loop. The whole tag is
        // compared with "<BR>", so a tag with attributes is dropped without giving a line break.
        if (html[i] == u'<') {
            const std::size_t close = html.find(u'>', i);
            if (close != std::u16string_view::npos) {
                if (foundation::WideSameText(html.substr(i, close + 1 - i), u"<BR>"))
                    text += u"\r\n";
                i = close + 1;
                continue;
            }
        } else if (html[i] == u'&') {
            // One pass, so that "&amp;lt;" stays "&lt;".
            const auto entity =
                std::find_if(std::begin(kEntities), std::end(kEntities),
                             [&](const auto& e) { return html.substr(i).starts_with(e.first); });
            // Entity names are matched in lower case only and with their semicolon; an "&" that
            // starts none of them is copied as text.
            if (entity != std::end(kEntities)) {
                text += entity->second;
                i += entity->first.size();
                continue;
            }
        }
        text += html[i++];
    }
    return text;
}

bool HasCommentMarker(std::string_view line) {
    return line.substr(0, 2) == "--";
}

std::string RemoveCommentMarker(std::string_view line) {
    // The marker itself is not checked, so the first two characters go whatever they are; test
    // with HasCommentMarker first. The minimum matters because substr throws when its start lies
    // past the end.
    return std::string(line.substr(std::min<std::size_t>(2, line.size())));
}

std::string AddCommentMarker(std::string_view line) {
    return "--" + std::string(line);
}

void StripTwoFields(platform::TWideStringList& lines) {
    // Results are collected apart, with one line out for each line in, so positions in the list do
    // not shift. "a=b=c=d" becomes "c=d", since only the first two "=" count.
    platform::TWideStringList stripped;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::u16string& line = lines[i];
        const std::size_t first = line.find(u'=');
        const std::size_t second =
            first == std::u16string::npos ? first : line.find(u'=', first + 1);
        stripped.Add(second == std::u16string::npos ? std::u16string() : line.substr(second + 1));
    }
    lines.Assign(stripped);
}

std::u16string OpenDialogFilter(const platform::TWideStringList& pairs) {
    std::u16string filter;
    for (int i = 0; i + 1 < pairs.Count(); i += 2) {
        if (!filter.empty()) filter += u'|';
        filter += pairs[i] + u"|" + pairs[i + 1];
    }
    return filter;
}

foundation::TCharCode DefaultSaveEncoding(std::string_view encodingName) {
    using namespace foundation;
    const TCharCode code = ConvCodeToCharCode(CharCodeFromName(encodingName));
    // Only codes a document can be written in; "automatic" names none.
    switch (code) {
        case ccUTF8:
        case ccUnicode:
        case ccUnicodeBE:
        case ccJIS:
        case ccJISAscii:
        case ccEUC:
        case ccUTF8N:
        case ccUTF7:
            return code;
        // Shift-JIS itself also arrives here, along with codes that are not listed above.
        default:
            return ccSJIS;
    }
}

TUserColors ParseUserColors(std::string_view text) {
    TUserColors colors;
    // Quotes are trimmed as well as blanks, because an item may be quoted as a whole: in "ColorA =
    // F0FBFF" with quotes around it, the name loses the opening quote and the value the closing
    // one.
    const auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '"')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '"')) s.remove_suffix(1);
        return s;
    };
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        // The rest is advanced before the item is checked, so the skips below cannot loop on the
        // same item.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view name = trim(item.substr(0, eq));
        const std::string_view value = trim(item.substr(eq + 1));
        if (name.size() != 6 || !name.starts_with("Color") || name[5] < 'A' || name[5] > 'P' ||
            value.empty() || value.size() > 6)
            continue;
        platform::TColor color = 0;
        const auto [end, ec] =
            std::from_chars(value.data(), value.data() + value.size(), color, 16);
        // The number must use up the whole value: "12G4" stops at "G" and leaves its slot unset.
        // The letter picks the slot, "ColorA" being 0 and "ColorP" 15, and a later item for the
        // same slot replaces an earlier one.
        if (ec == std::errc() && end == value.data() + value.size()) colors[name[5] - 'A'] = color;
    }
    return colors;
}

std::string UserColorsText(const TUserColors& colors) {
    std::string text;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (!colors[i]) continue;
        char hex[8];
        // The mask limits the number to six hex digits, which keeps it inside the buffer and keeps
        // the zero padding below from going negative. 0xFF gives "ff", then "0000FF".
        const auto end = std::to_chars(hex, hex + sizeof hex, *colors[i] & 0xFFFFFF, 16).ptr;
        std::string value(hex, end);
        for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!text.empty()) text += ',';
        text += "Color";
        text += static_cast<char>('A' + i);
        text += '=' + std::string(6 - value.size(), '0') + value;
    }
    return text;
}

TImeMode ImeModeFromSetting(int focusedIme) {
    switch (focusedIme) {
        case 1:
            return TImeMode::Hiragana;
        case 2:
            return TImeMode::Disable;
        default:
            return TImeMode::NoControl;
    }
}

int ShareModeFromIndex(int index) {
    return index == 1 ? kShareDenyWrite : kShareDenyNone;
}

int ShareModeToIndex(int shareMode) {
    return shareMode == kShareDenyWrite ? 1 : 0;
}

bool IsOwnThemeName(std::string_view name) {
    // Unlike IsListedThemeName, this comparison is case-sensitive.
    return name == "Eos" || name == "Ruvev";
}

bool IsListedThemeName(std::string_view name) {
    static constexpr std::array<std::string_view, 10> kListed = {
        "OfficeC", "OfficeK",   "Office11Adaptive", "Office11Gray", "Nexos2",
        "Nexos3",  "OceanBlue", "Cherryblossoms",   "EveningGlow",  "ForestGreen"};
    return std::any_of(kListed.begin(), kListed.end(), [&](std::string_view listed) {
        return foundation::WideSameText(std::u16string(name.begin(), name.end()),
                                        std::u16string(listed.begin(), listed.end()));
    });
}

bool IsDroppedImageFile(std::u16string_view extension) {
    // The extension has to come with its dot and in capitals; ".jpg" gives false.
    return extension == u".JPG" || extension == u".JPEG" || extension == u".GIF";
}

std::string DefaultHtmlSkeleton() {
    // The charset is fixed in the text and does not follow the encoding chosen by
    // DefaultSaveEncoding.
    return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
           "<HTML>\r\n"
           "<HEAD> \r\n"
           "<META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n"
           "<TITLE></TITLE>\r\n"
           "</HEAD>\r\n"
           "<BODY>\r\n"
           "\r\n"
           "\r\n"
           "</BODY>\r\n"
           "</HTML>\r\n";
}

bool ShortcutHasCtrl(std::u16string_view shortcutText) {
    // Adding to i instead of subtracting from the size keeps texts shorter than four characters
    // from wrapping round. "Shift+Ctrl+A" matches at i = 6.
    for (std::size_t i = 0; i + 4 <= shortcutText.size(); ++i)
        if (foundation::WideSameText(shortcutText.substr(i, 4), u"CTRL")) return true;
    return false;
}

bool HasBookmarkMarks(std::uint16_t marks) {
    for (int mark : {10, 11, 12, 13, 15})
        if (marks == (1u << mark)) return false;
    return true;
}

bool IsLinkTokenKind(int kind) {
    return kind == 21 || kind == 22;
}

}  // namespace tev::prefs
