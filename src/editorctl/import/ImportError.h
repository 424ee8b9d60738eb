#pragma once
// The failure of a document reader: whatever went wrong (a file that cannot be opened, a
// broken structure, a record cut short), the import fails with this message and nothing of
// the document is used.

#include <stdexcept>
#include <string>

#include "foundation/CharCode.h"

namespace tev::editorctl {

class EImportError : public std::runtime_error {
public:
    explicit EImportError(std::u16string Message)
        : std::runtime_error(foundation::WideToSJIS(Message)), FMessage(std::move(Message)) {}
    const std::u16string& Message() const { return FMessage; }

private:
    std::u16string FMessage;
};

// Documents larger than this are not read into memory.
inline constexpr std::size_t kMaxImportFileBytes = std::size_t{256} << 20;

// The whole file, within kMaxImportFileBytes; raises "ファイルを開くことに失敗しました" when it
// cannot be read.
std::string ReadImportFile(const std::u16string& FileName);

}  // namespace tev::editorctl
