#include "foundation/TextEncoding.h"

#include <utility>

#include "foundation/TextStream.h"
#include "platform/core/Cp932.h"

namespace tev::foundation {

bool DecodeText(std::string_view bytes, TCharCode code, std::string& sjis, TConvertCounts* counts) {
    // The Unicode converters drop the one mark at the start themselves: a U+FEFF after it
    // is text, so the mark must not be taken off here as well.
    const std::string_view mark = BomOf(code);
    const bool markOnly = !mark.empty() && bytes == mark;
    if (code == ccSJIS || code == ccRaw) {
        sjis.assign(bytes);
        return true;
    }
    // Bytes that decode to nothing were not text of that encoding.
    if (code == ccUnknown) {
        TConvertResult r = ConvertDetected(bytes, cvSJIS);
        if (!r || (r.text.empty() && !bytes.empty())) return false;
        if (counts) *counts += r.counts;
        sjis = std::move(r.text);
        return true;
    }
    // Straight into the caller's string: a loader or the grep tool that keeps it from file
    // to file allocates only for a file larger than any before.
    TConvertCounts met;
    if (!ConvertTextInto(bytes, CharCodeToConvCode(code), cvSJIS, sjis, met) ||
        (sjis.empty() && !bytes.empty() && !markOnly))
        return false;
    if (counts) *counts += met;
    return true;
}

bool DecodeTextInPlace(std::string& bytes, TCharCode code, TConvertCounts* counts) {
    if (code == ccSJIS || code == ccRaw) return true;
    const bool text = !bytes.empty() && bytes != BomOf(code);
    TConvertCounts met;
    if (!ConvertToSjisInPlace(bytes, CharCodeToConvCode(code), met)) {
        std::string sjis;
        const bool ok = DecodeText(bytes, code, sjis, counts);
        bytes = std::move(sjis);
        return ok;
    }
    if (bytes.empty() && text) return false;
    if (counts) *counts += met;
    return true;
}

bool HasTextWriter(TCharCode code) {
    switch (code) {
        case ccSJIS:
        case ccRaw:
        case ccJIS:
        case ccJISAscii:
        case ccEUC:
            return true;
        default:
            return (code & 0x80) == 0 && IsUnicodeCharCode(code);
    }
}

TConvertResult EncodeTextForSave(std::string_view sjis, TCharCode code, TJisSpelling spelling) {
    switch (code) {
        case ccSJIS:
        case ccRaw:
            return {true, std::string(sjis), {}};
        case ccJIS:
        case ccJISAscii:
        case ccEUC:
            return ConvertForSave(sjis, code);
        case ccUTF8:
            return ConvertText(sjis, cvSJIS, cvUTF8BOM, spelling);
        case ccUTF8N:
            return ConvertText(sjis, cvSJIS, cvUTF8, spelling);
        case ccUnicode:
        case ccUnicodeBE:
            // The UTF-16 leg writes the byte-order mark itself.
            return ConvertText(sjis, cvSJIS, code == ccUnicode ? cvUTF16LE : cvUTF16BE, spelling);
        case ccUTF7:
            return ConvertText(sjis, cvSJIS, cvUTF7, spelling);
        default:
            return {};
    }
}

namespace {

bool WritesAsItStands(std::string_view sjis, TCharCode code, TJisSpelling spelling) {
    const TConvertResult r = EncodeTextForSave(sjis, code, spelling);
    return r && r.counts.bad == 0 && r.counts.unmappable == 0;
}

}  // namespace

std::optional<TUnwritableChar> FirstUnwritableChar(std::string_view sjis, TCharCode code,
                                                   TJisSpelling spelling) {
    // A line at a time, and a character at a time only in the line that fails: a large
    // text is looked through in few conversions. LF is never a trail byte.
    std::size_t line = 1;
    for (std::size_t start = 0; start < sjis.size(); ++line) {
        const std::size_t lf = sjis.find('\n', start);
        const std::size_t end = lf == std::string_view::npos ? sjis.size() : lf + 1;
        const std::string_view row = sjis.substr(start, end - start);
        start = end;
        if (WritesAsItStands(row, code, spelling)) continue;
        for (std::size_t i = 0; i < row.size();) {
            const std::size_t n = platform::Cp932CharLength(row, i);
            if (!WritesAsItStands(row.substr(i, n), code, spelling))
                return TUnwritableChar{line, std::string(row.substr(i, n))};
            i += n;
        }
    }
    return std::nullopt;
}

bool EncodeText(std::string_view sjis, TCharCode code, std::string& bytes, TJisSpelling spelling) {
    TConvertResult r = EncodeTextForSave(sjis, code, spelling);
    if (!r || r.counts.bad != 0 || r.counts.unmappable != 0 || r.counts.lossy != 0) return false;
    if (code != ccSJIS && code != ccRaw) {
        // Some conversions change a character rather than fail on it (JIS has no half-width
        // kana and takes the full-width ones): what does not read back the same is refused.
        std::string back;
        if (!DecodeText(r.text, code, back) || back != sjis) return false;
    }
    bytes = std::move(r.text);
    return true;
}

}  // namespace tev::foundation
