/*
 * Checks which converters are picked for a document, in what order they would run, and what is
 * reported when some are absent. The lookup of installed programs is passed in as a function, so
 * the tests answer it themselves and nothing depends on the machine or gets started. One test goes
 * through kinds of documents and sets of programs, one looks at the command lines, and one at the
 * message for the user.
 */
#include "editorctl/import/ConverterChoice.h"

#include <gtest/gtest.h>

#include <set>

namespace tev::editorctl {
namespace {

// The names of the chosen converter and its fallbacks, in the order they run.
std::vector<std::u16string> RunOrder(const TConverterChoice& choice) {
    std::vector<std::u16string> names;
    // A choice without a converter gives an empty list, which lets a table row expect {}.
    if (!choice.Found()) return names;
    names.push_back(choice.Command.Name);
    for (const TConverterCommand& next : choice.Command.Fallbacks) names.push_back(next.Name);
    return names;
}

TEST(ConverterChoice, TheUsersConverterComesFirstThenDebiansInOrderForTheKindsTheyRead) {
    const std::u16string own = u"/opt/conv/xdoc2txt";
    const std::set<std::string> all{"pandoc", "soffice", "unrtf"};
    // Here missing lists only converters that could have read this kind. For c.xls, pandoc and
    // unrtf are installed but don't count, so nothing runs and just xdoc2txt and soffice are
    // named. The row /d.rtf/noext makes sure that a dot in a folder's name isn't taken for an
    // extension.
    struct Case {
        const char16_t* file;
        bool withOwn;
        std::set<std::string> installed;
        std::vector<std::u16string> runs;
        std::vector<std::u16string> missing;
    } cases[] = {
        {u"/d/a.rtf", false, all, {u"pandoc", u"soffice", u"unrtf"}, {u"xdoc2txt"}},
        {u"/d/a.RTF", true, all, {u"xdoc2txt", u"pandoc", u"soffice", u"unrtf"}, {}},
        {u"/d/a.rtf",
         false,
         {"unrtf"},
         {u"unrtf"},
         {u"xdoc2txt", u"pandoc", u"soffice (LibreOffice)"}},
        {u"/d/b.docx", false, all, {u"pandoc", u"soffice"}, {u"xdoc2txt"}},
        {u"/d/c.xls", false, {"pandoc", "unrtf"}, {}, {u"xdoc2txt", u"soffice (LibreOffice)"}},
        {u"/d/c.ods", false, all, {u"soffice"}, {u"xdoc2txt"}},
        {u"/d/e.pdf", false, all, {}, {u"xdoc2txt"}},
        {u"/d/e.pdf", true, {}, {u"xdoc2txt"}, {}},
        {u"/d.rtf/noext", false, all, {}, {u"xdoc2txt"}},
    };
    for (const Case& c : cases) {
        // Narrows each UTF-16 unit to a char, which is enough for the ASCII paths in the table.
        SCOPED_TRACE(std::string(c.file, c.file + std::char_traits<char16_t>::length(c.file)));
        const TConverterChoice choice =
            ChooseDocumentConverter(c.file, c.withOwn ? own : u"", [&](const std::string& name) {
                // An empty path is the answer for a program that isn't installed.
                return c.installed.count(name) ? "/usr/bin/" + name : std::string();
            });
        EXPECT_EQ(RunOrder(choice), c.runs);
        // Compared on success as well: with all three programs present, the absent xdoc2txt is
        // still listed.
        EXPECT_EQ(choice.Missing, c.missing);
    }
}

TEST(ConverterChoice, EachConverterGetsItsProgramAndHowItGivesTheText) {
    const auto find = [](const std::string& name) { return "/usr/bin/" + name; };
    const TConverterChoice rtf = ChooseDocumentConverter(u"/d/a.rtf", u"", find);
    // Stops the test here, because the code below indexes both fallbacks.
    ASSERT_EQ(rtf.Command.Fallbacks.size(), 2u);
    EXPECT_EQ(rtf.Command.Program, u"/usr/bin/pandoc");
    EXPECT_EQ(rtf.Command.Arguments, u"-f rtf -t plain --wrap=none %1");
    const TConverterCommand& office = rtf.Command.Fallbacks[0];
    EXPECT_EQ(office.Program, u"/usr/bin/soffice");
    // Only the start of the filter is compared, so what follows "txt:" may change without breaking
    // this.
    EXPECT_NE(office.Arguments.find(u"--headless --convert-to \"txt:"), std::u16string::npos);
    EXPECT_NE(office.Arguments.find(u"UserInstallation=file://%o/"), std::u16string::npos)
        << "a profile of its own, apart from an office the user has open";
    EXPECT_EQ(office.OutputExtension, u".txt");
    const TConverterCommand& unrtf = rtf.Command.Fallbacks[1];
    EXPECT_EQ(unrtf.Arguments, u"--text %1");
    // Without this mark the import would have no line up to which to drop unrtf's heading.
    EXPECT_FALSE(unrtf.BannerEnd.empty());

    const TConverterChoice sheet = ChooseDocumentConverter(u"/d/a.xlsx", u"", find);
    EXPECT_EQ(sheet.Command.OutputExtension, u".csv");
    EXPECT_NE(sheet.Command.Arguments.find(u"--convert-to \"csv:"), std::u16string::npos);
}

TEST(ConverterChoice, TheMissingConvertersAreNamedAndWhatHelpsIsSaid) {
    // A single name gets one sentence; the advice to install one of them is added on a second line
    // when several are listed.
    EXPECT_EQ(MissingConvertersMessage({u"xdoc2txt"}), u"xdoc2txtが存在しません。");
    EXPECT_EQ(MissingConvertersMessage({u"xdoc2txt", u"pandoc", u"unrtf"}),
              u"xdoc2txt、pandoc、unrtfが存在しません。\r\n"
              u"この文書を読み込むには、いずれかをインストールしてください。");
}

}  // namespace
}  // namespace tev::editorctl
