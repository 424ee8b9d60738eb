/*
 * Turns the start-up arguments into a plan, packs items into a single text for hand-over, and
 * decodes an item into a file name with position and search fields. PlanCommandLine settles the
 * mode and keeps apart items that contain the separator. BuildHandOverText joins items with that
 * separator and SplitHandOverText cuts them apart again. ParseFileParameter reads one item, its
 * prefix choosing between the plain, jump and line forms. No state is shared between the calls.
 */
#include "shell/app/CommandLine.h"

#include <charconv>

#include "foundation/PathHelpers.h"
#include "foundation/StringUtils.h"
#include "platform/core/NativeText.h"

namespace tev::shell {
namespace {

bool IsBlank(char16_t c) {
    return c <= u' ';
}

std::u16string_view Trim(std::u16string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::u16string_view Unquote(std::u16string_view s) {
    if (s.size() >= 2 && s.front() == u'"' && s.back() == u'"') return s.substr(1, s.size() - 2);
    return s;
}

std::u16string ReplaceAll(std::u16string text, std::u16string_view from, std::u16string_view to) {
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not replaced again.
    for (std::size_t at = text.find(from); at != std::u16string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::u16string RemoveQuotes(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text)
        if (c != u'"') out += c;
    return out;
}

// A whole decimal number (a leading sign allowed).
std::optional<int> Number(std::u16string_view text) {
    const std::string ascii = platform::WideToNative(Trim(text));
    if (ascii.empty()) return std::nullopt;
    int value = 0;
    // from_chars accepts a minus but not a plus, so a leading plus is stepped over.
    const char* first = ascii.data() + (ascii[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(first, ascii.data() + ascii.size(), value);
    // Trailing characters and values beyond int both count as no number: "12x" gives nullopt, not
    // 12.
    if (r.ec != std::errc() || r.ptr != ascii.data() + ascii.size()) return std::nullopt;
    return value;
}

// Cuts the next field off `rest` at `separator`; without one the whole rest is the field.
std::u16string NextField(std::u16string_view& rest, std::u16string_view separator) {
    const std::size_t at = rest.find(separator);
    std::u16string field(rest.substr(0, at));
    // Without a separator the rest becomes empty, so further calls yield empty fields and a
    // shortened item needs no special case.
    rest = at == std::u16string_view::npos ? std::u16string_view()
                                           : rest.substr(at + separator.size());
    return field;
}

bool IsPrefixed(std::u16string_view item) {
    return ItemPrefix(item) != TItemPrefix::None;
}

}  // namespace

TItemPrefix ItemPrefix(std::u16string_view item) {
    const std::u16string_view s = Unquote(Trim(item));
    if (s.size() < 3 || s[0] != u'/' || s[2] != u'=') return TItemPrefix::None;
    switch (s[1]) {
        case u'H':
        case u'h':
            return TItemPrefix::Hidden;
        case u'S':
        case u's':
            return TItemPrefix::Result;
        case u'G':
        case u'g':
            return TItemPrefix::Jump;
        case u'I':
        case u'i':
            return TItemPrefix::Line;
        default:
            return TItemPrefix::None;
    }
}

// Cuts three characters without checking them, so the caller must have found a prefix. Quotes may
// enclose the whole item or only what follows the prefix: "/H=a.txt" and /H="a.txt" both give
// a.txt.
std::u16string StripItemPrefix(std::u16string_view item) {
    std::u16string_view s = Unquote(Trim(item));
    s = s.size() >= 3 ? s.substr(3) : std::u16string_view();
    if (!s.empty() && s.front() == u'"') s.remove_prefix(1);
    if (!s.empty() && s.back() == u'"') s.remove_suffix(1);
    // Markers become quotes last; done earlier, a quote restored at either end would be stripped
    // as an enclosing one.
    return ReplaceAll(std::u16string(s), kQuoteMarker, u"\"");
}

void ParseJumpItem(std::u16string_view text, TParameterFields& fields) {
    const std::u16string_view separator =
        text.find(kJumpFieldSeparator) != std::u16string_view::npos ? kJumpFieldSeparator : u"=";
    std::u16string_view rest = text;
    std::u16string name = NextField(rest, separator);
    if (!name.empty() && name.front() == u'"') {
        const std::size_t close = name.find(u'"', 1);
        name = name.substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1);
    }
    fields.fileName = foundation::NormalizeDroppedFileName(name);
    fields.findText = NextField(rest, separator);
    NextField(rest, separator);  // read over
    fields.searchOptions = foundation::DecodeOptionDigits(NextField(rest, separator));
    const std::optional<int> line = Number(NextField(rest, separator));
    // A missing or malformed line becomes -1, whereas ParseLineItem falls back to 0.
    fields.line = line ? platform::NativeToWide(std::to_string(*line)) : u"-1";
    if (const std::optional<int> code = Number(NextField(rest, separator)))
        fields.encoding = foundation::ConvCodeToCharCode(*code);
    fields.column = Number(rest).value_or(0);
    fields.jump = true;
}

void ParseLineItem(std::u16string_view text, TParameterFields& fields) {
    const std::size_t equals = text.find(u'=');
    fields.fileName = foundation::NormalizeDroppedFileName(RemoveQuotes(text.substr(0, equals)));
    std::u16string_view rest =
        equals == std::u16string_view::npos ? std::u16string_view() : text.substr(equals + 1);
    if (const std::size_t comma = rest.find(u','); comma != std::u16string_view::npos) {
        fields.column = Number(rest.substr(0, comma)).value_or(0);
        rest = rest.substr(comma + 1);
    }
    fields.line = platform::NativeToWide(std::to_string(Number(rest).value_or(0)));
    fields.jump = true;
}

int JumpLine(const TParameterFields& fields) {
    return Number(fields.line).value_or(-1);
}

TParameterFields ParseFileParameter(std::u16string_view item, std::u16string_view currentFolder) {
    TParameterFields fields;
    fields.prefix = ItemPrefix(item);
    switch (fields.prefix) {
        case TItemPrefix::None:
            fields.fileName = std::u16string(Unquote(Trim(item)));
            break;
        case TItemPrefix::Hidden:
        case TItemPrefix::Result:
            fields.fileName = StripItemPrefix(item);
            fields.hMark = true;
            break;
        case TItemPrefix::Jump:
            ParseJumpItem(StripItemPrefix(item), fields);
            break;
        case TItemPrefix::Line:
            ParseLineItem(StripItemPrefix(item), fields);
            break;
    }
    std::u16string name = foundation::ExcludeTrailingBackslashes(fields.fileName);
    name = foundation::NormalizeDroppedFileName(name);
    // An empty name stays empty instead of being resolved against the folder.
    if (!name.empty()) name = foundation::ExpandFileNameIn(currentFolder, name);
    fields.fileName = name;
    return fields;
}

TCommandLinePlan PlanCommandLine(const std::vector<std::u16string>& arguments) {
    TCommandLinePlan plan;
    std::vector<std::u16string> params = arguments;
    // Counts only as the first argument and is removed before the mode is chosen, so on its own it
    // still leads to a new window.
    if (!params.empty() && params[0] == kExtraInstanceSwitch) {
        plan.extraInstance = true;
        params.erase(params.begin());
    }
    const std::size_t n = params.size();
    if (n == 0) {
        plan.mode = TCommandLinePlan::NewWindow;
    } else if (n == 1 && params[0] == kSilentSwitch) {
        plan.mode = TCommandLinePlan::Silent;
    } else if (n < 3 && params[0] == kTraySwitch) {
        // One more argument may follow the tray switch, but it is not put in the plan; with two or
        // more, the switch and the rest are treated as items.
        plan.mode = TCommandLinePlan::Resident;
    } else {
        plan.mode = TCommandLinePlan::OpenItems;
        for (std::u16string& p : params) {
            // SplitHandOverText would cut such an item in two, so it goes to refused. Blank
            // arguments are dropped, and the mode stays OpenItems even if no item remains.
            if (p.find(kItemSeparator) != std::u16string::npos)
                plan.refused.push_back(std::move(p));
            else if (!Trim(p).empty())
                plan.items.push_back(std::move(p));
        }
    }
    return plan;
}

std::u16string BuildHandOverText(const std::vector<std::u16string>& items,
                                 std::u16string_view currentFolder) {
    std::u16string text;
    for (const std::u16string& item : items) {
        // A plain relative name is resolved here, because the receiver may run in another folder.
        // Prefixed and absolute items go over as written, quotes included.
        if (!IsPrefixed(item) && !foundation::IsAbsolutePathW(Unquote(Trim(item))))
            text += foundation::ExpandFileNameIn(
                currentFolder, foundation::NormalizeDroppedFileName(Unquote(Trim(item))));
        else
            text += item;
        text += kItemSeparator;
    }
    return text;
}

std::vector<std::u16string> SplitHandOverText(std::u16string_view text) {
    std::vector<std::u16string> items;
    while (!text.empty()) {
        std::u16string item = NextField(text, kItemSeparator);
        // The separator after the last item leaves an empty rest, which ends the loop; empty
        // pieces between adjacent separators are dropped.
        if (!item.empty()) items.push_back(std::move(item));
    }
    return items;
}

std::u16string SeparatorInNameMessage(std::u16string_view item) {
    return u"「" + std::u16string(item) + u"」は、名前に「" + std::u16string(kItemSeparator) +
           u"」を含むため、開けません。";
}

}  // namespace tev::shell
