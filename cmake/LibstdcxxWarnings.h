#pragma once
// Included ahead of every source by a GCC 12 build: silences one false warning of that
// compiler in libstdc++'s char_traits.h, and nothing else.
//
// GCC 12 warns -Wrestrict on the memcpy of char_traits<T>::copy once a string's insert,
// replace or assign is inlined into a caller with a literal ("\t" + s, s = "("), with
// overlaps at impossible offsets; the copy never overlaps (fixed in GCC 13). A pragma holds
// for the lines it covers, so the header's own lines, included here first, stay exempt while
// every line of the project's code keeps the warning.

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12 && __has_include(<bits/char_traits.h>)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#include <bits/char_traits.h>
#pragma GCC diagnostic pop
#endif
