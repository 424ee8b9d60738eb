// The "表示" commands and the highlighter of a real editor window: the choice of the
// highlighter, the menu that switches it, blanks shown for the moment, the wrap modes, the
// other pane's scroll, the double click on addresses, and the history menus' items.

#include "shell/commands/ViewCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyleFactory>
#include <QTest>
#include <chrono>
#include <filesystem>

#include "colouring/FountainLoader.h"
#include "colouring/languages/KestoHTMLFountain.h"
#include "colouring/languages/PerlFountain.h"
#include "colouring/languages/SQLFountain3.h"
#include "colouring/languages/TextFountain.h"
#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/MainThreadWakeup.h"
#include "shell/actions/ListMenus.h"
#include "shell/app/AppState.h"
#include "shell/app/ThemeApply.h"
#include "shell/bars/WindowBars.h"
#include "shell/commands/DoubleClick.h"
#include "shell/commands/SelectionWindowFixture.h"
#include "shell/commands/SharedFind.h"
#include "shell/window/EditorHelpers.h"
#include "shell/window/FrmBrowser.h"
#include "shell/window/Highlighter.h"
#include "shell/window/HtmlToolbar.h"
#include "uikit/theme/ThemeStyles.h"
#include "uikit/theme/ThemedDrawing.h"

#include <QLabel>

using namespace tev;
using namespace tev::shell;

namespace {

// Triggers the view actions of a real editor window and checks their effect on both panes, the
// menus and the status bar, along with highlighter choice, address launching, history menus,
// themes, the HTML preview and shared searches. Most tests set AppSettings first, trigger an
// action or call the function behind it, and compare the panes with what the loader or the
// settings give. Highlighters, settings and the current theme are shared by the windows, so
// several tests put back what they changed.
class ViewCommandsTest : public test::SelectionWindowFixture {
protected:
    colouring::TFountainLoader& Loader() { return *ProgramFountainLoader(); }
    const engine::TFountainBase* Fountain() const { return w->MainEditor()->Fountain(); }
    // The conversion to the base pointer lets a highlighter from the loader be compared by
    // identity with the one a pane holds.
    const engine::TFountainBase* Base(colouring::TFountain& f) { return &f; }
    std::u16string StatusName() {
        return WindowBarsOf(w)->Label("TBXFountain")->text().toStdU16String();
    }
};

}  // namespace

// The cases run down the order of precedence. The mark of a result list wins even over the name
// list.sql; then comes a highlighter fixed beforehand, so a.sql stays with Perl; then the
// extension in either case; and last FDefParser, which for the unknown .zzq gives SQL with 0, Perl
// with 5 and text with 18.
TEST_F(ViewCommandsTest, TheHighlighterFollowsTheMarkTheUsersChoiceTheExtensionOrTheDefault) {
    struct Case {
        const char* what;
        bool hMark;
        int fixed;  // the user's choice beforehand, -1 none
        std::u16string file;
        int defParser;
        colouring::TFountainType expected;
    };
    const Case cases[] = {
        {"a result list", true, -1, u"/tmp/list.sql", 18, colouring::ftHTML},
        {"a fixed highlighter", false, colouring::ftPerl, u"/tmp/a.sql", 18, colouring::ftPerl},
        {"lower case", false, -1, u"/tmp/a.sql", 18, colouring::ftSQL},
        {"upper case", false, -1, u"/tmp/A.SQL", 18, colouring::ftSQL},
        {"unknown, text", false, -1, u"/tmp/a.zzq", 18, colouring::ftText},
        {"unknown, SQL", false, -1, u"/tmp/a.zzq", 0, colouring::ftSQL},
        {"unknown, Perl", false, -1, u"/tmp/a.zzq", 5, colouring::ftPerl},
    };
    // Chosen from the second pane, which shows the same document.
    w->CreateSplitEditor();
    FocusEditorIfPossible(w->SplitEditor());
    ASSERT_EQ(w->ActiveEditor(), w->SplitEditor());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppSettings().FDefParser = c.defParser;
        // The first two cases leave this flag set, and a fixed highlighter would outrank the
        // extension in the third.
        w->FixedHighlighter = false;
        TParameterFields fields;
        fields.hMark = c.hMark;
        w->SetParameterFields(fields);
        // The choice is made before the file gets its name, so the test shows that a .sql name set
        // afterwards does not displace it.
        if (c.fixed >= 0) w->SetFountainByIndex(c.fixed);
        E().SetFileName(c.file);
        const int index = w->ChooseFountain();
        EXPECT_EQ(index, c.expected);
        EXPECT_EQ(Fountain(), Base(Loader().GetFountain(c.expected)));
        EXPECT_EQ(w->SplitEditor()->Fountain(), Fountain());
        // The mark of a result list fixes the highlighter just as the user's own choice does.
        EXPECT_EQ(w->FixedHighlighter, c.hMark || c.fixed >= 0);
    }
}

TEST_F(ViewCommandsTest, TheHighlighterMenuSwitchesBothPanesAndMarksTheChoice) {
    w->CreateSplitEditor();
    QMenu* menu = w->Menu("TBItemStrong");
    // The menu has one item per highlighter type, in the order of the type values, which is why a
    // type can serve as an index below.
    ASSERT_EQ(menu->actions().size(), colouring::kFountainTypeCount);
    EXPECT_EQ(menu->actions()[0]->text(), u"PLSQL用強調ファイル(&0)");
    EXPECT_EQ(menu->actions()[10]->text().contains(u"(&"), false) << "only ten accelerators";
    EXPECT_TRUE(menu->actions()[AppSettings().FDefParser]->font().bold()) << "the default";

    menu->actions()[colouring::ftSQL]->trigger();
    EXPECT_EQ(Fountain(), Base(Loader().GetSQLFountain()));
    EXPECT_EQ(w->SplitEditor()->Fountain(), Fountain());
    EXPECT_TRUE(w->FixedHighlighter);
    EXPECT_EQ(w->HighlighterIndex, colouring::ftSQL);
    // Each item carries its highlighter's index as data, so this checks that SQL is ticked and
    // that the other items are not.
    for (QAction* item : menu->actions())
        EXPECT_EQ(item->isChecked(), item->data().toInt() == colouring::ftSQL);
    EXPECT_EQ(StatusName(), u"PLSQL") << "the name before 用";
    EXPECT_TRUE(w->Action("ActionStrong")->isChecked());
    EXPECT_TRUE(w->Action("ActionFixStr")->isEnabled());

    menu->actions()[colouring::ftPerl]->trigger();
    EXPECT_FALSE(w->Action("ActionFixStr")->isEnabled()) << "SQL only";

    w->Action("ActionStrong")->trigger();
    EXPECT_EQ(Fountain(), Base(Loader().GetTextFountain())) << "colouring off";
    EXPECT_FALSE(w->Action("ActionStrong")->isChecked());
    // Perl was the last choice from the menu, so getting SQL after this name shows that switching
    // the colouring on asks the document anew and does not bring back the earlier choice.
    E().SetFileName(u"/tmp/a.sql");
    w->Action("ActionStrong")->trigger();
    EXPECT_EQ(Fountain(), Base(Loader().GetSQLFountain())) << "by the document again";
    EXPECT_TRUE(w->Action("ActionStrong")->isChecked());
}

// The label ends where 用 begins, so a name that starts with it leaves an empty label, and a name
// without it is kept whole.
TEST_F(ViewCommandsTest, AHighlighterNameIsCutBeforeUseOrShownWhole) {
    EXPECT_EQ(HighlighterLabel(u"UnixShell用強調ファイル"), u"UnixShell");
    EXPECT_EQ(HighlighterLabel(u"Markdown"), u"Markdown");
    EXPECT_EQ(HighlighterLabel(u"用"), u"");
}

TEST_F(ViewCommandsTest, FixedStringEmphasisTurnsTheSqlDelimiterAndParsesAnew) {
    w->SetFountainByIndex(colouring::ftSQL);
    // The loader hands out one shared SQL highlighter, so the delimiter flag belongs to it and not
    // to the window. The second trigger below also puts the flag back for other users.
    colouring::TSQLFountain3& sql = Loader().GetSQLFountain();
    const bool before = sql.Delimitter();
    w->Action("ActionFixStr")->trigger();
    EXPECT_EQ(sql.Delimitter(), !before);
    EXPECT_EQ(Fountain(), Base(sql));
    w->Action("ActionFixStr")->trigger();
    EXPECT_EQ(sql.Delimitter(), before);
}

// The setting is a sum of bits: 5 is 4 + 1 and turns on the wide blank and the tab, while 7 adds
// the 2 for the plain blank. Triggering the action again has to bring back the user's own marks,
// both visibility and colour.
TEST_F(ViewCommandsTest, BlanksShownForTheMomentFollowTheBitsOfTheSettingAndGoBack) {
    prefs::TSettingsVars& s = AppSettings();
    s.FSplSpaceColor = platform::clBlue;
    editorctl::TKestoEditorExMarks& user = Hidden().Prefs().UserProp().ExMarks();
    for (engine::TEditorMark* mark : {&user.DBSpaceMark(), &user.SpaceMark(), &user.TabMark()}) {
        mark->SetVisible(false);
        mark->SetColor(platform::clGray);
    }
    // The plain blank is visible in the user's own marks, so with 5 it must stay visible in grey.
    // A visible mark alone therefore does not tell whether the bit was set; its colour does, blue
    // for shown by the command and grey for configured.
    user.SpaceMark().SetVisible(true);
    w->CreateSplitEditor();
    struct Case {
        int value;
        bool wide, space, tab;
    };
    for (const Case c : {Case{5, true, false, true}, Case{7, true, true, true}}) {
        SCOPED_TRACE(c.value);
        s.FSplSpaceValue = c.value;
        w->Action("ActionShowSpace")->trigger();
        ASSERT_TRUE(w->Action("ActionShowSpace")->isChecked());
        for (TWindowEditor* e : {w->MainEditor(), w->SplitEditor()}) {
            const editorctl::TKestoEditorExMarks& m = e->ExMarks();
            EXPECT_TRUE(m.DBSpaceMark().Visible());
            EXPECT_EQ(m.DBSpaceMark().Color(), platform::clBlue);
            EXPECT_TRUE(m.TabMark().Visible());
            EXPECT_EQ(m.TabMark().Color(), platform::clBlue);
            EXPECT_TRUE(m.SpaceMark().Visible()) << "as configured, or shown";
            EXPECT_EQ(m.SpaceMark().Color(), c.space ? platform::clBlue : platform::clGray);
        }
        // Switching off inside the loop also lets the next value start from the user's marks.
        w->Action("ActionShowSpace")->trigger();
        for (TWindowEditor* e : {w->MainEditor(), w->SplitEditor()}) {
            const editorctl::TKestoEditorExMarks& m = e->ExMarks();
            EXPECT_FALSE(m.DBSpaceMark().Visible()) << "the user's marks again";
            EXPECT_FALSE(m.TabMark().Visible());
            EXPECT_TRUE(m.SpaceMark().Visible());
            EXPECT_EQ(m.SpaceMark().Color(), platform::clGray);
        }
    }
}

TEST_F(ViewCommandsTest, WrapModesBracketsAndGuideLinesReachBothPanes) {
    w->CreateSplitEditor();
    w->Action("ActionWrapAuto")->trigger();
    EXPECT_TRUE(E().AutoWrap());
    EXPECT_TRUE(w->SplitEditor()->AutoWrap());
    // The checks are read after aboutToShow, the signal a menu sends before it opens, so they are
    // seen as the user would see them.
    w->Menu("mnuWrap")->aboutToShow();
    EXPECT_TRUE(w->Action("ActionWrapAuto")->isChecked());
    w->Action("ActionWrapNone")->trigger();
    EXPECT_FALSE(E().AutoWrap());
    EXPECT_FALSE(E().WordWrap());
    EXPECT_FALSE(w->SplitEditor()->AutoWrap());
    w->Menu("mnuWrap")->aboutToShow();
    EXPECT_TRUE(w->Action("ActionWrapNone")->isChecked());
    EXPECT_TRUE(w->Action("ActionWrapShitei")->isEnabled());

    // The starting state comes from the settings, so the test remembers it and expects the
    // opposite, not a fixed value.
    const bool kakko = E().Kakko();
    w->Action("ActionShowKakko")->trigger();
    EXPECT_EQ(E().Kakko(), !kakko);
    w->Action("ActionVirticalLine")->trigger();
    EXPECT_TRUE(E().GuideLinesVisible());
    EXPECT_TRUE(w->SplitEditor()->GuideLinesVisible());
    // The pane has been toggled away from the value it started with, so a difference here means
    // that the command changed the pane and left the stored setting alone.
    EXPECT_FALSE(AppSettings().FKakko == E().Kakko()) << "the settings stay as they were";
}

TEST_F(ViewCommandsTest, TheOtherPaneScrollsAndTakesTheFocusWithoutMovingTheActiveOne) {
    std::string text;
    // A hundred rows leave room to scroll either way from rows 10 and 30, so no step is swallowed
    // at an end of the text.
    for (int i = 0; i < 100; ++i) text += "row\r\n";
    SetText(text);
    w->Action("ActionOtherEditorToBottomScroll")->trigger();  // no split: nothing
    EXPECT_EQ(E().TopRow(), 0);
    w->CreateSplitEditor();
    TWindowEditor* second = w->SplitEditor();
    // The two panes start at different rows, so a command that moved the wrong one would show. The
    // second goes from 10 to 11, then twice back to 9, while the active one stays at 30.
    second->SetTopRow(10);
    E().SetTopRow(30);
    ASSERT_EQ(w->ActiveEditor(), &E());
    w->Action("ActionOtherEditorToBottomScroll")->trigger();
    EXPECT_EQ(second->TopRow(), 11);
    w->Action("ActionOtherEditorToTopScroll")->trigger();
    w->Action("ActionOtherEditorToTopScroll")->trigger();
    EXPECT_EQ(second->TopRow(), 9);
    EXPECT_EQ(E().TopRow(), 30) << "the active pane stays";

    // Once the second pane is active, the same scroll command has to move the main pane, from 30
    // to 31, since the other pane is worked out from the focus at the time of the command.
    w->Action("ActionUpperEditor")->trigger();
    EXPECT_EQ(w->ActiveEditor(), second);
    w->Action("ActionOtherEditorToBottomScroll")->trigger();
    EXPECT_EQ(E().TopRow(), 31) << "now the main pane is the other one";
    EXPECT_EQ(second->TopRow(), 9);
    w->Action("ActionDownerEditor")->trigger();
    EXPECT_EQ(w->ActiveEditor(), &E());
}

TEST_F(ViewCommandsTest, F6GoesToTheMatchingBracketAndIsOfferedOnlyAtOne) {
    w->show();
    // Qt matches a window's shortcut while that window is active, so the window is shown,
    // activated and given the focus before F6 is sent.
    QApplication::setActiveWindow(w);
    QWidget* host = w->HostOf(&E());
    host->setFocus();
    // The caret starts at column 3, on the outer opening bracket. Its partner is at column 15,
    // past the inner pairs at 5 and 7 and at 12 and 14, so a search that ignored nesting would
    // stop too early at 14.
    SetText("if (a[1] == (b)) x", 0, 3);
    QAction* go = w->Action("ActionGoKakko");
    EXPECT_EQ(go->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_TRUE(go->isEnabled());
    QTest::keyClick(host, Qt::Key_F6);
    EXPECT_EQ(E().Col(), 15);
    QTest::keyClick(host, Qt::Key_F6);
    EXPECT_EQ(E().Col(), 3) << "and back";
    // Two steps left from column 3 end at column 1, between i and f, where neither neighbour is a
    // bracket.
    QTest::keyClick(host, Qt::Key_Left);
    QTest::keyClick(host, Qt::Key_Left);
    EXPECT_EQ(E().Col(), 1);
    EXPECT_FALSE(go->isEnabled()) << "no bracket at or before the caret";
    E().AssignText("(xy)");
    // Column 4 is the end of the text, so there is no character at the caret and the bracket
    // before it is what counts. At column 2 the neighbours are x and y, and the command is off.
    E().SetRowCol(0, 4);
    EXPECT_TRUE(go->isEnabled()) << "just after one";
    E().SetRowCol(0, 2);
    EXPECT_FALSE(go->isEnabled());
}

TEST_F(ViewCommandsTest, ADoubleClickOpensOnlyWebAndMailAddressesAndSelectsAnythingElse) {
    std::vector<TAddressLaunch> launched;
    // Each launch is noted in the local list, so the test can look at the program and the target.
    SetAddressLauncher([&](const TAddressLaunch& l) { launched.push_back(l); });
    prefs::TSettingsVars& s = AppSettings();
    s.FKidoBrowser = s.FKidoMailer = s.FWordSelect = true;
    s.FDblClickBrowser.clear();
    struct Case {
        std::string token;
        std::u16string opened;  // empty: nothing opened
    };
    // The first three addresses are opened as written, and the mail address gets mailto: in front.
    // A file: URL and a plain path to a program are text like any other: a double click selects
    // them and launches nothing.
    const Case cases[] = {
        {"http://example.com/a", u"http://example.com/a"},
        {"https://example.com/b?c=1", u"https://example.com/b?c=1"},
        {"ftp://example.com/f.txt", u"ftp://example.com/f.txt"},
        {"someone@example.com", u"mailto:someone@example.com"},
        {"file:///etc/passwd", u""},
        {"/usr/bin/xterm", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        launched.clear();
        // "see " fills columns 0 to 3, so column 6 puts the caret inside the token, at its third
        // character.
        SetText("see " + c.token + " here", 0, 6);
        EditorDoubleClick(*w, E());
        if (c.opened.empty()) {
            EXPECT_TRUE(launched.empty());
            EXPECT_FALSE(E().GetSelText().empty()) << "selected instead";
        } else {
            ASSERT_EQ(launched.size(), 1u);
            EXPECT_EQ(launched[0].target, c.opened);
            EXPECT_TRUE(launched[0].program.empty()) << "through the desktop";
        }
    }
    // A browser of the user's choice is started with the URL as its one argument; one that
    // does not exist leaves the URL to the desktop.
    const std::string browser = File("browser", "#!/bin/sh\n");
    // The second of each pair is the program expected: the path itself for the browser that
    // exists, and nothing for the missing one, which means the desktop takes the URL.
    for (const auto& [named, program] :
         {std::pair{browser, W(browser)}, std::pair{browser + "-gone", std::u16string()}}) {
        s.FDblClickBrowser = W(named);
        launched.clear();
        SetText("see http://example.com/a here", 0, 6);
        EditorDoubleClick(*w, E());
        ASSERT_EQ(launched.size(), 1u);
        EXPECT_EQ(launched[0].program, program);
        EXPECT_EQ(launched[0].target, u"http://example.com/a");
    }
    s.FDblClickBrowser.clear();

    // With the browser switch off the URL is still recognised as one unit, since the double click
    // selects all of it and not just the word under the caret.
    s.FKidoBrowser = false;
    launched.clear();
    SetText("see http://example.com/a here", 0, 6);
    EditorDoubleClick(*w, E());
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(E().GetSelText(), "http://example.com/a") << "the whole URL, not a word";
    SetAddressLauncher({});
}

// Real mouse events go through the pane to a real process here, with no launcher set in between.
// The proof is a record file that the started script writes, or a message box when the start is to
// fail.
TEST_F(ViewCommandsTest, ADoubleClickedLinkReachesTheDesktopOrTheBrowserAndAFailureIsShown) {
    platform::InstallMainThreadWakeup();
    // Stand-ins first on PATH: an xdg-open and a browser that write down what they were given.
    const std::string bin = box_ / "bin";
    std::filesystem::create_directories(bin);
    const std::string record = box_ / "opened";
    // The script writes its own path and each argument with a | after it, so an extra or split
    // argument would show in the record. It writes to a .tmp file and then renames it, so a record
    // that exists is complete. The status is what the script reports to its caller.
    auto standIn = [&](const std::string& name, int status) {
        const std::string path = bin + "/" + name;
        test::TempFolder::Write(path, "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" > '" + record +
                                          ".tmp'\nmv '" + record + ".tmp' '" + record + "'\nexit " +
                                          std::to_string(status) + "\n");
        // The owner's execute permission is needed for the script to be started as a program.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    };
    standIn("xdg-open", 0);
    const std::string browser = standIn("my-browser", 0);
    // The system folders stay on PATH because the scripts call mv.
    test::ScopedEnv path("PATH", (bin + ":/usr/bin:/bin").c_str());
    prefs::TSettingsVars& s = AppSettings();
    s.FKidoBrowser = s.FKidoMailer = s.FWordSelect = true;
    // Waits for the record, or for the message when the start is to fail.
    auto doubleClick = [&](const std::string& text, bool fails = false) {
        // A record left by the previous case would end the wait at once and be read as this case's
        // result.
        std::filesystem::remove(record);
        SetText(text, 0, 6);
        // What the X server's double click comes as: press, release, double click, release.
        const platform::TPoint caret = E().CaretPixelPos();
        const QPoint at(caret.X + 3, caret.Y + 3);
        QWidget* host = w->HostOf(&E());
        // A click elsewhere first, so that no click counts as the third of the last case's.
        QTest::mouseClick(host, Qt::LeftButton, Qt::NoModifier, at + QPoint(40, 0));
        QTest::mouseClick(host, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(host, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(host, Qt::LeftButton, Qt::NoModifier, at);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((fails || !std::filesystem::exists(record)) && boxes_.boxes.empty() &&
               std::chrono::steady_clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        Pump();
        return std::filesystem::exists(record) ? test::TempFolder::Read(record) : std::string();
    };
    struct Case {
        std::string browser, text, ran;
    } const cases[] = {
        {"", "see https://example.com/a?b=1 here", bin + "/xdg-open|https://example.com/a?b=1|"},
        {"", "see someone@example.com here", bin + "/xdg-open|mailto:someone@example.com|"},
        {browser, "see http://example.com/x here", browser + "|http://example.com/x|"},
        // Named as a command, the way browsers are started on Linux.
        {"my-browser", "see http://example.com/y here", browser + "|http://example.com/y|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        s.FDblClickBrowser = W(c.browser);
        EXPECT_EQ(doubleClick(c.text), c.ran);
        EXPECT_TRUE(boxes_.boxes.empty());
    }
    // A desktop that cannot open the link: the user is told.
    s.FDblClickBrowser.clear();
    // The same file is written again, now ending with status 4, so the desktop is found and
    // started but reports a failure.
    standIn("xdg-open", 4);
    doubleClick("see ftp://example.com/f here", true);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find(u"ftp://example.com/f"), std::u16string::npos);
}

TEST_F(ViewCommandsTest, TheHistoryMenuListsTheRecentFilesNumberedAndEndsWithItsClearItem) {
    platform::TWideStringList& recent = AppSettings().RecentDocs;
    recent.Clear();
    // Eleven names, from file&a.txt to file&k.txt, go one past the ten digits there are for
    // accelerators. With a separator and the clear item that makes 13 entries.
    for (int i = 0; i < 11; ++i)
        recent.Add(u"/tmp/dir/file&" + std::u16string(1, u'a' + i) + u".txt");
    BuildHistoryMenu(*w);
    const QList<QAction*> items = w->Menu("mnuFileHistory")->actions();
    ASSERT_EQ(items.size(), 13);
    EXPECT_TRUE(items[0]->text().endsWith(u"(&0)"));
    // A single & in a menu text marks the accelerator, so one that belongs to the file name is
    // doubled to be shown as itself. The tool tip keeps the path as it is.
    EXPECT_TRUE(items[0]->text().contains(u"file&&a.txt")) << "ampersands doubled";
    EXPECT_EQ(items[0]->toolTip(), u"/tmp/dir/file&a.txt") << "the full path as hint";
    EXPECT_TRUE(items[9]->text().endsWith(u"(&9)"));
    EXPECT_FALSE(items[10]->text().contains(u"(&")) << "the eleventh has none";
    EXPECT_TRUE(items[11]->isSeparator());
    EXPECT_EQ(items[12]->text(), u"ファイル履歴のクリア(&C)");

    AppSettings().FSpecialDocList2.Clear();
    AppSettings().FSpecialDocList2.Add(u"/tmp/one.txt");
    AppSettings().FSpecialDocList2.Add(u"/tmp/two.txt");
    BuildFavouritesMenu(*w);
    const QList<QAction*> favourites = w->Menu("mnuFavoriteFiles")->actions();
    // Two files, a separator and two further items make five, with the item for the settings last.
    ASSERT_EQ(favourites.size(), 5);
    EXPECT_EQ(favourites[0]->toolTip(), u"/tmp/one.txt") << "in list order";
    EXPECT_EQ(favourites[1]->toolTip(), u"/tmp/two.txt");
    EXPECT_TRUE(favourites[2]->isSeparator());
    EXPECT_EQ(favourites[4]->text(), u"お気に入りファイルの設定(&M)");
}

TEST_F(ViewCommandsTest, TheViewMenuIsDrawnWithItsChecksAndTheHighlighterSubmenu) {
    const std::filesystem::path folder =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    w->SetFountainByIndex(colouring::ftSQL);
    w->Action("ActionShowSpace")->trigger();
    w->Menu("mnuWrap")->aboutToShow();
    for (const char* name : {"mnuView", "TBItemStrong", "mnuWrap"}) {
        QMenu* menu = w->Menu(name);
        menu->popup(w->mapToGlobal(QPoint(10, 10)));
        test::SettleEditorForms();
        const QImage shot = menu->grab().toImage();
        menu->hide();
        ASSERT_FALSE(shot.isNull());
        // A menu without items would still give a picture, so the height shows that its entries
        // were laid out.
        EXPECT_GT(shot.height(), 60) << name;
        ASSERT_TRUE(
            shot.save(QString::fromStdString((folder / (std::string(name) + ".png")).string())));
    }
}

TEST_F(ViewCommandsTest, TheEmptyHtmlToolbarStaysHiddenWhateverTheHighlighterAsks) {
    colouring::TFountain& html = Loader().GetHTMLFountain();
    colouring::TFountain& text = Loader().GetTextFountain();
    struct Case {
        const engine::TFountainBase* fountain;
        int setting;
        bool wanted;
    };
    // With 0 the toolbar is wanted for plain text too, but not without a highlighter. With 1 the
    // highlighter's own HTML flag decides, which is set for HTML. With 2 it is not wanted even for
    // HTML.
    for (const Case c : {Case{nullptr, 0, false}, Case{&text, 0, true}, Case{&html, 1, true},
                         Case{&text, 1, text.GetHTMLMenuFlag()}, Case{&html, 2, false}})
        EXPECT_EQ(HtmlToolbarWanted(c.fountain, c.setting), c.wanted) << c.setting;
    // Setting 0 wants the toolbar, and the call below asks for it outright, yet the panel has to
    // stay hidden, and the action that belongs to it stays hidden and unchecked.
    AppSettings().FShowHTMLMenu = 0;
    w->SetFountainByIndex(colouring::ftHTML);
    ShowHtmlPanel(*w, true);
    EXPECT_FALSE(HtmlPanelVisible(*w));
    EXPECT_FALSE(w->Action("ActionHTMLColor")->isChecked());
    EXPECT_FALSE(w->Action("ActionHTMLColor")->isVisible());
}

TEST_F(ViewCommandsTest, TheThemeSettingBecomesTheCurrentThemeAndAListedOneIsAppliedAgain) {
    const std::string before = uikit::CurrentThemeName();
    AppSettings().FThemeString = "Ruvev";
    ApplyThemeEverywhere(true);
    EXPECT_EQ(uikit::CurrentThemeName(), "Ruvev");

    // A listed theme of the Windows version is drawn in the desktop's own look.
    AppSettings().FThemeString = "OceanBlue";
    // The current name is set apart from the setting, so that the call below would show if it
    // applied anything.
    uikit::SetCurrentThemeName("Ruvev");
    ReapplyListedTheme();
    EXPECT_EQ(uikit::CurrentThemeName(), "Ruvev") << "one window: nothing to do";
    // The second window is what makes the next call act: the same call with the same setting left
    // Ruvev in place before, and now gives Default.
    NewEditorWindow(nullptr, false);
    test::SettleEditorForms();
    ReapplyListedTheme();
    EXPECT_EQ(uikit::CurrentThemeName(), "Default");
    AppSettings().FThemeString = "Ruvev";
    uikit::SetCurrentThemeName("Default");
    ReapplyListedTheme();
    EXPECT_EQ(uikit::CurrentThemeName(), "Default") << "not a listed theme";
    // The style is applied first and the remembered name set after it, since the name is
    // program-wide and later tests read it.
    uikit::ApplyThemeStyle("Default");
    uikit::SetCurrentThemeName(before);
}

// A theme chosen while windows are open keeps their sizes, that of a window as narrow as it goes
// too: the room of the status bar's buttons and grip, which make the window's minimum width,
// does not follow the style. The desktop's look here gives its buttons and grip less room than
// the style Ruvev draws over.
TEST_F(ViewCommandsTest, AThemeChosenWhileWindowsAreOpenKeepsTheirSizes) {
    const std::string before = uikit::CurrentThemeName();
    // The name is kept and not the object, because QApplication::setStyle deletes the style it
    // replaces.
    const QString startStyle = QApplication::style()->name();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("windows")));
    auto* narrow = dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false));
    ASSERT_NE(narrow, nullptr);
    w->resize(700, 400);
    // A width of 100 is below what the window allows, so it ends at its minimum. A style that
    // asked for more room would then push this window wider, while the 700 of the other one could
    // hide the change.
    narrow->resize(100, 300);
    test::SettleEditorForms();
    ASSERT_GT(narrow->width(), 100) << "held at its minimum width";
    const QSize sizes[] = {w->size(), narrow->size()};
    // Going to Ruvev and back to Default covers a change of room in both directions.
    for (const char* theme : {"Ruvev", "Default"}) {
        SCOPED_TRACE(theme);
        AppSettings().FThemeString = theme;
        ApplyThemeEverywhere(true);
        test::SettleEditorForms();
        EXPECT_EQ(w->size(), sizes[0]);
        EXPECT_EQ(narrow->size(), sizes[1]);
    }
    QApplication::setStyle(QStyleFactory::create(startStyle));
    uikit::SetCurrentThemeName(before);
}

// The preview has no parent, so it is not deleted along with the editor window, and the test
// closes it by itself. One refresh is expected from opening it.
TEST_F(ViewCommandsTest, ThePreviewIsAnEmptyWindowOfItsOwnThatWasToldToRefresh) {
    TFrmBrowser* preview = ShowHtmlPreview(*w);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), u"FrmBrowser");
    EXPECT_TRUE(preview->isWindow());
    EXPECT_EQ(preview->parent(), nullptr) << "the application's, not the editor window's";
    EXPECT_EQ(preview->Refreshes(), 1);
    preview->close();
}

TEST_F(ViewCommandsTest, AFindIsSharedWithTheOtherWindowsOnlyWhenTheSettingAsks) {
    auto* other = dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false));
    test::SettleEditorForms();
    w->FindText = "needle";
    w->ExSearchOptions = 0;
    // The first call runs with the setting off and must leave the other window's text empty, so
    // the copy seen after the second call comes from the setting.
    AppSettings().FShareSearch = false;
    ShareFindSettings(*w);
    EXPECT_EQ(other->FindText, "");
    AppSettings().FShareSearch = true;
    ShareFindSettings(*w);
    EXPECT_EQ(other->FindText, "needle");
    // The text has to reach the other window's editor as well as the window's own field.
    EXPECT_EQ(other->MainEditor()->FindString(), "needle");
    AppSettings().FShareSearch = false;
}
