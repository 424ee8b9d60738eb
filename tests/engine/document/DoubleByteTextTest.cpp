#include "engine/document/DoubleByteText.h"

#include <gtest/gtest.h>

#include "engine/document/RowStringList.h"
#include "platform/core/StringList.h"

using namespace tev::engine;

TEST(DoubleByteText, LeadAndTrailPositionsFollowTheCharacterWalk) {
    struct Case {
        std::string text;
        std::string kinds;  // per position from 0 to size + 1: L lead, T trail, - neither
    } cases[] = {
        {"a\x82\xA0", "--LT-"},          // a letter and a hiragana
        {"\x95\x5C\x5C", "-LT--"},       // 表 then a backslash
        {"\x82\x82\x82\xA0", "-LTLT-"},  // a run of lead-range bytes pairs off from the start
        {"a\x82", "----"},               // a stray lead byte at the end stands alone
        {"\x82 ", "----"},               // a lead byte without a valid trail byte too
        {"", "--"},
    };
    for (const Case& c : cases) {
        for (int pos = 0; pos < static_cast<int>(c.kinds.size()); ++pos) {
            EXPECT_EQ(IsLeadBytePos(c.text, pos), c.kinds[static_cast<size_t>(pos)] == 'L')
                << c.text << " " << pos;
            EXPECT_EQ(IsTrailBytePos(c.text, pos), c.kinds[static_cast<size_t>(pos)] == 'T')
                << c.text << " " << pos;
        }
    }
}

TEST(DoubleByteText, CharInStringMatchesWholeCharactersOnly) {
    const std::string follow = "\x81\x41\x81\x42)";  // 、。)
    struct Case {
        std::string ch, list;
        bool in;
    } cases[] = {
        {"A", "\x82\x41", false},  // the trail byte of Ａ is not "A"
        {"\x82\x41", "\x82\x41", true},
        {"\x81\x42", follow, true},
        {")", follow, true},
        {"\x41\x81", follow, false},  // straddles two characters
        {"", follow, false},
        {"\x81\x41\x81", "\x81\x41", false},  // longer than the list
        {"B",
         "\x82\x41"
         "B",
         true},
    };
    for (const Case& c : cases) EXPECT_EQ(CharInString(c.ch, c.list), c.in) << c.ch;
}

TEST(DoubleByteText, CountsAndIndexes) {
    EXPECT_EQ(CharCount("1333", '3', 3), 2);
    EXPECT_EQ(CharCount("1333", '3', 99), 3);
    EXPECT_EQ(CharCount("1333", '3', 0), 0);
    EXPECT_EQ(CharCount("1333", '3', -5), 0);
    EXPECT_EQ(IndexChar("ab", 0), '\0');
    EXPECT_EQ(IndexChar("ab", 1), 'a');
    EXPECT_EQ(IndexChar("ab", 2), 'b');
    EXPECT_EQ(IndexChar("ab", 3), '\0');
    EXPECT_EQ(Max(-3, 2), 2);
    EXPECT_EQ(Min(-3, 2), -3);
}

TEST(DoubleByteText, TextToStringsSplitsAtEveryLineBreak) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\rb\r\nc\n", {"a", "b", "c"}},
        {"", {}},
        {"\n", {""}},
        {"a\r\r", {"a", ""}},
        {"a\n\nb", {"a", "", "b"}},
        {"\r\n\r\n", {"", ""}},
        {std::string("a\nb\0c\nd", 7), {"a", "b"}},  // a zero byte ends the text
    };
    for (const Case& c : cases) {
        tev::platform::TStringList words;
        words.Add("old");
        TextToStrings(c.text, words);
        EXPECT_EQ(words.ToVector(), c.lines);

        TEditorStringList rows;
        rows.Add("old");
        int changes = 0;
        rows.OnChange = [&] { ++changes; };
        TextToStrings(c.text, rows);
        ASSERT_EQ(rows.Count(), static_cast<int>(c.lines.size()));
        for (int i = 0; i < rows.Count(); ++i) EXPECT_EQ(rows[i], c.lines[static_cast<size_t>(i)]);
        EXPECT_EQ(changes, 1);
    }
}

TEST(DoubleByteText, LeadingBlanks) {
    EXPECT_EQ(LeadingBlankWidth("  \x81\x40x"), 4);
    EXPECT_EQ(LeadingBlankWidth("x"), 0);
    EXPECT_EQ(LeadingBlankWidth(""), -1);
    EXPECT_EQ(LeadingBlankWidth("\t x"), 0);   // a tab stops the count
    EXPECT_EQ(LeadingBlankWidth(" \x81"), 1);  // a stray lead byte is not a blank
    EXPECT_EQ(TrimLeadingBlanks("\t\x81\x40"
                                "ab"),
              "ab");
    EXPECT_EQ(TrimLeadingBlanks("\x01 \x81\x40\x81\x41"), "\x81\x41");
    EXPECT_EQ(TrimLeadingBlanks(" \x81"), "\x81");
    EXPECT_EQ(TrimLeadingBlanks(""), "");
}
