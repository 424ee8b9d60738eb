#include "editorctl/document/TextFileLoad.h"

#include <algorithm>

#include "foundation/EncodingConvert.h"
#include "foundation/EncodingDetect.h"
#include "foundation/MessageTexts.h"
#include "foundation/TextEncoding.h"
#include "foundation/TextStream.h"

namespace tev::editorctl {

namespace fnd = foundation;

TTextLoadResult DecodeLoadedBytes(std::string bytes, std::u16string_view fileName,
                                  const TTextLoadOptions& options) {
    TTextLoadResult r;
    fnd::TDetectStream detect{bytes, 0};
    // The quick guess names JIS by one code; a save keeps the file's own run endings.
    r.DetectedCode =
        fnd::JisCodeByEnding(bytes, fnd::DetectStreamCharCodeQuick(detect, options.DetectUtf7));
    r.CharCode = options.Code == fnd::ccAuto ? r.DetectedCode : options.Code;
    if (bytes.empty()) {
        r.Ok = true;
        return r;
    }
    if (options.MaxBytes > 0 && static_cast<std::uint64_t>(options.MaxBytes) < bytes.size())
        bytes.resize(static_cast<std::size_t>(options.MaxBytes));
    fnd::TMemoryStream stream{std::move(bytes), 0};
    const int skipped = fnd::SkipBom(stream, r.CharCode);
    if (options.NulToSpace) r.NulCount = fnd::ReplaceNulsForCode(stream, r.CharCode);
    const bool held = stream.Bytes.size() > static_cast<std::size_t>(skipped);
    // Taken over, converted where it lies when the code allows: a large file is held once.
    const bool decoded = fnd::DecodeTextInPlace(stream.Bytes, r.CharCode, &r.Counts);
    r.Text = std::move(stream.Bytes);
    if (!decoded || (r.Text.empty() && held)) {
        r.Text.clear();
        r.ErrorText = fnd::ConvertFailedMessage(fileName, r.CharCode);
        r.ShortErrorText = fnd::ConvertFailedShortMessage(options.Preview);
        return r;
    }
    r.LineBreak = fnd::DetectLineBreak(r.Text);
    r.Ok = true;
    return r;
}

bool HasLineLongerThan(std::string_view text, std::size_t limit) {
    std::size_t start = 0;  // a line starts here
    while (text.size() - start > limit) {
        // The last break within the line's first limit + 1 bytes: the line ends at or before
        // it, and the next one starts after it.
        const std::size_t last = text.substr(start, limit + 1).find_last_of("\r\n");
        if (last == std::string_view::npos) return true;
        start += last + 1;
    }
    return false;
}

std::u16string ReadFailedText() {
    return std::u16string(fnd::AppMessageTexts[fnd::kMsgFileReadFailed]);
}

std::u16string LineTooLongShortText() {
    return u"このファイルは、各行の長さ制限を超える文字列を含んでいます。";
}

std::u16string NoDiskSpaceText() {
    return u"ファイル保存に必要な空き容量がありません。";
}

}  // namespace tev::editorctl
