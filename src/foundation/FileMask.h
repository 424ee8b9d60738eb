#pragma once
// File-name masks as the file dialogs and the grep tool take them: "*" for any run of
// characters, "?" for one character, "[...]" for one character of a set (ranges "a-z",
// "!" or "^" first for the characters not in it). Names and masks are compared as UTF-16
// text with ASCII letters folded, never through a code page, so any name the disk holds
// can be matched.

#include <string_view>

namespace tev::foundation {

// True when `name` matches `mask`. "*.*" and "*" match every name, also one without a
// dot; an empty name or an empty mask matches nothing. A "[" without its "]" stands for
// itself.
bool MatchesFileMask(std::u16string_view mask, std::u16string_view name);

}  // namespace tev::foundation
