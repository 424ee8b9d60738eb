#pragma once
// The unsaved text that an end from outside kept aside (KeepUnsavedText), found again at the
// next start of the editor: the first window that shows says which folder holds which files
// and offers to open them, once. The files stay where they are whatever the answer; a start
// that hands its files to a running editor says nothing.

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

// The question about them: each folder with its files by name (the first ten in all, then how
// many more), and whether to open them.
std::u16string KeptTextsQuestion(const std::vector<TKeptTexts>& kept);

// This start's look for kept files to tell of; the start that runs the editor's windows
// makes it, before any window shows.
void LookForKeptTexts(const std::vector<std::string>& folders = UnsavedTextFolders());

// Asks about the files LookForKeptTexts found, owned by `owner`, at the first call only; はい
// opens them in windows. Once the user has answered they are not told of again; a question
// that an end of the program closed is asked at the next start.
void TellKeptTexts(foundation::TMessageOwner owner);

}  // namespace tev::shell
