// Display settings by extension: how an entry is named, what it gives an editor (its own
// parts, or the user's settings where it follows them), and that the entries come back whole
// from the settings database and from a settings file.

#include "prefs/model/ExtPrefs.h"

#include <gtest/gtest.h>

#include <memory>

#include "colouring/EditorFountain.h"
#include "common/FakeSurface.h"
#include "common/TempFolder.h"
#include "editorctl/base/KestoEditorBase.h"
#include "engine/editor/Editor.h"
#include "engine/settings/EditorProp.h"
#include "foundation/CharCode.h"
#include "foundation/IniFile.h"
#include "platform/core/ComponentStream.h"
#include "platform/core/NativeText.h"
#include "platform/core/RegistryStore.h"
#include "prefs/model/Preferences.h"

using namespace tev;
using namespace tev::prefs;
using tev::test::TempFolder;

namespace {

// Applies extension entries to editors and checks whether each value came from the entry, from the
// user's settings or was left as the editor had it. The fixture gives the user and the editor
// different fonts, sizes and wrap widths, so the result shows its source. AssignTo writes font,
// tabs and wrapping to the editor and passes window-edge wrapping, scroll bars and blank trimming
// to a control, which a recording double stands in for. The list tests then send entries through
// the settings database, under this key, and through a settings file, and compare them by their
// streams.
const std::string kKey = std::string(kSettingsKey) + "\\SUBPREFS";

// What an entry set on the control beyond the engine editor.
struct TRecordingControl : IExtPrefsControl {
    bool compare = false;
    // Calls are counted because the flag alone cannot tell a call with false from no call at all.
    int autoWrapCalls = 0;
    bool autoWrap = false;
    int scrollBarUpdates = 0;
    // Stays empty until the setter is called, so a test can tell "set to false" from "left alone".
    std::optional<bool> trim;
    bool IsCompareView() const override { return compare; }
    void SetAutoWrap(bool on) override {
        ++autoWrapCalls;
        autoWrap = on;
    }
    void UpdateScrollBars() override { ++scrollBarUpdates; }
    void SetTrimTrailingBlanks(bool on) override { trim = on; }
};

// Holds the three sources a value can come from: the user's settings, the defaults that point to
// them, and an editor with values of its own.
class ExtPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!engine::HasEditorFountainFactory()) colouring::RegisterEditorFountain();
        user = engine::CreateComponent<engine::TEditorProp>();
        user->Font().SetName("UserFont");
        user->Font().SetSize(11);
        user->Caret().SetTabSpaceCount(8);
        user->Caret().SetSoftTab(true);
        user->SetWordWrap(true);
        // The defaults refer to the user's settings through a raw pointer, so user must outlive
        // them, and a later change to user shows through every copy of the defaults. 90 is the
        // wrap width. Window-edge wrapping and trimming both start off.
        defaults = {user.get(), false, 90, false};
        editor = engine::TEditor::Create();
        editor->Font().SetName("EditorFont");
        editor->Font().SetSize(20);
        // 300 differs from the user's 90 and from the 72 the entries use, so finding it afterwards
        // proves that the width was not touched.
        editor->WrapOption().SetWrapByte(300);
    }
    std::unique_ptr<TExtPrefsObj> Entry() { return engine::CreateComponent<TExtPrefsObj>(); }

    std::unique_ptr<engine::TEditorProp> user;
    TExtPrefsDefaults defaults;
    std::unique_ptr<engine::TEditor> editor;
    TRecordingControl control;
};

// Every stored property of two entries, through their streams (without their names).
void ExpectSameEntry(const TExtPrefsObj& a, const TExtPrefsObj& b) {
    // Loading renames entries, so the streams of the originals could differ by name alone. Copying
    // the values into a fresh, unnamed component first leaves just the stored properties to
    // compare.
    auto stream = [](const TExtPrefsObj& e) {
        auto copy = engine::CreateComponent<TExtPrefsObj>();
        copy->Assign(e);
        return platform::WriteComponentStream(*copy);
    };
    EXPECT_EQ(stream(a), stream(b));
}

const std::string kGothic = foundation::WideToSJIS(u"ＭＳ ゴシック");

// Gives an entry its own font, tabs and wrapping but leaves OrgSave unset. The trim option stored
// here therefore has no effect until a test calls SetOrgSave(true).
std::unique_ptr<TExtPrefsObj> Sample(const std::string& view, const std::string& ext) {
    auto e = engine::CreateComponent<TExtPrefsObj>();
    e->SetViewName(view);
    e->FileExtList().Add(ext);
    e->SetOrgFont(true);
    e->SetFontName(kGothic);
    e->SetFontSize(13);
    e->SetOrgTab(true);
    e->SetTabSpaceCount(2);
    e->SetTabToSpace(true);
    e->SetOrgWrap(true);
    e->SetWrapStyle(ewBytes);
    e->SetWrapBytes(72);
    e->SetDelTabSpace(true);
    return e;
}

}  // namespace

TEST_F(ExtPrefsTest, AFreshEntryFollowsTheUsersFontTabsAndWrapping) {
    auto entry = Entry();
    EXPECT_FALSE(entry->OrgFont());
    EXPECT_FALSE(entry->OrgTab());
    EXPECT_FALSE(entry->OrgWrap());
    // The entry holds a font while OrgFont is off. These values must be passed over in favour of
    // the user's.
    entry->SetFontName("Own");
    entry->SetFontSize(30);
    entry->AssignTo(*editor, defaults, &control);
    EXPECT_EQ(editor->Font().Name(), "UserFont");
    EXPECT_EQ(editor->Font().Size(), 11);
    EXPECT_EQ(editor->Caret().TabSpaceCount(), 8);
    EXPECT_TRUE(editor->Caret().SoftTab());
    EXPECT_FALSE(editor->Caret().TabIndent());
    // The user wraps, not at the window edge: at FShiteiByte.
    EXPECT_TRUE(editor->WordWrap());
    EXPECT_EQ(editor->WrapOption().WrapByte(), 90);
    EXPECT_FALSE(control.autoWrap);
    EXPECT_EQ(control.scrollBarUpdates, 1);
    // An empty optional does not equal false, so this also proves that the setter was called.
    EXPECT_EQ(control.trim, false);
}

TEST_F(ExtPrefsTest, OwnPartsGiveTheEntrysValues) {
    auto entry = Sample("Web", ".html");
    // The defaults have trimming off, so the true expected below can come only from the entry.
    entry->SetOrgSave(true);
    entry->AssignTo(*editor, defaults, &control);
    EXPECT_EQ(editor->Font().Name(), kGothic);
    EXPECT_EQ(editor->Font().Size(), 13);
    EXPECT_EQ(editor->Caret().TabSpaceCount(), 2);
    EXPECT_TRUE(editor->Caret().SoftTab());
    EXPECT_FALSE(editor->Caret().TabIndent());
    EXPECT_TRUE(editor->WordWrap());
    EXPECT_EQ(editor->WrapOption().WrapByte(), 72);
    EXPECT_FALSE(control.autoWrap);
    EXPECT_EQ(control.trim, true);

    // Typing tabs keeps them, and indents with them.
    entry->SetTabToSpace(false);
    // The same editor is assigned a second time, so both tab flags must be written in either
    // direction and not merely switched on.
    entry->AssignTo(*editor, defaults, &control);
    EXPECT_FALSE(editor->Caret().SoftTab());
    EXPECT_TRUE(editor->Caret().TabIndent());
}

TEST_F(ExtPrefsTest, WrappingByTheEntryOrByTheUsersSettings) {
    // The first two flags and the style are input, the last three columns the expected result. An
    // entry with its own wrapping goes by its style whatever the user chose. One that follows
    // ignores its style, and autoWrapSetting counts only when the user wraps at all.
    struct Case {
        const char* what;
        bool own;
        int style;
        bool userWraps, autoWrapSetting;
        bool wordWrap, autoWrap;
        int wrapByte;  // the control's 300 when it is left alone
    } cases[] = {
        {"own: none", true, ewNone, true, true, false, false, 300},
        {"own: at 72 bytes", true, ewBytes, false, false, true, false, 72},
        {"own: at the window edge", true, ewWindow, false, false, true, true, 300},
        {"own: an unknown style wraps not", true, 7, true, true, false, false, 300},
        {"follows: the user wraps at the edge", false, ewNone, true, true, true, true, 300},
        {"follows: the user wraps at a width", false, ewWindow, true, false, true, false, 90},
        {"follows: the user does not wrap", false, ewBytes, false, true, false, false, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto fresh = engine::TEditor::Create();
        fresh->WrapOption().SetWrapByte(300);
        // Both flags start as the opposite of what is expected, so an AssignTo that left them
        // alone would fail.
        fresh->SetWordWrap(!c.wordWrap);
        TRecordingControl ctl;
        ctl.autoWrap = !c.autoWrap;
        auto entry = Entry();
        entry->SetOrgWrap(c.own);
        entry->SetWrapStyle(c.style);
        // Every entry holds 72, even those that follow the user, so a width of 90 shows that the
        // user's setting was taken.
        entry->SetWrapBytes(72);
        user->SetWordWrap(c.userWraps);
        // A copy keeps the fixture's defaults unchanged between cases, yet it still sees the
        // wrapping just set on user.
        TExtPrefsDefaults d = defaults;
        d.autoWrap = c.autoWrapSetting;
        entry->AssignTo(*fresh, d, &ctl);
        EXPECT_EQ(fresh->WordWrap(), c.wordWrap);
        EXPECT_EQ(ctl.autoWrap, c.autoWrap);
        EXPECT_EQ(fresh->WrapOption().WrapByte(), c.wrapByte);
    }
}

TEST_F(ExtPrefsTest, ACompareViewTakesFontAndTabsButKeepsItsWrappingAndSaveOption) {
    control.compare = true;
    editor->SetWordWrap(false);
    auto entry = Sample("Web", ".html");
    entry->SetOrgWrap(true);
    // Outside a compare view this style would switch on word wrap and window-edge wrapping, so the
    // checks below would notice if it were applied.
    entry->SetWrapStyle(ewWindow);
    entry->AssignTo(*editor, defaults, &control);
    EXPECT_EQ(editor->Font().Name(), kGothic);
    EXPECT_EQ(editor->Caret().TabSpaceCount(), 2);
    EXPECT_FALSE(editor->WordWrap());
    EXPECT_EQ(control.autoWrapCalls, 0);
    EXPECT_EQ(control.scrollBarUpdates, 0);
    EXPECT_FALSE(control.trim.has_value());
}

TEST_F(ExtPrefsTest, TheSaveOptionIsTheEntrysOwnOrTheProgramWideOne) {
    auto entry = Entry();
    // The entry's option is kept opposite to the program-wide one in each step. Without OrgSave
    // the result follows the program-wide value, first false and then true. With OrgSave it turns
    // to the entry's false.
    entry->SetDelTabSpace(true);
    defaults.trimTrailingBlanks = false;
    entry->AssignTo(*editor, defaults, &control);
    EXPECT_EQ(control.trim, false);
    defaults.trimTrailingBlanks = true;
    entry->SetDelTabSpace(false);
    entry->AssignTo(*editor, defaults, &control);
    EXPECT_EQ(control.trim, true);
    entry->SetOrgSave(true);
    entry->AssignTo(*editor, defaults, &control);
    EXPECT_EQ(control.trim, false);
}

TEST_F(ExtPrefsTest, AnOwnFontWithoutNameOrSizeLeavesTheEditorsAndAPlainEditorNeedsNoControl) {
    auto entry = Entry();
    entry->SetOrgFont(true);
    // No control is passed, so only the editor is set. The entry owns a font but was given neither
    // name nor size, and each of the two is left as the editor had it. Wrapping still follows the
    // user.
    entry->AssignTo(*editor, defaults);
    EXPECT_EQ(editor->Font().Name(), "EditorFont");
    EXPECT_EQ(editor->Font().Size(), 20);
    EXPECT_TRUE(editor->WordWrap());
}

TEST_F(ExtPrefsTest, TheStandardEntryCarriesTheUsersSettings) {
    struct Case {
        bool userWraps, autoWrap;
        // With the user's wrapping off, the style is ewNone even though autoWrap is on. Only when
        // the user wraps does autoWrap choose between window edge and byte width.
        int style;
    } cases[] = {{false, true, ewNone}, {true, true, ewWindow}, {true, false, ewBytes}};
    for (const Case& c : cases) {
        user->SetWordWrap(c.userWraps);
        defaults.autoWrap = c.autoWrap;
        auto entry = DefaultExtPrefs(defaults);
        EXPECT_EQ(entry->Name(), "DEFExtPrefsObj");
        EXPECT_EQ(entry->WrapStyle(), c.style);
        // The width is carried over in each case, including those whose style does not use it.
        EXPECT_EQ(entry->WrapBytes(), 90);
        EXPECT_EQ(entry->FontName(), "UserFont");
        EXPECT_EQ(entry->FontSize(), 11);
        EXPECT_EQ(entry->TabSpaceCount(), 8);
        EXPECT_TRUE(entry->TabToSpace());
    }
}

TEST_F(ExtPrefsTest, EntriesAreNamedByTheirCountAndNeverTwiceAlike) {
    TExtPrefsList list;
    EXPECT_EQ(list.Add().Name(), "USER0ExtPrefsObj");
    EXPECT_EQ(list.Add().Name(), "USER1ExtPrefsObj");
    list.Delete(0);
    // The count is 1, which the remaining entry bears.
    EXPECT_EQ(list.Add().Name(), "USER2ExtPrefsObj");
    // An index past the end is ignored, and both entries remain.
    list.Delete(5);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(ExtPrefsTest, TheFirstEntryServingTheExtensionIsChosenWhateverItsCase) {
    TExtPrefsList list;
    list.Add().FileExtList().Add(".txt");
    list.Add().FileExtList().Add(".HTML");
    // Both entries now serve .txt, so the lower index has to win.
    list.Items(1).FileExtList().Add(".txt");
    EXPECT_EQ(list.IndexOfFile(u"/a/b/readme.TXT"), 0);
    EXPECT_EQ(list.IndexOfFile(u"/a/b/index.html"), 1);
    // The dot belongs to a folder name, not to the file, so there is no extension to match.
    EXPECT_EQ(list.IndexOfFile(u"/a/b.txt/Makefile"), -1);
    EXPECT_EQ(list.IndexOfFile(u"/a/b/x.c"), -1);
}

TEST_F(ExtPrefsTest, TheSettingsDatabaseGivesBackEveryEntryRenamedInItsOrder) {
    // The folder is declared before the store, so the store is destroyed first and no longer has
    // its database open when the folder goes.
    TempFolder dir;
    platform::TRegistryStore store(dir / "registry.db");
    // Stored by an earlier run with gaps in the numbers, and one damaged value.
    auto a = Sample("A", ".a"), b = Sample("B", ".b"), c = Sample("C", ".c");
    b->SetOrgFont(false);
    store.WriteBinary(kKey, "USER0ExtPrefsObj", platform::WriteComponentStream(*a));
    // The numbers are written out of order, and 10 would sort before 3 as text. The expected order
    // A, B, C needs them compared as numbers: 0, 3, 10.
    store.WriteBinary(kKey, "USER10ExtPrefsObj", platform::WriteComponentStream(*c));
    store.WriteBinary(kKey, "USER3ExtPrefsObj", platform::WriteComponentStream(*b));
    store.WriteBinary(kKey, "USER5ExtPrefsObj", "TPF0 broken");

    TExtPrefsList list;
    list.Load(store);
    // The damaged value under number 5 is dropped without leaving a gap, and the three good
    // entries are renumbered 0 to 2.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0).Name(), "USER0ExtPrefsObj");
    EXPECT_EQ(list.Items(1).Name(), "USER1ExtPrefsObj");
    EXPECT_EQ(list.Items(2).Name(), "USER2ExtPrefsObj");
    ExpectSameEntry(list.Items(0), *a);
    ExpectSameEntry(list.Items(1), *b);
    ExpectSameEntry(list.Items(2), *c);

    // Saving must also remove the values that no longer belong to an entry. Otherwise USER3, USER5
    // and USER10 would remain beside the new names and be loaded again.
    ASSERT_TRUE(list.Save(store));
    std::vector<std::string> names = store.ValueNames(kKey);
    // Sorted so that the comparison does not depend on the order in which the store lists its
    // names.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"USER0ExtPrefsObj", "USER1ExtPrefsObj",
                                               "USER2ExtPrefsObj"}));
    TExtPrefsList again;
    again.Load(store);
    ASSERT_EQ(again.Count(), 3);
    for (int i = 0; i < 3; ++i) ExpectSameEntry(again.Items(i), list.Items(i));
    EXPECT_EQ(again.Items(1).ViewName(), "B");
    EXPECT_TRUE(again.Items(1).HasFileExt(".b"));
}

TEST_F(ExtPrefsTest, ASettingsFileCarriesTheEntriesAndADamagedOneIsNamed) {
    TempFolder dir;
    const std::u16string file = platform::NativeToWide(dir / "export.ini");
    TExtPrefsList list;
    list.Add().Assign(*Sample("One", ".one"));
    list.Add().Assign(*Sample("Two", ".two"));
    ASSERT_TRUE(list.WriteIni(file));
    EXPECT_EQ(list.CheckIni(file), u"");

    TExtPrefsList imported;
    // This entry must vanish on reading: ReadIni replaces the list, so the count below is 2 and
    // not 3.
    imported.Add();
    imported.ReadIni(file);
    ASSERT_EQ(imported.Count(), 2);
    // A later export of fewer entries to the same file leaves none of the earlier behind.
    TExtPrefsList one;
    one.Add().Assign(*Sample("Only", ".only"));
    ASSERT_TRUE(one.WriteIni(file));
    TExtPrefsList reread;
    reread.ReadIni(file);
    ASSERT_EQ(reread.Count(), 1);
    EXPECT_EQ(reread.Items(0).ViewName(), "Only");
    // The single-entry export has replaced the file, so both entries are written again before the
    // second one is damaged.
    ASSERT_TRUE(list.WriteIni(file));
    for (int i = 0; i < 2; ++i) {
        ExpectSameEntry(imported.Items(i), list.Items(i));
        // ExpectSameEntry leaves names out, so they are compared separately.
        EXPECT_EQ(imported.Items(i).Name(), list.Items(i).Name());
    }

    // A line of the second entry spoilt: the check names it, the read skips it.
    {
        foundation::TMemIniFile ini(dir / "export.ini");
        ini.WriteString("SUBPREFS", "USER1ExtPrefsObj_d0", "ZZ");
        // The change lives in memory until UpdateFile writes it, and the check below reads the
        // file.
        ASSERT_TRUE(ini.UpdateFile());
    }
    // The check looks at the file and not at the list it is called on, whose entries are still
    // intact. It answers with section and entry name.
    EXPECT_EQ(list.CheckIni(file), u"[SUBPREFS] USER1ExtPrefsObj");
    imported.ReadIni(file);
    ASSERT_EQ(imported.Count(), 1);
    EXPECT_EQ(imported.Items(0).ViewName(), "One");
}

TEST_F(ExtPrefsTest, AnEditorControlWrapsAtItsWindowEdgeByItself) {
    auto control = engine::TEditor::Create<editorctl::TKestoEditorBase>();
    platform::TFakeSurface surface;
    surface.SetSize(800, 200);
    control->SetSurface(&surface);
    auto entry = Entry();
    entry->SetOrgWrap(true);
    entry->SetWrapStyle(ewWindow);
    // No control is passed, yet AutoWrap changes: AssignTo finds the control's side in the editor
    // object itself.
    entry->AssignTo(*control, defaults);
    EXPECT_TRUE(control->AutoWrap());
    EXPECT_TRUE(control->WordWrap());
    entry->SetWrapStyle(ewBytes);
    entry->SetWrapBytes(72);
    // Going from window edge to a byte width has to switch AutoWrap off again while word wrap
    // stays on.
    entry->AssignTo(*control, defaults);
    EXPECT_FALSE(control->AutoWrap());
    EXPECT_TRUE(control->WordWrap());
    EXPECT_EQ(control->WrapOption().WrapByte(), 72);
    // The surface was declared after the control and is destroyed before it, so it is detached
    // here to leave no dangling pointer.
    control->SetSurface(nullptr);
}
