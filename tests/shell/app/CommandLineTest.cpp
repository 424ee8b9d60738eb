/*
 * Checks how the start-up arguments become work for the editor, at three stages. PlanCommandLine
 * sorts raw arguments into a mode, items to open and refused names; ParseFileParameter turns one
 * item into a file name with its jump, search and encoding fields; BuildHandOverText and
 * SplitHandOverText carry items from a second start as one string. The stages share one rule: the
 * separator that joins handed-over items may not occur inside a name. Relative names are resolved
 * against a folder the caller passes in, and each test stands alone.
 */
#include "shell/app/CommandLine.h"

#include <gtest/gtest.h>

#include "platform/core/NativeText.h"

// The tables name only the fields that differ from the defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace tev::shell;

namespace {

// A std::u16string cannot be streamed into a gtest message, a native narrow string can. Through
// the implicit conversion it also takes the char16_t pointers of the digit table.
std::string N(const std::u16string& s) {
    return tev::platform::WideToNative(s);
}

const std::u16string kHere = u"/work/here";

}  // namespace

// A switch counts by position, number of arguments and exact case. /M counts only in first place,
// and what follows is then planned as if it stood alone. /SILENT must be the only argument left.
// /T may have one argument after it, which does not become an item; with two, all three are items,
// /T included. Whatever is not taken as a switch is kept as a name, so /silent is a file to open.
TEST(CommandLineTest, SwitchesStandOnlyWhereTheyMeanSomething) {
    using P = TCommandLinePlan;
    struct Case {
        std::vector<std::u16string> args;
        P::TMode mode;
        bool extra;
        std::vector<std::u16string> items;
    } cases[] = {
        {{}, P::NewWindow, false, {}},
        {{u"/SILENT"}, P::Silent, false, {}},
        {{u"/T"}, P::Resident, false, {}},
        {{u"/T", u"/a.txt"}, P::Resident, false, {}},
        {{u"/T", u"/a", u"/b"}, P::OpenItems, false, {u"/T", u"/a", u"/b"}},
        {{u"/M"}, P::NewWindow, true, {}},
        {{u"/M", u"/a.txt"}, P::OpenItems, true, {u"/a.txt"}},
        {{u"/M", u"/SILENT"}, P::Silent, true, {}},
        {{u"/a.txt", u"/M"}, P::OpenItems, false, {u"/a.txt", u"/M"}},
        {{u"/SILENT", u"/a.txt"}, P::OpenItems, false, {u"/SILENT", u"/a.txt"}},
        {{u"/silent"}, P::OpenItems, false, {u"/silent"}},
        {{u"/t"}, P::OpenItems, false, {u"/t"}},
        // A name with blanks is one argument, taken as it stands.
        {{u"My Documents/a b.txt"}, P::OpenItems, false, {u"My Documents/a b.txt"}},
        {{u"  ", u"/a"}, P::OpenItems, false, {u"/a"}},
    };
    for (const Case& c : cases) {
        const P plan = PlanCommandLine(c.args);
        EXPECT_EQ(plan.mode, c.mode) << c.args.size();
        EXPECT_EQ(plan.extraInstance, c.extra);
        EXPECT_EQ(plan.items, c.items);
        // An argument of blanks alone is dropped without a trace: it appears neither in the items
        // nor here.
        EXPECT_TRUE(plan.refused.empty());
    }
}

// A name holding the separator would come apart in a hand-over: "/odd*?\?*name.txt" would be split
// into "/odd" and "name.txt". It is therefore put aside by itself, while the names around it keep
// their order.
TEST(CommandLineTest, ANameHoldingTheSeparatorIsRefusedAndTheOthersGo) {
    const TCommandLinePlan plan = PlanCommandLine({u"/a.txt", u"/odd*?\\?*name.txt", u"/b.txt"});
    EXPECT_EQ(plan.items, (std::vector<std::u16string>{u"/a.txt", u"/b.txt"}));
    EXPECT_EQ(plan.refused, std::vector<std::u16string>{u"/odd*?\\?*name.txt"});
    // The message is made from the name alone; "/x" does not hold the separator, and the text is
    // the same.
    EXPECT_EQ(SeparatorInNameMessage(u"/x"), u"「/x」は、名前に「*?\\?*」を含むため、開けません。");
}

TEST(CommandLineTest, ItemsGiveTheirFields) {
    // Field separator of /G=. The fields are, in order: name, find text, one that no expected
    // value here reflects, option digits, line, encoding, column. The similar marker -<\>- stands
    // for a double quote inside a field.
    const std::u16string G = u"->\\<-";
    struct Case {
        const char* what;
        std::u16string item;
        // Fields a case leaves out keep their defaults and are compared too, so a value that lands
        // in the wrong field fails the case.
        TParameterFields want;
    } cases[] = {
        {"a plain name", u"/docs/a.txt", {.fileName = u"/docs/a.txt"}},
        {"a relative name, made absolute", u"sub/../a.txt", {.fileName = u"/work/here/a.txt"}},
        {"a quoted name with blanks", u"\" /docs/a b.txt \"", {.fileName = u"/docs/a b.txt"}},
        {"a final slash", u"/docs/dir/", {.fileName = u"/docs/dir"}},
        {"/H=",
         u"/H=/docs/a.txt",
         {.fileName = u"/docs/a.txt", .prefix = TItemPrefix::Hidden, .hMark = true}},
        {"lower-case /h= with a relative name",
         u"/h=a.txt",
         {.fileName = u"/work/here/a.txt", .prefix = TItemPrefix::Hidden, .hMark = true}},
        {"/S= in quotes",
         u"\"/S=/tmp/result 1.tmp\"",
         {.fileName = u"/tmp/result 1.tmp", .prefix = TItemPrefix::Result, .hMark = true}},
        {"/G= with all seven fields",
         u"/G=/docs/a.txt" + G + u"abc" + G + u"x" + G + u"101" + G + u"12" + G + G + u"5",
         {.fileName = u"/docs/a.txt",
          .prefix = TItemPrefix::Jump,
          .jump = true,
          .findText = u"abc",
          .searchOptions = 0b0011,
          .line = u"12",
          .column = 5}},
        {"/G= with an encoding and a quote marker in the find text",
         u"/g=/docs/a.txt" + G + u"say -<\\>-hi-<\\>-" + G + G + u"15" + G + u"3" + G + u"10" + G +
             u"x",
         {.fileName = u"/docs/a.txt",
          .prefix = TItemPrefix::Jump,
          .jump = true,
          .findText = u"say \"hi\"",
          .searchOptions = 0b1110,
          .line = u"3",
          .column = 0,
          .encoding = 10}},
        {"/G= with a quoted name",
         u"/G=-<\\>-/docs/a b.txt-<\\>-" + G + u"f" + G + G + u"abc" + G + u"7",
         {.fileName = u"/docs/a b.txt",
          .prefix = TItemPrefix::Jump,
          .jump = true,
          .findText = u"f",
          .line = u"7"}},
        {"/G= with \"=\" separators and the line last",
         u"/G=/docs/a.txt=abc=x=5=40",
         {.fileName = u"/docs/a.txt",
          .prefix = TItemPrefix::Jump,
          .jump = true,
          .findText = u"abc",
          .searchOptions = 0b0110,
          .line = u"40"}},
        {"/G= with the name alone",
         u"/G=/docs/a.txt",
         {.fileName = u"/docs/a.txt", .prefix = TItemPrefix::Jump, .jump = true}},
        {"/I= with column and line",
         u"/I=/docs/a.txt=7,30",
         {.fileName = u"/docs/a.txt",
          .prefix = TItemPrefix::Line,
          .jump = true,
          .line = u"30",
          .column = 7}},
        {"/I= whose line is no number",
         u"/I=\"/docs/a.txt\"=x",
         {.fileName = u"/docs/a.txt", .prefix = TItemPrefix::Line, .jump = true, .line = u"0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TParameterFields got = ParseFileParameter(c.item, kHere);
        EXPECT_EQ(N(got.fileName), N(c.want.fileName));
        EXPECT_EQ(got.prefix, c.want.prefix);
        // Set for /H= and /S= only, just as jump is set for /G= and /I= only; a plain name sets
        // neither.
        EXPECT_EQ(got.hMark, c.want.hMark);
        EXPECT_EQ(got.jump, c.want.jump);
        EXPECT_EQ(N(got.findText), N(c.want.findText));
        EXPECT_EQ(got.searchOptions, c.want.searchOptions);
        EXPECT_EQ(N(got.line), N(c.want.line));
        EXPECT_EQ(got.column, c.want.column);
        EXPECT_EQ(got.encoding, c.want.encoding);
    }
}

// Each decimal digit decodes by itself and the results add up: hundreds 1 gives 1, tens 1 gives 8,
// units 1 and 4 give 2, units 5 and 9 give 6. So "115" is 1 + 8 + 6 = 15. Text that is no number,
// or none, gives 0.
TEST(CommandLineTest, OptionDigitsDecodeToSearchOptions) {
    struct Case {
        const char16_t* digits;
        int options;
    } cases[] = {{u"0", 0}, {u"100", 1},  {u"10", 8},   {u"1", 2},   {u"4", 2}, {u"5", 6},
                 {u"9", 6}, {u"111", 11}, {u"115", 15}, {u"abc", 0}, {u"", 0}};
    for (const Case& c : cases) {
        const std::u16string item =
            u"/G=/a->\\<-->\\<-->\\<-" + std::u16string(c.digits) + u"->\\<-1";
        EXPECT_EQ(ParseFileParameter(item, kHere).searchOptions, c.options) << N(c.digits);
    }
}

TEST(CommandLineTest, ASecondStartHandsOverAbsoluteNamesEachWithTheSeparator) {
    const std::u16string S = u"*?\\?*";
    EXPECT_EQ(BuildHandOverText({}, kHere), u"");
    // Names are resolved against the second start's own folder, so "../c.txt" becomes /work/c.txt.
    // An item with a prefix passes unchanged, even when the name behind it is relative.
    EXPECT_EQ(BuildHandOverText({u"a.txt", u"/abs/b.txt", u"../c.txt", u"/H=rel.txt"}, kHere),
              u"/work/here/a.txt" + S + u"/abs/b.txt" + S + u"/work/c.txt" + S + u"/H=rel.txt" + S);
    // Splitting is looser than building: the empty piece between two separators is skipped, and
    // the last item needs no separator after it.
    EXPECT_EQ(SplitHandOverText(u"/a" + S + S + u"/b" + S + u"/c"),
              (std::vector<std::u16string>{u"/a", u"/b", u"/c"}));
    EXPECT_TRUE(SplitHandOverText(u"").empty());
}
