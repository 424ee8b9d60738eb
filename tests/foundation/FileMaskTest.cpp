#include "foundation/FileMask.h"

#include <gtest/gtest.h>

using tev::foundation::MatchesFileMask;

TEST(FileMask, MatchesNamesAsTextWithAsciiLettersFolded) {
    struct Case {
        std::u16string_view mask, name;
        bool match;
    } cases[] = {
        {u"*.*", u"Makefile", true},  // every name, with or without a dot
        {u"*", u".hidden", true},
        {u"*.txt", u"a.TXT", true},
        {u"*.txt", u"a.txt.bak", false},
        {u"*.txt", u".txt", true},
        {u"a?c.sql", u"abc.sql", true},
        {u"a?c.sql", u"ac.sql", false},
        {u"?.txt", u"表.txt", true},        // one character, whatever its code
        {u"?.txt", u"😀.txt", true},         // a surrogate pair is one character
        {u"*.ｔｘｔ", u"a.ＴＸＴ", false},  // only ASCII letters fold
        {u"[a-c]*.log", u"B1.log", true},
        {u"[a-c]*.log", u"d1.log", false},
        {u"[!a-c]*.log", u"d1.log", true},
        {u"[あい].txt", u"い.txt", true},
        {u"x[.txt", u"x[.txt", true},  // an open "[" stands for itself
        {u"*a*b*c", u"aXbYc", true},
        {u"*a*b*c", u"aXbYcX", false},
        {u"*.txt", u"", false},
        {u"", u"a.txt", false},  // the empty piece of "*.txt;;*.sql"
        {u"日本語*.txt", u"日本語メモ.txt", true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(MatchesFileMask(cases[i].mask, cases[i].name), cases[i].match);
    }
}

TEST(FileMask, StarsBacktrackOverALongName) {
    const std::u16string name(2000, u'a');
    EXPECT_FALSE(MatchesFileMask(u"*a*a*a*a*a*a*a*a*b", name));
    EXPECT_TRUE(MatchesFileMask(u"*a*a*a*a*a*a*a*a*a", name));
}
