/*
 * Keeps one shared list of option names, whose order must follow the enum: keFuzzy at index 2 is
 * bit 2.
 */
#include "editorctl/search/KestoExSearchOptions.h"

namespace tev::editorctl {

const std::vector<std::string>& KestoExSearchOptionNames() {
    static const std::vector<std::string> names{
        "keMatchCase",   "keRegexp", "keFuzzy",      "keWholeWord",       "keFindArea",
        "keFastReplace", "keEscSeq", "keNextEditor", "keSelectAreaSearch"};
    return names;
}

}  // namespace tev::editorctl
