/*
 * Loads a document's bytes for the readers and turns a failed read into an EImportError, so a
 * caller never goes on with partial bytes.
 */
#include "editorctl/import/ImportError.h"

#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"

namespace tev::editorctl {

std::string ReadImportFile(const std::u16string& FileName) {
    std::string bytes;
    const platform::TFileResult r = platform::ReadRegularFile(
        platform::WideToNative(FileName), bytes, static_cast<std::int64_t>(kMaxImportFileBytes));
    // Three lines: the failure, the file name, the system's reason.
    if (!r)
        throw EImportError(u"ファイルを開くことに失敗しました" + std::u16string(u"\r\n") +
                           FileName + u"\r\n" + platform::NativeToWide(r.message));
    return bytes;
}

}  // namespace tev::editorctl
