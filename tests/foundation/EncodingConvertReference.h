#pragma once
// REFERENCE COPY, for the differential test only: the conversion hub and its Unicode legs as
// they stood before they converted in one pass (each leg decoded into a UTF-16 intermediate
// first, through the codec's one-string-at-a-time calls). The test runs it beside the real
// hub over random and damaged input; both must write the same bytes and counts.

#include <string_view>

#include "foundation/EncodingConvert.h"

namespace tev::foundation::reference {

TConvertResult ConvertText(std::string_view text, TConvCode source, TConvCode target);
std::string Utf8ToSjis(std::string_view utf8, TConvertCounts* counts = nullptr);
std::string SjisToUtf8(std::string_view sjis, int mode, TConvertCounts* counts = nullptr);

}  // namespace tev::foundation::reference
