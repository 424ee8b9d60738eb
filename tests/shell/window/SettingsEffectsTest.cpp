// Each option of the settings dialogs as a user meets it: changed on its page, applied with
// "適用", and looked for in an open editor window (its text, its paint, its tab, the bytes it
// saves, the files beside it).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QXmlStreamReader>
#include <functional>

#include "editorctl/document/KestoEditorSPOLE.h"
#include "foundation/RecentDocuments.h"
#include "platform/core/FileAccess.h"
#include "prefs/highlight/FountainForm.h"
#include "prefs/pages/PagesDlg.h"
#include "shell/bars/WindowBars.h"
#include "shell/commands/EditorCommands.h"
#include "shell/window/RealWindowFixture.h"
#include "uikit/bars/ImageTabSet.h"
#include "uikit/controls/CuteButton.h"
#include "uikit/forms/ModalRunner.h"

using namespace tev;
using namespace tev::shell;

namespace {

// Runs a table of settings changes against a real editor window, plus one separate test for the
// bracket colour. A table entry prepares the window, sets controls in the settings dialog and then
// inspects the result; the parameterized test calls these callbacks in that order and lets
// ApplyThroughDialog open, apply and close the dialog in between. Events are settled after steps
// that open, load or apply something, since the results are read from the live window. Colour and
// file name dialogs are answered by hooks installed before the click or action that asks, and the
// fixture's destructor removes them.
class SettingsEffects;

// `before` may be null and the test body checks for that; `change` and `check` are called
// unconditionally, so an entry must supply both. The fixture is passed as an argument because the
// callbacks are plain lambdas, which is also why the class is declared ahead of this struct.
struct Case {
    const char* name;
    // The window as the user has it before opening the settings.
    std::function<void(SettingsEffects&, TEditorForm*)> before;
    // The controls of the settings dialog, set as the user sets them.
    std::function<void(SettingsEffects&, prefs::TPagesDlg&)> change;
    std::function<void(SettingsEffects&, TEditorForm*)> check;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// Case. It makes a failing test show the entry's name; without it the struct would be printed as
// raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The case lambdas are not members of the fixture, so whatever they touch has to be public here:
// the inherited members through the using-declarations, and the helpers below.
class SettingsEffects : public test::RealWindowFixture, public ::testing::WithParamInterface<Case> {
public:
    // The table's cases act as the test.
    using RealWindowFixture::questions;
    using RealWindowFixture::Settle;
    using ShellFixture::File;
    using ShellFixture::Hidden;
    using ShellFixture::W;

    // Both hooks are set through free functions and would outlive the test. The file name hook
    // also holds references to locals of its case, so it must be gone before another test can
    // trigger it.
    ~SettingsEffects() override {
        uikit::SetModalHook({});
        SetFileNameQuery({});
    }

    template <class T>
    static T* Control(prefs::TPagesDlg& d, const char* name) {
        // The lookup is by object name and by type, so a control of another class under the same
        // name also gives null. The failure recorded is not fatal: the caller still gets the null
        // and has to test it before use.
        T* control = d.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    static void Check(prefs::TPagesDlg& d, const char* name, bool on) {
        // Sets a state instead of toggling, so the result does not depend on what the box showed
        // before.
        if (auto* box = Control<QCheckBox>(d, name)) box->setChecked(on);
    }
    static void Choose(prefs::TPagesDlg& d, const char* name, const QString& item) {
        if (auto* list = Control<QComboBox>(d, name)) {
            // findText matches the whole item, case included, and gives -1 when there is none. The
            // assertion stops there, because index -1 would silently clear the selection.
            const int index = list->findText(item);
            ASSERT_GE(index, 0) << name;
            list->setCurrentIndex(index);
        }
    }
    static void Click(prefs::TPagesDlg& d, const char* name) {
        // Taking the common button base lets this serve radio buttons as well. click() also emits
        // the clicked signal, which setChecked() would not.
        if (auto* button = Control<QAbstractButton>(d, name)) button->click();
    }
    // Typed over the field's text, through the input method as a user types any letter.
    static void Edit(QWidget& d, const char* name, const QString& text) {
        auto* edit = d.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr) << name;
        // The committed string replaces the selection; without selecting all first it would be
        // inserted into the old value.
        edit->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
        // Catches a validator or length limit that refuses or cuts the text, which would otherwise
        // show up much later as a wrong effect in the window.
        ASSERT_EQ(edit->text(), text) << name;
    }
    // The colour dialog that a colour button opens, answered with `colour`.
    static void AnswerColour(const QColor& colour) {
        // Has to be installed before the click that opens the colour dialog. The colour is
        // captured by value because the hook runs after this function has returned, and it stays
        // in place until replaced or removed by the destructor. Any dialog other than a
        // QColorDialog makes the reference cast throw.
        uikit::SetModalHook([colour](QDialog& dialog) {
            auto& chooser = dynamic_cast<QColorDialog&>(dialog);
            chooser.setCurrentColor(colour);
            chooser.accept();
            return static_cast<int>(QDialog::Accepted);
        });
    }

    // "エディタ設定" from the window, `change`, "適用", closed.
    void ApplyThroughDialog(TEditorForm* w, const Case& c) {
        w->Action("ActionPrefs")->trigger();
        // A QPointer turns null when the dialog is destroyed, so the later assertions can tell a
        // dialog that went away from one that is still open.
        QPointer<prefs::TPagesDlg> dialog = prefs::TPagesDlg::Instance();
        ASSERT_TRUE(dialog);
        Settle();
        // `change` looks up controls by name, so the pages must be filled before it runs; the
        // Settle() above gives them the chance.
        ASSERT_TRUE(dialog->Filled());
        c.change(*this, *dialog);
        QTest::mouseClick(dialog->SetPrefsBtn(), Qt::LeftButton);
        Settle();
        ASSERT_TRUE(dialog) << "適用 keeps the dialog open";
        dialog->close();
        Settle();
    }

    static QImage Paint(TEditorForm* w) {
        QWidget* host = w->HostOf(w->MainEditor());
        // Repaints at once, so the image does not depend on a paint event still waiting in the
        // queue.
        host->repaint();
        return host->grab().toImage();
    }
    // The pixels of a row (0-based) of the main editor that `wanted` accepts.
    static int CountRowPixels(TEditorForm* w, int row, const std::function<bool(QColor)>& wanted) {
        const QImage shot = Paint(w);
        const TWindowEditor& e = *w->MainEditor();
        // Rows are counted from the top of the view, without regard to scrolling, so row 0 is the
        // first visible one. It covers the y values from the top margin up to, but not including,
        // the margin plus one row height. Both loops also stop at the image's edge, so a partly
        // visible row is counted as far as it shows.
        const int top = e.GetTopMargin() + row * e.GetRowHeight();
        int n = 0;
        for (int y = top; y < top + e.GetRowHeight() && y < shot.height(); ++y)
            for (int x = e.GetTextLeft(); x < shot.width(); ++x)
                if (wanted(shot.pixelColor(x, y))) ++n;
        return n;
    }
    // The window with the file open, loaded.
    TEditorForm* Open(TEditorForm* w, const std::string& file) {
        TOpenRequest request;
        request.fileName = W(file);
        w->OpenDocumentFile(request);
        Settle();
        // Confirms that the file landed in this very window. The window is returned so that a call
        // can be used directly as an initializer.
        EXPECT_EQ(w->DocumentName(), W(file));
        return w;
    }
    static void Commit(TEditorForm* w, const QString& text) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        // Goes straight to the main editor's host, so the text arrives at its caret whether or not
        // the window has the focus.
        QApplication::sendEvent(w->HostOf(w->MainEditor()), &commit);
    }
    TEditorForm* NewestWindow() {
        TEditorForm* newest = nullptr;
        // Keeps the last TEditorForm in the order of EditorWindows(), so it relies on new windows
        // being listed after older ones. The result is null when there is none.
        for (TBasicEditorTevForm* form : EditorWindows())
            if (auto* f = dynamic_cast<TEditorForm*>(form)) newest = f;
        return newest;
    }
    std::string Read(const std::string& path) {
        std::string bytes;
        EXPECT_TRUE(platform::ReadRegularFile(path, bytes)) << path;
        return bytes;
    }

    std::string savedAs;
};

TEST_P(SettingsEffects, TakesEffectInTheOpenWindow) {
    const Case& c = GetParam();
    TEditorForm* w = NewForm();
    w->resize(700, 300);
    w->show();
    Settle();
    // The window is already shown and settled here, so `before` works on a live editor, and the
    // settings are applied to a window that exists rather than to one created later.
    if (c.before) c.before(*this, w);
    ApplyThroughDialog(w, c);
    // A fatal assertion only leaves the function it stands in. Without this test, `check` would
    // run on a window whose settings were never applied and bury the real cause.
    if (HasFatalFailure()) return;
    c.check(*this, w);
}

const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 255, 0);

const Case kCases[] = {
    {"a new window takes the default encoding and saves in it without a question", nullptr,
     [](SettingsEffects& t, prefs::TPagesDlg& d) {
         t.Choose(d, "FDefaultMoji", QString::fromUtf16(u"Unicode(UTF-8 BOM無)"));
     },
     [](SettingsEffects& t, TEditorForm* w) {
         w->Action("ActionFileNew")->trigger();
         t.Settle();
         TEditorForm* fresh = t.NewestWindow();
         ASSERT_NE(fresh, w);
         EXPECT_EQ(fresh->MainEditor()->CharCode(), foundation::ccUTF8N);
         t.Commit(fresh, QString::fromUtf16(u"日本語"));
         const std::string file = t.File("new.txt", "");
         // Stands in for the save dialog and returns the path of the empty file just created.
         SetFileNameQuery([&](TBasicEditorForm&, TFileNameQueryKind) { return t.W(file); });
         // Drops whatever was asked earlier, so the last expectation covers the save alone.
         t.questions.clear();
         fresh->Action("ActionFileSave")->trigger();
         t.Settle();
         // The three characters take three bytes each in UTF-8. Comparing all nine also proves
         // that no byte order mark was written in front.
         EXPECT_EQ(t.Read(file), "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
         EXPECT_TRUE(t.questions.empty());
         // A window emptied again starts over in the same encoding.
         fresh->Action("ActionFileNew")->trigger();
         t.Settle();
         EXPECT_EQ(t.NewestWindow()->MainEditor()->CharCode(), foundation::ccUTF8N);
     }},

    {"the guide line is painted at its column in its colour",
     [](SettingsEffects& t, TEditorForm* w) { t.Open(w, t.File("lines.txt", "abc\r\ndef\r\n")); },
     [](SettingsEffects& t, prefs::TPagesDlg& d) {
         t.Check(d, "FStandardLineVisible", true);
         t.Edit(d, "FStandardLinePosition", QStringLiteral("30"));
         // The answer must be ready before the next line clicks, since that click opens the modal
         // colour dialog.
         t.AnswerColour(kBlue);
         QTest::mouseClick(t.Control<uikit::TCuteButton>(d, "FStandardLineColor"), Qt::LeftButton);
     },
     [](SettingsEffects& t, TEditorForm* w) {
         const TWindowEditor& e = *w->MainEditor();
         const QImage shot = t.Paint(w);
         auto blueAt = [&](int column) {
             // Column 30 lies 30 column widths right of the text's left edge. The sample is taken
             // at half the height of the first row, where "abc" ends long before that column.
             const int x = e.GetTextLeft() + column * e.ColWidth();
             const int y = e.GetTopMargin() + e.GetRowHeight() / 2;
             // Allows the line to sit one pixel to either side of the computed position. Column 29
             // is tested as well, so a line one column off is noticed.
             for (int dx = -1; dx <= 1; ++dx)
                 if (shot.pixelColor(x + dx, y) == kBlue) return true;
             return false;
         };
         EXPECT_TRUE(blueAt(30));
         EXPECT_FALSE(blueAt(29));
     }},

    {"a NUL stays in the text and in the saved file when it is not to be changed", nullptr,
     [](SettingsEffects& t, prefs::TPagesDlg& d) { t.Check(d, "FReadNullChange", false); },
     [](SettingsEffects& t, TEditorForm* w) {
         // The length is given because construction from a plain literal would stop at the NUL. It
         // counts a, NUL, b, CR, LF and the four letters of "next": 9 bytes.
         const std::string bytes("a\0b\r\nnext", 9);
         const std::string file = t.File("nul.txt", bytes);
         // Read into the window that was open while the setting changed.
         TEditorForm* fresh = t.Open(w, file);
         EXPECT_EQ(fresh->MainEditor()->Lines().Get(0), std::string("a\0b", 3));
         t.Commit(fresh, QStringLiteral("x"));
         fresh->Action("ActionFileSave")->trigger();
         t.Settle();
         // The letter goes in at the start, where the caret stands after loading, so the file must
         // hold 10 bytes: x, then the original 9 with the NUL still in place.
         EXPECT_EQ(t.Read(file), "x" + bytes);
     }},

    {"an opened document goes to the desktop's recent documents", nullptr,
     [](SettingsEffects& t, prefs::TPagesDlg& d) { t.Check(d, "FSystemRecentDoc", true); },
     [](SettingsEffects& t, TEditorForm* w) {
         const std::string file = t.File("recent memo.txt", "x");
         t.Open(w, file);
         const std::string xbel = t.Read(foundation::RecentDocumentsPath());
         EXPECT_NE(xbel.find("href=\"" + foundation::FileUri(file) + "\""), std::string::npos);
         // Finding the entry does not show that the file around it is still well formed, so the
         // whole document is parsed. The loop also ends on broken XML, because atEnd() turns true
         // on an error, which is then reported.
         QXmlStreamReader reader(QByteArray::fromStdString(xbel));
         while (!reader.atEnd()) reader.readNext();
         EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
     }},

    {"the untitled name, its number and the tab width make the tab's caption",
     [](SettingsEffects& t, TEditorForm* w) { t.Open(w, t.File("長い名前のメモ.txt", "x")); },
     [](SettingsEffects& t, prefs::TPagesDlg& d) {
         t.Edit(d, "FFirstName", QStringLiteral("Untitled"));
         t.Check(d, "FIncFileNo", true);
         t.Edit(d, "FTabByte", QStringLiteral("6"));
     },
     [](SettingsEffects& t, TEditorForm* w) {
         w->Action("ActionFileNew")->trigger();
         t.Settle();
         TEditorForm* fresh = t.NewestWindow();
         const std::u16string title = fresh->windowTitle().toStdU16String();
         ASSERT_TRUE(title.starts_with(u"Untitled")) << fresh->windowTitle().toStdString();
         const uikit::TTBXImageTabSet& tabs = *WindowBarsOf(fresh)->TabBar();
         // The new window's strip lists both windows: the older document at index 0 and the
         // untitled one at index 1.
         ASSERT_EQ(tabs.Items().Count(), 2);
         // With a width of 6, "Untitled" is cut after "Untitl" and gets three dots. The number
         // therefore does not show here, only the name's beginning.
         EXPECT_EQ(tabs.Items()[1].Caption(), u"Untitl...");
         // The window open before shows its own tab as a strip made afresh does: cut to the
         // new width.
         const uikit::TTBXImageTabSet& before = *WindowBarsOf(w)->TabBar();
         ASSERT_EQ(before.Items().Count(), 2);
         EXPECT_EQ(before.Items()[0].Caption(), tabs.Items()[0].Caption());
         // Equal captions alone would also pass if neither strip had cut the name, so the full
         // name is ruled out.
         EXPECT_NE(before.Items()[0].Caption(), u"長い名前のメモ.txt");
     }},

    {"a file name and path beyond Shift-JIS is kept as typed", nullptr,
     [](SettingsEffects& t, prefs::TPagesDlg& d) {
         t.Edit(d, "FDblClickBrowser", QString::fromUtf16(u"/opt/navigateur-é/firefox"));
         t.Edit(d, "FXdoc2txtExe", QString::fromUtf16(u"/opt/конвертер/xdoc2txt"));
     },
     [](SettingsEffects& t, TEditorForm*) {
         prefs::TSettingsVars& v = t.Hidden().Prefs().Vars;
         // The fields are emptied first, so the values compared below can only come from what
         // LoadSettings() reads back, not from what the dialog left in memory.
         v.FDblClickBrowser.clear();
         v.FXdoc2txtExe.clear();
         t.Hidden().LoadSettings(true);
         EXPECT_EQ(v.FDblClickBrowser, u"/opt/navigateur-é/firefox");
         EXPECT_EQ(v.FXdoc2txtExe, u"/opt/конвертер/xdoc2txt");
     }},

    {"the extension's own wrap stays after the settings are applied again",
     [](SettingsEffects& t, TEditorForm* w) {
         // The entry must be complete before the file is opened, since the wrap is already
         // expected right after loading.
         prefs::TExtPrefsObj& entry = t.Hidden().ExtPrefs().Add();
         platform::TStringList exts;
         exts.Add(".txt");
         entry.SetFileExtList(exts);
         entry.SetOrgWrap(true);
         entry.SetWrapStyle(prefs::ewBytes);
         entry.SetWrapBytes(72);
         t.Open(w, t.File("long.txt", std::string(200, 'a')));
         EXPECT_EQ(w->MainEditor()->WrapOption().WrapByte(), 72);
     },
     [](SettingsEffects& t, prefs::TPagesDlg& d) { t.Click(d, "WrapMode_1"); },
     [](SettingsEffects&, TEditorForm* w) {
         const TWindowEditor& e = *w->MainEditor();
         EXPECT_TRUE(e.WordWrap());
         EXPECT_FALSE(e.AutoWrap());
         EXPECT_EQ(e.WrapOption().WrapByte(), 72);
         // The file is one line without a break: 72 + 72 + 56 = 200, hence three rows.
         EXPECT_EQ(e.RowCount(), 3) << "200 bytes at 72 a row";
     }},

    {"the editor takes the zero mark, the pattern's line range and the focus-click guard", nullptr,
     [](SettingsEffects& t, prefs::TPagesDlg& d) {
         t.Check(d, "FZeroTopLine", true);
         // The list is searched for the text "30", and the editor must then report the number 30,
         // so the item's text and not its index reaches it.
         t.Choose(d, "FRegExpRange", QStringLiteral("30"));
         t.Check(d, "FUseRestrictMouseDown", true);
     },
     [](SettingsEffects&, TEditorForm* w) {
         const TWindowEditor& e = *w->MainEditor();
         EXPECT_TRUE(e.MarkZero());
         EXPECT_EQ(e.FindLineFeedCount(), 30);
         EXPECT_TRUE(e.IgnoreFocusClick());
     }},

    {"IME OFF keeps the input method from the editor", nullptr,
     [](SettingsEffects& t, prefs::TPagesDlg& d) { t.Click(d, "FFocusedIME_2"); },
     [](SettingsEffects&, TEditorForm* w) {
         QWidget* host = w->HostOf(w->MainEditor());
         // Qt consults the attribute when deciding whether a widget takes input method events,
         // while the query is what the input method itself is told. The two must agree.
         EXPECT_FALSE(host->testAttribute(Qt::WA_InputMethodEnabled));
         EXPECT_FALSE(host->inputMethodQuery(Qt::ImEnabled).toBool());
     }},

    {"turning the lock off lets the open document's file go",
     [](SettingsEffects& t, TEditorForm* w) {
         // Set directly and before opening, so the document starts out locked. The expectation
         // below makes sure of that; otherwise the final check would pass without anything having
         // been released.
         t.Hidden().Prefs().Vars.ShareMode = 0x20;
         t.Open(w, t.File("held.txt", "x"));
         EXPECT_TRUE(w->MainEditor()->IsFileLocked());
     },
     [](SettingsEffects& t, prefs::TPagesDlg& d) {
         // The first item leads to share mode 0x40 in the editor that is already open, and its
         // lock must go without the file being reopened.
         t.Control<QComboBox>(d, "ShareMode")->setCurrentIndex(0);
     },
     [](SettingsEffects&, TEditorForm* w) {
         EXPECT_EQ(w->MainEditor()->FileShareMode(), 0x40);
         EXPECT_FALSE(w->MainEditor()->IsFileLocked());
     }},
};

INSTANTIATE_TEST_SUITE_P(Options, SettingsEffects, ::testing::ValuesIn(kCases));

// The bracket colours are set in "強調表示設定", whose "適用" reaches the open windows too.
TEST_F(SettingsEffects, TheMatchedBracketTakesTheNewColourInAnOpenWindow) {
    TEditorForm* w = Open(NewForm(), File("brackets.txt", "(ab)\r\n"));
    w->resize(500, 200);
    w->show();
    Settle();
    // Accepts a range rather than the exact colour, because smoothed glyph edges blend with the
    // background.
    auto green = [](QColor c) { return c.green() > 150 && c.red() < 90 && c.blue() < 90; };
    // No green may be present beforehand; otherwise the count at the end would prove nothing.
    EXPECT_EQ(CountRowPixels(w, 0, green), 0);

    w->Action("ActionExecFountain")->trigger();
    Settle();
    prefs::TFormFountain* dialog = nullptr;
    // The dialog is found among the window's children by its type, so it has to be open and
    // parented to this window by now.
    for (QDialog* d : w->findChildren<QDialog*>())
        if (auto* f = dynamic_cast<prefs::TFormFountain*>(d)) dialog = f;
    ASSERT_NE(dialog, nullptr);
    AnswerColour(kGreen);
    QTest::mouseClick(dialog->findChild<uikit::TCuteButton*>(QStringLiteral("FKakkoColor")),
                      Qt::LeftButton);
    QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
    Settle();
    dialog->close();
    Settle();
    // The caret still stands at the start of the file, directly before the opening bracket, so the
    // pair is highlighted without moving it.
    EXPECT_GT(CountRowPixels(w, 0, green), 0) << "the bracket at the caret is drawn green";
}

}  // namespace
