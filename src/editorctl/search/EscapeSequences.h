#pragma once
// The escapes a replacement text may carry in regular-expression mode: "\t", "\r", "\n"
// and "\\". Anything else after a backslash stays as written, backslash included, and a
// double-byte character is never read as part of an escape (the 5C trail byte of 表 is
// not a backslash).

#include <string>
#include <string_view>

namespace tev::editorctl {

std::string ExpandEscapes(std::string_view text);

}  // namespace tev::editorctl
