#pragma once
// The model layers' UTF-16 text as Qt's strings.

#include <QString>
#include <string_view>

namespace tev::platform {

inline QString Q(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tev::platform
