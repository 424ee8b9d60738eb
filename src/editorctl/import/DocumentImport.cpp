#include "editorctl/import/DocumentImport.h"

namespace tev::editorctl {

TDocumentImport::~TDocumentImport() {
    if (!FImportThread) return;
    FImportThread.reset();
    GiveBack();
}

void TDocumentImport::GiveBack() {
    FEditor.SetReadOnly(FWasReadOnly);
    FEditor.SetLoading(false);
}

bool TDocumentImport::StartDocumentImport(const TConverterCommand& Converter,
                                          const std::u16string& FileName) {
    if (FImportThread) return false;
    FWasReadOnly = FEditor.ReadOnly();
    FEditor.SetLoading(true);
    FEditor.SetReadOnly(true);
    try {
        FImportThread = std::make_unique<TXdoc2txtThread>(Converter, FileName);
        FImportThread->OnEnd = [this](TXdoc2txtThread& Thread) { ImportEnd(Thread); };
        FImportThread->Start();
        return true;
    } catch (const std::exception&) {
        // No thread: the editor is given back at once, and the caller hears of the failure.
        FImportThread.reset();
        GiveBack();
        if (OnReadEnd) OnReadEnd(false);
        return false;
    }
}

void TDocumentImport::ImportEnd(TXdoc2txtThread& Thread) {
    const bool succeeded = Thread.Success();
    // The thread is done; it goes once this step has read it.
    std::unique_ptr<TXdoc2txtThread> done = std::move(FImportThread);
    FEditor.SetErrorTexts(Thread.Message(), Thread.ShortMessage());
    if (succeeded && OnTextArrived) OnTextArrived(Thread.Output().size());
    FEditor.SetReadOnly(false);
    {
        platform::TUpdateGuard update(FEditor.Lines());
        FEditor.AssignText(succeeded ? std::string_view(Thread.Output()) : std::string_view());
    }
    // Untitled either way: the text is not the bytes of the document it came from.
    FEditor.SetFileName(u"");
    FEditor.SetCharCode(foundation::ccSJIS);
    FEditor.SetJisSpelling(0);
    FEditor.SetLineCountAfterLoad(FEditor.Lines().Count());
    FEditor.SetModified(succeeded);
    GiveBack();
    if (OnReadEnd) OnReadEnd(succeeded);
}

}  // namespace tev::editorctl
