/*
 * Turns command-line items, request texts and dropped paths into field texts, history lists and a
 * choice of focus, keeping no state between calls. SplitGrepRequest cuts a text into a list of the
 * type ParseGrepParams takes, and ParseGrepParams fills TGrepStartFields from such a list. It
 * relies on DroppedPathFields to tell a folder from a file by looking at the disk, and on
 * AddToHistory to put new entries on top. The remaining functions judge whether a search may start
 * and which field gets the focus.
 */
#include "grep/window/GrepStart.h"

#include <algorithm>

#include "foundation/PathHelpers.h"
#include "grep/core/FindFile.h"

namespace tev::grep {

namespace {

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
    // substr shortens the count to the text's length, so a text shorter than the prefix simply
    // compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool Blank(std::u16string_view text) {
    return TrimFieldText(text).empty();
}

}  // namespace

void AddToHistory(std::vector<std::u16string>& items, const std::u16string& text,
                  std::size_t limit) {
    if (text.empty()) return;
    // Erasing before inserting makes a repeated text move up: adding "c" to a, b, c gives c, a, b.
    // The text must not be a reference into the same list, because the erase shifts the elements
    // under it.
    std::erase(items, text);
    items.insert(items.begin(), text);
    if (items.size() > limit) items.resize(limit);
}

bool DroppedPathFields(const std::u16string& path, std::u16string& folder, std::u16string& mask) {
    if (foundation::WideDirectoryExists(path)) {
        folder = foundation::ExcludeTrailingBackslashes(path);
        mask = u"*.*";
        return true;
    }
    if (foundation::WideFileExists(path)) {
        folder = foundation::ExcludeTrailingBackslashes(foundation::WideExtractFilePath(path));
        // A file such as notes.txt gives the mask "*.txt", so the search covers its kind and not
        // just that file. When the path is neither file nor folder, both outputs stay untouched.
        mask = u"*" + foundation::WideExtractFileExt(path);
        return true;
    }
    return false;
}

void ParseGrepParams(const std::vector<std::u16string>& items, TGrepStartFields& fields) {
    std::u16string target;
    for (std::size_t i = 1; i < items.size(); ++i) {
        const std::u16string& item = items[i];
        // The position i still advances for a skipped item, so an "EXE=" item in place 3 means
        // that no search text is set.
        if (StartsWith(item, u"EXE=")) continue;
        if (StartsWith(item, kGrepOnlyMode)) {
            fields.ModeText = std::u16string(kGrepOnlyMode);
            continue;
        }
        switch (i) {
            case 1:
                // Kept until the loop is over, so that a file given as item 1 overrides the mask
                // of item 2 and lands above it in the history.
                target = item;
                break;
            case 2:
                AddToHistory(fields.FileItems, item);
                fields.Mask = item;
                break;
            case 3:
                AddToHistory(fields.FindItems, item);
                fields.Find = item;
                break;
            case 5:
                fields.ModeText = item;
                break;
            default:
                break;
        }
    }
    if (!target.empty() && target != kNoFolderArgument) {
        const std::u16string path = foundation::ExcludeTrailingBackslashes(target);
        std::u16string folder, mask;
        if (DroppedPathFields(path, folder, mask)) {
            // DroppedPathFields answers a folder with "*.*". In that case the mask given as item 2
            // is left alone.
            const bool isFile = mask != u"*.*";
            AddToHistory(fields.DirItems, folder);
            fields.Folder = folder;
            if (isFile) {
                AddToHistory(fields.FileItems, mask);
                fields.Mask = mask;
            }
        }
    }
    // Without a usable target the most recent folder of the history is taken, so DirItems should
    // be filled before the call.
    if (fields.Folder.empty() && !fields.DirItems.empty()) fields.Folder = fields.DirItems.front();
    if (fields.Mask.empty()) fields.Mask = u"*.*";
}

std::vector<std::u16string> SplitGrepRequest(std::u16string_view text) {
    static constexpr std::u16string_view kSeparator = u"*?\\?*";
    std::vector<std::u16string> items;
    std::size_t start = 0;
    // Every separator ends one item and the rest forms the last, so n separators give n + 1 items
    // and an empty text gives one empty item.
    while (true) {
        const std::size_t end = text.find(kSeparator, start);
        std::u16string_view item = text.substr(
            start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one.
        if (item.size() >= 2 && item.front() == u'"' && item.back() == u'"') {
            std::u16string unquoted;
            const std::u16string_view inner = item.substr(1, item.size() - 2);
            for (std::size_t i = 0; i < inner.size(); ++i) {
                unquoted += inner[i];
                // Skips the second quote of a pair: "a""b" with its outer quotes becomes a"b.
                if (inner[i] == u'"' && i + 1 < inner.size() && inner[i + 1] == u'"') ++i;
            }
            items.push_back(std::move(unquoted));
        } else {
            items.emplace_back(item);
        }
        if (end == std::u16string_view::npos) break;
        start = end + kSeparator.size();
    }
    return items;
}

bool CanStartSearch(std::u16string_view folder, std::u16string_view find, bool findShown,
                    std::u16string_view mask) {
    return !Blank(folder) && !(findShown && Blank(find)) && !Blank(mask);
}

TGrepField FirstEmptyField(std::u16string_view folder, std::u16string_view find,
                           std::u16string_view mask, bool findShown) {
    if (Blank(folder)) return TGrepField::Folder;
    if (findShown && Blank(find)) return TGrepField::Find;
    if (Blank(mask)) return TGrepField::Mask;
    return findShown ? TGrepField::Find : TGrepField::Folder;
}

TGrepField RequestFocusField(std::u16string_view find, std::u16string_view mask, bool folderShown) {
    if (find.empty()) return TGrepField::Find;
    if (mask.empty()) return TGrepField::Mask;
    return folderShown ? TGrepField::Folder : TGrepField::Find;
}

}  // namespace tev::grep
