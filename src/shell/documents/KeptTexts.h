#pragma once
// The unsaved text that an end from outside kept aside (KeepUnsavedText), found again at the
// next start of the editor: the first window that shows says which folder holds which files
// and offers to open them, once. The files stay where they are whatever the answer; a start
// that hands its files to a running editor says nothing.

#include <cstddef>
#include <string>
#include <vector>

#include "foundation/MessageTexts.h"
#include "shell/documents/Backup.h"

namespace tev::shell {

struct TKeptTexts {
    std::u16string folder;
    std::vector<std::u16string> files;  // paths, in the order they were kept
};

// The kept files the user has not been told of, by folder, in the order of `folders`.
std::vector<TKeptTexts> FindUntoldKeptTexts(
    const std::vector<std::string>& folders = UnsavedTextFolders());

// At most this many open at the user's yes, about as many windows as one works with: many
// ends from outside may have left hundreds of files, and a window for each would hold the
// program for minutes.
inline constexpr std::size_t kKeptTextsOpened = 20;

// The question about them: each folder with its files by name (the first ten in all, then how
// many more), and whether to open them; beyond kKeptTextsOpened files, how many there are and
// that the newest so many open.
std::u16string KeptTextsQuestion(const std::vector<TKeptTexts>& kept);

// The files the user's yes opens: all of them, or the newest kKeptTextsOpened (by their time
// on the disk, the one kept later first among equal times), in the order they were kept.
std::vector<std::u16string> KeptTextsToOpen(const std::vector<TKeptTexts>& kept);

// This start's look for kept files to tell of; the start that runs the editor's windows
// makes it, before any window shows.
void LookForKeptTexts(const std::vector<std::string>& folders = UnsavedTextFolders());

// Asks about the files LookForKeptTexts found, owned by `owner`, at the first call only; はい
// opens KeptTextsToOpen in windows, a few at a time from the event loop, so that the windows
// already open answer meanwhile; an end of the program stops the opening. Once the user has
// answered they are not told of again; a question that an end of the program closed is asked
// at the next start.
void TellKeptTexts(foundation::TMessageOwner owner);

}  // namespace tev::shell
