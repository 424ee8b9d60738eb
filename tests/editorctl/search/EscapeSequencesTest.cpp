#include "editorctl/search/EscapeSequences.h"

#include <gtest/gtest.h>

using tev::editorctl::ExpandEscapes;

TEST(EscapeSequences, TurnsTheFourEscapesIntoTheirCharacters) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"a\\tb", "a\tb"},
        {"\\r\\n", "\r\n"},
        {"\\\\n", "\\n"},              // an escaped backslash before n
        {"\\x", "\\x"},                // other escapes stay as written
        {"end\\", "end\\"},            // a backslash at the very end stays
        {"\x95\x5Ct", "\x95\x5Ct"},    // 表 then t: its trail byte is no backslash
        {"\\\x95\x5C", "\\\x95\x5C"},  // a backslash before a double-byte character stays
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ExpandEscapes(cases[i].in), cases[i].out);
    }
}
