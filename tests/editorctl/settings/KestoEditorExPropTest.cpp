// The settings holder of the editor controls and the program-wide last search: copying the
// added settings between holders and editors, storing them, and the search's announcements.

#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "editorctl/KestoEditorFixture.h"
#include "editorctl/search/FindStoreComponent.h"
#include "editorctl/settings/KestoEditorExProp.h"
#include "platform/core/NativeText.h"

namespace tev::editorctl::testing {
namespace {

using SettingsHolder = KestoEditorTest;

// The settings travel editor to holder by Assign, then holder to a second editor by AssignTo, so
// each direction is checked on a target that did not hold the values before.
TEST_F(SettingsHolder, TheAddedSettingsGoFromAnEditorToAHolderAndBack) {
    editor->ExMarks().TabMark().SetColor(0x112233);
    editor->SetFindString("needle");
    editor->SetExSearchOptions(ExOption(keMatchCase));
    editor->SetMaxReadSize(7);
    editor->SetVerticalLineColor(0x445566);
    editor->Caret().SetTabSpaceCount(4);

    auto holder = engine::CreateComponent<TKestoEditorExProp>();
    holder->Assign(*editor);
    EXPECT_EQ(holder->ExMarks().TabMark().Color(), 0x112233u);
    EXPECT_EQ(holder->FindString(), "needle");
    EXPECT_EQ(holder->ExSearchOptions(), ExOption(keMatchCase));
    EXPECT_EQ(holder->MaxReadSize(), 7);
    EXPECT_EQ(holder->VerticalLineColor(), 0x445566u);
    EXPECT_EQ(holder->Caret().TabSpaceCount(), 4);

    auto other = engine::TEditor::Create<TKestoEditors2>();
    // The options are changed on the holder between the two copies, so what the second editor ends
    // up with can only have come from the holder and not from the first editor's keMatchCase.
    holder->SetExSearchOptions(ExOption(keRegexp) | ExOption(keWholeWord));
    holder->AssignTo(*other);
    EXPECT_EQ(other->FindString(), "needle");
    EXPECT_EQ(other->ExMarks().TabMark().Color(), 0x112233u);
    EXPECT_EQ(other->Caret().TabSpaceCount(), 4);
    // The editor's search layer keeps what it can search.
    const TKestoExSearchOptions kept =
        other->OnigurumaBound() ? ExOption(keRegexp) | ExOption(keWholeWord) | ExOption(keEscSeq)
                                : ExOption(keRegexp);
    // The editor's value differs from the holder's in either case: with Oniguruma bound keEscSeq
    // is added to the two options, without it keWholeWord is dropped and keRegexp alone remains.
    // Comparing with the holder's own options would therefore fail.
    EXPECT_EQ(other->ExSearchOptions(), kept);
}

// An editor window's editor takes the marks of the settings, and keeps its own search.
TEST_F(SettingsHolder, TheSettingsReachAnEditorThatKeepsItsSearch) {
    editor->SetFindString("needle");
    editor->SetExSearchOptions(ExOption(keMatchCase));
    editor->ExMarks().FindMark().SetVisible(true);
    // Read back from the editor instead of written out as keMatchCase, because an editor may
    // adjust the options it is given. The check below is only that the copy leaves them as they
    // were.
    const TKestoExSearchOptions options = editor->ExSearchOptions();

    auto settings = engine::CreateComponent<TKestoEditorExProp>();
    settings->ExMarks().CurrentLine().SetVisible(true);
    settings->ExMarks().CurrentLine().SetColor(0x00FF00);
    settings->ExMarks().TabMark().SetVisible(true);
    // Only the colour of the find mark is set here. The editor takes that colour but keeps its own
    // visibility, which was switched on above.
    settings->ExMarks().FindMark().SetColor(0x0000AA);
    settings->SetMaxReadSize(9);
    settings->SetVerticalLineColor(0x445566);
    settings->Caret().SetTabSpaceCount(4);
    // Unlike AssignTo, AssignSettingsTo leaves out the find string, the search options and the
    // visibility of the find mark. An edit that merges the two calls would wipe the running search
    // of an open editor.
    settings->AssignSettingsTo(*editor);

    EXPECT_TRUE(editor->ExMarks().CurrentLine().Visible());
    EXPECT_EQ(editor->ExMarks().CurrentLine().Color(), 0x00FF00u);
    EXPECT_TRUE(editor->ExMarks().TabMark().Visible());
    EXPECT_EQ(editor->ExMarks().FindMark().Color(), 0x0000AAu);
    EXPECT_EQ(editor->MaxReadSize(), 9);
    EXPECT_EQ(editor->VerticalLineColor(), 0x445566u);
    EXPECT_EQ(editor->Caret().TabSpaceCount(), 4);
    EXPECT_EQ(editor->FindString(), "needle");
    EXPECT_EQ(editor->ExSearchOptions(), options);
    EXPECT_TRUE(editor->ExMarks().FindMark().Visible()) << "its hits stay marked";
}

TEST_F(SettingsHolder, AHolderCopiesAnotherAndAnnouncesSearchChanges) {
    auto a = engine::CreateComponent<TKestoEditorExProp>();
    auto b = engine::CreateComponent<TKestoEditorExProp>();
    int findChanges = 0, optionChanges = 0;
    // Both handlers sit on the target of the copy, so the setters called on the source below do
    // not add to the counts.
    b->OnFindStringChange = [&](platform::TPersistent*) { ++findChanges; };
    b->OnExSearchOptionsChange = [&](platform::TPersistent*) { ++optionChanges; };
    a->SetFindString("x");
    a->SetExSearchOptions(ExOption(keFuzzy));
    // clNone is not kept as a colour for the vertical line: the holder reads back 0xC0C0C0
    // instead.
    a->SetVerticalLineColor(platform::clNone);
    EXPECT_EQ(a->VerticalLineColor(), 0xC0C0C0u);
    b->Assign(*a);
    // The second copy brings values the target already holds, so it announces nothing and both
    // counters stay at 1.
    b->Assign(*a);
    EXPECT_EQ(b->FindString(), "x");
    EXPECT_EQ(findChanges, 1);
    EXPECT_EQ(optionChanges, 1);
}

TEST_F(SettingsHolder, TheAddedSettingsAreStoredAndReadBack) {
    test::TempFolder dir;
    const std::u16string ini = platform::NativeToWide(dir / "settings.ini");
    auto stored = engine::CreateComponent<TKestoEditorExProp>();
    stored->SetFindString(Sjis(u"検索"));
    stored->SetExSearchOptions(ExOption(keMatchCase) | ExOption(keSelectAreaSearch));
    stored->SetMaxReadSize(9);
    stored->ExMarks().FindMark().SetColor(0x0000AA);
    // An assertion, since the read below says nothing about the settings if no file was written.
    ASSERT_TRUE(stored->WriteIni(ini, "MAIN", "USERProp"));
    // A fresh holder, so the values checked below can only come from the file. It must be read
    // with the same section and name as were written.
    auto read = engine::CreateComponent<TKestoEditorExProp>();
    ASSERT_EQ(read->ReadIni(ini, "MAIN", "USERProp"), engine::TStreamLoad::Loaded);
    EXPECT_EQ(read->FindString(), Sjis(u"検索"));
    EXPECT_EQ(read->ExSearchOptions(), stored->ExSearchOptions());
    EXPECT_EQ(read->MaxReadSize(), 9);
    EXPECT_EQ(read->ExMarks().FindMark().Color(), 0x0000AAu);
}

// The counter goes 1 for the first "a", stays 1 for the repeated text and for the two option
// setters, and reaches 2 when SetSearch is called.
TEST(FindStoreComponent, ANewSearchTextIsAnnouncedOnceAndASetSearchAlways) {
    auto store = engine::CreateComponent<TFindStoreComponent>();
    int announced = 0;
    store->OnFindStringChange = [&](platform::TPersistent*) { ++announced; };
    store->SetFindString("a");
    store->SetFindString("a");
    EXPECT_EQ(announced, 1);
    store->SetSearchOptions(3);
    store->SetExSearchOptions(ExOption(keRegexp));
    EXPECT_EQ(announced, 1);
    // These are exactly the three values already stored, yet the call is announced. SetFindString
    // compares with the old text first; SetSearch does not depend on a difference.
    store->SetSearch("a", 3, ExOption(keRegexp));
    EXPECT_EQ(announced, 2);
    // The options are replaced and not merged: the 0 clears the keRegexp set before.
    store->SetSearch("b", 1, 0);
    EXPECT_EQ(store->FindString(), "b");
    EXPECT_EQ(store->SearchOptions(), 1);
    EXPECT_EQ(store->ExSearchOptions(), 0);
}

}  // namespace
}  // namespace tev::editorctl::testing
