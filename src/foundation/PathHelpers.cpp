/*
 * Splits, joins, expands and shortens path text, answers questions about files, folders and
 * volumes, and copies files. UTF-16 names become native bytes only at the call into the platform
 * layer, and names that come back are widened again. The Shift-JIS helpers step by whole
 * characters, because the second byte of a pair can look like a delimiter. A directory search
 * keeps its state in the caller's record and runs first, next, close. The one state shared between
 * calls is the clipboard writer, which has to be installed before any text can be copied.
 */
#include "foundation/PathHelpers.h"

#include <cerrno>

#include "foundation/CharCode.h"
#include "foundation/StringUtils.h"
#include "platform/core/Cp932.h"
#include "platform/core/NativeText.h"

namespace tev::foundation {
namespace {

using platform::NativeToWide;
using platform::WideToNative;

std::string Native(std::u16string_view name) {
    return WideToNative(name);
}

std::string NativeFromSjis(std::string_view name) {
    return WideToNative(SJISToWide(name));
}

std::size_t LastDelim(std::u16string_view path) {
    return path.find_last_of(PathDelim);
}

bool IsForbiddenByte(std::uint8_t b) {
    switch (b) {
        case '\\':
        case '/':
        case ':':
        case 0xA4:  // half-width ideographic comma
        case ';':
        case '*':
        case '?':
        case '<':
        case '>':
        case '|':
        case '"':
            return true;
        default:
            return false;
    }
}

// The range stops at 0x1A, so NUL and 0x1B to 0x1F do not count as control bytes here.
bool IsControlByte(std::uint8_t b) {
    return b >= 0x01 && b <= 0x1A;
}

// Copies `name` without the single-byte characters that `drop` selects.
template <typename Pred>
std::string DropSingleBytes(std::string_view name, Pred drop) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t len = platform::Cp932CharLength(name, i);
        // A two-byte character is copied whole without asking `drop`: its second byte may equal a
        // forbidden one, as in 0x95 0x5C, whose 0x5C is no backslash.
        if (len == 2 || !drop(static_cast<std::uint8_t>(name[i]))) out.append(name.substr(i, len));
        i += len;
    }
    return out;
}

char16_t FoldAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c;
}

// "*" and "?" matching, ASCII letters without case.
bool MatchMask(std::u16string_view mask, std::u16string_view name) {
    // "*.*" also has to match names without a dot, such as "README", which the loop below would
    // reject for want of a literal dot.
    if (mask == u"*.*" || mask == u"*") return true;
    std::size_t m = 0, n = 0, starM = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            // Remembers the star and lets it match nothing at first; a later mismatch comes back
            // here and gives it one more character.
            starM = m++;
            starN = n;
        } else if (m < mask.size() &&
                   (mask[m] == u'?' || FoldAscii(mask[m]) == FoldAscii(name[n]))) {
            ++m;
            ++n;
        } else if (starM != std::u16string_view::npos) {
            // Only the latest star is retried. With "a*b" and "aXbYb", the "b" first matches at
            // index 2, the mask runs out at "Y", and the star grows until "b" meets the last
            // character.
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*') ++m;
    // Trailing stars match nothing, so the name fits only if no other part of the mask is left
    // over.
    return m == mask.size();
}

void FillSearchRec(const platform::TDirEntry& e, TSearchRecW& rec) {
    rec.Name = NativeToWide(e.name);
    rec.Size = e.status.size;
    rec.Attr = e.status.attributes;
    rec.Time = static_cast<std::int64_t>(e.status.modified.tv_sec);
}

// Function-local, so the writer exists by its first use whatever the start-up order; it is empty
// until SetClipboardTextWriter fills it.
std::function<bool(std::u16string_view)>& ClipboardWriter() {
    static std::function<bool(std::u16string_view)> writer;
    return writer;
}

// Where a copy goes: into the folder under the source's name when the destination is one.
std::string CopyTarget(std::u16string_view source, std::u16string_view destination) {
    // The expanded form serves the folder test and the join; a destination that is no folder is
    // passed on as the caller wrote it.
    const std::u16string dest = WideExpandFileName(destination);
    if (WideDirectoryExists(dest))
        return Native(WideIncludeTrailingBackslash(dest) + WideExtractFileName(source));
    return Native(destination);
}

}  // namespace

// Keeps the trailing delimiter, so this result followed by WideExtractFileName gives the path back
// unchanged. WideMinimizeName relies on that.
std::u16string WideExtractFilePath(std::u16string_view path) {
    const auto p = LastDelim(path);
    return p == std::u16string_view::npos ? std::u16string()
                                          : std::u16string(path.substr(0, p + 1));
}

std::u16string WideExtractFileDir(std::u16string_view path) {
    const auto p = LastDelim(path);
    if (p == std::u16string_view::npos) return std::u16string();
    // The delimiter stays where dropping it would change the meaning: "/a" gives "/", not an empty
    // text, while "/a/b" gives "/a".
    if (p == 0 || path[p - 1] == PathDelim) return std::u16string(path.substr(0, p + 1));
    return std::u16string(path.substr(0, p));
}

std::u16string WideExtractFileName(std::u16string_view path) {
    const auto p = LastDelim(path);
    return std::u16string(p == std::u16string_view::npos ? path : path.substr(p + 1));
}

std::u16string WideExtractFileExt(std::u16string_view path) {
    const auto dot = path.find_last_of(u'.');
    const auto delim = LastDelim(path);
    // A dot before the last delimiter belongs to a folder, so "/a.b/c" has no extension. A name
    // that starts with its only dot is all extension: ".profile" gives ".profile".
    if (dot == std::u16string_view::npos || (delim != std::u16string_view::npos && dot < delim))
        return std::u16string();
    return std::u16string(path.substr(dot));
}

// `ext` has to bring its own dot; an empty one just removes the old extension.
std::u16string WideChangeFileExt(std::u16string_view path, std::u16string_view ext) {
    const std::size_t extLen = WideExtractFileExt(path).size();
    std::u16string out(path.substr(0, path.size() - extLen));
    out += ext;
    return out;
}

std::u16string WideIncludeTrailingBackslash(std::u16string_view path) {
    std::u16string out(path);
    // An empty path becomes a lone delimiter, which is the root folder. Callers that mean the
    // current folder must test for empty first, as ExpandFileNameIn does.
    if (out.empty() || out.back() != PathDelim) out += PathDelim;
    return out;
}

// Removes one delimiter at most and turns the root into an empty text; ExcludeTrailingBackslashes
// removes the whole run but keeps the root.
std::u16string WideExcludeTrailingBackslash(std::u16string_view path) {
    std::u16string out(path);
    if (!out.empty() && out.back() == PathDelim) out.pop_back();
    return out;
}

// `index` counts from 1, so 1 means path[0]; 0, negative values and values past the end give
// false.
bool WideIsPathDelimiter(std::u16string_view path, int index) {
    return index >= 1 && static_cast<std::size_t>(index) <= path.size() &&
           path[static_cast<std::size_t>(index - 1)] == PathDelim;
}

std::u16string WideFolderMask(std::u16string_view folder) {
    return WideIncludeTrailingBackslash(folder) + u"*.*";
}

std::u16string ExcludeTrailingBackslashes(std::u16string_view path) {
    std::u16string out(path);
    while (out.size() > 1 && out.back() == PathDelim) out.pop_back();
    return out;
}

// "/a/b/" and "/a/b" both give "/a/"; the root and a bare name give an empty text. The result is
// shorter than any non-empty input, which is what ends the loop in ExistingFolderOf.
std::u16string ParentFolderOf(std::u16string_view path) {
    std::u16string_view p = path;
    if (!p.empty() && p.back() == PathDelim) p.remove_suffix(1);
    const auto delim = p.find_last_of(PathDelim);
    if (delim == std::u16string_view::npos) return std::u16string();
    return std::u16string(p.substr(0, delim + 1));
}

std::u16string WideExpandFileName(std::u16string_view name) {
    return NativeToWide(platform::AbsolutePath(Native(name)));
}

std::u16string WideShortPathName(std::u16string_view name) {
    return std::u16string(name);
}

// Whatever exists and is not a directory counts as a file.
bool WideFileExists(std::u16string_view name) {
    platform::TFileStatus st;
    return !name.empty() && platform::GetFileStatus(Native(name), st) && !st.isDirectory;
}

bool WideDirectoryExists(std::u16string_view name) {
    platform::TFileStatus st;
    return !name.empty() && platform::GetFileStatus(Native(name), st) && st.isDirectory;
}

bool IsReadOnlyAttr(int attributes) {
    return (attributes & platform::faReadOnly) != 0;
}

std::u16string WideGetCurrentDir() {
    return NativeToWide(platform::CurrentDirectory());
}

std::u16string ExpandFileNameIn(std::u16string_view folder, std::u16string_view name) {
    if (IsAbsolutePathW(name) || folder.empty()) return WideExpandFileName(name);
    return WideExpandFileName(WideIncludeTrailingBackslash(folder) + std::u16string(name));
}

// Reads the whole folder into the record at once, so later changes on disk do not show up in the
// search. Returns 0 with the first match filled in, or an error code; after a failure the record
// is already closed.
int WideFindFirst(std::u16string_view mask, int attributes, TSearchRecW& rec) {
    WideFindClose(rec);
    // Turns the wanted attributes into unwanted ones, within the bits of 0x1E: asking for 0x10
    // leaves 0x0E, and an entry with any of those bits is skipped. Bits outside 0x1E do not
    // exclude anything.
    rec.ExcludeAttr = ~attributes & 0x1E;
    std::u16string folder = WideExtractFilePath(mask);
    rec.Pattern = WideExtractFileName(mask);
    const platform::TFileResult r =
        platform::ListDirectory(Native(folder.empty() ? u"." : folder), rec.Entries);
    if (!r) return r.error;
    rec.FindHandle = 0;
    rec.Next = 0;
    const int found = WideFindNext(rec);
    if (found != 0) WideFindClose(rec);
    return found;
}

int WideFindNext(TSearchRecW& rec) {
    // A record that is closed or was not opened gives EBADF, so callers can tell it from ENOENT,
    // the normal end of the matches.
    if (rec.FindHandle < 0) return EBADF;
    while (rec.Next < rec.Entries.size()) {
        // Moves on before the filters run, so a skipped entry is not looked at again.
        const platform::TDirEntry& e = rec.Entries[rec.Next++];
        if ((e.status.attributes & rec.ExcludeAttr) != 0) continue;
        if (!MatchMask(rec.Pattern, NativeToWide(e.name))) continue;
        FillSearchRec(e, rec);
        return 0;
    }
    return ENOENT;
}

void WideFindClose(TSearchRecW& rec) {
    rec.FindHandle = -1;
    rec.Entries.clear();
    rec.Next = 0;
}

// Returns -1 for a missing name or a folder, which keeps them apart from an empty file's 0.
std::int64_t WideFileSize(std::u16string_view name) {
    platform::TFileStatus st;
    if (name.empty() || !platform::GetFileStatus(Native(name), st) || st.isDirectory) return -1;
    return st.size;
}

// An empty path asks about the current folder. On failure both outputs keep their old values.
bool WideDiskSpace(std::u16string_view path, std::int64_t& total, std::int64_t& freeToCaller) {
    platform::TDiskSpace space;
    if (!platform::GetDiskSpace(Native(path.empty() ? u"." : path), space)) return false;
    total = space.total;
    freeToCaller = space.freeToCaller;
    return true;
}

std::int64_t WideDiskSize(std::u16string_view path) {
    std::int64_t total, freeBytes;
    // `total` has no starting value and is read only after WideDiskSpace has succeeded and set it.
    return WideDiskSpace(path, total, freeBytes) ? total : -1;
}

bool IsDriveReady(char16_t) {
    return true;
}

bool WideFileExistsOnReadyDrive(std::u16string_view name) {
    return !name.empty() && WideFileExists(WideExpandFileName(name));
}

bool FileExistsW(std::u16string_view name) {
    return WideFileExistsOnReadyDrive(name);
}

bool IsReadOnlyFile(std::u16string_view name) {
    // The existence test has to come first: a failed attribute query gives -1, which has every bit
    // set and would read as read-only.
    return FileExistsW(name) && IsReadOnlyAttr(platform::FileAttributes(Native(name)));
}

// Climbs until a folder exists: for "/a/x/y" with only "/a" present it tries "/a/x/", then returns
// "/a/". A relative path with no existing part ends up empty.
std::u16string ExistingFolderOf(std::u16string_view path) {
    std::u16string p(path);
    while (!p.empty() && !WideDirectoryExists(p)) p = ParentFolderOf(p);
    return p;
}

// Shortens from the left until `measure` fits: "/a/b/c.txt", "/.../b/c.txt", "/.../c.txt",
// ".../c.txt", "c.txt". The bare file name is returned even if it is still wider than maxWidth.
std::u16string WideMinimizeName(std::u16string_view path, const TTextMeasure& measure,
                                int maxWidth) {
    std::u16string folder = WideExtractFilePath(path);
    const std::u16string name = WideExtractFileName(path);
    const std::u16string root = u"/.../";
    auto cutFirstDirectory = [](std::u16string& f) {
        if (f == u"/") {
            f.clear();
            return;
        }
        const bool rooted = !f.empty() && f[0] == PathDelim;
        if (rooted) f.erase(0, 1);
        // Takes off the dots of the previous round, so that the next real directory is cut and not
        // the dots themselves.
        if (f.rfind(u"...", 0) == 0) f.erase(0, f.size() > 3 && f[3] == PathDelim ? 4 : 3);
        const auto delim = f.find(PathDelim);
        if (delim == std::u16string::npos) {
            f.clear();
            return;
        }
        f = u".../" + f.substr(delim + 1);
        if (rooted) f.insert(0, 1, PathDelim);
    };
    std::u16string joined = folder + name;
    // Replacing a short directory by dots can widen the text, but each round leaves less of the
    // folder to cut, so the loop ends.
    while (!folder.empty() && measure(joined) > maxWidth) {
        // Without this case the cut would empty "/.../" at once and skip the ".../" form.
        if (folder == root)
            folder = u".../";
        else
            cutFirstDirectory(folder);
        joined = folder + name;
    }
    return joined;
}

void SetClipboardTextWriter(std::function<bool(std::u16string_view)> writer) {
    ClipboardWriter() = std::move(writer);
}

bool CopyWideTextToClipboard(std::u16string_view text) {
    // Empty text does not reach the writer, and without an installed writer the answer is false.
    if (text.empty() || !ClipboardWriter()) return false;
    return ClipboardWriter()(text);
}

bool FileExistsOnReadyDrive(std::string_view name) {
    return FileExistsW(SJISToWide(name));
}

bool IsDriveReadyA(char) {
    return true;
}

bool FileHasAttr(std::string_view name, int attributes) {
    const int attr = platform::FileAttributes(NativeFromSjis(name));
    // The -1 of a failed query has every bit set, so it must be ruled out first. All the requested
    // bits have to be present, not just one.
    return attr != -1 && (attr & attributes) == attributes;
}

// `text` must be CP932. Only single-byte characters are compared, so a second byte equal to `from`
// stays, and `to` must be a single-byte character too. Returns the number of replacements.
int ReplaceCharInPlace(std::string& text, char from, char to) {
    int count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = platform::Cp932CharLength(text, i);
        if (len == 1 && text[i] == from) {
            text[i] = to;
            ++count;
        }
        i += len;
    }
    return count;
}

int BackslashToSlash(std::string& text) {
    return ReplaceCharInPlace(text, '\\', '/');
}

int SlashToBackslash(std::string& text) {
    return ReplaceCharInPlace(text, '/', '\\');
}

// Compares bytes, so case matters. One trailing slash is ignored, but the size test keeps the root
// "/" from becoming empty.
bool SamePathText(std::string_view a, std::string_view b) {
    if (a.size() > 1 && a.back() == '/') a.remove_suffix(1);
    if (b.size() > 1 && b.back() == '/') b.remove_suffix(1);
    return a == b;
}

bool IsNetworkPath(std::string_view) {
    return false;
}

bool IsNetworkPathW(std::u16string_view) {
    return false;
}

bool IsAbsolutePathW(std::u16string_view path) {
    return !path.empty() && path[0] == PathDelim;
}

// Asks the volume that holds the expanded path, unlike IsNetworkPath, which gives false for any
// text.
bool IsNetworkDrive(std::u16string_view path) {
    return !path.empty() && platform::IsOnNetworkVolume(Native(WideExpandFileName(path)));
}

bool IsRemovableDrive(std::u16string_view path) {
    return !path.empty() && platform::IsOnRemovableVolume(Native(WideExpandFileName(path)));
}

bool ConnectNetworkShare(std::u16string_view) {
    return false;
}

std::u16string ShortToLongPath(std::u16string_view path) {
    return ExcludeTrailingBackslashes(path);
}

std::u16string ResolveShellLink(std::u16string_view name) {
    return std::u16string(name);
}

// Blanks and control characters go before the trailing delimiters, which they would otherwise
// hide: "/a/ " becomes "/a". Blanks inside the name stay, and a text of blanks alone becomes
// empty.
std::u16string NormalizeDroppedFileName(std::u16string_view name) {
    std::size_t b = 0, e = name.size();
    while (b < e && name[b] <= u' ') ++b;
    while (e > b && name[e - 1] <= u' ') --e;
    return ResolveShellLink(ShortToLongPath(name.substr(b, e - b)));
}

// Meant for a single name, since delimiters are refused; HasNoControlChars lets them through and
// so suits whole paths. An empty name passes.
bool IsValidFileNameText(std::string_view name) {
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t len = platform::Cp932CharLength(name, i);
        const auto b = static_cast<std::uint8_t>(name[i]);
        if (len == 1 && (IsForbiddenByte(b) || IsControlByte(b))) return false;
        i += len;
    }
    return true;
}

bool HasNoControlChars(std::string_view name) {
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t len = platform::Cp932CharLength(name, i);
        if (len == 1 && IsControlByte(static_cast<std::uint8_t>(name[i]))) return false;
        i += len;
    }
    return true;
}

// Two passes over whole characters; a name made only of such characters comes back empty, so
// callers must be ready for that.
std::string RemoveInvalidFileNameChars(std::string_view name) {
    return RemoveControlChars(DropSingleBytes(name, IsForbiddenByte));
}

std::string RemoveControlChars(std::string_view name) {
    return DropSingleBytes(name, IsControlByte);
}

// Reports failure by throwing the platform's result, whereas CopyFileKeepDate returns false and
// drops the reason. Both resolve a destination folder through CopyTarget.
void CopyFileRaising(std::u16string_view source, std::u16string_view destination) {
    const platform::TFileResult r =
        platform::CopyFileContents(Native(source), CopyTarget(source, destination), false);
    if (!r) throw platform::EFileError(r);
}

bool CopyFileKeepDate(std::u16string_view source, std::u16string_view destination) {
    return platform::CopyFileContents(Native(source), CopyTarget(source, destination), true).ok;
}

}  // namespace tev::foundation
