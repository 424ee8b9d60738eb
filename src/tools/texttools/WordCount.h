#pragma once
// The preparation of lines before their English words are counted: what would split or
// join words wrongly is taken out. Web addresses (http:// and ftp://) become one word "AA",
// a letter-apostrophe-letter run goes, colons and slashes go, and every other single-byte
// sign becomes a space. Double-byte characters count as word characters throughout.

#include <string>
#include <string_view>

#include "platform/core/StringList.h"

namespace tev::tools {

std::string NormalizeLineForWordCount(std::string_view line);
void NormalizeForWordCount(platform::TStringList& lines);

}  // namespace tev::tools
