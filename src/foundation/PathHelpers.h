#pragma once
// File names as UTF-16 strings and the file-system questions the program asks about them.
// Paths use "/" and have no drive part. Windows notions without a Linux meaning keep their
// names so that callers read the same: a drive is always ready, short (8.3) names and
// shortcut targets are the name itself, a network share is never connected (the file
// system mounts it), and the recent-documents list is not kept.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FileAccess.h"

namespace tev::foundation {

inline constexpr char16_t PathDelim = u'/';

// Path text: only "/" counts; nothing touches the disk.
std::u16string WideExtractFilePath(std::u16string_view path);  // up to and with the last "/"
// Without the final "/", except for the root and a "/" that follows another "/".
std::u16string WideExtractFileDir(std::u16string_view path);
std::u16string WideExtractFileName(std::u16string_view path);
// From the last "." after the last "/", dot included; empty when there is none.
std::u16string WideExtractFileExt(std::u16string_view path);
std::u16string WideChangeFileExt(std::u16string_view path, std::u16string_view ext);
std::u16string WideIncludeTrailingBackslash(std::u16string_view path);
std::u16string WideExcludeTrailingBackslash(std::u16string_view path);
bool WideIsPathDelimiter(std::u16string_view path, int index);  // 1-based
std::u16string WideFolderMask(std::u16string_view folder);      // folder + "/*.*"
// Removes every final "/" but keeps a lone root.
std::u16string ExcludeTrailingBackslashes(std::u16string_view path);
// Cuts the path after the "/" before its last part; empty when there is none.
std::u16string ParentFolderOf(std::u16string_view path);

// File system.
std::u16string WideExpandFileName(std::u16string_view name);
std::u16string WideShortPathName(std::u16string_view name);  // the name itself
bool WideFileExists(std::u16string_view name);               // exists and is not a folder
bool WideDirectoryExists(std::u16string_view name);
bool IsReadOnlyAttr(int attributes);
std::u16string WideGetCurrentDir();
// `name` made absolute against `folder` (the current directory stays as it is).
std::u16string ExpandFileNameIn(std::u16string_view folder, std::u16string_view name);

struct TSearchRecW {
    std::int64_t Time = 0;  // modification time, seconds since 1970 (UTC)
    std::int64_t Size = 0;
    int Attr = 0;
    std::u16string Name;
    int ExcludeAttr = 0;
    int FindHandle = -1;  // -1 when closed

    // The search in progress.
    std::vector<platform::TDirEntry> Entries;
    std::size_t Next = 0;
    std::u16string Pattern;
};
// Searches the folder of `mask` for names matching its last part ("*" and "?", letters
// without case, "*.*" for every name). Entries whose attributes have a bit of 0x1E that
// `attributes` lacks are skipped. 0 when an entry was found, else an error number.
int WideFindFirst(std::u16string_view mask, int attributes, TSearchRecW& rec);
int WideFindNext(TSearchRecW& rec);
void WideFindClose(TSearchRecW& rec);

// The size of a file, -1 when there is none.
std::int64_t WideFileSize(std::u16string_view name);
// Total and free bytes of the volume holding `path`; false when it cannot be queried.
bool WideDiskSpace(std::u16string_view path, std::int64_t& total, std::int64_t& freeToCaller);
std::int64_t WideDiskSize(std::u16string_view path);  // -1 when it cannot be queried

bool IsDriveReady(char16_t drive);  // there are no drives: always ready
bool WideFileExistsOnReadyDrive(std::u16string_view name);
bool FileExistsW(std::u16string_view name);  // false for an empty name
bool IsReadOnlyFile(std::u16string_view name);
// The path when it is a folder, else its nearest existing parent; empty when none exists.
std::u16string ExistingFolderOf(std::u16string_view path);

// Shortens a path with ".../" for leading folders until `measure` (the GUI's text width in
// pixels) of it fits `maxWidth`; the file name is kept.
using TTextMeasure = std::function<int(std::u16string_view)>;
std::u16string WideMinimizeName(std::u16string_view path, const TTextMeasure& measure,
                                int maxWidth);

// Puts text on the clipboard through the writer that the GUI layer installs; false when
// none is installed or the text is empty.
void SetClipboardTextWriter(std::function<bool(std::u16string_view)> writer);
bool CopyWideTextToClipboard(std::u16string_view text);

// Shift-JIS names.
bool FileExistsOnReadyDrive(std::string_view name);
bool IsDriveReadyA(char drive);
bool FileHasAttr(std::string_view name, int attributes);  // every given bit is set
// Replaces a single-byte character by another, leaving double-byte characters whole (a
// trail byte may equal either); returns the count.
int ReplaceCharInPlace(std::string& text, char from, char to);
int BackslashToSlash(std::string& text);
int SlashToBackslash(std::string& text);
// The same path, one final "/" aside. Letter case counts: it names another file here.
bool SamePathText(std::string_view a, std::string_view b);

// Names.
bool IsNetworkPath(std::string_view path);      // no UNC names: false
bool IsNetworkPathW(std::u16string_view path);  // no UNC names: false
bool IsAbsolutePathW(std::u16string_view path);
bool IsNetworkDrive(std::u16string_view path);       // on a network file system
bool IsRemovableDrive(std::u16string_view path);     // on a removable device
bool ConnectNetworkShare(std::u16string_view path);  // not available: false
std::u16string ShortToLongPath(std::u16string_view path);
std::u16string ResolveShellLink(std::u16string_view name);  // the name itself
std::u16string NormalizeDroppedFileName(std::u16string_view name);

// File-name text (Shift-JIS), judged by whole characters, so that a trail byte 5C or 7C
// (表, ソ, ポ) is no "\" or "|".
bool IsValidFileNameText(std::string_view name);
bool HasNoControlChars(std::string_view name);
std::string RemoveInvalidFileNameChars(std::string_view name);
std::string RemoveControlChars(std::string_view name);

// Copies a file; when `destination` is a folder the file keeps its name in it. Copying a
// file onto itself fails and leaves it whole; a copy that fails leaves no partial file.
// Raises EFileError on failure.
void CopyFileRaising(std::u16string_view source, std::u16string_view destination);
// The same with the source's modification time; false on any failure.
bool CopyFileKeepDate(std::u16string_view source, std::u16string_view destination);

}  // namespace tev::foundation
