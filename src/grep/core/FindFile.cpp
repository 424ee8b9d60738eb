/*
 * Turns the text of the search fields into masks and a depth, and walks a folder tree with them.
 * Execute resets the state of the last run, records the root folder and starts SearchFolder, which
 * calls itself for each sub-folder and reports matching files through OnFind. The sets of device
 * and inode pairs span the whole walk, so links cannot make it loop or report twice.
 */
#include "grep/core/FindFile.h"

#include <algorithm>

#include "foundation/FileMask.h"
#include "platform/core/NativeText.h"

namespace tev::grep {
std::u16string TrimFieldText(std::u16string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] <= u' ') ++b;
    while (e > b && s[e - 1] <= u' ') --e;
    return std::u16string(s.substr(b, e - b));
}

std::vector<std::u16string> SplitFileMasks(std::u16string_view text) {
    std::vector<std::u16string> masks;
    std::size_t from = 0;
    for (;;) {
        const std::size_t semi = text.find(u';', from);
        // On the last piece the length is far too large, and substr cuts it to the end. Empty text
        // gives one empty mask, not an empty list, so it does not count as matching every name.
        masks.push_back(TrimFieldText(text.substr(from, semi - from)));
        if (semi == std::u16string_view::npos) break;
        from = semi + 1;
    }
    return masks;
}

int GetMaxDepth(bool limitChecked, std::u16string_view depthText) {
    if (!limitChecked) return -1;
    const std::u16string t = TrimFieldText(depthText);
    // Nine digits at most, as 999999999 still fits an int while ten digits could overflow.
    if (t.empty() || t.size() > 9) return -1;
    int value = 0;
    for (const char16_t c : t) {
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool MatchesAnyMask(const std::vector<std::u16string>& masks, std::u16string_view name) {
    if (masks.empty()) return true;
    return std::any_of(masks.begin(), masks.end(), [&](const std::u16string& mask) {
        return foundation::MatchesFileMask(mask, name);
    });
}

int TKestoUnicodeFindFile::Execute() {
    if (folderName_.empty()) return -1;
    count_ = 0;
    cancel_ = false;
    folders_.clear();
    files_.clear();
    std::string root = platform::WideToNative(folderName_);
    if (root.back() != '/') root += '/';
    platform::TFileStatus status;
    if (platform::GetFileStatus(root, status) && status.isDirectory) {
        // Recorded before the walk, so that a link back to the root is not entered.
        folders_.insert({status.device, status.inode});
        SearchFolder(root, 0);
    }
    return count_;
}

void TKestoUnicodeFindFile::SearchFolder(const std::string& folder, int level) {
    if (OnDirChange) OnDirChange(folder);
    std::vector<platform::TDirEntry> entries;
    // Whether a file may be written is asked by the rewrite that writes it, not of every file.
    if (!platform::ListDirectory(folder, entries, platform::TListWritable::NotChecked)) return;
    // The file system's own order differs from one machine to the next; names in byte
    // order give every run the same rows.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const platform::TDirEntry& entry : entries) {
        if (Cancelled()) return;
        const platform::TFileStatus& st = entry.status;
        const TIdentity id{st.device, st.inode};
        if (st.isDirectory) {
            // The root is level 0: a limit of 0 searches it alone, a limit of 1 adds its direct
            // sub-folders.
            const bool deeper = maxDepth_ < 0 || level + 1 <= maxDepth_;
            // The insert comes last, so a folder refused for its depth is not marked and can still
            // be entered by a shorter way.
            if (isFindSub_ && deeper && folders_.insert(id).second)
                SearchFolder(folder + entry.name + "/", level + 1);
            continue;
        }
        if (!st.isRegular) continue;
        if (!MatchesAnyMask(fileMask_, platform::NativeToWide(entry.name))) continue;
        // Tested after the mask, so that a link whose name does not match leaves the file free to
        // be reported under another name.
        if (!files_.insert(id).second) continue;
        ++count_;
        bool cancel = false;
        if (OnFind) OnFind(TFoundFile{entry.name, folder, st}, cancel);
        // Setting the member makes the loops of the enclosing folders stop too.
        if (cancel) cancel_ = true;
    }
}

}  // namespace tev::grep
