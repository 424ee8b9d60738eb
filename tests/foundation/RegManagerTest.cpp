/*
 * Checks the settings manager, which reads and writes named items either in a registry database or
 * in an ini file. Tests on the fixture run once for each mode: they go through the items and then
 * compare the stored form, fetched by Raw and StoredNames without the items. The tests after them
 * build managers of their own to try outside changes, damage, missing rights and several processes
 * at once. Database tests set TEV_REGISTRY before a manager opens its store, and count the message
 * boxes to see that the user is told once.
 */
#include "foundation/RegManager.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>

#include "common/ChildProcess.h"
#include "common/FileSizeLimit.h"
#include "common/HeldDatabase.h"
#include "common/JapaneseText.h"
#include "common/RecordedMessages.h"
#include "common/ScopedEnv.h"
#include "common/SmallFileSystem.h"
#include "common/TempFolder.h"
#include "foundation/CharCode.h"
#include "foundation/IniFile.h"
#include "platform/core/NativeText.h"

using namespace tev::foundation;
using namespace tev::platform;
using tev::test::TempFolder;

namespace {

// Root of the settings in the database. A section is a key below it, joined with one more
// backslash, as Raw and StoredNames do.
const char kRegDir[] = "\\Software\\Kesto\\TevEditor";

// A stored component of two properties.
class TSmallProp : public TComponent {
public:
    // The table is built on the first call and then shared by all objects. It links to the table
    // of the base class, so inherited properties are covered too.
    static const TPropertyTable& ClassProperties() {
        static const TPropertyTable t =
            TPropertyTableBuilder<TSmallProp>("TSmallProp", &TComponent::ClassProperties())
                .Integer("Width", &TSmallProp::Width, &TSmallProp::SetWidth, 0)
                .String("Caption", &TSmallProp::Caption, &TSmallProp::SetCaption)
                .Build();
        return t;
    }
    const TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<TPersistent> CreateNew() const override {
        return std::make_unique<TSmallProp>();
    }
    int Width() const { return width_; }
    void SetWidth(int v) { width_ = v; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& v) { caption_ = v; }

private:
    int width_ = 0;
    std::string caption_;
};

// Shares the property table of its base and differs only in IsForm, so any difference in how it is
// stored comes from that answer alone.
class TSmallForm : public TSmallProp {
public:
    bool IsForm() const override { return true; }
};

// One manager per test, in the registry mode or the ini mode, on files of its own.
class RegManagerTest : public ::testing::TestWithParam<TRegType> {
protected:
    // The variable is set in both modes, so that a test cannot reach the database of the user who
    // runs it.
    RegManagerTest() : env_("TEV_REGISTRY", (dir_ / "registry.db").c_str()) {
        reg_.SetRegType(GetParam());
        reg_.SetRegDir(kRegDir);
        reg_.SetIniFileName(NativeToWide(IniPath()));
        // The arguments are the name used with Items, the section, the stored name or its prefix,
        // and the default that is read while nothing is stored.
        reg_.RegItems().Add("Text", "MAIN", "Text", "default");
        reg_.RegItems().Add("Flag", "MAIN", "Flag", "yes");
        reg_.RegItems().Add("Number", "MAIN", "Number", "7");
        reg_.RegItems().Add("EditFont", "Font", "Edit", "");
        reg_.RegItems().Add("History", "Lists", "Hist", "");
        reg_.RegItems().Add("Stream", "Streams", "Data", "");
        reg_.RegItems().Add("UserProp", "UserProp", "prop", "");
    }

    std::string IniPath() const { return dir_ / "settings.ini"; }

    // The stored text of a value as the store holds it.
    std::optional<std::string> Raw(const std::string& section, const std::string& ident) {
        // Asks the store directly, without the decoding that an item does. In the ini mode the
        // file is parsed anew on each call, so only what has reached the disk is seen.
        if (GetParam() == rtReg)
            return reg_.Registry().ReadString(std::string(kRegDir) + "\\" + section, ident);
        TMemIniFile ini(IniPath());
        // ReadString gives its default both for an absent value and for an empty one, so absence
        // is tested first.
        if (!ini.ValueExists(section, ident)) return std::nullopt;
        return ini.ReadString(section, ident, "");
    }
    std::vector<std::string> StoredNames(const std::string& section) {
        std::vector<std::string> names;
        if (GetParam() == rtReg) {
            names = reg_.Registry().ValueNames(std::string(kRegDir) + "\\" + section);
        } else {
            TStringList list;
            TMemIniFile(IniPath()).ReadSection(section, list);
            names = list.ToVector();
        }
        // The order of the names is left to the store; sorting lets both modes share one expected
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The order of the members matters: env_ is built from dir_, and reg_ comes last so that it is
    // destroyed first, while its folder and the variable are still there.
    TempFolder dir_;
    tev::test::ScopedEnv env_;
    TRegManager reg_;
};

// Gives the two runs of a test the readable suffixes Reg and Ini.
INSTANTIATE_TEST_SUITE_P(BothModes, RegManagerTest, ::testing::Values(rtReg, rtIni),
                         [](const auto& info) { return info.param == rtReg ? "Reg" : "Ini"; });

}  // namespace

TEST_P(RegManagerTest, AwkwardWideStringsRoundTrip) {
    reg_.RegItems().Add("Title", "MAIN", "Title", WideToSJIS(u"無題"));
    EXPECT_EQ(reg_.Items("Title").ReadWideString(), u"無題");  // the default, as Shift-JIS
    // The values hold what a line of an ini file could lose or misread: blanks at the ends,
    // quotes, separators, line breaks and characters outside Shift-JIS.
    const std::u16string values[] = {u"+",
                                     u"日本語のテキスト",
                                     u"a=b;[c]",
                                     u"  leading and trailing  ",
                                     u"line one\r\nline two\n",
                                     u"\t",
                                     u"",
                                     u"\" quoted blank\"",
                                     u"\U0001F600 and ¥ and ～"};
    for (const std::u16string& v : values) {
        reg_.Items("text").WriteWideString(v);
        EXPECT_EQ(reg_.Items("Text").ReadWideString(), v);
    }
    // Wide text is stored as UTF-7, which is plain ASCII. There "+" opens an encoded run, so a
    // literal plus is written "+-".
    reg_.Items("Text").WriteWideString(u"+");
    EXPECT_EQ(Raw("MAIN", "Text"), "+-");
    // 表 is U+8868. Its 16 bits, filled up with two zeros, split into the six-bit values 34, 6 and
    // 32, which are the Base64 letters i, G and g.
    reg_.Items("Text").WriteWideString(u"表");
    EXPECT_EQ(Raw("MAIN", "Text"), "+iGg");
}

TEST_P(RegManagerTest, AwkwardByteStringsRoundTrip) {
    const std::string values[] = {"+",
                                  WideToSJIS(u"表示ソース"),
                                  "key=value",
                                  "  padded  ",
                                  "\"C:\\Program Files\\x.exe\"",
                                  "\" x\"",
                                  "\"\"  \"\"",
                                  ""};
    // Byte strings come back unchanged, including outer quotes and blanks at the ends, which
    // readers of ini files commonly strip.
    for (const std::string& v : values) {
        reg_.Items("Text").WriteString(v);
        EXPECT_EQ(reg_.Items("Text").ReadString(), v);
    }
    // A quoted path is stored as it is, as the Windows version stored it.
    reg_.Items("Text").WriteString("\"C:\\x.exe\"");
    EXPECT_EQ(Raw("MAIN", "Text"), "\"C:\\x.exe\"");

    const std::string twoLines = "one\r\ntwo";
    if (GetParam() == rtReg) {
        // The database has no lines to break, so the same text is an ordinary value there.
        reg_.Items("Text").WriteString(twoLines);
        EXPECT_EQ(reg_.Items("Text").ReadString(), twoLines);
    } else {
        // An ini line cannot hold it; the failure is the caller's to see, the file stays.
        EXPECT_THROW(reg_.Items("Text").WriteString(twoLines), ERegManagerError);
        EXPECT_EQ(reg_.Items("Text").ReadString(), "\"C:\\x.exe\"");
    }
}

TEST_P(RegManagerTest, UnknownNamesAreTheCallersError) {
    try {
        reg_.Items("Nope");
        FAIL() << "no error";
    } catch (const ERegManagerError& e) {
        // The name is quoted as the caller gave it, with a blank on either side.
        EXPECT_STREQ(e.what(), "[' Nope '] is invalid.");
    }
    EXPECT_EQ(reg_.Items("NUMBER").ReadInt(), 7);  // names ignore case
}

TEST_P(RegManagerTest, BadStoredValuesGiveDefaults) {
    // Nothing is stored yet, so the defaults from the constructor answer, and "yes" reads as true.
    EXPECT_TRUE(reg_.Items("Flag").ReadBool());  // default "yes"
    EXPECT_EQ(reg_.Items("Text").ReadString(), "default");
    struct Case {
        std::string stored;
        bool flag;
        int number;
    } cases[] = {
        {"2", true, 2},   {"0", false, 0},           {"abc", false, 0}, {"256", false, 256},
        {"-1", true, -1}, {"99999999999", false, 0}, {"", false, 0},    {"0x10", true, 16},
    };
    // Once a text is stored the item's default no longer counts: "abc" reads as 0 and false, not
    // as 7 and true. A number too large for an int gives 0 as well. The flag for 256 is false
    // although the number is not zero, in line with its low byte being 0.
    for (const Case& c : cases) {
        reg_.Items("Flag").WriteString(c.stored);
        reg_.Items("Number").WriteString(c.stored);
        EXPECT_EQ(reg_.Items("Flag").ReadBool(), c.flag) << c.stored;
        EXPECT_EQ(reg_.Items("Number").ReadInt(), c.number) << c.stored;
    }
    // A flag is written as a number, so true is stored as "1" and not as the "yes" of the default.
    reg_.Items("Flag").WriteBool(true);
    EXPECT_EQ(Raw("MAIN", "Flag"), "1");
    reg_.Items("Number").WriteInt(-42);
    EXPECT_EQ(Raw("MAIN", "Number"), "-42");
}

TEST_P(RegManagerTest, AValueLongerThanTheStoreTakesIsRefusedAndReadsAsAbsent) {
    // Exactly the limit is still accepted; one byte more must raise the error before the stored
    // value is touched.
    const std::string longest(kMaxSettingValueBytes, 'x');
    reg_.Items("Text").WriteString(longest);
    EXPECT_EQ(reg_.Items("Text").ReadString(), longest);
    EXPECT_THROW(reg_.Items("Text").WriteString(longest + "x"), ERegManagerError);
    EXPECT_EQ(reg_.Items("Text").ReadString(), longest) << "the stored value stays";
    // Put there by another program.
    if (GetParam() == rtReg) {
        // Writing through the registry object goes past the item's length check, as another
        // program would.
        reg_.Registry().WriteString(std::string(kRegDir) + "\\MAIN", "Text", longest + "x");
    } else {
        TMemIniFile ini(IniPath());
        ini.WriteString("MAIN", "Text", longest + "x");
        // TMemIniFile keeps changes in memory until UpdateFile writes them out.
        ASSERT_TRUE(ini.UpdateFile());
    }
    // An oversized value is treated as absent and not cut to length, so the reader gets the
    // default and never a part of the text.
    EXPECT_EQ(reg_.Items("Text").ReadString(), "default");
}

TEST_P(RegManagerTest, FontsRoundTripAndDamagedValuesKeepTheFontsOwn) {
    TFont font;
    font.SetName(WideToSJIS(u"ＭＳ ゴシック"));
    font.SetSize(12);
    font.SetColor(0x00123456);
    font.SetStyle(fsBold | fsItalic);
    font.SetCharset(SHIFTJIS_CHARSET);
    reg_.Items("EditFont").WriteFont(&font);
    // A colour without a name is stored as a dollar sign and eight hexadecimal digits; one with a
    // name, such as red below, is stored by that name.
    EXPECT_EQ(Raw("Font", "Edit_FontColor"), "$00123456");
    // The style is a set of bits stored as a decimal number; bold and italic together give 3.
    EXPECT_EQ(Raw("Font", "Edit_FontStyle"), "3");

    TFont read;
    reg_.Items("EditFont").ReadFont(&read);
    EXPECT_EQ(read, font);

    font.SetColor(clRed);
    reg_.Items("EditFont").WriteFont(&font);
    EXPECT_EQ(Raw("Font", "Edit_FontColor"), "clRed");

    TRegManager& m = reg_;
    m.RegItems().Add("Broken", "Font", "Bad", "");
    // The filer writes below the items, using the item's prefix "Bad" and the suffix of each font
    // property, so text that no font would produce can be stored.
    TRegFiler& f = m.Filer();
    f.WriteStr("Font", "Bad_FontColor", "notacolour");
    f.WriteStr("Font", "Bad_FontSize", "big");
    f.WriteStr("Font", "Bad_FontStyle", "bold");
    // The font starts with values of its own, since only then can a damaged value that is passed
    // over be told from one read as a default.
    TFont kept;
    kept.SetColor(clBlue);
    kept.SetSize(9);
    kept.SetStyle(fsUnderline);
    m.Items("Broken").ReadFont(&kept);
    EXPECT_EQ(kept.Color(), clBlue);
    EXPECT_EQ(kept.Size(), 9);
    EXPECT_EQ(kept.Style(), 0);  // a style that is no number is none
    // A null font is accepted; the call has nothing to fill in and simply has to return.
    m.Items("Broken").ReadFont(nullptr);
}

TEST_P(RegManagerTest, StringListsShrinkWithoutStaleLines) {
    TStringList five;
    // The lines include blanks at both ends, an equals sign and an empty line, each of which has
    // to come back as it was.
    for (const char* s : {"a", " b ", "c=d", "", "e"}) five.Add(s);
    reg_.Items("History").WriteStrings(&five);
    TStringList two;
    two.Add("x");
    two.Add("y");
    reg_.Items("History").WriteStrings(&two);
    // Five lines had used Hist_Item0 to Hist_Item4. Writing two must remove items 2 to 4, or they
    // would stay in the store as leftovers.
    EXPECT_EQ(StoredNames("Lists"),
              (std::vector<std::string>{"Hist_Item0", "Hist_Item1", "Hist_ItemCount"}));
    EXPECT_EQ(Raw("Lists", "Hist_ItemCount"), "2");

    TStringList read;
    reg_.Items("History").WriteStrings(&five);
    reg_.Items("History").ReadStrings(&read);
    EXPECT_EQ(read.ToVector(), five.ToVector());

    TStringList none;
    reg_.Items("History").WriteStrings(&none);
    // An empty list is stored as nothing at all, so the count goes as well as the lines.
    EXPECT_TRUE(StoredNames("Lists").empty());
    reg_.Items("History").WriteStrings(&none);  // nothing stored, nothing written
    EXPECT_TRUE(StoredNames("Lists").empty());

    // A count above the stored lines gives empty lines; a huge count gives nothing.
    TRegFiler& f = reg_.Filer();
    f.WriteStr("Lists", "Hist_ItemCount", "3");
    f.WriteStr("Lists", "Hist_Item0", "only");
    reg_.Items("History").ReadStrings(&read);
    EXPECT_EQ(read.ToVector(), (std::vector<std::string>{"only", "", ""}));
    // By the rule for missing lines this count would ask for two thousand million empty ones, so
    // it is refused as a whole.
    f.WriteStr("Lists", "Hist_ItemCount", "2000000000");
    reg_.Items("History").ReadStrings(&read);
    // The list still held three lines from the read before; a refused count has to clear them.
    EXPECT_EQ(read.Count(), 0);
}

TEST_P(RegManagerTest, StreamsAsHexLinesOrOneBinaryValue) {
    std::string seventy;
    // The bytes run from 0 to 207 in steps of 3, so a zero byte and values above 127 are among
    // them.
    for (int i = 0; i < 70; ++i) seventy += static_cast<char>(i * 3);
    reg_.Items("Stream").WriteStream(&seventy);
    if (GetParam() == rtIni) {
        // An ini line carries 32 bytes as 64 digits: 70 bytes make 32, 32 and 6, so the count is 3
        // and the last line has 12 digits.
        EXPECT_EQ(Raw("Streams", "Data_c"), "3");
        EXPECT_EQ(Raw("Streams", "Data_d0")->size(), 64u);
        EXPECT_EQ(Raw("Streams", "Data_d1")->size(), 64u);
        EXPECT_EQ(Raw("Streams", "Data_d2")->size(), 12u);
    } else {
        EXPECT_EQ(reg_.Registry().ReadBinary(std::string(kRegDir) + "\\Streams", "Data"), seventy);
    }
    std::string read = "untouched";
    EXPECT_TRUE(reg_.Items("Stream").ReadStream(&read));
    EXPECT_EQ(read, seventy);

    const std::string ten = "0123456789";
    // Ten bytes need one line, so the second and third line of the longer stream must be removed
    // along with the change of the count.
    reg_.Items("Stream").WriteStream(&ten);
    if (GetParam() == rtIni) {
        EXPECT_EQ(StoredNames("Streams"), (std::vector<std::string>{"Data_c", "Data_d0"}));
        EXPECT_EQ(Raw("Streams", "Data_d0"), "30313233343536373839");
    }
    EXPECT_TRUE(reg_.Items("Stream").ReadStream(&read));
    EXPECT_EQ(read, ten);

    const std::string empty;
    reg_.Items("Stream").WriteStream(&empty);
    if (GetParam() == rtIni) {
        // An empty stream leaves neither lines nor a count in the ini file.
        EXPECT_TRUE(StoredNames("Streams").empty());
    }
}

TEST_P(RegManagerTest, ComponentsAreStoredButFormsAreNot) {
    TSmallProp prop;
    prop.SetWidth(80);
    prop.SetCaption("設定");
    reg_.Items("UserProp").WriteControl(&prop);
    TSmallProp read;
    // Reads into a second object, which shows that the values come from the store and not from the
    // object that was written.
    EXPECT_TRUE(reg_.Items("UserProp").ReadControl(&read));
    EXPECT_EQ(read.Width(), 80);
    EXPECT_EQ(read.Caption(), "設定");

    TSmallForm form;
    form.SetWidth(1);
    // A form is passed over without an error. The item used here is one that holds nothing yet, so
    // the failed reads below show that nothing was stored.
    reg_.Items("Stream").WriteControl(&form);
    std::string bytes;
    EXPECT_FALSE(reg_.Items("Stream").ReadStream(&bytes));
    EXPECT_FALSE(reg_.Items("Stream").ReadControl(&read));
    // The object still has the width from the earlier read: a read that finds nothing leaves its
    // target alone.
    EXPECT_EQ(read.Width(), 80);
}

TEST_P(RegManagerTest, AStoreThatIsNotSetUpReadsDefaultsAndRefusesWrites) {
    // Taking away the file name or the key leaves the manager with no place to store anything.
    // Reading goes on with the defaults, but a write must fail loudly, because the caller would
    // otherwise believe the setting saved.
    if (GetParam() == rtIni)
        reg_.SetIniFileName(u"");
    else
        reg_.SetRegDir("");
    EXPECT_EQ(reg_.Items("Number").ReadInt(), 7);
    EXPECT_TRUE(reg_.Items("Flag").ReadBool());
    try {
        reg_.Items("Number").WriteInt(1);
        FAIL() << "no error";
    } catch (const ERegManagerError& e) {
        EXPECT_STREQ(e.what(), GetParam() == rtIni ? "can not create Inifile object."
                                                   : "can not create Registry object.");
    }
}

TEST(RegManagerIni, ReadsFollowAFileThatAnotherProgramChanges) {
    TempFolder dir;
    const std::string path = dir / "settings.ini";
    TempFolder::Write(path, "[MAIN]\r\nText=one\r\n");
    TRegManager reg;
    reg.SetRegType(rtIni);
    reg.SetIniFileName(NativeToWide(path));
    reg.RegItems().Add("Text", "MAIN", "Text", "default");
    EXPECT_EQ(reg.Items("Text").ReadString(), "one");
    // Rewritten in place to the same size, then replaced by a rename, then removed.
    {
        // Opened with "r+" the file keeps its inode, and "two" is as long as "one", so neither the
        // inode nor the size gives the change away.
        std::FILE* f = std::fopen(path.c_str(), "r+");
        std::fputs("[MAIN]\r\nText=two\r\n", f);
        std::fclose(f);
        // The first entry leaves the access time alone, the second sets the modification time to
        // one second after the epoch. That is older than before, so the manager must notice a
        // different time and not just a newer one.
        const timespec later[2] = {{0, UTIME_OMIT}, {1, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
    }
    EXPECT_EQ(reg.Items("Text").ReadString(), "two");
    TempFolder::Write(dir / "new.ini", "[MAIN]\r\nText=three\r\n");
    // The rename puts another file under the same path, which a manager holding on to the first
    // file would miss.
    ASSERT_EQ(std::rename((dir / "new.ini").c_str(), path.c_str()), 0);
    EXPECT_EQ(reg.Items("Text").ReadString(), "three");
    std::remove(path.c_str());
    // With the file gone the text read before must not linger, so the default answers.
    EXPECT_EQ(reg.Items("Text").ReadString(), "default");
    // Its own writes too.
    reg.Items("Text").WriteString("four");
    EXPECT_EQ(reg.Items("Text").ReadString(), "four");
}

TEST(RegManagerIni, ADamagedStreamIsNoStream) {
    TempFolder dir;
    const std::u16string ini = NativeToWide(dir / "s.ini");
    struct Case {
        const char* text;
    } cases[] = {
        {"[S]\r\nD_c=3\r\nD_d0=41\r\nD_d1=42\r\n"},  // a line is missing
        {"[S]\r\nD_c=1\r\nD_d0=4G\r\n"},             // not hexadecimal
        {"[S]\r\nD_c=1\r\nD_d0=414\r\n"},            // half a byte
        {"[S]\r\nD_c=999999999\r\nD_d0=41\r\n"},     // a count beyond reason
        {"[S]\r\nD_c=x\r\n"},
    };
    // Each kind of damage makes the whole stream absent; the caller gets no value instead of the
    // bytes that could still be decoded.
    for (const Case& c : cases) {
        TempFolder::Write(dir / "s.ini", c.text);
        EXPECT_EQ(LoadStreamFromIni(ini, "S", "D"), std::nullopt) << c.text;
    }
    // Removing the damaged file lets the save below start from nothing, so the complete file can
    // be compared.
    std::filesystem::remove(dir / "s.ini");
    SaveStreamToIni("AB", ini, "S", "D");
    // "AB" is 41 42 in hexadecimal and fits one line, hence the count of 1. The count follows the
    // data, and an empty line closes the section.
    EXPECT_EQ(TempFolder::Read(dir / "s.ini"), "[S]\r\nD_d0=4142\r\nD_c=1\r\n\r\n");
    EXPECT_EQ(LoadStreamFromIni(ini, "S", "D"), "AB");
}

TEST(RegManagerIni, AFileThatCannotBeReadOrWrittenStaysAsItWas) {
    TempFolder dir;
    TRegManager reg;
    reg.SetRegType(rtIni);
    reg.RegItems().Add("Text", "MAIN", "Text", "");
    const std::string path = dir / "s.ini";
    reg.SetIniFileName(NativeToWide(path));
    TempFolder::Write(path, "[MAIN]\r\nText=old\r\nOther=kept\r\n");
    {
        // With 16 bytes allowed the new content cannot be written, and the old value must still be
        // readable afterwards. The file may therefore not be emptied before its replacement is
        // complete.
        tev::test::FileSizeLimit full(16);
        EXPECT_THROW(reg.Items("Text").WriteString(std::string(100, 'n')), ERegManagerError);
    }
    EXPECT_EQ(reg.Items("Text").ReadString(), "old");

    // Past the size an ini file may have, it is not read, so it must not be rewritten.
    ASSERT_EQ(truncate(path.c_str(), 300LL << 20), 0);
    EXPECT_THROW(reg.Items("Text").WriteString("new"), ERegManagerError);
    // The unchanged size shows that the refused write did not replace the file with the little
    // that the manager knew of it.
    EXPECT_EQ(std::filesystem::file_size(path), 300ULL << 20);
}

TEST(RegManagerIni, AFileWithAByteOrderMarkKeepsEverySectionThroughASettingsWrite) {
    const std::string utf8 = "\xEF\xBB\xBF[Main]\r\nA=1\r\n[Other]\r\nC=3\r\n";
    std::string utf16 = "\xFF\xFE";
    // Each ASCII character becomes two bytes with the low one first, matching the mark FF FE. The
    // first three bytes of the UTF-8 text are its own mark and are left out.
    for (char c : utf8.substr(3)) utf16 += std::string{c, '\0'};
    TempFolder dir;
    const std::string path = dir / "s.ini";
    for (const std::string& bytes : {utf8, utf16}) {
        TempFolder::Write(path, bytes);
        TRegManager reg;
        reg.SetRegType(rtIni);
        reg.SetIniFileName(NativeToWide(path));
        reg.RegItems().Add("A", "Main", "A", "default");
        reg.RegItems().Add("B", "Other", "B", "default");
        reg.RegItems().Add("C", "Other", "C", "default");
        // If the mark were taken as part of the first line, "[Main]" would not be seen as a
        // section and this value would not be found.
        EXPECT_EQ(reg.Items("A").ReadString(), "1");
        // The write goes to the second section, so the first one has to survive being read and
        // written back without being the target.
        reg.Items("B").WriteString("2");
        EXPECT_EQ(reg.Items("A").ReadString(), "1");
        EXPECT_EQ(reg.Items("B").ReadString(), "2");
        EXPECT_EQ(reg.Items("C").ReadString(), "3");
        // For UTF-8 these three bytes are the whole mark. For UTF-16 they are the mark and the
        // first byte of the opening bracket.
        EXPECT_EQ(TempFolder::Read(path).substr(0, 3), bytes.substr(0, 3));
    }
}

TEST(RegManagerIni, ProcessesWritingAtOnceLoseNothing) {
    TempFolder dir;
    const std::string path = dir / "shared.ini";
    constexpr int kProcesses = 4, kWrites = 40;
    // Children and parent set up their managers in the same way, so all of them work on one file.
    const auto manager = [&](TRegManager& reg) {
        reg.SetRegType(rtIni);
        reg.SetIniFileName(NativeToWide(path));
    };
    // Builds the keys and the stream contents: "p" with 2 and 7 gives "p2_7", and without the last
    // number "S" with 2 gives "S2".
    const auto text = [](const char* what, int c, int i = -1) {
        std::string s = what;
        s += std::to_string(c);
        if (i >= 0) s += '_' + std::to_string(i);
        return s;
    };
    std::vector<pid_t> children;
    for (int c = 0; c < kProcesses; ++c) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int status = 0;
            try {
                TRegManager reg;
                manager(reg);
                // Every write adds a key of its own to a file that three other processes are
                // changing. If a process wrote back a state read before another's change, that key
                // would vanish; in all 160 keys and 4 streams are at stake.
                for (int i = 0; i < kWrites; ++i)
                    reg.Filer().WriteStr("MAIN", text("p", c, i), std::to_string(i));
                SaveStreamToIni(text("stream of ", c), NativeToWide(path), "Streams", text("S", c));
            } catch (...) {
                // An exception must not leave the child, where it would run on into the test
                // framework; it becomes the exit status instead.
                status = 1;
            }
            // Ends the child without destructors or the checks below, which are the parent's work.
            _exit(status);
        }
        children.push_back(pid);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TRegManager reg;
    manager(reg);
    for (int c = 0; c < kProcesses; ++c) {
        // The default "lost" cannot be a stored number, so a missing key shows up under its own
        // name.
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(reg.Filer().ReadStr("MAIN", text("p", c, i), "lost"), std::to_string(i));
        EXPECT_EQ(LoadStreamFromIni(NativeToWide(path), "Streams", text("S", c)),
                  text("stream of ", c));
    }
}

namespace {

// Used for phrases of a message as well as for paths; both are converted to UTF-16 before the
// search.
bool Holds(const std::u16string& text, const std::string& path) {
    return text.find(NativeToWide(path)) != std::u16string::npos;
}

// A manager of the settings database with one integer item, "Number" (default 7).
void SetUpDatabaseManager(TRegManager& reg) {
    reg.SetRegType(rtReg);
    reg.SetRegDir(kRegDir);
    reg.RegItems().Add("Number", "MAIN", "Number", "7");
}

// "Number" stored in the database that TEV_REGISTRY names.
void StoreNumber(int value) {
    // The manager ends with the function, so a test starts its own one afresh on a database that
    // already holds the value.
    TRegManager reg;
    SetUpDatabaseManager(reg);
    reg.Items("Number").WriteInt(value);
}

}  // namespace

TEST(RegManagerReg, ADamagedDatabaseIsMovedAsideAndTheUserToldOnceNamingBothFiles) {
    TempFolder dir;
    const std::string db = dir / "registry.db";
    tev::test::ScopedEnv env("TEV_REGISTRY", db.c_str());
    std::string noise(4096, '\0');
    // A fixed pattern that is no database, and that can be compared byte for byte once the file
    // has been moved.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 131 + 7);
    TempFolder::Write(db, noise);
    tev::test::RecordedMessages messages;

    TRegManager reg;
    SetUpDatabaseManager(reg);
    // The first read meets the damage: the file is moved aside and the default answers. The write
    // after it shows that a new database has taken its place.
    EXPECT_EQ(reg.Items("Number").ReadInt(), 7);
    reg.Items("Number").WriteInt(5);
    EXPECT_EQ(reg.Items("Number").ReadInt(), 5);

    std::string aside;
    // The moved file's name has an ending that the test does not know in advance, so it is looked
    // for by its beginning.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        if (e.path().filename().string().starts_with("registry.db.damaged-")) aside = e.path();
    ASSERT_FALSE(aside.empty());
    // The damaged content is kept whole, so nothing that might still be recovered from it is lost.
    EXPECT_EQ(TempFolder::Read(aside), noise);
    // Two reads and a write have gone by, and still there is one box.
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_TRUE(Holds(messages.boxes[0].text, db));
    EXPECT_TRUE(Holds(messages.boxes[0].text, aside));

    TRegManager later;  // the fresh database needs no word
    SetUpDatabaseManager(later);
    EXPECT_EQ(later.Items("Number").ReadInt(), 5);
    EXPECT_EQ(messages.boxes.size(), 1u);
}

TEST(RegManagerReg, ADatabaseTheUserCannotWriteIsReportedNotReadAsDefaultsInSilence) {
    TempFolder dir;
    std::filesystem::create_directory(dir / "ro");
    const std::string db = dir / "ro/registry.db";
    tev::test::ScopedEnv env("TEV_REGISTRY", db.c_str());
    // The database is made while its folder can still be written, so the failure below comes from
    // the rights and not from a missing file.
    StoreNumber(5);
    // Only the folder stands in the way: the file and the path to it are open to anyone.
    chmod(dir.Path().c_str(), 0755);
    chmod(db.c_str(), 0666);
    // SQLite creates its journal beside the database, so a folder that takes no new files stands
    // in the way of a writable database. Mode bits do not stop root.
    chmod((dir / "ro").c_str(), 0555);
    // The child reports by its exit status: 0 means success, and 1 to 5 tell which of the checks
    // failed.
    const int status = tev::test::RunInChild(
        [&] {
            tev::test::RecordedMessages messages;
            TRegManager reg;
            SetUpDatabaseManager(reg);
            // The stored value is 5, so reading 7 shows that the default was used and the database
            // was not.
            if (reg.Items("Number").ReadInt() != 7) return 1;
            try {
                reg.Items("Number").WriteInt(6);
                return 2;
            } catch (const ERegManagerError& e) {
                // The error text has to name the file, so that whoever shows it can tell the user
                // which one is meant.
                if (std::string(e.what()).find(db) == std::string::npos) return 3;
            }
            (void)reg.Items("Number").ReadInt();
            // Exactly one box of the error type may have appeared, although two reads and a write
            // have each met the same obstacle.
            if (messages.boxes.size() != 1 || messages.boxes[0].type != mtError) return 4;
            const std::u16string& text = messages.boxes[0].text;
            return Holds(text, db) && Holds(text, "に書き込む権限がありません") ? 0 : 5;
        },
        true);
    EXPECT_EQ(status, 0);
}

// Each cause that keeps the settings database from use at a start, provoked as a user meets
// it: the box is Japanese, names the file, gives the cause as the system gives it (not "not
// found" for a folder that may not be made, nor "disk I/O error" for a size limit) and what
// the user can do.
TEST(RegManagerReg, ADatabaseThatCannotBeUsedIsToldWithItsCauseAndTheWayOut) {
    TempFolder box;
    chmod(box.Path().c_str(), 0755);  // a child of another user reaches its files
    const struct {
        const char* what;
        std::string db;
        bool unprivileged = false;
        // Zero means that no limit is set.
        rlim_t sizeLimit = 0;
        std::optional<tev::test::TSmallFileSystem> drive;  // mounted over box/drive
        // Phrases the message has to contain: the cause as the user should read it, and what can
        // be done about it.
        std::vector<std::string> said;
    } cases[] = {
        {"a folder that may not be made (~/.config owned by root)",
         box / "config/Kesto/registry.db",
         true,
         0,
         {},
         {"フォルダ「" + box / "config/Kesto" + "」を作成できません",
          "フォルダ「" + box / "config" + "」に書き込む権限がありません" +
              (geteuid() == 0 ? "（所有者はrootです）" : ""),
          "所有者かアクセス権を直してください", "TEV_REGISTRY"}},
        {"a file in the folder's place",
         box / "plain/registry.db",
         false,
         0,
         {},
         {"フォルダ「" + box / "plain" + "」の場所にフォルダではないファイルがあります",
          "TEV_REGISTRY"}},
        {"a file-size limit of 4 KB",
         box / "limit4/registry.db",
         false,
         4096,
         {},
         {"ファイルが大きすぎます", "（4096 バイト）", "ulimit -f"}},
        {"a file-size limit of 20 KB",
         box / "limit20/registry.db",
         false,
         20480,
         {},
         {"ファイルが大きすぎます", "（20480 バイト）", "ulimit -f"}},
        {"a full disk",
         box / "drive/registry.db",
         false,
         0,
         tev::test::TSmallFileSystem::Full,
         {"ディスクの空き容量が不足しています", "TEV_REGISTRY"}},
        {"a read-only drive",
         box / "drive/Kesto/registry.db",
         false,
         0,
         tev::test::TSmallFileSystem::ReadOnly,
         {"読み込み専用のドライブ", "TEV_REGISTRY"}},
    };
    // A folder without write permission, so the missing folder below it cannot be made.
    mkdir((box / "config").c_str(), 0555);
    TempFolder::Write(box / "plain", "a file, not a folder");
    // The folders of both size limits exist beforehand, which leaves the size of the database file
    // as the only obstacle.
    mkdir((box / "limit4").c_str(), 0755);
    mkdir((box / "limit20").c_str(), 0755);
    mkdir((box / "drive").c_str(), 0755);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A mounted drive, a size limit and changed rights would spoil the cases that follow, so
        // each case runs in a child and sends back the text of the box.
        const std::string shown = tev::test::TextFromChild(
            [&]() -> std::string {
                // The mount has to be in place before the manager looks for its database. A
                // failure is sent back with its reason behind the word "skip:".
                if (c.drive)
                    if (const int e = tev::test::MountSmallFileSystem(box / "drive", *c.drive))
                        return "skip: " + std::string(strerror(e));
                tev::test::ScopedEnv env("TEV_REGISTRY", c.db.c_str());
                tev::test::RecordedMessages messages;
                std::optional<tev::test::FileSizeLimit> limit;
                if (c.sizeLimit) limit.emplace(c.sizeLimit);
                TRegManager reg;
                SetUpDatabaseManager(reg);
                // The short texts returned on failure lack the sentences checked below, so the
                // parent's checks fail and print them.
                if (reg.Items("Number").ReadInt() != 7) return "not the default";
                if (messages.boxes.size() != 1 || messages.boxes[0].type != mtError)
                    return std::to_string(messages.boxes.size()) + " boxes";
                return WideToNative(messages.boxes[0].text);
            },
            c.unprivileged);
        // Mounting needs rights the test may not have; the case is then named in the output and
        // does not count as a failure.
        if (shown.starts_with("skip: ")) {
            std::cout << c.what << ": not tried, the test may not mount a file system ("
                      << shown.substr(6) << ")\n";
            continue;
        }
        // Whatever the cause, the user must learn that the settings are defaults and will not be
        // saved.
        EXPECT_NE(shown.find("設定は既定値で読み込まれ、保存されません"), std::string::npos)
            << shown;
        EXPECT_NE(shown.find("「" + c.db + "」"), std::string::npos) << shown;
        // The path of the temporary folder is handed over as an exception, since it appears in the
        // message without being English prose.
        EXPECT_FALSE(tev::test::HoldsEnglishSentence(NativeToWide(shown), {box.Path()})) << shown;
        for (const std::string& part : c.said)
            EXPECT_NE(shown.find(part), std::string::npos) << shown;
    }
}

TEST(RegManagerReg, AReadOnlyDatabaseIsReadAndTheUserToldOnceThatNothingWillBeSaved) {
    TempFolder dir;
    const std::string db = dir / "registry.db";
    tev::test::ScopedEnv env("TEV_REGISTRY", db.c_str());
    StoreNumber(5);
    // Only the file's mode stands in the way: its folder is open to anyone.
    chmod(dir.Path().c_str(), 0777);
    // Without write permission on the file the database can still be read, unlike the case above
    // where the folder was closed and the defaults had to serve.
    chmod(db.c_str(), 0444);
    const int status = tev::test::RunInChild(
        [&] {
            tev::test::RecordedMessages messages;
            TRegManager reg;
            SetUpDatabaseManager(reg);
            if (reg.Items("Number").ReadInt() != 5) return 1;  // read, not defaults
            try {
                reg.Items("Number").WriteInt(6);
                return 2;
            } catch (const ERegManagerError&) {
            }
            // The refused write must not linger in memory either: the value read is still the
            // stored 5.
            if (reg.Items("Number").ReadInt() != 5) return 3;
            // The first read already gives the notice, and the failed write and the second read
            // add no further box.
            if (messages.boxes.size() != 1) return 4;
            const std::u16string& text = messages.boxes[0].text;
            return Holds(text, db) && Holds(text, "設定は読み込みましたが、変更は保存されません")
                       ? 0
                       : 5;
        },
        true);
    EXPECT_EQ(status, 0) << "1: not read, 2: a write looked saved, 3: changed, 4: not one "
                            "message, 5: the wrong message";
}

// Another program holds the settings database as the run opens it: after the wait the user is
// told once, in a notice of its own, that the settings are the defaults and nothing is saved;
// reads give the defaults and writes fail, at once after the first wait, and the run keeps
// off the database also once the hold has gone, where its defaults would have overwritten the
// user's settings; so do connections of their own while the manager is the session's.
TEST(RegManagerReg, ADatabaseAnotherProgramHoldsIsToldOnceAndLeftAloneForTheRun) {
    using namespace std::chrono_literals;
    TempFolder dir;
    const std::string db = dir / "registry.db";
    tev::test::ScopedEnv env("TEV_REGISTRY", db.c_str());
    StoreNumber(5);
    tev::test::RecordedMessages messages;
    TRegManager reg;
    SetUpDatabaseManager(reg);
    {
        // An exclusive hold keeps out readers as well as writers; it lasts until the end of the
        // block.
        tev::test::HeldDatabase hold(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");
        // The stored value is 5, so 7 shows that the wait ran out and the default was taken.
        EXPECT_EQ(reg.Items("Number").ReadInt(), 7);
        // The clock starts after the first read and so leaves out its wait. The read, the write
        // and the two refused connections below must together stay under half a second, which a
        // second wait could not be sure to do.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(reg.Items("Number").ReadInt(), 7);
        EXPECT_THROW(reg.Items("Number").WriteInt(6), ERegManagerError);
        EXPECT_THROW(reg.Registry(), ERegistryLocked);
        // Connections of their own follow the session's settings.
        SetSessionSettings(&reg);
        EXPECT_THROW(OpenSettingsStore(), ERegistryLocked);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    }
    // The hold is gone by now, so the refusal comes from the session's manager, which has given up
    // the database for its whole run.
    EXPECT_THROW(OpenSettingsStore(), ERegistryLocked);
    // The session must let go of the manager before the local object ends. It also opens the way
    // for the next line, which finds the stored 5 untouched.
    SetSessionSettings(nullptr);
    EXPECT_EQ(OpenSettingsStore()->ReadString(std::string(kRegDir) + "\\MAIN", "Number"), "5");
    // The manager itself stays with its defaults even though others can reach the database again.
    EXPECT_EQ(reg.Items("Number").ReadInt(), 7);
    try {
        reg.Items("Number").WriteInt(6);
        ADD_FAILURE() << "written";
    } catch (const ERegManagerError& e) {
        // The failed write names the cause too, so a caller that shows only the error still
        // explains it.
        EXPECT_NE(std::string(e.what()).find("他のプログラムが使用中"), std::string::npos)
            << e.what();
    }
    ASSERT_EQ(messages.boxes.size(), 1u);
    // Another program's hold is a warning, whereas missing rights and a full disk are reported as
    // errors.
    EXPECT_EQ(messages.boxes[0].type, mtWarning);
    const std::u16string& text = messages.boxes[0].text;
    EXPECT_TRUE(Holds(text, db)) << WideToNative(text);
    EXPECT_TRUE(Holds(text, "他のプログラムが使用中")) << WideToNative(text);
    EXPECT_TRUE(Holds(text, "既定値で読み込まれ、変更は保存されません")) << WideToNative(text);

    // A new manager stands for the next run: it reads the user's value and has nothing to report.
    TRegManager later;
    SetUpDatabaseManager(later);
    EXPECT_EQ(later.Items("Number").ReadInt(), 5);
    EXPECT_EQ(messages.boxes.size(), 1u);
}
