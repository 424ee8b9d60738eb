// What the grep tool hands to the editor: the "/G=" item of a hit, and the result file of
// each output type against golden files.

#include "grep/window/GrepHandOver.h"

#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "grep/window/GrepExport.h"
#include "platform/core/NativeText.h"

namespace tev::grep {
namespace {

// Cuts an item at the goto separator so that tests can compare its fields by position, and holds
// the item and result file builders to exact values. The GotoParams fixture writes a real file,
// because HitEditorParameter answers differently once the path has gone. Tests take a fresh Hit(),
// alter the fields they are about and rebuild the item. The last test needs no fixture: it runs
// fixed conditions, files and detail lines through ResultFileLines and Utf16LeLines and compares
// bytes.
std::vector<std::u16string> Fields(std::u16string_view item) {
    std::vector<std::u16string> fields;
    for (;;) {
        const std::size_t at = item.find(kGotoFieldSeparator);
        // With no separator left, at is npos and substr takes the whole rest, so the last field is
        // stored before the return; an empty item gives one empty field.
        fields.emplace_back(item.substr(0, at));
        if (at == std::u16string_view::npos) return fields;
        item.remove_prefix(at + kGotoFieldSeparator.size());
    }
}

class GotoParams : public ::testing::Test {
protected:
    GotoParams() {
        test::TempFolder::Write(tmp_ / "b.txt", "x");
        file_ = platform::NativeToWide(tmp_ / "b.txt");
    }
    TGotoHit Hit() const {
        TGotoHit hit;
        hit.FullPath = file_;
        hit.FindText = u"abc";
        hit.Options.MatchCase = true;
        hit.Options.Regexp = true;
        hit.Line = u"12";
        hit.Column = u"5";
        hit.ReadEncodingIndex = 8;  // "自動判別"
        return hit;
    }
    test::TempFolder tmp_;
    std::u16string file_;
};

TEST_F(GotoParams, AHitGivesItsSevenFieldsAfterTheJumpPrefix) {
    const std::u16string item = BuildGotoParams(Hit());
    // Asserted, not expected: on an item shorter than three characters the substr(3) below would
    // throw.
    ASSERT_EQ(item.substr(0, 3), u"/G=");
    EXPECT_EQ(Fields(item.substr(3)),
              (std::vector<std::u16string>{file_, u"abc", u"0", u"101", u"12", u"9", u"5"}));
}

TEST_F(GotoParams, TheOptionNumberAndTheReadEncodingFollowTheWindowsChoices) {
    struct Case {
        TGrepSearchOptions options;
        int number;
    } cases[] = {{{false, false, false}, 0},
                 {{true, false, false}, 100},
                 {{false, true, false}, 10},
                 {{false, false, true}, 1},
                 {{true, true, true}, 111}};
    // The options add up as decimal digits, so the 101 of Hit() is 100 + 1 for MatchCase and
    // Regexp together.
    for (const Case& c : cases) EXPECT_EQ(GotoOptionNumber(c.options), c.number);
    // Indexed by the window's choice. The codes do not rise with the index: 6 gives 10, 7 gives 11
    // and 8 gives 9.
    const std::u16string codes[] = {u"2", u"4", u"5", u"6", u"7", u"8", u"10", u"11", u"9"};
    for (int index = 0; index < 9; ++index) {
        TGotoHit hit = Hit();
        hit.ReadEncodingIndex = index;
        // The "/G=" prefix is left on here; it only lengthens field 0, so field 5 is still the
        // encoding.
        EXPECT_EQ(Fields(BuildGotoParams(hit))[5], codes[index]) << index;
    }
}

TEST_F(GotoParams, ADoubleQuoteTravelsAsTheQuoteMarker) {
    TGotoHit hit = Hit();
    hit.FindText = u"say \"hi\"";
    test::TempFolder::Write(tmp_ / "q\"uote.txt", "x");
    hit.FullPath = platform::NativeToWide(tmp_ / "q\"uote.txt");
    const std::u16string item = BuildGotoParams(hit);
    EXPECT_EQ(item.find(u'"'), std::u16string::npos) << platform::WideToNative(item);
    EXPECT_EQ(Fields(item.substr(3))[1], u"say -<\\>-hi-<\\>-");
    // The temporary folder's path differs from run to run, so only the file name part is looked
    // for.
    EXPECT_NE(Fields(item.substr(3))[0].find(u"q-<\\>-uote.txt"), std::u16string::npos);
}

TEST_F(GotoParams, WhatOpeningARowHandsOver) {
    TGotoHit error = Hit();
    error.Line = u"-1";
    error.Column = u"0";
    EXPECT_EQ(HitEditorParameter(error), file_) << "an error row gives the path alone";
    TGotoHit noNumber = Hit();
    noNumber.Line = u"x";
    // No value at all, which callers must tell apart from the empty item of a vanished file below.
    EXPECT_EQ(HitEditorParameter(noNumber), std::nullopt);
    noNumber.Line = u"";
    EXPECT_EQ(HitEditorParameter(noNumber), std::nullopt);
    TGotoHit gone = Hit();
    gone.FullPath = file_ + u".gone";
    EXPECT_EQ(HitEditorParameter(gone), u"") << "a file that has gone gives an empty item";
    EXPECT_EQ(HitEditorParameter(Hit()), BuildGotoParams(Hit()));
}

TEST(GrepOutputFile, EachOutputTypeWritesItsGoldenFile) {
    TGrepConditions conditions;
    conditions.Folder = u"/src/proj";
    conditions.Find = u"関数(";
    conditions.Mask = u"*.cpp;*.h";
    conditions.SubFolders = true;
    TGrepConditions all = conditions;
    all.Options = {true, true, true};
    const std::vector<std::u16string> files = {u"/src/proj/a.cpp", u"/src/proj/sub/b.h"};
    const std::vector<std::u16string> details = {
        DetailLine(u"/src/proj/a.cpp", u"12", u"int 関数(void);"),
        DetailLine(u"/src/proj/sub/b.h", u"3", u"関数(1);")};
    struct Case {
        int type;
        // A reference to one of the two locals above, which outlive the table.
        const TGrepConditions& conditions;
        const char* golden;
    } cases[] = {
        {otFileNames, all, "output-filenames.txt"},
        {otConditionsFileNames, all, "output-conditions-filenames.txt"},
        {otDetails, all, "output-details.txt"},
        {otConditionsDetails, conditions, "output-conditions-details.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const std::string golden =
            test::TempFolder::Read(std::string(TEV_FIXTURES_DIR) + "/grep/" + c.golden);
        // Even a result without lines carries the two mark bytes FF FE, so an empty golden text
        // points to the fixture, not to the output.
        ASSERT_FALSE(golden.empty());
        // Files and details are both passed for every type; the type alone decides which of them
        // are written.
        EXPECT_EQ(Utf16LeLines(ResultFileLines(c.type, c.conditions, files, details)), golden);
    }
    // After a replace run the hit list is empty, and so is the file's text.
    EXPECT_EQ(Utf16LeLines(ResultFileLines(otFileNames, all, {}, details)), "\xFF\xFE");
}

}  // namespace
}  // namespace tev::grep
