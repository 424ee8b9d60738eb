#pragma once
// An import into an editor control: the outside converter runs on a worker while the control
// is read-only and marked loading, and its text fills the lines on the main thread. An
// imported text stays untitled and modified, so Save never writes it over the document it
// came from; a failed import leaves the error texts and an empty, untitled text. The editor
// must outlive this object; letting it go stops a converter that still runs.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "editorctl/base/KestoEditorBase.h"
#include "editorctl/import/Xdoc2txtThread.h"

namespace tev::editorctl {

class TDocumentImport {
public:
    explicit TDocumentImport(TKestoEditorBase& Editor) : FEditor(Editor) {}
    // Stops a running converter and gives the editor back as it was.
    ~TDocumentImport();
    TDocumentImport(const TDocumentImport&) = delete;
    TDocumentImport& operator=(const TDocumentImport&) = delete;

    // Starts the converter on FileName; false (and nothing changed) while an import runs.
    bool StartDocumentImport(const TConverterCommand& Converter, const std::u16string& FileName);
    bool Running() const { return FImportThread != nullptr; }
    // The converter thread of the running import.
    TXdoc2txtThread* ImportThread() const { return FImportThread.get(); }

    // Runs when the converter's text has come, before it fills the lines.
    std::function<void(std::size_t Bytes)> OnTextArrived;
    // Runs when the import has ended, once the control is writable again.
    std::function<void(bool Succeeded)> OnReadEnd;

private:
    void ImportEnd(TXdoc2txtThread& Thread);
    // The editor writable (unless it was read-only before) and no longer loading.
    void GiveBack();

    TKestoEditorBase& FEditor;
    bool FWasReadOnly = false;
    std::unique_ptr<TXdoc2txtThread> FImportThread;
};

}  // namespace tev::editorctl
