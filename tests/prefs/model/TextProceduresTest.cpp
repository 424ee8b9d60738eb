// The shared text rules: tab captions, the comment marker, the dialog filter, the default
// save encoding and the small tests of names, marks and tokens.

#include "prefs/model/TextProcedures.h"

#include <gtest/gtest.h>

#include "prefs/model/SettingsVars.h"

using namespace tev::prefs;
using namespace tev::foundation;

// The width limits the text that is kept, not the dots: fourteen letters at width 12 become twelve
// letters plus "...", fifteen columns in all. A text whose last character alone goes over is
// therefore left whole, as cutting it would only make it longer.
TEST(TextProceduresTest, ATabCaptionIsCutWithDotsOnlyWhereMoreThanItsLastCharacterPasses) {
    struct Case {
        const char* what;
        std::u16string text;
        int width;
        std::u16string want;
    } cases[] = {
        {"fits", u"readme.txt", 12, u"readme.txt"},
        {"exactly fits", u"abcdefghijkl", 12, u"abcdefghijkl"},
        {"only the last character passes: whole", u"abcdefghijklm", 12, u"abcdefghijklm"},
        {"more passes", u"abcdefghijklmn", 12, u"abcdefghijkl..."},
        {"a full-width character that would straddle the edge is left out", u"abcdefghijk漢字.txt",
         12, u"abcdefghijk..."},
        {"full-width characters count two", u"日本語のファイル名.txt", 12, u"日本語のファ..."},
        {"half-width katakana count one", u"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾ", 12, u"ｱｲｳｴｵｶｷｸｹｺｻｼ..."},
        {"an ampersand is doubled and counts", u"a&b", 12, u"a&&b"},
        {"a doubled ampersand is never cut apart", u"abcdefghijk&mn", 12, u"abcdefghijk..."},
        {"a character outside the basic plane stays whole", u"abcdefghijk\U0001F600xy", 12,
         u"abcdefghijk..."},
        {"nothing to show", u"", 12, u""},
    };
    // Rows with a double-width item after eleven letters check one rule: the item needs columns 12
    // and 13, so it is dropped entirely and eleven letters remain. That holds for a kanji, for the
    // two halves of a doubled ampersand, and for a character stored as a surrogate pair, which
    // must not be split.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ElideText(c.text, c.width), c.want);
    }
}

TEST(TextProceduresTest, DisplayWidthsAndTabImages) {
    // One column goes to space through 0x7F, to 0x203E and to the half-width range 0xFF61 to
    // 0xFF9F. The checks sit on the edges of these ranges, so 0xFFA0 already counts two. A tab and
    // an accented Latin letter also count two, since they lie outside them.
    EXPECT_EQ(CharDisplayWidth(U' '), 1);
    EXPECT_EQ(CharDisplayWidth(U'~'), 1);
    EXPECT_EQ(CharDisplayWidth(0x7F), 1);
    EXPECT_EQ(CharDisplayWidth(0x203E), 1);
    EXPECT_EQ(CharDisplayWidth(0xFF61), 1);
    EXPECT_EQ(CharDisplayWidth(0xFF9F), 1);
    EXPECT_EQ(CharDisplayWidth(0xFFA0), 2);
    EXPECT_EQ(CharDisplayWidth(U'\t'), 2);
    EXPECT_EQ(CharDisplayWidth(U'é'), 2);

    // Kinds 1 and 2 have their own image even with flags set. For kind 0 the flags decide, and
    // modified wins over read-only: both set gives 2, read-only alone gives 1.
    struct Case {
        int kind;
        bool modified, readOnly;
        int image;
    } cases[] = {{1, true, true, 3},
                 {2, true, false, 4},
                 {0, true, true, 2},
                 {0, false, true, 1},
                 {0, false, false, 0}};
    for (const Case& c : cases) EXPECT_EQ(TabImageIndex(c.kind, c.modified, c.readOnly), c.image);
}

TEST(TextProceduresTest, StatusTextsAndCaptions) {
    // The result is five characters long either way: a shorter name is filled with spaces on the
    // right, a longer one is cut.
    EXPECT_EQ(PadTo5(u"SQL"), u"SQL  ");
    EXPECT_EQ(PadTo5(u"JavaScript"), u"JavaS");
    // Zero and negative numbers give an empty text, not "0" or a signed number.
    EXPECT_EQ(NumberText(0), u"");
    EXPECT_EQ(NumberText(-3), u"");
    EXPECT_EQ(NumberText(1234), u"1234");
    EXPECT_EQ(MakeUntitledName(u"無題", u"3"), u"無題3");
    EXPECT_EQ(CaretPositionText(12, 3), u"12 : 3");
}

// Tags have to go before entities are decoded; otherwise "&lt;b&gt;" would turn into a tag and
// vanish. Entities are decoded once only, so "&amp;lt;" ends as "&lt;" and not as "<". A "<" that
// no ">" closes and an unknown entity are kept as text.
TEST(TextProceduresTest, HtmlLosesItsTagsAndKeepsItsCharacters) {
    const struct {
        std::u16string_view html, text;
    } cases[] = {
        {u"<P>一<b>行</b>目<BR>二<br>行", u"一行目\r\n二\r\n行"},
        {u"a &lt;b&gt; &quot;c&quot; &amp; d&nbsp;e", u"a <b> \"c\" & d e"},
        {u"&amp;lt; stays an entity's text", u"&lt; stays an entity's text"},
        {u"1 < 2 and no tag closes", u"1 < 2 and no tag closes"},
        {u"&unknown; &", u"&unknown; &"},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(StripHtml(c.html), c.text);
}

TEST(TextProceduresTest, TheCommentMarkerIsTwoHyphensAtTheStart) {
    EXPECT_TRUE(HasCommentMarker("--select"));
    EXPECT_FALSE(HasCommentMarker(" --select"));
    EXPECT_FALSE(HasCommentMarker("-"));
    EXPECT_EQ(RemoveCommentMarker("--select"), "select");
    // Removal does not depend on HasCommentMarker: a single hyphen, which that test rejects, still
    // comes out empty. Check for the marker before removing it.
    EXPECT_EQ(RemoveCommentMarker("-"), "");
    EXPECT_EQ(AddCommentMarker("select"), "--select");
}

TEST(TextProceduresTest, StoredListsBecomeFiltersAndFileParts) {
    tev::platform::TWideStringList pairs;
    // Captions and patterns alternate, so the fifth entry has no pattern. It is left out together
    // with its separator, and the filter ends at "*.*".
    for (const char16_t* s : {u"テキスト", u"*.txt", u"すべて", u"*.*", u"unpaired"}) pairs.Add(s);
    EXPECT_EQ(OpenDialogFilter(pairs), u"テキスト|*.txt|すべて|*.*");
    EXPECT_EQ(OpenDialogFilter({}), u"");

    tev::platform::TWideStringList lines;
    // Each line is cut in place after its second "=", and later ones belong to the rest:
    // "x=y=/b=c" leaves "/b=c". A line with fewer than two becomes empty but keeps its place, so
    // the indexes still match.
    for (const char16_t* s : {u"名前=1=/home/a.txt", u"x=y=/b=c", u"only=one", u""}) lines.Add(s);
    StripTwoFields(lines);
    EXPECT_EQ(lines.ToVector(), (std::vector<std::u16string>{u"/home/a.txt", u"/b=c", u"", u""}));
}

TEST(TextProceduresTest, TheDefaultSaveEncodingIsTheNamedOneWhereADocumentCanBeSavedSo) {
    struct Case {
        std::u16string name;
        TCharCode code;
    } cases[] = {
        {u"Shift-JIS", ccSJIS},
        {u"JIS", ccJIS},
        {u"EUC", ccEUC},
        {u"Unicode(UTF-16)", ccUnicode},
        {u"Unicode(UTF-16 Big-Endian)", ccUnicodeBE},
        {u"Unicode(UTF-8 BOM有)", ccUTF8},
        {u"Unicode(UTF-8 BOM無)", ccUTF8N},
        {u"Unicode(UTF-7)", ccUTF7},
        {u"自動判別", ccSJIS},
        {u"", ccSJIS},
        {u"Latin-1", ccSJIS},
    };
    // The names are passed as Shift-JIS bytes, hence the conversion of the wide literals.
    // Automatic detection, an empty name and an unknown one all fall back to ccSJIS, as none of
    // them names an encoding to write.
    for (const Case& c : cases)
        EXPECT_EQ(DefaultSaveEncoding(WideToSJIS(c.name)), c.code) << WideToSJIS(c.name);
}

TEST(TextProceduresTest, NamesModesMarksAndTokens) {
    EXPECT_EQ(ShareModeFromIndex(1), kShareDenyWrite);
    EXPECT_EQ(ShareModeFromIndex(0), kShareDenyNone);
    // An index outside the known choices falls back to the mode that denies nothing.
    EXPECT_EQ(ShareModeFromIndex(7), kShareDenyNone);
    EXPECT_EQ(ShareModeToIndex(kShareDenyWrite), 1);
    EXPECT_EQ(ShareModeToIndex(kShareDenyNone), 0);

    EXPECT_TRUE(IsOwnThemeName("Eos"));
    EXPECT_TRUE(IsOwnThemeName("Ruvev"));
    // Theme names are matched with regard to letter case.
    EXPECT_FALSE(IsOwnThemeName("eos"));
    EXPECT_TRUE(IsListedThemeName("nexos2"));
    EXPECT_TRUE(IsListedThemeName("ForestGreen"));
    EXPECT_FALSE(IsListedThemeName("Dream"));

    EXPECT_TRUE(IsDroppedImageFile(u".JPEG"));
    EXPECT_FALSE(IsDroppedImageFile(u".jpg"));
    EXPECT_FALSE(IsDroppedImageFile(u".PNG"));

    EXPECT_TRUE(ShortcutHasCtrl(u"Ctrl+Shift+C"));
    EXPECT_FALSE(ShortcutHasCtrl(u"Shift+F3"));

    // Each of these five bits counts as no bookmark only when it stands alone. Bits 10 and 11
    // together do count, so masking the five out before a test for zero would break the last check
    // of this group.
    for (int mark : {10, 11, 12, 13, 15}) EXPECT_FALSE(HasBookmarkMarks(1u << mark)) << mark;
    EXPECT_TRUE(HasBookmarkMarks(1u << 3));
    EXPECT_TRUE(HasBookmarkMarks(1u << 14));
    EXPECT_TRUE(HasBookmarkMarks((1u << 10) | (1u << 11)));

    EXPECT_TRUE(IsLinkTokenKind(21));
    EXPECT_TRUE(IsLinkTokenKind(22));
    EXPECT_FALSE(IsLinkTokenKind(20));
}

TEST(TextProceduresTest, TheHtmlSkeletonHasItsEmptyBodyLines) {
    const std::string s = DefaultHtmlSkeleton();
    // With a start position of 0, rfind can match only at index 0, which makes this a test of how
    // the text begins.
    EXPECT_EQ(s.rfind("<!DOCTYPE HTML PUBLIC", 0), 0u);
    // The space after the tag is part of the expected text.
    EXPECT_NE(s.find("<HEAD> \r\n"), std::string::npos);
    EXPECT_NE(s.find("<BODY>\r\n\r\n\r\n</BODY>\r\n</HTML>\r\n"), std::string::npos);
}

// The letter gives the index, A for 0 up to P for 15. Entries left unset stay empty, which differs
// from a stored black, 0x000000.
TEST(TextProceduresTest, CustomColoursRoundTripByTheirLettersAndSkipWhatCannotBeRead) {
    const TUserColors stored = ParseUserColors("ColorA = F0FBFF");
    // The next line reads the value, so an unset entry has to end the test here.
    ASSERT_TRUE(stored[0]);
    EXPECT_EQ(*stored[0], 0xF0FBFF);
    for (std::size_t i = 1; i < stored.size(); ++i) EXPECT_FALSE(stored[i]) << i;

    // Four entries are skipped without harming their neighbours: Q lies past the last letter, "zz"
    // is not hexadecimal, 1234567 has seven digits, and "junk" has no value. Quotes around an
    // entry are accepted.
    const TUserColors mixed = ParseUserColors(
        "ColorP=0000ff,ColorQ=123456,ColorB=zz,\"ColorC=00FF00\",ColorD=1234567,junk");
    EXPECT_EQ(mixed[15], 0x0000FF);
    EXPECT_EQ(mixed[2], 0x00FF00);
    EXPECT_FALSE(mixed[1]);
    EXPECT_FALSE(mixed[3]);

    TUserColors colors;
    colors[0] = 0xF0FBFF;
    colors[4] = 0x00000A;
    colors[15] = 0x123456;
    // Colours are written in letter order as six upper-case digits with leading zeros, so 0x00000A
    // becomes "00000A". Unset ones are left out, which lets the text read back as an equal set.
    EXPECT_EQ(UserColorsText(colors), "ColorA=F0FBFF,ColorE=00000A,ColorP=123456");
    EXPECT_EQ(ParseUserColors(UserColorsText(colors)), colors);
    EXPECT_EQ(UserColorsText({}), "");
}

TEST(TextProceduresTest, TheFocusedInputMethodSettingGivesItsMode) {
    EXPECT_EQ(ImeModeFromSetting(1), TImeMode::Hiragana);
    EXPECT_EQ(ImeModeFromSetting(2), TImeMode::Disable);
    // Values other than 1 and 2, negative ones included, leave the input method alone.
    for (int other : {0, 3, -1}) EXPECT_EQ(ImeModeFromSetting(other), TImeMode::NoControl);
}
