#pragma once
// The extended search options of the editor controls, as the find and replace dialogs set
// them and the search layers keep them: a set stored in 16 bits, bit n for member n.

#include <cstdint>
#include <string>
#include <vector>

namespace tev::editorctl {

enum TKestoExSearchOption : std::uint8_t {
    keMatchCase,
    keRegexp,
    keFuzzy,
    keWholeWord,
    keFindArea,     // read by the windows and dialogs, not by the control
    keFastReplace,  // read by the windows and dialogs, not by the control
    keEscSeq,
    keNextEditor,  // read by the windows and dialogs, not by the control
    keSelectAreaSearch,
};

using TKestoExSearchOptions = std::uint16_t;

constexpr TKestoExSearchOptions ExOption(TKestoExSearchOption option) {
    return static_cast<TKestoExSearchOptions>(1u << option);
}
constexpr bool HasExOption(TKestoExSearchOptions options, TKestoExSearchOption option) {
    return (options & ExOption(option)) != 0;
}

// The member names in bit order, as a stored set writes them.
const std::vector<std::string>& KestoExSearchOptionNames();

}  // namespace tev::editorctl
