// What the open editor windows show once a settings dialog is applied, grabbed from the screen
// of an X server that openbox manages: with windows of several languages open, every dialog
// applied with nothing changed leaves every window as it was (its highlighter's colours
// included), a colour changed in one dialog changes that colour's pixels and nothing else, and
// each mark of the editor settings' colour page is drawn as set, at once, in a window opened
// afterwards and after a restart.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "colouring/languages/SQLEFountain.h"
#include "engine/settings/StoreComponent.h"
#include "foundation/CharCode.h"
#include "prefs/extensions/SubPrefsForm.h"
#include "prefs/highlight/FountainForm.h"
#include "prefs/highlight/UserFountainForm.h"
#include "prefs/model/UserFolders.h"
#include "prefs/model/UserFountainFiles.h"
#include "prefs/pages/PagesDlg.h"
#include "shell/commands/FindCommands.h"
#include "shell/commands/SettingsFileCommands.h"
#include "shell/window/Highlighter.h"
#include "shell/window/OpenboxWindowFixture.h"
#include "tools/programs/FormTheme.h"
#include "uikit/controls/CuteButton.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/forms/ModalRunner.h"

using namespace tev;
using namespace tev::shell;

// Named: the unity batches join this file's names with those of the files beside it.
namespace settings_apply_picture {
namespace {

const QColor kGreen(0, 255, 0);

// The colour dialog that a colour button opens next, answered with green.
void AnswerGreen() {
    uikit::SetModalHook([](QDialog& dialog) {
        auto& chooser = dynamic_cast<QColorDialog&>(dialog);
        chooser.setCurrentColor(kGreen);
        chooser.accept();
        return static_cast<int>(QDialog::Accepted);
    });
}

// The documents, each of its own highlighter, with keywords, comments, strings and numbers.
struct TDocument {
    const char* name;
    const char* text;
};
const TDocument kDocuments[] = {
    {"query.sql", "select name, 42 from emp -- the staff\r\nwhere id = 'x';\r\n"},
    {"main.cpp", "#include <stdio.h>\r\nint main() { return 0; } /* done */\r\n"},
    {"page.html", "<html><body class=\"a\">text &amp; more</body></html>\r\n<!-- note -->\r\n"},
    {"tool.pl", "my $name = \"perl\"; # note\r\nprint 12;\r\n"},
    // Shown with the user's own highlighter, chosen from the window's highlighter menu.
    {"notes.memo", "alpha beta 7\r\n"},
};

class SettingsApplyOnX : public test::OpenboxWindowFixture {
protected:
    ~SettingsApplyOnX() override {
        uikit::SetModalHook({});
        SetIniFileAsker({});
    }
    static bool WaitFor(const std::function<bool()>& done, int ms = 3000) {
        return OpenboxWindowFixture::WaitFor(done, ms);
    }

    // A user keyword file for ".memo" whose first list holds "alpha", read as the program
    // reads its keyword folder.
    void InstallUserFountain() {
        auto f = engine::CreateComponent<colouring::TSQLEFountain>();
        f->SetShortName("Memo");
        f->SetLongName("Memo" + foundation::WideToSJIS(prefs::kUserFountainSuffix));
        f->FileExtList().Add(".memo");
        f->ReserveWordList().Add("alpha");
        const std::u16string folder =
            prefs::EnsureKeywordsFolder(Hidden().Prefs().Vars.FKeywordDirIchi);
        ASSERT_TRUE(f->WriteKeywordFile(folder + u"Memo.kwd"));
        Hidden().LoadUserFountains();
        ASSERT_EQ(Hidden().UserFountains().Count(), 1);
    }

    // The documents in windows side by side on the screen, each shown and painted.
    std::vector<TEditorForm*> OpenDocuments() {
        std::vector<TEditorForm*> windows;
        int i = 0;
        for (const TDocument& d : kDocuments) {
            TEditorForm* w = OpenForm(File(d.name, d.text));
            w->resize(500, 330);
            w->move(10 + (i % 3) * 600, 20 + (i / 3) * 420);
            w->show();
            if (std::string_view(d.name).ends_with(".memo"))
                w->SetFountainByIndex(FountainIndex(&Hidden().UserFountains().Items(0)));
            windows.push_back(w);
            ++i;
        }
        Settle();
        for (TEditorForm* w : windows) EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        // On a busy machine a window can take its stored place and size after the ones asked
        // for here, over another window whose caret then blinks in its picture: asked again.
        auto place = [](std::size_t n) {
            return QPoint(10 + static_cast<int>(n % 3) * 600, 20 + static_cast<int>(n / 3) * 420);
        };
        auto placed = [&] {
            for (std::size_t n = 0; n < windows.size(); ++n)
                if (windows[n]->pos() != place(n) ||
                    windows[n]->size() != QSize(500, 330).expandedTo(windows[n]->minimumSize()))
                    return false;
            return true;
        };
        for (int tries = 0; tries < 3 && !placed(); ++tries) {
            for (std::size_t n = 0; n < windows.size(); ++n) {
                windows[n]->resize(500, 330);
                windows[n]->move(place(n));
            }
            WaitFor(placed, 2000);
            Settle();
        }
        EXPECT_TRUE(placed()) << "the windows are not where they were put";
        QTest::qWait(300);
        Settle();
        return windows;
    }

    // The highlight colours as a user keeps them once stored: the first store through their
    // dialog gives every language the common colours (the C++ symbols take the SQL ones).
    void StoreHighlightColours(TEditorForm* w) {
        QPointer<prefs::TFormFountain> d =
            OpenDialog<prefs::TFormFountain>(w, "ActionExecFountain");
        ASSERT_TRUE(d);
        Press(d->OkButton());
        Close(d);
        QTest::qWait(300);
        Settle();
    }

    // The window's picture on the screen.
    static QImage Grab(QWidget* w) {
        const QRect place = w->geometry();
        return w->screen()
            ->grabWindow(0, place.x(), place.y(), place.width(), place.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static std::vector<QImage> GrabAll(const std::vector<TEditorForm*>& windows) {
        std::vector<QImage> pictures;
        for (TEditorForm* w : windows) pictures.push_back(Grab(w));
        return pictures;
    }
    // Where two pictures of a window differ: empty when they are equal.
    static QRect Differing(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return QRect(QPoint(0, 0), a.size().expandedTo(b.size()));
        QRect box;
        for (int y = 0; y < a.height(); ++y) {
            const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x)
                if (p[x] != q[x]) box |= QRect(x, y, 1, 1);
        }
        return box;
    }
    // The window's text area.
    static QRect TextArea(TEditorForm* w, const QImage& picture) {
        QWidget* host = w->HostOf(w->MainEditor());
        return QRect(host->mapTo(w, QPoint(w->MainEditor()->GetTextLeft(), 0)), host->size()) &
               picture.rect();
    }
    static bool Highlighted(QRgb pixel) { return QColor(pixel).hsvSaturation() > 120; }
    // Pixels of strong colour in the window's text: what its highlighter paints.
    static int ColouredPixels(TEditorForm* w, const QImage& picture) {
        const QRect text = TextArea(w, picture);
        int n = 0;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                if (Highlighted(picture.pixel(x, y))) ++n;
        return n;
    }
    // The caret's cell in the window, whether the caret shows there or not: the one place a
    // picture may differ from the one before while nothing changed.
    static QRect CaretCell(TEditorForm* w) {
        const TWindowEditor& e = *w->MainEditor();
        QWidget* host = w->HostOf(w->MainEditor());
        const QPoint at = host->mapTo(w, QPoint(0, 0));
        const int x = e.GetTextLeft() + (e.Col() - e.TopCol()) * e.ColWidth();
        const int y = e.GetTopMargin() + (e.Row() - e.TopRow()) * e.GetRowHeight();
        return QRect(at.x() + x - 2, at.y() + y - 2, e.ColWidth() + 4, e.GetRowHeight() + 4);
    }

    // How many pixels of the highlighter's colours a later picture has changed, the caret's
    // cell aside.
    static int HighlightChanged(TEditorForm* w, const QImage& before, const QImage& after) {
        const QRect text = TextArea(w, before), caret = CaretCell(w);
        int n = 0;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                if (!caret.contains(x, y) && Highlighted(before.pixel(x, y)) &&
                    before.pixel(x, y) != after.pixel(x, y))
                    ++n;
        return n;
    }
    static void SaveScreen(const std::string& name) {
        OpenboxWindowFixture::SaveScreen(name + ".png");
    }

    // The dialog of type D that the window's command opened, shown and filled.
    template <class D>
    static D* OpenDialog(TEditorForm* w, const char* action) {
        w->Action(action)->trigger();
        D* dialog = nullptr;
        WaitFor([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<D*>(top); d && d->isVisible()) dialog = d;
            return dialog != nullptr;
        });
        EXPECT_NE(dialog, nullptr) << action;
        Settle();
        return dialog;
    }
    static void Press(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        Settle();
    }
    static void Close(QWidget* dialog) {
        if (dialog) dialog->close();
        Settle();
    }
};

class SettingsApplyCases : public SettingsApplyOnX {
public:
    using RealWindowFixture::Settle;
    using SettingsApplyOnX::Close;
    using SettingsApplyOnX::OpenDialog;
    using SettingsApplyOnX::Press;
    using ShellFixture::File;
    using ShellFixture::Hidden;
    using ShellFixture::W;
};

// One way of applying settings with nothing changed, from the window `w`.
struct TApplyCase {
    const char* name;
    std::function<void(SettingsApplyCases&, TEditorForm* w)> apply;
};

template <class D>
void ApplyAndClose(SettingsApplyCases& t, TEditorForm* w, const char* action,
                   QAbstractButton* (*button)(D&)) {
    QPointer<D> dialog = t.OpenDialog<D>(w, action);
    if (!dialog) return;
    t.Press(button(*dialog));
    t.Close(dialog);
}

const TApplyCase kApplyCases[] = {
    {"editor settings OK",
     [](SettingsApplyCases& t, TEditorForm* w) {
         ApplyAndClose<prefs::TPagesDlg>(t, w, "ActionPrefs",
                                         [](prefs::TPagesDlg& d) -> QAbstractButton* {
                                             EXPECT_TRUE(d.Filled());
                                             return d.OKBtn();
                                         });
     }},
    {"editor settings apply",
     [](SettingsApplyCases& t, TEditorForm* w) {
         ApplyAndClose<prefs::TPagesDlg>(
             t, w, "ActionPrefs",
             [](prefs::TPagesDlg& d) -> QAbstractButton* { return d.SetPrefsBtn(); });
     }},
    {"highlight settings OK",
     [](SettingsApplyCases& t, TEditorForm* w) {
         ApplyAndClose<prefs::TFormFountain>(
             t, w, "ActionExecFountain",
             [](prefs::TFormFountain& d) -> QAbstractButton* { return d.OkButton(); });
     }},
    {"highlight settings apply",
     [](SettingsApplyCases& t, TEditorForm* w) {
         ApplyAndClose<prefs::TFormFountain>(
             t, w, "ActionExecFountain",
             [](prefs::TFormFountain& d) -> QAbstractButton* { return d.ApplyButton(); });
     }},
    {"user highlight settings OK",
     [](SettingsApplyCases& t, TEditorForm* w) {
         ApplyAndClose<prefs::TFormUserFountain>(
             t, w, "ActionUserFountain",
             [](prefs::TFormUserFountain& d) -> QAbstractButton* { return d.OkButton(); });
     }},
    {"user highlight settings cancel",
     [](SettingsApplyCases& t, TEditorForm* w) {
         ApplyAndClose<prefs::TFormUserFountain>(
             t, w, "ActionUserFountain",
             [](prefs::TFormUserFountain& d) -> QAbstractButton* { return d.CancelButton(); });
     }},
    {"display settings by extension OK",
     [](SettingsApplyCases& t, TEditorForm* w) {
         ApplyAndClose<prefs::TSubPrefsForm>(
             t, w, "ActionExtPrefs",
             [](prefs::TSubPrefsForm& d) -> QAbstractButton* { return d.OkButton(); });
     }},
    {"theme apply",
     [](SettingsApplyCases& t, TEditorForm* w) {
         ApplyAndClose<tools::TFormTheme>(
             t, w, "ActionTheme",
             [](tools::TFormTheme& d) -> QAbstractButton* { return d.SetPrefsBtn(); });
     }},
    {"settings file read",
     [](SettingsApplyCases& t, TEditorForm* w) {
         const std::u16string file = t.W(t.File("exported.ini", ""));
         ASSERT_TRUE(t.Hidden().ExportSettings(file));
         SetIniFileAsker([file](QWidget*, const TIniFileQuestion&) { return file; });
         w->Action("ActionReadFromIni")->trigger();
         t.Settle();
     }},
};

TEST_F(SettingsApplyCases, EachDialogAppliedWithNothingChangedLeavesEveryWindowAsItWas) {
    InstallUserFountain();
    const std::vector<TEditorForm*> windows = OpenDocuments();
    ASSERT_FALSE(HasFailure());
    StoreHighlightColours(windows.front());
    const std::vector<QImage> before = GrabAll(windows);
    for (std::size_t i = 0; i < windows.size(); ++i)
        EXPECT_GT(ColouredPixels(windows[i], before[i]), 40)
            << kDocuments[i].name << " is highlighted";
    SaveScreen("settings-apply-before");
    for (const TApplyCase& c : kApplyCases) {
        SCOPED_TRACE(c.name);
        c.apply(*this, windows.front());
        if (HasFatalFailure()) return;
        std::vector<QRect> differing(windows.size());
        auto kept = [&] {
            bool all = true;
            for (std::size_t i = 0; i < windows.size(); ++i) {
                differing[i] = Differing(before[i], Grab(windows[i]));
                if (!differing[i].isEmpty() && !CaretCell(windows[i]).contains(differing[i]))
                    all = false;
            }
            return all;
        };
        WaitFor(kept);
        // Still so a moment later: nothing comes late.
        QTest::qWait(300);
        if (!WaitFor(kept, 0)) {
            std::string name = std::string("settings-apply-failed-") + c.name;
            std::replace(name.begin(), name.end(), ' ', '-');
            SaveScreen(name);
        }
        for (std::size_t i = 0; i < windows.size(); ++i)
            EXPECT_TRUE(differing[i].isEmpty() || CaretCell(windows[i]).contains(differing[i]))
                << kDocuments[i].name << " of " << windows[i]->width() << "x"
                << windows[i]->height() << " changed within (" << differing[i].x() << ", "
                << differing[i].y() << ") " << differing[i].width() << "x" << differing[i].height();
    }
    SaveScreen("settings-apply-after");
}

// The band of a row of the window's main editor, in the window's coordinates.
QRect RowBand(TEditorForm* w, int row) {
    const TWindowEditor& e = *w->MainEditor();
    QWidget* host = w->HostOf(w->MainEditor());
    const QPoint at = host->mapTo(w, QPoint(0, 0));
    const int y = e.GetTopMargin() + (row - e.TopRow()) * e.GetRowHeight();
    return QRect(at.x() + e.GetTextLeft(), at.y() + y, host->width() - e.GetTextLeft(),
                 e.GetRowHeight());
}

int PixelsOf(const QImage& picture, const QRect& area, const QColor& colour) {
    int n = 0;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (picture.pixelColor(x, y) == colour) ++n;
    return n;
}

// One colour changed through a dialog, the colour button answered with green, applied: where
// each window may change (window coordinates; empty: nowhere), and whether it must.
struct TChangeCase {
    const char* name;
    std::function<void(SettingsApplyCases&, TEditorForm* w)> change;
    std::function<QRect(TEditorForm*, std::string_view document)> where;
    // The documents that hold something of that colour, which must show it.
    std::vector<std::string_view> shown;
};

void ClickColour(QWidget* dialog, const char* button) {
    auto* b = dialog->findChild<uikit::TCuteButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    AnswerGreen();
    QTest::mouseClick(b, Qt::LeftButton);
}

const TChangeCase kChangeCases[] = {
    {"the C++ preprocessor colour",
     [](SettingsApplyCases& t, TEditorForm* w) {
         QPointer<prefs::TFormFountain> d =
             t.OpenDialog<prefs::TFormFountain>(w, "ActionExecFountain");
         ASSERT_TRUE(d);
         AnswerGreen();
         QTest::mouseClick(d->ColourButton(colouring::ftCpp, "PreProcessor"), Qt::LeftButton);
         t.Press(d->ApplyButton());
         t.Close(d);
     },
     [](TEditorForm* w, std::string_view document) {
         return document == "main.cpp" ? RowBand(w, 0) : QRect();
     },
     {"main.cpp"}},
    {"the text colour",
     [](SettingsApplyCases& t, TEditorForm* w) {
         QPointer<prefs::TPagesDlg> d = t.OpenDialog<prefs::TPagesDlg>(w, "ActionPrefs");
         ASSERT_TRUE(d);
         ClickColour(d, "Font.Color");
         t.Press(d->SetPrefsBtn());
         t.Close(d);
     },
     [](TEditorForm* w, std::string_view) { return RowBand(w, 0) | RowBand(w, 1); },
     // Every word of the Perl lines has a colour of its own.
     {"query.sql", "main.cpp", "page.html", "notes.memo"}},
};

TEST_F(SettingsApplyCases, AColourChangedInADialogChangesItsPixelsAndNothingElse) {
    InstallUserFountain();
    const std::vector<TEditorForm*> windows = OpenDocuments();
    ASSERT_FALSE(HasFailure());
    StoreHighlightColours(windows.front());
    for (const TChangeCase& c : kChangeCases) {
        SCOPED_TRACE(c.name);
        const std::vector<QImage> before = GrabAll(windows);
        c.change(*this, windows.front());
        if (HasFatalFailure()) return;
        std::vector<QImage> after;
        auto shows = [&](std::size_t i) {
            return std::find(c.shown.begin(), c.shown.end(), kDocuments[i].name) != c.shown.end();
        };
        auto changed = [&] {
            after = GrabAll(windows);
            for (std::size_t i = 0; i < windows.size(); ++i)
                if (shows(i) &&
                    PixelsOf(after[i], c.where(windows[i], kDocuments[i].name), kGreen) == 0)
                    return false;
            return true;
        };
        WaitFor(changed);
        QTest::qWait(300);
        after = GrabAll(windows);
        std::string shot = std::string("settings-apply-changed-") + c.name;
        std::replace(shot.begin(), shot.end(), ' ', '-');
        std::erase(shot, '\'');
        SaveScreen(shot);
        for (std::size_t i = 0; i < windows.size(); ++i) {
            SCOPED_TRACE(kDocuments[i].name);
            const QRect where = c.where(windows[i], kDocuments[i].name);
            const QRect differing = Differing(before[i], after[i]);
            EXPECT_EQ(HighlightChanged(windows[i], before[i], after[i]), 0)
                << "the highlighter's colours stay";
            if (where.isEmpty()) {
                EXPECT_TRUE(differing.isEmpty() || CaretCell(windows[i]).contains(differing));
                continue;
            }
            if (shows(i)) {
                EXPECT_GT(PixelsOf(after[i], where, kGreen), 0) << "drawn in green";
            }
            EXPECT_TRUE(differing.isEmpty() || (where | CaretCell(windows[i])).contains(differing))
                << "changed within (" << differing.x() << ", " << differing.y() << ") "
                << differing.width() << "x" << differing.height();
        }
    }
}

// A mark of the editor settings' colour page: its box ticked, its colour button answered with
// green, and the document whose first row shows it. A mark without a colour of its own (the
// stroke over zeros) shows as a change of that row.
struct TMarkCase {
    const char* name;
    const char* box;
    const char* colour;
    const char* text;
    // Searched for, so that hits show.
    const char* find = nullptr;
    // Another button of the dialog that the mark needs pressed, such as a wrap mode.
    const char* also = nullptr;
};

const TMarkCase kMarkCases[] = {
    {"caret row background", "CurrentLine.Visible", "CurrentLine.Color", "abc\r\ndef\r\n"},
    {"caret row underline", "Underline.Visible", "Underline.Color", "abc\r\ndef\r\n"},
    {"tab", "TabMark.Visible", "TabMark.Color", "a\tb\r\n"},
    {"full-width space", "DBSpaceMark.Visible", "DBSpaceMark.Color",
     "a\x81\x40"
     "b\r\n"},
    {"space", "SpaceMark.Visible", "SpaceMark.Color", "a b\r\n"},
    {"line end", "RetMark.Visible", "EofMark.Color", "ab\r\ncd\r\n"},
    {"end of text", "EofMark.Visible", "EofMark.Color", "ab"},
    {"wrap", "WrapMark.Visible", "EofMark.Color",
     "wrapped at the window's edge: abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz\r\n",
     nullptr, "WrapMode_1"},
    {"hit background", "FDrawHitColor", "Hit.BkColor", "x abc y\r\n", "abc"},
    {"hit underline", "FDrawHitUnderLine", "FindMark.Color", "x abc y\r\n", "abc"},
    {"zero stroke", "FZeroTopLine", nullptr, "a 10\r\n"},
};

void PrintTo(const TMarkCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsMarks : public SettingsApplyCases, public ::testing::WithParamInterface<TMarkCase> {
protected:
    // A window of the document at one place, its hits shown when the case searches.
    TEditorForm* Show(const std::string& file) {
        TEditorForm* w = OpenForm(file);
        w->resize(500, 260);
        w->move(40, 40);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        if (const char* find = GetParam().find) {
            SetFindSettingsOnWindow(*w, find, {});
            ShowFindMarks(*w, true);
        }
        QTest::qWait(200);
        Settle();
        return w;
    }
    // The window's first row (and the gap below it) shows the mark: green pixels, or for a
    // mark without a colour, other pixels than `unmarked` has there and there alone, the
    // caret's aside. A moment is given for it to show.
    bool Marked(TEditorForm* w, const QImage& unmarked, bool wait = true) {
        const QRect row = RowBand(w, 0).adjusted(0, 0, 0, 2);
        auto marked = [&] {
            const QImage now = Grab(w);
            if (GetParam().colour) return PixelsOf(now, row, kGreen) > 0;
            // Only there: not a dialog's picture left on the screen.
            const QRect differing = Differing(unmarked, now);
            return (row | CaretCell(w)).contains(differing) &&
                   !CaretCell(w).contains(differing & row);
        };
        return wait ? WaitFor(marked) : marked();
    }
    // A new start of the program on the same settings store.
    void Restart() {
        for (TNoBasicForm* form : TNoBasicForm::Forms()) delete form;
        Pump();
        hidden_.reset();
        hidden_ = std::make_unique<TFormHidden>();
        hidden_->Create();
        AppSettings().FCaption = 2;
        Settle();
    }
};

TEST_P(SettingsMarks, IsDrawnAtOnceInAWindowOpenedAfterAndAfterARestart) {
    const TMarkCase& c = GetParam();
    const std::string file = File("marks.txt", c.text);
    TEditorForm* open = Show(file);
    const QImage unmarked = Grab(open);
    EXPECT_FALSE(Marked(open, unmarked, false)) << "not drawn before it is set";

    QPointer<prefs::TPagesDlg> d = OpenDialog<prefs::TPagesDlg>(open, "ActionPrefs");
    ASSERT_TRUE(d);
    auto* box = d->findChild<QCheckBox*>(QString::fromLatin1(c.box));
    ASSERT_NE(box, nullptr) << c.box;
    box->setChecked(true);
    if (c.also) {
        auto* also = d->findChild<QAbstractButton*>(QString::fromLatin1(c.also));
        ASSERT_NE(also, nullptr) << c.also;
        also->click();  // its page is not the one shown
    }
    if (c.colour) ClickColour(d, c.colour);
    Press(d->SetPrefsBtn());
    Close(d);

    EXPECT_TRUE(Marked(open, unmarked)) << "in the window open as it was set";
    std::string shot = std::string("settings-mark-") + c.name;
    std::replace(shot.begin(), shot.end(), ' ', '-');
    SaveScreen(shot);
    delete open;
    EXPECT_TRUE(Marked(Show(file), unmarked)) << "in a window opened afterwards";
    Restart();
    EXPECT_TRUE(Marked(Show(file), unmarked)) << "after a restart";
}

INSTANTIATE_TEST_SUITE_P(ColourPage, SettingsMarks, ::testing::ValuesIn(kMarkCases),
                         [](const ::testing::TestParamInfo<TMarkCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace settings_apply_picture
