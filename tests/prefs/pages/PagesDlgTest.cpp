// The settings dialog over a settings database of the test's own: what a control shows and
// stores, the checks before an apply, cancel, reset and the histories, the dependencies
// between controls, and a picture of every page.

#include "prefs/pages/PagesDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "colouring/EditorFountain.h"
#include "colouring/FountainLoader.h"
#include "colouring/languages/SQLFountain3.h"
#include "common/RecordedMessages.h"
#include "common/ScopedEnv.h"
#include "common/Screenshot.h"
#include "common/TempFolder.h"
#include "editorctl/document/KestoEditorSP.h"
#include "editorctl/settings/KestoEditorExProp.h"
#include "foundation/CharCode.h"
#include "foundation/RegManager.h"
#include "platform/core/NativeText.h"
#include "platform/qt/QtTestApp.h"
#include "prefs/model/Preferences.h"
#include "prefs/pages/ExtListPages.h"
#include "prefs/pages/PrefPages.h"
#include "uikit/controls/CuteButton.h"
#include "uikit/controls/TBXKestoUpDown.h"
#include "uikit/forms/ModalRunner.h"
#include "uikit/grids/KestoTBXUnicodeStrGrid.h"
#include "uikit/theme/ThemeStyles.h"
#include "uikit/theme/ThemedDrawing.h"
#include "uikit/theme/ruvev/RuvevTheme.h"

using namespace tev;
using namespace tev::prefs;
using tev::test::TempFolder;

namespace {

// The answer of the colour dialog hook in Open. Finding this value in the settings shows that a
// click on a colour button went all the way through.
constexpr platform::TColor kChosenColour = 0x00123456;

// The members are public because the lambdas in the case tables reach them through a PagesDlgTest
// reference, which protected access would not allow from a derived test class.
class PagesDlgTest : public ::testing::Test {
public:
    void SetUp() override {
        tev::testing::QtTestApp();
        // The registration outlasts a single test, so it is made only when no earlier test in the
        // process has made it.
        if (!engine::HasEditorFountainFactory()) colouring::RegisterEditorFountain();
        prefs_ = Start();
    }
    void TearDown() override {
        // The dialog refers to prefs_ and its hooks capture the fixture, so it is deleted here,
        // before the members are destroyed. Tests in which the dialog deletes itself set the
        // pointer to null first.
        if (dialog_) delete dialog_;
    }

    // A fresh program start over the test's database.
    std::unique_ptr<TPreferences> Start() {
        // Each start gets its own manager, and the earlier ones are kept: a TPreferences is built
        // on a reference to its manager, and a test may hold several of them at once.
        stores_.push_back(std::make_unique<foundation::TRegManager>());
        auto prefs = std::make_unique<TPreferences>(*stores_.back());
        prefs->LoadSettings(true);
        return prefs;
    }
    // An empty settings database.
    void Fresh() {
        // The order matters: the dialog refers to the preferences and the preferences to their
        // manager. All three must be gone before the database under them is removed.
        Close();
        prefs_.reset();
        stores_.clear();
        // The suffixes are those of the files SQLite keeps beside a database. They go with it, so
        // that nothing of the old contents is found next to the new one.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(dir_ / ("registry.db" + std::string(suffix)));
        prefs_ = Start();
    }
    // Stores the settings as they are and starts again.
    void Restart() {
        // Start reads the database, so values set only on the prefs_ object would be lost without
        // this save.
        ASSERT_TRUE(prefs_->SaveSettings());
        Close();
        prefs_ = Start();
    }
    // Replaces an open dialog by a new one. The hooks stand in for the rest of the program: they
    // count or record the calls, so that a test can check what an apply sets off. Values put into
    // prefs_ before this call are what the controls show.
    TPagesDlg& Open() {
        Close();
        TPagesHooks hooks;
        // Answers at once as if the user had picked the colour and confirmed; no dialog appears.
        hooks.ExecuteColorDialog = [](QWidget*, platform::TColor& colour) {
            colour = kChosenColour;
            return true;
        };
        hooks.LoadUserFountains = [this] { ++fountainReloads_; };
        hooks.SettingsChanged = [this] { ++broadcasts_; };
        // Notes the setting as it is at the moment of the call, which shows that the new value is
        // already in place when the watch is told.
        hooks.ApplyFileAgeWatch = [this] { watcherStates_.push_back(prefs_->Vars.FWatch); };
        hooks.SetClipboardWatch = [this](bool on) { clipboardCalls_.push_back(on); };
        // Null unless the test has made a fountain, which it must do before Open.
        hooks.PreviewFountain = [this] { return previewFountain_.get(); };
        dialog_ = new TPagesDlg(nullptr, platform::kNoWindow, *prefs_, std::move(hooks));
        dialog_->show();
        dialog_->LoadFromSettings();
        return *dialog_;
    }
    // Deletes without applying, so changes in the controls are dropped. The null keeps TearDown
    // from deleting again, and a call with no dialog open does nothing.
    void Close() {
        delete dialog_;
        dialog_ = nullptr;
    }
    // Applies, closes, starts again and opens the dialog once more.
    TPagesDlg& ApplyAndReopen() {
        // The old preferences are replaced only after the dialog that refers to them is closed.
        // What the new dialog shows has therefore been through the database.
        EXPECT_TRUE(dialog_->ApplySettings());
        Close();
        prefs_ = Start();
        return Open();
    }

    template <typename T>
    T* Find(const char* name) {
        // Looks the control up by its setting's name. A wrong name or a wrong type is reported
        // with that name, and the result is then null.
        auto* w = dialog_->Control(name);
        EXPECT_NE(w, nullptr) << name;
        auto* t = qobject_cast<T*>(w);
        EXPECT_NE(t, nullptr) << name;
        return t;
    }
    // Brings the page of the control to the front, as the user would.
    void ShowPage(QWidget* w) {
        // Both tab controls are searched. A control that lies within pages of both gets both
        // brought forward, which it needs to be visible.
        for (QTabWidget* tabs : {dialog_->PageControl1(), dialog_->SpTBXTabControl1()})
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(w)) tabs->setCurrentIndex(i);
    }
    void Click(const char* name) {
        QWidget* box = dialog_->Control(name);
        ASSERT_NE(box, nullptr) << name;
        ShowPage(box);
        // Aims at the left end, at half the height: a check box reacts only on its indicator and
        // caption, and the middle of a wide one may lie to the right of both.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    }
    void ClickRadio(const char* name, int index) {
        // The buttons of a group are found by the group's name and their index, for example
        // "WrapMode_1".
        auto* radio = dialog_->findChild<QRadioButton*>(QString::fromLatin1(name) +
                                                        QStringLiteral("_%1").arg(index));
        ASSERT_NE(radio, nullptr) << name;
        ShowPage(radio);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(5, radio->height() / 2));
    }
    void Type(const char* name, const QString& text) {
        QWidget* w = dialog_->Control(name);
        ASSERT_NE(w, nullptr) << name;
        ShowPage(w);
        w->setFocus();
        // Selects and deletes the old text, then types key by key. The edit thus emits the signals
        // of user input, which a call of setText does not do in full. An empty text only clears
        // the edit.
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        if (!text.isEmpty()) QTest::keyClicks(w, text);
    }
    // An edit the user cannot reach now (its box is off), holding what the store gave it.
    void SetText(const char* name, const QString& text) { Find<QLineEdit>(name)->setText(text); }
    void Choose(const char* name, int index) {
        auto* list = Find<QComboBox>(name);
        ShowPage(list);
        // Qt signals a change only if the index differs from the current one, so a case should
        // choose something other than what is already shown.
        list->setCurrentIndex(index);
    }
    bool Checked(const char* name) { return Find<QCheckBox>(name)->isChecked(); }
    std::u16string LastBox() const {
        // Empty when no box has appeared yet, so a comparison fails cleanly instead of reading
        // from an empty list.
        return boxes_.boxes.empty() ? std::u16string() : boxes_.boxes.back().text;
    }

    // The order of the members is needed: on destruction the preferences go before their managers,
    // those before the environment variables are put back, and the folder with the database goes
    // last.
    TempFolder dir_;
    std::unique_ptr<colouring::TFountain> previewFountain_;
    // Points the settings at a database in the test's folder, so that the user's own are neither
    // read nor changed.
    tev::test::ScopedEnv registry_{"TEV_REGISTRY", (dir_ / "registry.db").c_str()};
    tev::test::ScopedEnv data_{"XDG_DATA_HOME", (dir_ / "data").c_str()};
    // Catches the message boxes, which would otherwise wait for a person.
    tev::test::RecordedMessages boxes_;
    std::vector<std::unique_ptr<foundation::TRegManager>> stores_;
    std::unique_ptr<TPreferences> prefs_;
    // A plain pointer, since the dialog may delete itself when it is cancelled or reset. A test
    // that does this sets it to null at once.
    TPagesDlg* dialog_ = nullptr;
    int fountainReloads_ = 0;
    int broadcasts_ = 0;
    // One entry for each call, in order, so that a missing or an extra call shows as well as a
    // wrong value.
    std::vector<bool> watcherStates_;
    std::vector<bool> clipboardCalls_;
};

// --- a control of each kind, set as the user would, applied and read back ---

struct ControlCase {
    const char* what;
    // Works on the open dialog only. Applying and reopening is left to the loop.
    std::function<void(PagesDlgTest&)> act;
    // The stored value after a new start, and the control as the reopened dialog shows it.
    std::function<void(PagesDlgTest&, TPreferences&)> check;
};

// Each case goes the whole way: empty database, dialog, one change, apply, new start, dialog
// again. The preferences passed to the check are those of the new start.
TEST_F(PagesDlgTest, EachKindOfControlStoresWhatItShowsAndShowsItAgain) {
    const ControlCase cases[] = {
        {"check box", [](PagesDlgTest& t) { t.Click("FScrollEOF"); },
         [](PagesDlgTest& t, TPreferences& p) {
             EXPECT_TRUE(p.Vars.FScrollEOF);
             EXPECT_TRUE(t.Checked("FScrollEOF"));
         }},
        {"inverted box",
         [](PagesDlgTest& t) {
             // The box shows the opposite of the stored value. True is stored at first and the box
             // is off; the click turns it on and stores false.
             EXPECT_FALSE(t.Checked("FSpritJoge"));
             t.Click("FSpritJoge");
         },
         [](PagesDlgTest& t, TPreferences& p) {
             EXPECT_FALSE(p.Vars.FSpritJoge);
             EXPECT_TRUE(t.Checked("FSpritJoge"));
         }},
        {"list index", [](PagesDlgTest& t) { t.Choose("FTripleClickEvent", 2); },
         [](PagesDlgTest& t, TPreferences& p) {
             EXPECT_EQ(p.Vars.FTripleClickEvent, 2);
             EXPECT_EQ(t.Find<QComboBox>("FTripleClickEvent")->currentIndex(), 2);
         }},
        {"radio buttons", [](PagesDlgTest& t) { t.ClickRadio("FCaption", 2); },
         [](PagesDlgTest&, TPreferences& p) { EXPECT_EQ(p.Vars.FCaption, 2); }},
        {"number edit", [](PagesDlgTest& t) { t.Type("FTabByte", QStringLiteral("33")); },
         [](PagesDlgTest& t, TPreferences& p) {
             EXPECT_EQ(p.Vars.FTabByte, 33);
             EXPECT_EQ(t.Find<QLineEdit>("FTabByte")->text(), QStringLiteral("33"));
         }},
        {"colour button", [](PagesDlgTest& t) { t.Click("FTabFontColor"); },
         [](PagesDlgTest& t, TPreferences& p) {
             EXPECT_EQ(p.Vars.FTabFontColor, kChosenColour);
             EXPECT_EQ(t.Find<uikit::TCuteButton>("FTabFontColor")->Color(), kChosenColour);
         }},
        {"folder edit",
         [](PagesDlgTest& t) {
             t.Click("FDefaultDirectory");
             t.Type("FDefaultDirectoryPath", QStringLiteral("/tmp/x"));
         },
         [](PagesDlgTest& t, TPreferences& p) {
             EXPECT_EQ(p.Vars.FDefaultDirectoryPath, u"/tmp/x");
             EXPECT_EQ(t.Find<QLineEdit>("FDefaultDirectoryPath")->text(),
                       QStringLiteral("/tmp/x"));
         }},
        {"editor property",
         [](PagesDlgTest& t) {
             // This name leads to a property of the editor, which is kept in UserProp() and not in
             // Vars. The box starts ticked, so one click stores false.
             EXPECT_TRUE(t.Checked("Caret.FreeCaret"));
             t.Click("Caret.FreeCaret");
         },
         [](PagesDlgTest& t, TPreferences& p) {
             EXPECT_FALSE(p.UserProp().Caret().FreeCaret());
             EXPECT_FALSE(t.Checked("Caret.FreeCaret"));
         }},
        {"editor colour", [](PagesDlgTest& t) { t.Click("Color"); },
         [](PagesDlgTest&, TPreferences& p) { EXPECT_EQ(p.UserProp().Color(), kChosenColour); }},
        {"setting kept directly in the store", [](PagesDlgTest& t) { t.Click("FKidoExplorer"); },
         [](PagesDlgTest& t, TPreferences& p) {
             EXPECT_TRUE(p.Vars.FKidoExplorer);
             EXPECT_TRUE(t.Checked("FKidoExplorer"));
         }},
        {"list stored as its text",
         [](PagesDlgTest& t) {
             t.Choose("FDefaultMoji", 6);
             t.Choose("FDefaultCr", 2);
         },
         [](PagesDlgTest& t, TPreferences& p) {
             // The text of the chosen entry is stored, not its index: entry 6 as Shift_JIS bytes
             // and line-end entry 2 as "LF ONLY". On reopening, the index has to be found again
             // from the text.
             EXPECT_EQ(p.Vars.FDefaultMoji, foundation::WideToSJIS(u"Unicode(UTF-8 BOM無)"));
             EXPECT_EQ(p.Vars.FDefaultCr, "LF ONLY");
             EXPECT_EQ(t.Find<QComboBox>("FDefaultMoji")->currentIndex(), 6);
         }},
        {"grep font size", [](PagesDlgTest& t) { t.Choose("FGridFontSize", 4); },
         [](PagesDlgTest&, TPreferences& p) { EXPECT_EQ(p.GridFontSize, 12); }},
        {"typed figure",
         [](PagesDlgTest& t) { t.Type("FStandardLinePosition", QStringLiteral("120")); },
         [](PagesDlgTest&, TPreferences& p) { EXPECT_EQ(p.Vars.FStandardLinePosition, 120); }},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from an empty database, so no case sees what an earlier one stored.
        Fresh();
        Open();
        c.act(*this);
        // Replaces prefs_, so the reference for the check must be taken after this call.
        ApplyAndReopen();
        c.check(*this, *prefs_);
    }
}

// --- the checks before an apply ---

struct ValidationCase {
    const char* what;
    std::function<void(PagesDlgTest&)> arrange;
    // Compared with the first box shown, which must also be of the error type.
    std::u16string message;  // empty: the input passes
};

// The cases share one database. Each also makes a harmless change to FScrollEOF, and whether that
// change arrives tells if the apply as a whole went through: a refusal must store nothing, not
// merely leave out the bad field.
TEST_F(PagesDlgTest, ApplyRefusesBadInputWithItsMessageAndStoresNothing) {
    const std::string folder = dir_ / "backup";
    std::filesystem::create_directories(folder);
    // The height of all screens together is the limit, so one pixel more is the smallest value
    // that is refused.
    const int height = QGuiApplication::primaryScreen()->virtualGeometry().height();
    const std::u16string sizeMessage =
        u"ウインドウサイズが小さすぎるか、画面サイズを超えています。";
    const ValidationCase cases[] = {
        {"size of 99", [](PagesDlgTest& t) { t.SetText("FSizeYoko", QStringLiteral("99")); },
         sizeMessage},
        {"height above the screen",
         [height](PagesDlgTest& t) { t.SetText("FSizeTate", QString::number(height + 1)); },
         sizeMessage},
        {"position no number", [](PagesDlgTest& t) { t.SetText("FIchiTate", QStringLiteral("-")); },
         u"ウインドウ位置の設定が不正です。"},
        {"extension with an asterisk",
         [](PagesDlgTest& t) { t.SetText("FStrExtention", QStringLiteral("t*t")); },
         u"'\\/:､;*?<>|'は拡張子に使用できません。"},
        {"backup would be the saved file",
         [](PagesDlgTest& t) {
             // The last case makes the same two clicks and passes, because it also names a backup
             // folder that exists. Here none is typed, and the copy would land on the saved file.
             t.Click("FBackUpFile");
             t.Click("FBackupExtBak");
         },
         u"バックアップファイルと保存ファイルが同一になる設定になっています。\r\n"
         u"バックアップの設定を変更してください。"},
        {"backup folder missing",
         [](PagesDlgTest& t) {
             t.Click("FBackUpFile");
             t.Type("FBackupDir", QStringLiteral("/no/such/folder"));
         },
         u"バックアップフォルダの設定\r\n/no/such/folderフォルダが存在しません。"},
        {"empty extension", [](PagesDlgTest& t) { t.SetText("FStrExtention", QString()); }, u""},
        {"backup with its folder",
         [folder](PagesDlgTest& t) {
             // Backing up under the same name is accepted here, as the copy goes to a folder of
             // its own, created at the start of the test.
             t.Click("FBackUpFile");
             t.Click("FBackupExtBak");
             t.Type("FBackupDir", QString::fromStdString(folder));
         },
         u""},
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        // The valid change that serves as the probe: the setting is off before each case and this
        // click turns it on.
        Click("FScrollEOF");
        c.arrange(*this);
        // Drops the messages of the case before, as the checks below look at the first one.
        boxes_.boxes.clear();
        const bool applied = dialog_->ApplySettings();
        Close();
        // Read through a new start, so the answer comes from the database and not from the
        // preferences the dialog worked on.
        const bool stored = Start()->Vars.FScrollEOF;
        if (c.message.empty()) {
            EXPECT_TRUE(applied);
            EXPECT_TRUE(stored);
            // Puts the probe back to off in the database. Otherwise the click of the next case
            // would turn the setting off instead of on.
            prefs_->Vars.FScrollEOF = false;
            ASSERT_TRUE(prefs_->SaveSettings());
        } else {
            EXPECT_FALSE(applied);
            // Needed before the list's first element is read.
            ASSERT_FALSE(boxes_.boxes.empty());
            EXPECT_EQ(boxes_.boxes.front().text, c.message);
            EXPECT_EQ(boxes_.boxes.front().type, foundation::mtError);
            EXPECT_FALSE(stored);
        }
    }
}

// A place and size stored on a larger screen: the page shows them within this one, as their
// spin buttons hold them, so that the dialog applies without the user fixing fields that are
// not even enabled.
TEST_F(PagesDlgTest, APlaceAndSizeBeyondASmallerScreenAreShownWithinItAndApplied) {
    const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
    // Sizes are cut to the screen. The top may be at most 50 pixels above the lower edge and the
    // left edge at least -100: on a screen 1080 high, a stored top of 1080 is shown as 1030, and a
    // left of -500 as -100.
    prefs_->Vars.FSizeTate = screen.height() + 200;
    prefs_->Vars.FSizeYoko = screen.width() + 200;
    prefs_->Vars.FIchiTate = screen.height();
    prefs_->Vars.FichiYoko = -500;
    Open();
    EXPECT_FALSE(Find<QLineEdit>("FSizeTate")->isEnabled());
    EXPECT_EQ(Find<QLineEdit>("FSizeTate")->text(), QString::number(screen.height()));
    EXPECT_EQ(Find<QLineEdit>("FSizeYoko")->text(), QString::number(screen.width()));
    EXPECT_EQ(Find<QLineEdit>("FIchiTate")->text(), QString::number(screen.height() - 50));
    EXPECT_EQ(Find<QLineEdit>("FichiYoko")->text(), QStringLiteral("-100"));
    boxes_.boxes.clear();
    // The stored height alone would be refused as larger than the screen. That no box appears
    // shows that the values within the limits are the ones checked.
    EXPECT_TRUE(dialog_->ApplySettings());
    EXPECT_TRUE(boxes_.boxes.empty());
    Close();
    // The corrected height is also what is stored, so the old one does not come back at the next
    // start.
    EXPECT_EQ(Start()->Vars.FSizeTate, screen.height());
}

// --- cancel, reset and the histories ---

TEST_F(PagesDlgTest, CancelAfterApplyKeepsWhatWasApplied) {
    Open();
    Click("FScrollEOF");
    ASSERT_TRUE(dialog_->ApplySettings());
    // Made after the apply and therefore dropped by the cancel. The setting is on to begin with,
    // and must still be on at the end.
    Click("FWordSelect");
    QTest::mouseClick(dialog_->CancelBtn(), Qt::LeftButton);
    dialog_ = nullptr;  // freed on close
    // The dialog asks for its own deletion, which waits for an event loop. None is running here,
    // so the deletion is carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto started = Start();
    EXPECT_TRUE(started->Vars.FScrollEOF);
    EXPECT_TRUE(started->Vars.FWordSelect);
}

TEST_F(PagesDlgTest, TheDialogsFileTypesAreAppliedOrCancelledWithTheRest) {
    // Builds the flat list of names and patterns in turn that both settings use.
    auto list = [](std::initializer_list<std::u16string> items) {
        platform::TWideStringList l;
        for (const auto& item : items) l.Add(item);
        return l;
    };
    auto items = [](const platform::TWideStringList& l) {
        std::vector<std::u16string> v;
        for (int i = 0; i < l.Count(); ++i) v.push_back(l[i]);
        return v;
    };
    // Edits the first entry of a list through its entry dialog.
    auto editFirst = [](TExtListBox& box, const QString& name, const QString& ext) {
        // The lambda captures the parameters by reference. That holds because the hook is taken
        // out again before editFirst returns.
        uikit::SetModalHook([&](QDialog& d) {
            auto& entry = dynamic_cast<TFormDlgExt&>(d);
            entry.NameEdit()->setText(name);
            entry.ExtEdit()->setText(ext);
            entry.OkButton()->click();
            return entry.result();
        });
        // Row 0 is the header, so the first entry is in row 1.
        box.Grid()->SetRow(1);
        box.EditButton()->click();
        uikit::SetModalHook({});
    };
    // Set in memory only. Open reads this same object, so nothing need be saved beforehand.
    prefs_->Vars.FDialogExtList = list({u"テキスト", u"*.txt", u"HTML", u"*.html"});
    prefs_->Vars.FDialogExtList2 = list({u"SQL", u"*.sql"});

    Open();
    TExtListPage* page = dialog_->Pages().ExtLists();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->OpenList()->Grid()->Cells(0, 2), u"HTML") << "loaded from the settings";
    EXPECT_EQ(page->SaveList()->Grid()->Cells(1, 1), u"*.sql");
    editFirst(*page->OpenList(), QStringLiteral("文書"), QStringLiteral("*.doc"));
    editFirst(*page->SaveList(), QStringLiteral("Query"), QStringLiteral("*.q"));
    // Both lists belong to the one apply, and only the first entry of each may change: the HTML
    // pair must come back as it was.
    ASSERT_TRUE(dialog_->ApplySettings());
    EXPECT_EQ(items(Start()->Vars.FDialogExtList),
              (std::vector<std::u16string>{u"文書", u"*.doc", u"HTML", u"*.html"}));
    EXPECT_EQ(items(Start()->Vars.FDialogExtList2),
              (std::vector<std::u16string>{u"Query", u"*.q"}));

    // This edit reaches the page's grid but not the settings, because the cancel follows without
    // an apply.
    editFirst(*page->OpenList(), QStringLiteral("捨てる"), QStringLiteral("*.no"));
    QTest::mouseClick(dialog_->CancelBtn(), Qt::LeftButton);
    dialog_ = nullptr;  // freed on close
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Checked in memory and, below, in the database: the cancelled text must be in neither.
    EXPECT_EQ(items(prefs_->Vars.FDialogExtList)[0], u"文書");
    EXPECT_EQ(items(Start()->Vars.FDialogExtList)[0], u"文書");
}

TEST_F(PagesDlgTest, ResetRestoresTheBuiltInSettingsAndTheStoreDefaults) {
    prefs_->Vars.UserDefFlgEx = true;
    prefs_->Vars.FScrollEOF = true;
    prefs_->Vars.FTabByte = 40;
    prefs_->GridFontSize = 14;
    prefs_->PreviewFontSize = 20;
    // Writes the changed values to the database, so that the reset has something stored to undo.
    Restart();
    // These three are written to the store itself, to check that the reset also reaches settings
    // that are read there and not through Vars.
    prefs_->Store().Items("FKidoExplorer").WriteBool(true);
    prefs_->Store().Items("ErrorRow").WriteBool(false);
    prefs_->Store().Items("ErrorRowColor").WriteString("clRed");
    Open();
    dialog_->ResetToDefaults();
    // The reset also ends the dialog, so the pointer is given up here and the pending deletion is
    // run below.
    dialog_ = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(boxes_.boxes.front().text, u"設定を、デフォルトに戻します。\r\n処理を継続しますか?");
    // The rest of the program has to learn of the reset: one general notice and one reload of the
    // user fountains, no more.
    EXPECT_EQ(broadcasts_, 1);
    EXPECT_EQ(fountainReloads_, 1);

    auto started = Start();
    EXPECT_FALSE(started->Vars.FScrollEOF);
    EXPECT_EQ(started->Vars.FTabByte, 12);
    // The two grep font sizes are read by a call of their own, so it has to come before they are
    // compared.
    started->LoadGrepFontSizes();
    EXPECT_EQ(started->GridFontSize, 9);
    EXPECT_EQ(started->PreviewFontSize, 9);
    EXPECT_FALSE(started->Store().Items("FKidoExplorer").ReadBool());
    EXPECT_TRUE(started->Store().Items("ErrorRow").ReadBool());
    EXPECT_EQ(started->Store().Items("ErrorRowColor").ReadString(), "clYellow");
}

TEST_F(PagesDlgTest, AClearedHistoryStaysClearedAfterCancel) {
    // Two histories are filled and one is cleared, to show that the button leaves the other alone.
    prefs_->Vars.FFindStrList.Add("abc");
    prefs_->Vars.RecentDocs.Add(u"/tmp/a.txt");
    Open();
    Click("ClearFindHistory");
    EXPECT_EQ(
        LastBox(),
        u"検索語履歴をクリアします。\r\nこの処理は即時実行されます。キャンセルを押下してもアンド"
        u"ゥできません。\r\n\r\n\r\n処理を継続しますか?");
    QTest::mouseClick(dialog_->CancelBtn(), Qt::LeftButton);
    dialog_ = nullptr;
    // The cancel must not bring the words back, because clearing takes effect at once, as the
    // question says.
    EXPECT_EQ(prefs_->Vars.FFindStrList.Count(), 0);
    EXPECT_EQ(prefs_->Vars.RecentDocs.Count(), 1);
}

// --- the pages' own rules ---

struct EdgeCase {
    const char* what;
    // Any of the three functions may be null. Without stored the case starts from the defaults,
    // without act the dialog is only applied, and without check it is not even applied.
    std::function<void(TPreferences&)> stored;
    std::function<void(PagesDlgTest&)> act;
    std::function<void(PagesDlgTest&, TPreferences&)> check;
};

TEST_F(PagesDlgTest, PagesShowAndStoreTheirValuesByTheirOwnRules) {
    const EdgeCase cases[] = {
        {"a regular-expression range of 3 shows 3",
         [](TPreferences& p) { p.Vars.FRegExpRange = 3; }, nullptr,
         [](PagesDlgTest& t, TPreferences&) {
             EXPECT_EQ(t.Find<QComboBox>("FRegExpRange")->currentText(), QStringLiteral("3"));
         }},
        {"a range of 7 shows 5", [](TPreferences& p) { p.Vars.FRegExpRange = 7; }, nullptr,
         [](PagesDlgTest& t, TPreferences&) {
             // A value that the list does not offer is shown as 5.
             EXPECT_EQ(t.Find<QComboBox>("FRegExpRange")->currentText(), QStringLiteral("5"));
         }},
        {"an undo count of 2000 shows none and stays",
         [](TPreferences& p) { p.Vars.FUndoMax = 2000; },
         [](PagesDlgTest& t) { EXPECT_EQ(t.Find<QComboBox>("FUndoMax")->currentIndex(), -1); },
         [](PagesDlgTest&, TPreferences& p) { EXPECT_EQ(p.Vars.FUndoMax, 2000); }},
        {"a grep size not in the list stays", [](TPreferences& p) { p.GridFontSize = 13; }, nullptr,
         [](PagesDlgTest&, TPreferences& p) { EXPECT_EQ(p.GridFontSize, 13); }},
        {"share mode deny none stores 64",
         [](TPreferences& p) { p.Vars.ShareMode = kShareDenyWrite; },
         [](PagesDlgTest& t) { t.Choose("ShareMode", 0); },
         [](PagesDlgTest&, TPreferences& p) { EXPECT_EQ(p.Vars.ShareMode, 64); }},
        {"share mode deny write stores 32", nullptr,
         [](PagesDlgTest& t) { t.Choose("ShareMode", 1); },
         [](PagesDlgTest& t, TPreferences& p) {
             // Entry 1 is stored as 32, and 32 must lead back to entry 1; entry 0 stands for 64 in
             // the case before.
             EXPECT_EQ(p.Vars.ShareMode, 32);
             EXPECT_EQ(t.Find<QComboBox>("ShareMode")->currentIndex(), 1);
         }},
        {"all three space boxes store 7", [](TPreferences& p) { p.Vars.FSplSpaceValue = 0; },
         [](PagesDlgTest& t) {
             // The digit at the end of each name is the box's share of the stored sum: 4 + 2 + 1 =
             // 7.
             t.Click("FSplSpaceValue4");
             t.Click("FSplSpaceValue2");
             t.Click("FSplSpaceValue1");
         },
         [](PagesDlgTest&, TPreferences& p) { EXPECT_EQ(p.Vars.FSplSpaceValue, 7); }},
        {"only TAB stores 1", [](TPreferences& p) { p.Vars.FSplSpaceValue = 6; },
         [](PagesDlgTest& t) {
             // Starts from 6, which is 4 + 2 with the last box off. The three clicks turn 4 and 2
             // off and 1 on, which leaves 1.
             t.Click("FSplSpaceValue4");
             t.Click("FSplSpaceValue2");
             t.Click("FSplSpaceValue1");
         },
         [](PagesDlgTest&, TPreferences& p) { EXPECT_EQ(p.Vars.FSplSpaceValue, 1); }},
        {"wrapping at the window edge stores 2000 and keeps the byte width",
         [](TPreferences& p) { p.Vars.FShiteiByte = 120; },
         [](PagesDlgTest& t) { t.ClickRadio("WrapMode", 1); },
         [](PagesDlgTest&, TPreferences& p) {
             // The window edge is stored as automatic wrapping with a wrap width of 2000. The
             // user's own width stays at 120 beside it, ready for a return to the fixed width.
             EXPECT_TRUE(p.Vars.FAutoWrap);
             EXPECT_TRUE(p.UserProp().WordWrap());
             EXPECT_EQ(p.UserProp().WrapOption().WrapByte(), 2000);
             EXPECT_EQ(p.Vars.FShiteiByte, 120);
         }},
        {"wrapping at a width stores it", nullptr,
         [](PagesDlgTest& t) {
             t.ClickRadio("WrapMode", 2);
             t.Type("FShiteiByte", QStringLiteral("64"));
         },
         [](PagesDlgTest&, TPreferences& p) {
             // Word wrap is on in this mode as well as at the window edge; FAutoWrap is what tells
             // the two apart. The width is stored both as the setting and as the editor's wrap
             // width.
             EXPECT_FALSE(p.Vars.FAutoWrap);
             EXPECT_TRUE(p.UserProp().WordWrap());
             EXPECT_EQ(p.UserProp().WrapOption().WrapByte(), 64);
             EXPECT_EQ(p.Vars.FShiteiByte, 64);
         }},
        {"always maximised disables the fixed boxes, and back shows them again",
         [](TPreferences& p) {
             // Both boxes start ticked, so that the case can see them go off and come back.
             p.Vars.FFixIchi = true;
             p.Vars.FFixSize = true;
         },
         [](PagesDlgTest& t) {
             // While the window state is 2 the boxes show off and cannot be reached. Going back to
             // 0 must bring back their ticks and not leave the forced off state.
             t.Choose("FWindowState", 2);
             EXPECT_FALSE(t.Checked("FFixIchi"));
             EXPECT_FALSE(t.Find<QCheckBox>("FFixIchi")->isEnabled());
             EXPECT_FALSE(t.Checked("FFixSize"));
             EXPECT_FALSE(t.Find<QCheckBox>("FFixSize")->isEnabled());
             t.Choose("FWindowState", 0);
             EXPECT_TRUE(t.Checked("FFixIchi"));
             EXPECT_TRUE(t.Find<QCheckBox>("FFixSize")->isEnabled());
         },
         nullptr},
        {"a fixed thumb turns the horizontal limit off, and unfixed restores it",
         [](TPreferences& p) { p.UserProp().SetbHScrollMax(true); },
         [](PagesDlgTest& t) {
             EXPECT_TRUE(t.Checked("bHScrollMax"));
             // The first click fixes the thumb, which forces the limit off and locks its box. The
             // second releases it, and the earlier tick must return although the box has shown off
             // in between.
             t.Click("ScrollbarSumOption");
             EXPECT_FALSE(t.Checked("bHScrollMax"));
             EXPECT_FALSE(t.Find<QCheckBox>("bHScrollMax")->isEnabled());
             t.Click("ScrollbarSumOption");
             EXPECT_TRUE(t.Checked("bHScrollMax"));
             EXPECT_TRUE(t.Find<QCheckBox>("bHScrollMax")->isEnabled());
         },
         nullptr},
        {"the grep boxes exclude each other", [](TPreferences& p) { p.Vars.FGrepDup = true; },
         [](PagesDlgTest& t) {
             EXPECT_FALSE(t.Checked("FGrepDup"));  // shown inverted

             // Ticking this box disables the other two, which have no meaning next to it.
             t.Click("FFileGrepUseGrep");
             EXPECT_FALSE(t.Find<QCheckBox>("FGrepDup")->isEnabled());
             EXPECT_FALSE(t.Find<QCheckBox>("FGrepClose")->isEnabled());
         },
         [](PagesDlgTest&, TPreferences& p) {
             EXPECT_TRUE(p.Vars.FFileGrepUseGrep);
             // The disabled box still stands for its old value, so the apply must keep true and
             // not store something forced by the lock.
             EXPECT_TRUE(p.Vars.FGrepDup);
         }},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        prefs_->Vars.UserDefFlgEx = true;
        // Run before the save, so that the values pass through the database like those of a real
        // start.
        if (c.stored) c.stored(*prefs_);
        Restart();
        if (c.stored) c.stored(*prefs_);  // what the store does not keep (the grep sizes)
        Open();
        if (c.act) c.act(*this);
        // These cases have made their checks on the open dialog already; the next round's Fresh
        // closes it.
        if (!c.check) continue;

        ApplyAndReopen();
        c.check(*this, *prefs_);
    }
}

TEST_F(PagesDlgTest, ANewKeywordFolderReloadsTheUserFountainsOnce) {
    // Must differ from the choice made below, as only a changed folder causes a reload.
    prefs_->Vars.FKeywordDirIchi = 1;
    Open();
    ClickRadio("FKeywordDirIchi", 0);
    ASSERT_TRUE(dialog_->ApplySettings());
    EXPECT_EQ(fountainReloads_, 1);
    // Nothing has changed since the last apply, so the count must stay at one. The comparison is
    // thus with the folder last applied, not with the one the dialog was opened with.
    ASSERT_TRUE(dialog_->ApplySettings());
    EXPECT_EQ(fountainReloads_, 1);
    EXPECT_EQ(prefs_->Vars.FKeywordDirIchi, 0);
}

TEST_F(PagesDlgTest, WrapWidthOutsideItsLimitsReturnsOnLeavingWithAMessage) {
    prefs_->Vars.FShiteiByte = 100;
    Open();
    // Above the limit of 2000. While typing this is allowed; the limits are checked on leaving the
    // edit.
    Type("FShiteiByte", QStringLiteral("5000"));
    // Qt emits this on Return or when the focus leaves. Sending it by hand makes the test
    // independent of focus changes between windows.
    emit Find<QLineEdit>("FShiteiByte")->editingFinished();
    // The edit returns to the last valid width, 100, and does not move to the nearest limit. The
    // reason is shown in the dialog's own panel, not in a box.
    EXPECT_EQ(Find<QLineEdit>("FShiteiByte")->text(), QStringLiteral("100"));
    EXPECT_EQ(dialog_->PanelErrorMsg()->text(),
              QString::fromUtf16(u"行折り返しは、20～2000バイトまでで設定してください。"));
}

TEST_F(PagesDlgTest, EveryNumberEditHasItsSpinButtonBesideItSteppingWithinItsLimits) {
    Open();
    struct Case {
        const char* name;
        int min, max, step;
    };
    // Limits and step as the spin button must report them. FPreSize is the one that does not step
    // by 1: it moves by 512.
    const Case cases[] = {
        {"FStandardLinePosition", 20, 1000, 1},
        {"FShiteiByte", 20, 2000, 1},
        {"Margin.Left", 0, 100, 1},
        {"Caret.TabSpaceCount", 2, 8, 1},
        {"FTabByte", 1, 100, 1},
        {"FPreSize", 512, 10240, 512},
        {"FDropFileCount", 3, 999, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* edit = Find<QLineEdit>(c.name);
        // The button is found by its edit's name with "UpDown" added.
        auto* spin = dialog_->findChild<uikit::TTBXKestoUpDown*>(QString::fromLatin1(c.name) +
                                                                 QStringLiteral("UpDown"));
        ASSERT_TRUE(edit && spin);
        EXPECT_EQ(spin->Associate(), edit);
        EXPECT_EQ(spin->Min(), c.min);
        EXPECT_EQ(spin->Max(), c.max);
        EXPECT_EQ(spin->Increment(), c.step);
        // Positions and clicks mean something only on the page in front, so it is shown before
        // either is used.
        ShowPage(edit);
        EXPECT_TRUE(spin->isVisible());
        EXPECT_EQ(spin->parentWidget(), edit->parentWidget());
        EXPECT_GE(spin->geometry().left(), edit->geometry().right()) << "right of its edit";
        const int before = edit->text().toInt();
        QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
        // At the upper limit the click changes nothing. With 1000 of 1000, up leaves 1000, and the
        // click down that follows then gives 999, not 1000.
        EXPECT_EQ(edit->text().toInt(), std::min(before + c.step, c.max));
        QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
        EXPECT_EQ(edit->text().toInt(), std::min(before + c.step, c.max) - c.step);
    }

    // A typed number within the limits moves the button; other text gives way to it.
    auto* position = dialog_->findChild<uikit::TTBXKestoUpDown*>("FStandardLinePositionUpDown");
    // One below the limit, so that a single click reaches it and the button for going up must
    // lock.
    Type("FStandardLinePosition", QStringLiteral("999"));
    EXPECT_EQ(position->Position(), 999);
    QTest::mouseClick(position->UpButton(), Qt::LeftButton);
    EXPECT_EQ(Find<QLineEdit>("FStandardLinePosition")->text(), QStringLiteral("1000"));
    EXPECT_FALSE(position->UpButton()->isEnabled()) << "at its limit";
    // Type has already emptied the edit when the letter arrives. The old number returns, written
    // back from the button's position, and this is also what gets applied.
    Type("FStandardLinePosition", QStringLiteral("x"));
    EXPECT_EQ(Find<QLineEdit>("FStandardLinePosition")->text(), QStringLiteral("1000"));
    ASSERT_TRUE(dialog_->ApplySettings());
    EXPECT_EQ(prefs_->Vars.FStandardLinePosition, 1000);

    // The tab width, an editor property, is the button's position.
    auto* tabs = dialog_->findChild<uikit::TTBXKestoUpDown*>("Caret.TabSpaceCountUpDown");
    Type("Caret.TabSpaceCount", QStringLiteral("3"));
    QTest::mouseClick(tabs->UpButton(), Qt::LeftButton);
    // A click on the button reaches the preview without an apply, just as typing does; the stored
    // property follows only with the apply below.
    EXPECT_EQ(dialog_->EditorEx1().Caret().TabSpaceCount(), 4) << "the preview at once";
    ASSERT_TRUE(dialog_->ApplySettings());
    EXPECT_EQ(prefs_->UserProp().Caret().TabSpaceCount(), 4);
}

// A number stands between its caption, which leads to it, and the words that follow it, where
// the row has any: "ドロップファイル数 [3] ファイル以上は警告".
TEST_F(PagesDlgTest, EveryNumberEditIsCaptionedAndTheDropCountReadsAsASentence) {
    Open();
    // Goes by the spin buttons and so covers number edits added later without a list to keep up.
    // The caption is recognised by its buddy, the field that a label hands the focus to.
    for (uikit::TTBXKestoUpDown* spin : dialog_->findChildren<uikit::TTBXKestoUpDown*>()) {
        auto* edit = qobject_cast<QLineEdit*>(spin->Associate());
        // The wrap width is the value of the radio button "指定" just before it.
        if (!edit || edit->objectName() == QStringLiteral("FShiteiByte")) continue;
        SCOPED_TRACE(edit->objectName().toStdString());
        const QList<QLabel*> captions = dialog_->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(captions.begin(), captions.end(), [edit](QLabel* l) {
            return l->buddy() == edit && !l->text().isEmpty();
        })) << "a number without a caption";
    }
    auto* drop = Find<QLineEdit>("FDropFileCount");
    ShowPage(drop);
    // The labels are sorted by their left edges, since findChildren gives them in the order of the
    // object tree, which need not be that on the screen.
    std::vector<std::pair<int, QString>> row;
    for (QLabel* label : drop->parentWidget()->findChildren<QLabel*>())
        row.emplace_back(label->geometry().left(), label->text());
    std::sort(row.begin(), row.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // The edit's parent must hold exactly these two labels; a further one in the same parent
    // widget makes this fail.
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0].second, QString::fromUtf16(u"ドロップファイル数"));
    EXPECT_LT(row[0].first, drop->geometry().left());
    EXPECT_EQ(row[1].second, QString::fromUtf16(u"ファイル以上は警告"));
    EXPECT_GT(row[1].first, drop->geometry().right());
}

// A dialog of the program in the dark theme, for a look by eye (also taken on an X server
// of its own when one can be started): its background, boxes, fields and spin buttons dark.
TEST_F(PagesDlgTest, UnderTheDarkThemeTheDialogsControlsStandDark) {
    // Kept for the end of the test, because the theme belongs to the process and not to this
    // dialog.
    const std::string theme = uikit::CurrentThemeName();
    // The name and the style are both set before the dialog is opened, so it is built in the dark
    // theme from the start.
    uikit::SetCurrentThemeName(uikit::kRuvevThemeName);
    uikit::ApplyThemeStyle(uikit::kRuvevThemeName);
    Open();
    dialog_->SpTBXTabControl1()->setCurrentIndex(0);
    const bool onX = QGuiApplication::platformName() == QStringLiteral("xcb");
    // A real X server needs time to map the window and paint it; offscreen a short turn of the
    // event loop will do.
    QTest::qWait(onX ? 500 : 20);
    QImage shot = dialog_->grab().toImage();
    // Mean grey of a part of a widget, from 0 for black to 255 for white. The part is given in the
    // widget's coordinates and moved into the dialog's, as the picture is of the whole dialog.
    const auto grey = [&](QWidget* w, QRect part) {
        part = QRect(w->mapTo(dialog_, part.topLeft()), part.size());
        long long sum = 0, n = 0;
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x, ++n) sum += qGray(shot.pixel(x, y));
        return n ? static_cast<int>(sum / n) : -1;
    };
    EXPECT_LT(grey(dialog_, QRect(1, 1, 4, 4)), 80) << "the dialog's background";
    auto* spin = dialog_->findChild<uikit::TTBXKestoUpDown*>("Margin.LeftUpDown");
    ASSERT_NE(spin, nullptr);
    EXPECT_LT(grey(spin, spin->rect()), 100) << "a spin button";
    auto* edit = Find<QLineEdit>("Margin.Left");
    // Starts three pixels in, so that the edit's border is not part of the mean.
    EXPECT_LT(grey(edit, QRect(3, 3, 6, edit->height() - 6)), 80) << "an edit's field";
    auto* box = Find<QCheckBox>("Ruler.Visible");
    // A square of ten pixels at the left, where the indicator is. Its limit is higher than the
    // others, since the lighter lines of the box count in the mean.
    EXPECT_LT(grey(box, QRect(2, box->height() / 2 - 5, 10, 10)), 160) << "a check box";
    if (onX) {
        // With the window manager's frame.
        const QRect frame = dialog_->frameGeometry();
        // The picture from grab() holds only what the dialog paints itself. The frame belongs to
        // the window manager and has to be taken from the screen.
        shot = dialog_->screen()
                   ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                   .toImage();
    }
    const std::filesystem::path folder =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(shot.save(QString::fromStdString(
        (folder / (onX ? "ruvev-dialog.png" : "ruvev-dialog-offscreen.png")).string())));
    // The dialog goes before the theme is set back, so later tests start under the theme they
    // expect.
    Close();
    uikit::ApplyThemeStyle("Default");
    uikit::SetCurrentThemeName(theme);
}

TEST_F(PagesDlgTest, ThePreviewTakesAChangeAtOnceAndTheUserPropertiesOnlyOnApply) {
    // Taken before the dialog opens, to show below that the click changed the preview alone.
    const platform::TColor before = prefs_->UserProp().Color();
    Open();
    Click("Color");
    EXPECT_EQ(dialog_->EditorEx1().Color(), kChosenColour);
    Type("Font.Name", QStringLiteral("PreviewFont"));
    EXPECT_EQ(dialog_->EditorEx1().Font().Name(), "PreviewFont");
    ClickRadio("WrapMode", 2);
    EXPECT_TRUE(dialog_->EditorEx1().WordWrap());
    // Three changes are visible in the preview by now, and the user's properties must still be
    // untouched.
    EXPECT_EQ(prefs_->UserProp().Color(), before);
    ASSERT_TRUE(dialog_->ApplySettings());
    EXPECT_EQ(prefs_->UserProp().Color(), kChosenColour);
    EXPECT_EQ(prefs_->UserProp().Font().Name(), "PreviewFont");
    // A new background is announced, as it may hide text in the highlight colours.
    EXPECT_NE(LastBox().find(u"テキストエディタの背景色が変更されました。"), std::u16string::npos);
}

TEST_F(PagesDlgTest, ThePreviewEndsWithTheFirstReservedAndTheFirstConstantWord) {
    // Made before Open, because the dialog gets it through the PreviewFountain hook when it builds
    // the sample text.
    previewFountain_ = colouring::CreateBuiltInFountain(colouring::ftSQL);
    auto& sql = static_cast<colouring::TSQLFountain3&>(*previewFountain_);
    // Both lists are reduced to one word each, so the first reserved word and the first constant
    // are known whatever the built-in lists contain.
    sql.ReserveWordList().Clear();
    sql.ReserveWordList().Add("SELECT");
    sql.WordList(colouring::TSQLFountain3::kConstantWordList).Clear();
    sql.WordList(colouring::TSQLFountain3::kConstantWordList).Add("NULL");
    Open();
    // Only the end is compared, as the text before it is not the concern here. The comment, the
    // reserved word and the constant each stand on a line of their own, with the comment in
    // Shift_JIS.
    const std::string text = dialog_->EditorEx1().Lines().GetTextStr();
    EXPECT_TRUE(
        text.ends_with("\r\n/* " + foundation::WideToSJIS(u"コメント") + " */\r\nSELECT\r\nNULL"))
        << text;
}

TEST_F(PagesDlgTest, TheRulersShowBoxHandsThePreviewTheGuideLineChoice) {
    Open();
    auto* show = Find<QCheckBox>("Ruler.Visible");
    // Brings the ruler into view if the stored setting has it off, so that the two clicks further
    // down first hide and then show it.
    if (!show->isChecked()) Click("Ruler.Visible");
    ASSERT_TRUE(Checked("FClicktatesen"));
    EXPECT_TRUE(dialog_->EditorEx1().RulerClickGuideLines());
    Click("FClicktatesen");
    ASSERT_FALSE(Checked("FClicktatesen"));
    EXPECT_TRUE(dialog_->EditorEx1().RulerClickGuideLines()) << "not before the ruler's click";
    // This click does two things: it hides the ruler and hands over the guide-line choice made
    // before it.
    Click("Ruler.Visible");
    EXPECT_FALSE(dialog_->EditorEx1().Ruler().Visible());
    EXPECT_FALSE(dialog_->EditorEx1().RulerClickGuideLines());
    // Showing the ruler again must pass on the current choice and not return to the earlier one.
    Click("Ruler.Visible");
    EXPECT_TRUE(dialog_->EditorEx1().Ruler().Visible());
    EXPECT_FALSE(dialog_->EditorEx1().RulerClickGuideLines());
}

TEST_F(PagesDlgTest, AFontChangeKeepsTheChosenWrappingAndItsKinsokuGroup) {
    Open();
    QWidget* kinsoku = dialog_->Control("KinsokuGroup");
    ASSERT_NE(kinsoku, nullptr);
    // Mode 0 is no wrapping, 1 the window edge and 2 a fixed width. The order makes each step a
    // change of mode, whichever way the font change might pull it back.
    for (int mode : {1, 0, 2}) {
        ClickRadio("WrapMode", mode);
        auto* size = Find<QComboBox>("Font.Size");
        // Picks an entry other than the current one; otherwise no change would be signalled and
        // the case would test nothing.
        Choose("Font.Size", size->currentIndex() == 0 ? 1 : 0);
        auto* radio = dialog_->findChild<QRadioButton*>(QStringLiteral("WrapMode_%1").arg(mode));
        ASSERT_NE(radio, nullptr);
        EXPECT_TRUE(radio->isChecked()) << mode;
        // The group belongs to wrapping, so it is enabled in modes 1 and 2 and disabled in mode 0.
        EXPECT_EQ(kinsoku->isEnabled(), mode != 0) << mode;
        EXPECT_EQ(dialog_->EditorEx1().WordWrap(), mode != 0) << mode;
        EXPECT_EQ(dialog_->EditorEx1().AutoWrap(), mode == 1) << mode;
    }
}

TEST_F(PagesDlgTest, TheWatchersFollowTheirBoxesOnApply) {
    // This is the state of the running watch and not the stored setting, and the box has to show
    // it.
    prefs_->ClipboardWatchState = true;
    prefs_->Vars.FWatch = false;
    Open();
    EXPECT_TRUE(Checked("FClipboardHook")) << "shows the watch as it runs now";
    ASSERT_TRUE(dialog_->ApplySettings());
    EXPECT_TRUE(clipboardCalls_.empty()) << "an unchanged choice leaves the watch alone";
    Click("FClipboardHook");
    // The first entry of this list stands for watching, so index 0 stores true.
    Choose("FWatch", 0);
    ASSERT_TRUE(dialog_->ApplySettings());
    EXPECT_EQ(clipboardCalls_, std::vector<bool>{false});
    EXPECT_FALSE(prefs_->ClipboardWatchState);
    EXPECT_FALSE(prefs_->Vars.FClipboardHook);
    // The file watch is told on each apply, changed or not, hence two entries. The clipboard watch
    // is told only when its box differs from the running state, hence the single false.
    EXPECT_EQ(watcherStates_, (std::vector<bool>{false, true}));
}

TEST_F(PagesDlgTest, ANewFileNameIsAnnouncedForTheNextStart) {
    Open();
    // An apply without changes must stay silent; the box below can then come only from the new
    // name.
    ASSERT_TRUE(dialog_->ApplySettings());
    EXPECT_TRUE(boxes_.boxes.empty()) << "nothing changed that waits for a new start";
    Type("FFirstName", QStringLiteral("Memo"));
    ASSERT_TRUE(dialog_->ApplySettings());
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text,
              u"タスクバーの設定・フォームの設定・画面切替タブの位置、新規ファイル名は、"
              u"TevEditorの次回起動時より有効になります。");
    EXPECT_EQ(boxes_.boxes[0].type, foundation::mtInformation);
    EXPECT_EQ(prefs_->Vars.FFirstName, u"Memo");
}

TEST_F(PagesDlgTest, OnlyOneDialogIsOpenAtATime) {
    Open();
    EXPECT_EQ(TPagesDlg::Instance(), dialog_);
    Close();
    // The instance is cleared when the dialog is destroyed, so a later request can open a new one.
    EXPECT_EQ(TPagesDlg::Instance(), nullptr);
}

TEST_F(PagesDlgTest, ThePreviewShowsOnlyOnTheDisplayPages) {
    Open();
    QTabWidget* sub = dialog_->SpTBXTabControl1();
    // The table below has seven entries and is read by page index, so a further page must stop the
    // test here.
    ASSERT_EQ(sub->count(), 7);
    const bool expected[] = {true, true, true, false, true, false, false};
    for (int i = 0; i < sub->count(); ++i) {
        sub->setCurrentIndex(i);
        EXPECT_EQ(dialog_->PreviewPanel()->isVisible(), expected[i]) << i;
    }
}

// The pictures of every page, for a person to look at.
TEST_F(PagesDlgTest, ScreenshotsOfEveryPage) {
    Open();
    QTabWidget* top = dialog_->PageControl1();
    QTabWidget* sub = dialog_->SpTBXTabControl1();
    for (int i = 0; i < sub->count(); ++i) {
        sub->setCurrentIndex(i);
        QCoreApplication::processEvents();
        EXPECT_TRUE(tev::test::SaveScreenshot(*dialog_, "prefs-editor-" + std::to_string(i)));
    }
    // Starts at 1 because the inner pages, which stand on the first outer page, have been taken by
    // the loop above.
    for (int i = 1; i < top->count(); ++i) {
        top->setCurrentIndex(i);
        QCoreApplication::processEvents();
        EXPECT_TRUE(tev::test::SaveScreenshot(*dialog_, "prefs-page-" + std::to_string(i)));
    }
}

}  // namespace

namespace {

TEST(PlaceSettingsDialogTest, TheDialogOpensWhollyInsideTheWorkAreaAndNeverLargerThanIt) {
    // The size wanted for the inside of the window, without title bar and borders. The cases with
    // enough room show it as 820 by 700.
    const QSize wanted(kPagesDlgWidth, kPagesDlgHeight);
    const QRect small(0, 0, 1024, 728);  // 1024×768 less a 40-pixel panel
    struct Case {
        const char* what;
        // The work area is the screen less its panels. An empty owner stands for a dialog opened
        // without one.
        QRect owner, work;
        QRect place;
    };
    // The frame is placed, not just the inside. First case: the frame is 828 by 734, and centred
    // on the owner's middle (500, 400) it starts at (86, 33), so the inside starts at (90, 63). In
    // a work area 728 high the inside shrinks to 728 - 34 = 694. An owner far to the right pushes
    // the frame back to 1024 - 828 = 196, which gives 200 inside.
    const Case cases[] = {
        {"centred on its owner", QRect(100, 100, 800, 600), QRect(0, 0, 1920, 1040),
         QRect(90, 63, 820, 700)},
        {"an owner near the top keeps the title bar on the screen", QRect(100, 0, 800, 300), small,
         QRect(90, 30, 820, 694)},
        {"an owner near the bottom right", QRect(900, 600, 400, 300), small,
         QRect(200, 30, 820, 694)},
        {"a screen smaller than the dialog", QRect(), QRect(0, 0, 640, 480),
         QRect(4, 30, 632, 446)},
        {"a second screen", QRect(2000, 100, 800, 600), QRect(1920, 0, 1280, 1024),
         QRect(1990, 63, 820, 700)},
    };
    for (const Case& c : cases) {
        // 30 is the height of the title bar and 4 the width of the border on the other sides.
        const QRect place = PlaceSettingsDialog(wanted, c.owner, c.work, 30, 4);
        EXPECT_EQ(place, c.place) << c.what;
        // Adds the title bar and borders again, so the check covers what the user sees and not
        // only the inside.
        const QRect frame = place.adjusted(-4, -30, 4, 4);
        EXPECT_TRUE(c.work.contains(frame)) << c.what;
    }
}

}  // namespace

TEST_F(PagesDlgTest, OnA1024By768ScreenTheWholeDialogFitsAndItsPagesScroll) {
    TPagesDlg& d = Open();
    // A larger minimum would keep Qt from shrinking the dialog, whatever place is worked out for
    // it below.
    EXPECT_LE(d.minimumSizeHint().width(), 1024);
    EXPECT_LE(d.minimumSizeHint().height(), 700);
    const QRect place = PlaceSettingsDialog(d.size(), QRect(), QRect(0, 0, 1024, 728), 30, 4);
    d.setGeometry(place);
    // The new size reaches the layout through events, so they must run before the buttons'
    // positions are read.
    QCoreApplication::processEvents();
    // Every page at that size: the buttons stay in the dialog, the pages scroll.
    for (QPushButton* b : {d.OKBtn(), d.CancelBtn(), d.SetPrefsBtn(), d.BtnDefault()})
        EXPECT_TRUE(d.rect().contains(QRect(b->mapTo(&d, QPoint(0, 0)), b->size())))
            << b->text().toStdString();
    // The scale is part of the file name, for example 150 for a ratio of 1.5, so runs at different
    // scales keep their own pictures.
    const std::string scale = std::to_string(static_cast<int>(d.devicePixelRatioF() * 100));
    EXPECT_TRUE(tev::test::SaveScreenshot(d, "prefs-1024x768-" + scale));
    d.PageControl1()->setCurrentIndex(3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(tev::test::SaveScreenshot(d, "prefs-1024x768-other2-" + scale));
}

// On a real X server of a small size (the test run starts them): the dialog as it opens lies
// wholly on the screen with its buttons, on every page; the whole screen is kept as a picture.
TEST_F(PagesDlgTest, OnASmallRealScreenTheDialogOpensWhollyOnItWithItsButtons) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs a real X server";
    TPagesDlg& d = Open();
    // The position is final only once the window system has put the window up, so the geometry is
    // not read before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // The available part leaves out the room that panels take, so a dialog under a panel counts as
    // not wholly on the screen.
    const QRect screen = d.screen()->availableGeometry();
    const std::string size = std::to_string(d.screen()->geometry().width()) + "x" +
                             std::to_string(d.screen()->geometry().height());
    EXPECT_TRUE(screen.contains(d.geometry())) << size;
    QTabWidget* top = d.PageControl1();
    QTabWidget* sub = d.SpTBXTabControl1();
    auto shoot = [&](const std::string& page) {
        // Several short turns of the event loop, at most 20 ms each, give the page time to be laid
        // out and painted before it is measured and photographed.
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (QPushButton* b : {d.OKBtn(), d.CancelBtn(), d.SetPrefsBtn(), d.BtnDefault()}) {
            // In screen coordinates, as the buttons must lie on the screen itself and not only
            // inside the dialog.
            const QRect onScreen(b->mapToGlobal(QPoint(0, 0)), b->size());
            EXPECT_TRUE(b->isVisible() && screen.contains(onScreen))
                << b->text().toStdString() << " on " << page;
        }
        const std::filesystem::path shot = std::filesystem::path(TEV_BIN_DIR).parent_path() /
                                           "screenshots" /
                                           ("prefs-on-" + size + "-screen-" + page + ".png");
        // Window 0 stands for the whole screen, so the picture also shows where the dialog lies.
        EXPECT_TRUE(d.screen()->grabWindow(0).save(QString::fromStdString(shot.string())));
    };
    for (int i = 0; i < sub->count(); ++i) {
        sub->setCurrentIndex(i);
        shoot("editor-" + std::to_string(i));
    }
    for (int i = 1; i < top->count(); ++i) {
        top->setCurrentIndex(i);
        shoot("page-" + std::to_string(i));
    }
}

TEST_F(PagesDlgTest, EveryCaptionOfAFieldLeadsToAFieldThatTakesTheFocus) {
    TPagesDlg& d = Open();
    int captions = 0;
    for (QLabel* label : d.findChildren<QLabel*>()) {
        // Labels without a buddy are plain text, such as the words after a number, and are not
        // meant to lead anywhere.
        if (!label->buddy()) continue;
        ++captions;
        EXPECT_TRUE(label->buddy()->focusPolicy() & Qt::TabFocus)
            << label->text().toStdString() << " leads to a field that takes no focus";
    }
    // A lower bound, so that the loop cannot pass merely because the captions have lost their
    // fields.
    EXPECT_GT(captions, 30);
    // A caption with an accelerator moves the focus to its field.
    auto* label = d.findChild<QLabel*>();
    for (QLabel* l : d.findChildren<QLabel*>())
        if (l->buddy() && qobject_cast<QLineEdit*>(l->buddy())) label = l;
    ASSERT_TRUE(label && label->buddy());
    // A label on a hidden page does not answer its accelerator, and its field could not take the
    // focus.
    ShowPage(label);
    // The "&" makes Q the accelerator. It is added here, so the test does not depend on which
    // letters the captions use.
    label->setText(QStringLiteral("&Q ") + label->text());
    d.activateWindow();
    // Qt handles accelerators only in the active window, so the key is not sent before activation
    // is confirmed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QTest::keyClick(&d, Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), label->buddy());
}
