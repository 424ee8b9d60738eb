#pragma once
// The find text shared between editor windows (FShareSearch): after a find request in one
// window, every other window that may take commands gets the same text and options on its
// editors, its find marks and its quick-search box.

namespace tev::shell {

class TBasicEditorForm;

// Stores the window's find text and options for the others, when FShareSearch is on.
void ShareFindSettings(TBasicEditorForm& window);
// Hands the stored find to every editor window but the one that stored it.
void TakeSharedFindSettings();

}  // namespace tev::shell
