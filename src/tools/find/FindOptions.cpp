/*
 * Loads and saves the find and replace dialogs' options as text values in the settings store, and
 * holds the rules for patterns, histories and caret offsets. Loading and saving build their key
 * with FindOptionsKey and must use the same value names, or a saved option would not be found
 * again. Loading starts from the defaults and replaces only what it can parse, while saving writes
 * in one transaction. Registry errors end inside both, so a caller sees defaults or an unchanged
 * store instead of an exception.
 */
#include "tools/find/FindOptions.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/document/RowStringList.h"
#include "foundation/RegManager.h"
#include "platform/core/Cp932.h"
#include "platform/core/RegistryStore.h"

namespace tev::tools {
namespace {

using editorctl::HasExOption;
using editorctl::keRegexp;

// The whole text must be a decimal number: "12" gives 12, while "", "12a", " 12" and a number too
// large for long long give nullopt, the same answer as for a missing value.
std::optional<long long> ReadNumber(platform::TRegistryStore& store, const std::string& key,
                                    std::string_view name) {
    const std::optional<std::string> text =
        store.ReadString(key, name, foundation::kMaxSettingValueBytes);
    if (!text) return std::nullopt;
    long long value = 0;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Any number but 0 counts as true, so "2" and "-1" do as well. When there is no number, `value` is
// not touched, which is how the caller's default survives.
void ReadBool(platform::TRegistryStore& store, const std::string& key, std::string_view name,
              bool& value) {
    if (const std::optional<long long> n = ReadNumber(store, key, name)) value = *n != 0;
}

// The two dialogs spell their area value differently, and stored settings keep each spelling.
std::string_view AreaValueName(TFindOptionsSection section) {
    return section == TFindOptionsSection::Search ? "ChkFindAREA" : "ChkFindArea";
}

}  // namespace

// The pattern is compared whole, so "^a" passes. Without keRegexp "^" is an ordinary character and
// passes too.
bool IsUsableFindPattern(editorctl::TKestoExSearchOptions options, std::string_view pattern) {
    return !(HasExOption(options, keRegexp) && (pattern == "^" || pattern == "$"));
}

// With `max` 3 and a, b, c in the list, pushing b gives b, a, c and pushing d gives d, a, b.
// `text` must not refer to an entry of `items`, because the erase moves the entries before the
// text is inserted. `max` must not be negative: it is cast to an unsigned size.
void PushHistory(std::vector<std::u16string>& items, const std::u16string& text, int max) {
    const auto same = std::find(items.begin(), items.end(), text);
    if (same != items.end()) items.erase(same);
    items.insert(items.begin(), text);
    if (static_cast<int>(items.size()) > max) items.resize(static_cast<std::size_t>(max));
}

int ClampCaretOffset(std::string_view text, int offset) {
    if (offset <= 0) return 0;
    const std::size_t at = std::min(static_cast<std::size_t>(offset), text.size());
    // The end of the text is a valid caret place with no byte to examine, so it is returned before
    // the character lookup.
    if (at == text.size()) return static_cast<int>(at);
    // In "aあ" (61 82 A0) offset 2 falls on the trail byte A0 and goes back to 1, where the
    // character starts.
    return static_cast<int>(platform::Cp932CharStart(text, at));
}

// `start` adds up the bytes of the rows passed so far. With "ab" ended by CRLF and then a last row
// "cd", offset 3 lies inside the break and stays, offset 4 is the start of "cd", and offset 9 runs
// off the rows and gives 6, the end of the text.
int ClampCaretOffset(const engine::TEditorStringList& rows, int offset) {
    if (offset <= 0) return 0;
    int start = 0;  // of the row
    for (int r = 0; r < rows.Count(); ++r) {
        const std::string_view text = rows.Get(r);
        const int size = static_cast<int>(text.size());
        // An offset in a line break stays: it is no character of a row.
        if (offset - start <= size) return start + ClampCaretOffset(text, offset - start);
        // A row without raCrlf is followed directly by the next one, so it adds no break bytes to
        // the offsets.
        const int breakBytes = rows.GetRowAttribute(r) == engine::raCrlf ? 2 : 0;
        if (offset - start < size + breakBytes) return offset;
        start += size + breakBytes;
    }
    return start;
}

// One trailing backslash of the base is dropped so that the joint is not doubled: "A\" and "A"
// both give "A\Search\Options".
std::string FindOptionsKey(std::string_view baseKey, TFindOptionsSection section) {
    std::string key(baseKey);
    if (!key.empty() && key.back() == '\\') key.pop_back();
    key += section == TFindOptionsSection::Search ? "\\Search\\Options" : "\\Replace\\Options";
    return key;
}

TFindDialogOptions LoadFindOptions(platform::TRegistryStore& store, std::string_view baseKey,
                                   TFindOptionsSection section) {
    TFindDialogOptions o;
    const std::string key = FindOptionsKey(baseKey, section);
    try {
        ReadBool(store, key, "MatchCase", o.MatchCase);
        ReadBool(store, key, "WholeWord", o.WholeWord);
        ReadBool(store, key, "chkRegExp", o.RegExp);
        ReadBool(store, key, "ChkFileAll", o.FileAll);
        ReadBool(store, key, "chkNextForm", o.NextForm);
        ReadBool(store, key, AreaValueName(section), o.FindArea);
        if (section == TFindOptionsSection::Search) {
            // A direction other than 0 or 1, such as "2", is ignored and the default 1 stays.
            if (const std::optional<long long> d = ReadNumber(store, key, "Direction"))
                if (*d == 0 || *d == 1) o.Direction = static_cast<int>(*d);
        } else {
            ReadBool(store, key, "chkReplaceConfirm", o.ReplaceConfirm);
            ReadBool(store, key, "ChkFasrReplace", o.FastReplace);
        }
    } catch (const platform::ERegistryError&) {
        // Some fields of `o` may already be filled when a read fails, so a fresh set is returned
        // instead of a mix of stored values and defaults.
        return TFindDialogOptions{};
    }
    return o;
}

void SaveFindOptions(platform::TRegistryStore& store, std::string_view baseKey,
                     TFindOptionsSection section, const TFindDialogOptions& o) {
    const std::string key = FindOptionsKey(baseKey, section);
    auto flag = [](bool on) { return on ? "1" : "0"; };
    try {
        // Commit is reached only after the last write. If one throws, `batch` is destroyed
        // uncommitted, so the stored options do not end up half new and half old.
        platform::TRegistryStore::TTransaction batch(store);
        store.WriteString(key, "MatchCase", flag(o.MatchCase));
        store.WriteString(key, "WholeWord", flag(o.WholeWord));
        store.WriteString(key, "chkRegExp", flag(o.RegExp));
        store.WriteString(key, "ChkFileAll", flag(o.FileAll));
        store.WriteString(key, "chkNextForm", flag(o.NextForm));
        store.WriteString(key, AreaValueName(section), flag(o.FindArea));
        if (section == TFindOptionsSection::Search) {
            store.WriteString(key, "Direction", std::to_string(o.Direction));
        } else {
            store.WriteString(key, "chkReplaceConfirm", flag(o.ReplaceConfirm));
            store.WriteString(key, "ChkFasrReplace", flag(o.FastReplace));
        }
        batch.Commit();
    } catch (const platform::ERegistryError&) {
    }
}

}  // namespace tev::tools
