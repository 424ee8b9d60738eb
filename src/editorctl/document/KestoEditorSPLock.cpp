// The lock on the document's file: held against writers while the document shows it, taken
// on loading (ReadThread.h) and moved to the new file by a save (KestoEditorSPSave.cpp).

#include <utility>

#include "editorctl/document/KestoEditorSP.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"

namespace tev::editorctl {

bool TKestoEditorSP::IsFileLocked() const {
    return FFileShareMode != fmShareDenyNone && FLock.IsOpen() && !FileName().empty();
}

void TKestoEditorSP::UnlockFile() {
    if (!IsFileLocked()) return;
    FFileShareMode = fmShareDenyNone;
    FLock.Close();
}

void TKestoEditorSP::RelockFile(const std::u16string& FileName) {
    if (FFileShareMode == fmShareDenyNone) return;
    platform::TLockedFile next;
    const std::u16string& name = FileName.empty() ? this->FileName() : FileName;
    if (name.empty() || !next.Open(platform::WideToNative(name), true)) return;
    FLock = std::move(next);
}

bool TKestoEditorSP::SetFileLock(bool On) {
    platform::TFileStatus status;
    if (FileName().empty() || !platform::GetFileStatus(platform::WideToNative(FileName()), status))
        return false;
    if (!On) {
        UnlockFile();
        return false;
    }
    platform::TLockedFile next;
    if (!next.Open(platform::WideToNative(FileName()), true)) return false;
    FLock = std::move(next);
    FFileShareMode = fmShareDenyWrite;
    return true;
}

}  // namespace tev::editorctl
