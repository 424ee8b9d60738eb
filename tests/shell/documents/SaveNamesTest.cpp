/*
 * Pins down how a save chooses its route and what name, filter and backup target it works with.
 * The route tests feed scripted yes or no answers to a prompter, then compare the route and the
 * number of questions asked. The first-line tests put Shift_JIS text into a real editor and read a
 * file name back from it. The rest compare plain values. In several tests the steps share one
 * editor or one input record, so an expectation depends on what was set before it.
 */
#include "shell/documents/SaveNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "colouring/EditorFountain.h"
#include "editorctl/document/KestoEditors2.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "shell/documents/FlowFakes.h"

namespace tev::shell {
namespace {

namespace fnd = tev::foundation;

TEST(SaveRoute, TheSaveCommandGoesOverTheDocumentOrThroughSaveAsAfterAYes) {
    struct Case {
        fnd::TCharCode code;
        bool readOnly;
        const char16_t* document;
        std::deque<bool> answers;
        TSaveRoute route;
        // Counted as well as the route, since a refusal must end the asking: unknown code plus
        // read-only takes two yeses, and a no to the second still cancels.
        std::size_t questions;
    } cases[] = {
        {fnd::ccSJIS, false, u"/d/a.txt", {}, TSaveRoute::OverDocument, 0},
        {fnd::ccSJIS, false, u"", {}, TSaveRoute::SaveAs, 0},
        {fnd::ccUnknown, false, u"/d/a.txt", {false}, TSaveRoute::Cancel, 1},
        {fnd::ccUnknown, false, u"/d/a.txt", {true}, TSaveRoute::SaveAs, 1},
        {fnd::ccSJIS, true, u"/d/a.txt", {false}, TSaveRoute::Cancel, 1},
        {fnd::ccSJIS, true, u"/d/a.txt", {true}, TSaveRoute::SaveAs, 1},
        {fnd::ccUnknown, true, u"/d/a.txt", {true, false}, TSaveRoute::Cancel, 2},
        {fnd::ccUnknown, true, u"/d/a.txt", {true, true}, TSaveRoute::SaveAs, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        test::TScriptedPrompter prompter;
        prompter.answers = c.answers;
        EXPECT_EQ(DecideSaveRoute(c.code, c.readOnly, c.document, u"/d/a.txt", prompter), c.route)
            << "case " << n;
        EXPECT_EQ(prompter.questions.size(), c.questions) << "case " << n;
        ++n;
    }
}

TEST(SaveRoute, TheQuestionsSayWhatIsWrong) {
    test::TScriptedPrompter prompter;
    DecideSaveRoute(fnd::ccUnknown, true, u"/d/a.txt", u"/d/a.txt", prompter);
    // The first call had no answers scripted and stopped after one question; with one yes the
    // second call goes on to its second question. That makes 1 + 2 = 3, and index 2 is the
    // read-only question.
    prompter.answers = {true};
    DecideSaveRoute(fnd::ccUnknown, true, u"/d/a.txt", u"/d/a.txt", prompter);
    ASSERT_EQ(prompter.questions.size(), 3u);
    EXPECT_EQ(prompter.questions[0], fnd::UndeterminedCodeSaveMessage());
    EXPECT_EQ(prompter.questions[2],
              u"/d/a.txt\r\n上書き禁止モードでファイルを開いています。\r\n"
              u"名前を付けて保存しますか？");
}

class FirstLineNameTest : public ::testing::Test {
protected:
    FirstLineNameTest() {
        colouring::RegisterEditorFountain();
        editor = engine::TEditor::Create<editorctl::TKestoEditors2>();
    }
    // Replaces the editor's whole text, which stays there for later DefaultSaveName calls. The
    // second line is there to show that it does not leak into the name.
    std::u16string NameOf(std::u16string_view firstLine) {
        editor->AssignText(fnd::WideToSJIS(firstLine) + "\r\nsecond");
        return fnd::SJISToWide(FirstLineAsFileName(*editor));
    }
    std::unique_ptr<editorctl::TKestoEditors2> editor;
};

TEST_F(FirstLineNameTest, TheFirstLineLosesWhatNoFileNameMayHoldAndItsOuterBlanks) {
    EXPECT_EQ(NameOf(u"  report: a/b*c?  "), u"report abc");
    EXPECT_EQ(NameOf(u"　表ソポ.txt　"), u"表ソポ.txt")
        << "trail bytes 5C and 7C are no separators";
    EXPECT_EQ(NameOf(u".."), u"");
    EXPECT_EQ(NameOf(u""), u"");
}

TEST_F(FirstLineNameTest, ALongFirstLineIsCutTo128BytesOfWholeCharacters) {
    // The single-byte "a" makes the offsets odd: 1 + 63 * 2 = 127 bytes fit, a 64th kanji would
    // end at 129. Without it 64 kanji would fill 128 exactly and no split would be tested.
    const std::u16string name = NameOf(u"a" + std::u16string(100, u'日'));
    EXPECT_EQ(name, u"a" + std::u16string(63, u'日')) << "127 bytes: the 64th kanji would split";
    EXPECT_EQ(DefaultSaveName(*editor, 1, u"無題.txt"), name);
    EXPECT_EQ(DefaultSaveName(*editor, 0, u"無題.txt"), u"無題.txt");
    NameOf(u"???");
    EXPECT_EQ(DefaultSaveName(*editor, 1, u"無題.txt"), u"無題.txt") << "nothing usable is left";
}

TEST(ProposedName, SaveAsProposesTheDocumentsNameOrItsFileOrTheDefaultWithTheExtension) {
    // One record is filled step by step, so each source is seen to win over those set earlier: the
    // default name, then fileName, then given. An extension already there, as in grep.lst, is
    // kept.
    TProposedNameInputs in;
    in.untitledName = u"無題";
    in.defaultName = u"memo";
    in.extension = u"txt";
    in.addExtension = true;
    EXPECT_EQ(ProposedSaveName(in), u"memo.txt");
    in.fileName = u"無題";
    EXPECT_EQ(ProposedSaveName(in), u"memo.txt") << "the untitled name is no file";
    in.fileName = u"/tmp/result/grep.lst";
    EXPECT_EQ(ProposedSaveName(in), u"grep.lst") << "a temporary document's file";
    in.given = u"/d/notes";
    EXPECT_EQ(ProposedSaveName(in), u"notes.txt");
    in.addExtension = false;
    EXPECT_EQ(ProposedSaveName(in), u"notes");
}

// A flat list alternating description and mask, so three pairs are six strings; filter indexes
// count pairs from 1.
platform::TWideStringList DefaultPairs() {
    platform::TWideStringList pairs;
    for (const char16_t* s : {u"テキストファイル(*.txt)", u"*.TXT", u"HTMLファイル(*.htm*)",
                              u"*.htm;*.html;*.shtml", u"すべてのファイル(*.*)", u"*.*"})
        pairs.Add(s);
    return pairs;
}

TEST(SaveFilter, TheFilterOfAnExtensionIsTheFirstPairHoldingItsMaskOrAnAddedOne) {
    const platform::TWideStringList pairs = DefaultPairs();
    TSaveFilter f = SaveFilterFor(u"TXT", pairs);
    EXPECT_EQ(f.index, 1);
    EXPECT_EQ(f.filter,
              u"テキストファイル(*.txt)|*.TXT|HTMLファイル(*.htm*)|*.htm;*.html;*.shtml|"
              u"すべてのファイル(*.*)|*.*");
    EXPECT_EQ(SaveFilterFor(u".html", pairs).index, 2);

    // The "*.*" pair does not count as holding .sql, so a fourth pair is appended. Its mask is not
    // in the list, which is why SaveFilterMask also needs extraExtension.
    f = SaveFilterFor(u".sql", pairs);
    EXPECT_EQ(f.index, 4);
    EXPECT_TRUE(f.filter.ends_with(u"|*.*|その他(*.sql)|*.sql"));
    EXPECT_EQ(SaveFilterMask(4, pairs, f.extraExtension), u"sql");
    EXPECT_EQ(SaveFilterMask(1, pairs, f.extraExtension), u"txt");
    EXPECT_EQ(SaveFilterMask(2, pairs, f.extraExtension), u"htm");
    EXPECT_EQ(SaveFilterMask(3, pairs, f.extraExtension), u"*");
    EXPECT_EQ(SaveFilterMask(9, pairs, f.extraExtension), u"");
}

TEST(SaveFilter, ANameWithoutExtensionTakesTheFiltersOrWithAnyFileTheDefaultOne) {
    struct Case {
        const char16_t* name;
        bool box;
        const char16_t* mask;
        const char16_t* result;
    } cases[] = {
        {u"/d/a", false, u"sql", u"/d/a.sql"}, {u"/d/a", true, u"*", u"/d/a.txt"},
        {u"/d/a", false, u"*", u"/d/a"},       {u"/d/a.csv", true, u"sql", u"/d/a.csv"},
        {u"/d.x/a", true, u"", u"/d.x/a.txt"},
    };
    // The dot in the folder "/d.x" is no extension, so "a" there still gets .txt.
    for (const Case& c : cases)
        EXPECT_EQ(AddDefaultExtension(c.name, c.box, c.mask, u"txt"), c.result);
}

TEST(ManualBackup, TheDateGoesIntoTheNameOrNamesAFolderBesideTheFile) {
    // Single-digit month and day show the zero padding: 2024, 3, 5 becomes 20240305.
    const platform::TLocalDateTime today{2024, 3, 5, 23, 59, 0, 0};
    TManualBackupTarget t = ManualBackupTarget(u"/d/a.txt", 0, today);
    EXPECT_EQ(t.folder, u"/d/");
    EXPECT_EQ(t.name, u"a_20240305.txt");
    t = ManualBackupTarget(u"/d/a.txt", 1, today);
    EXPECT_EQ(t.folder, u"/d/20240305");
    EXPECT_EQ(t.name, u"a.txt");
}

}  // namespace
}  // namespace tev::shell
