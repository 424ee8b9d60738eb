/*
 * Tests an ini file held in memory whose wide names and values are stored as seven-bit UTF-7 text.
 * Writes change only the object; UpdateFile puts them on disk and returns false when that fails,
 * and a later object on the same path reads them back. The cases cover names that would break ini
 * syntax, raw Shift-JIS values, lookup without regard to case, and saves that fail.
 */
#include "foundation/WideIniFile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/FileSizeLimit.h"
#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "foundation/CharCode.h"
#include "platform/core/NativeText.h"

using namespace tev::foundation;
using tev::test::TempFolder;

namespace {
using tev::test::W;
// The cast matters where char is signed: a byte such as 0xE9 would be negative there and pass the
// comparison.
bool SevenBit(const std::string& bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
}  // namespace

TEST(WideIniFile, JapaneseFileNamesAsKeysRoundTripThroughTheDisk) {
    TempFolder dir;
    const std::u16string path = W(dir / "履歴.ini");
    const std::u16string keys[] = {
        u"/home/ユーザー/表示.txt",
        u"/tmp/a=b.txt",      // "=" would end the name
        u"[section].txt",     // a leading "[" would start a section
        u";comment.txt",      // a leading ";" would make a comment
        u" blank edges ",     // outer blanks would be trimmed away
        u"C:\\+plus\\x.txt",  // "+" starts a UTF-7 run
        u"",
    };
    {
        TMemIniFileW ini(path);
        int n = 0;
        // Each key gets its own number, 1 to 7, so two keys that fell together would show as a
        // wrong value, and a lost key as the default 0.
        for (const auto& k : keys) ini.WriteIntegerW(u"位置", k, ++n);
        ini.WriteWideStringW(u"名前", u"a=b", u"値=あ");
        ASSERT_TRUE(ini.UpdateFile());
    }
    EXPECT_TRUE(SevenBit(TempFolder::Read(dir / "履歴.ini")));
    TMemIniFileW ini(path);
    EXPECT_EQ(ini.FileNameW(), path);
    int n = 0;
    for (const auto& k : keys) EXPECT_EQ(ini.ReadIntegerW(u"位置", k, 0), ++n);
    EXPECT_EQ(ini.ReadIntegerW(u"位置", u"/not/there", 42), 42);
    // Names can also be given as Shift-JIS bytes and have to reach the entry written under wide
    // names.
    EXPECT_EQ(ini.ReadWideStringW(WideToSJIS(u"名前"), "a=b", u""), u"値=あ");
}

TEST(WideIniFile, WideValuesDecodeAsUtf7OnlyWhenThatChangesThem) {
    TMemIniFileW ini(u"");
    ini.WriteString("S", "ascii", "plain text");
    EXPECT_EQ(ini.ReadWideString("S", "ascii", u""), u"plain text");
    ini.WriteString("S", "sjis", WideToSJIS(u"表示ソース"));  // written by an older version
    EXPECT_EQ(ini.ReadWideString("S", "sjis", u""), u"表示ソース");
    EXPECT_EQ(ini.ReadWideString("S", "absent", u"既定"), u"既定");

    // These values hold what a plain ini line cannot carry: a plus sign that would read as a run,
    // outer blanks, a line break that would end the entry, and a character made of two surrogates.
    const std::u16string values[] = {u"日本語 text", u"a+b!", u"  outer blanks  ", u"two\r\nlines",
                                     u"\U0001F600"};
    for (const auto& v : values) {
        ini.WriteWideString(u"S", u"v", v);
        EXPECT_TRUE(SevenBit(ini.ReadString("S", "v", ""))) << ini.ReadString("S", "v", "");
        EXPECT_EQ(ini.ReadWideString("S", "v", u""), v);
    }
    ini.WriteWideString(u"S", u"set", u"!");
    EXPECT_EQ(ini.ReadString("S", "set", ""), "+ACE-");  // the optional set is encoded
}

TEST(WideIniFile, NamesIgnoreCaseExceptInsideBase64) {
    TMemIniFileW ini(u"");
    ini.WriteIntegerW(u"S", u"/Path/File.TXT", 1);
    EXPECT_EQ(ini.ReadIntegerW(u"s", u"/path/file.txt", 0), 1);
    // Two names whose UTF-7 forms differ only in the case of base64 letters.
    const std::u16string a(1, char16_t(0x30A2)), lower(1, char16_t(0x3242));
    // U+30A2 splits into 12, 10 and 8, giving MKI, and U+3242 into 12, 36 and 8, giving MkI. A
    // lookup that ignored case throughout would let the second write replace the first.
    ASSERT_EQ(TMemIniFileW::EncodeName(a), "+MKI");
    ASSERT_EQ(TMemIniFileW::EncodeName(lower), "+MkI");
    ini.WriteIntegerW(u"S", a, 10);
    ini.WriteIntegerW(u"S", lower, 20);
    EXPECT_EQ(ini.ReadIntegerW(u"S", a, 0), 10);
    EXPECT_EQ(ini.ReadIntegerW(u"S", lower, 0), 20);
    ini.WriteString("S", "hex", "0x1F");
    EXPECT_EQ(ini.ReadIntegerW(u"S", u"hex", 0), 31);
}

TEST(WideIniFile, AFailedSaveKeepsTheOldFileAndDestroyingDoesNotWrite) {
    TempFolder dir;
    const std::u16string path = W(dir / "h.ini");
    TempFolder::Write(dir / "h.ini", "[S]\r\nk=1\r\n");
    {
        TMemIniFileW ini(path);
        // No UpdateFile follows, so the change goes away with the object.
        ini.WriteIntegerW(u"S", u"k", 2);
    }
    EXPECT_EQ(TempFolder::Read(dir / "h.ini"), "[S]\r\nk=1\r\n");
    {
        TMemIniFileW ini(path);
        // At more than five bytes an entry, 200 entries pass the limit of 512, so the save has to
        // fail.
        for (int i = 0; i < 200; ++i) ini.WriteIntegerW(u"S", u"キー" + W(std::to_string(i)), i);
        tev::test::FileSizeLimit full(512);
        EXPECT_FALSE(ini.UpdateFile());
    }
    EXPECT_EQ(TempFolder::Read(dir / "h.ini"), "[S]\r\nk=1\r\n");
}
