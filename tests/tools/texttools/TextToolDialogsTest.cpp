// The text-tool dialogs offscreen, against a stand-in editor window: the answer each modal
// dialog gives from its controls and every way it is cancelled, when the main buttons may
// run, and what the modeless ones ask of their window.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/DialogLooks.h"
#include "common/ScopedEnv.h"
#include "common/Screenshot.h"
#include "common/TempFolder.h"
#include "editorctl/document/KestoEditorSP.h"
#include "foundation/CharCode.h"
#include "platform/core/Cp932.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/FormHelpers.h"
#include "tools/find/FindFakes.h"
#include "tools/texttools/FileByteForm.h"
#include "tools/texttools/FormCount.h"
#include "tools/texttools/FormDEL.h"
#include "tools/texttools/FormDup.h"
#include "tools/texttools/FormInsert.h"
#include "tools/texttools/FormJHenkan.h"
#include "tools/texttools/FormShiteiOpen.h"
#include "tools/texttools/StrInputDlg.h"
#include "tools/texttools/TextToolOwner.h"
#include "tools/texttools/WordCount.h"
#include "uikit/controls/KestoSPTBXComboBox.h"
#include "uikit/controls/KestoTBXEdit.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/controls/TBXKestoNumberEdit.h"
#include "uikit/messages/AppMessages.h"

namespace tev::tools {
namespace {

using test::Settle;
using test::Shot;
using test::Sjis;

// Copies what the tests compare, because the event and its payload are gone once delivery is over.
// joint stays empty for a message with another payload or none.
struct TRequest {
    uikit::TAppMessageId msg = 0;
    std::uint64_t wParam = 0;
    std::string joint;  // of a TConcatiGyoEnd
};

// An editor window with one editor; it records what the dialogs ask of it.
class TFakeToolWindow : public QWidget, public ITextToolWindow {
public:
    // host_ is a child widget that serves as the editor's drawing surface. The dialogs later
    // become children of the same window, but as windows of their own, and isWindow() tells the
    // two apart.
    TFakeToolWindow() {
        host_ = new platform::TControlHost(this);
        host_->resize(400, 200);
        editor_ = engine::TEditor::Create<editorctl::TKestoEditorSP>();
        editor_->SetSurface(host_);
    }
    ~TFakeToolWindow() override {
        for (QObject* child : children())
            if (auto* w = qobject_cast<QWidget*>(child); w && w->isWindow()) delete w;
        // The editor goes after the dialogs, since some of them are opened with a reference to it,
        // and before its surface host_, which the QWidget base deletes as a child.
        editor_.reset();
    }

    editorctl::TKestoEditorSP& Editor() { return *editor_; }
    // The editor's lines hold Shift-JIS, so selection positions and lengths in these tests count
    // bytes: a kana takes two, an ASCII letter one.
    void SetText(std::u16string_view text) { editor_->Lines().SetTextStr(Sjis(text)); }

    void ConvertActiveEditorWidth(bool toFullWidth, const TCharWidthKinds& kinds) override {
        conversions.emplace_back(toFullWidth, kinds);
    }
    void SetPendingOpenName(const std::u16string& path) override { pendingOpenName = path; }

    // The dialogs post their messages instead of sending them, so a request may still be waiting
    // in the queue. Delivering this window's posted events first lets a test read the list right
    // after a click, with no need to run the event loop.
    const std::vector<TRequest>& Requests() {
        QCoreApplication::sendPostedEvents(this);
        return requests_;
    }

    std::vector<std::pair<bool, TCharWidthKinds>> conversions;
    std::u16string pendingOpenName;

protected:
    bool event(QEvent* e) override {
        // Other events must reach QWidget, or the window would stop working as a parent and as the
        // editor's frame.
        if (e->type() != uikit::TAppMessageEvent::EventType()) return QWidget::event(e);
        uikit::TAppMessage& m = static_cast<uikit::TAppMessageEvent*>(e)->Message();
        TRequest r{m.msg, m.wParam, {}};
        // The cast gives null both for an absent payload and for one of another type, and joint is
        // left empty in either case.
        if (auto* joint = dynamic_cast<uikit::TConcatiGyoEnd*>(m.payload.get()))
            r.joint = joint->text;
        requests_.push_back(r);
        return true;
    }

private:
    platform::TControlHost* host_;
    std::unique_ptr<editorctl::TKestoEditorSP> editor_;
    std::vector<TRequest> requests_;
};

// Sends the key straight to the target and returns once it is handled, so neither focus nor an
// active window is needed offscreen. There is no release event, so code under test has to act on
// the press.
void PressKey(QWidget& target, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
}

// Replaces the whole text instead of adding to it: typing "9" after "3" leaves "9", and an empty
// string clears the edit.
void Type(uikit::TTBXKestoEdit& edit, const std::u16string& text) {
    edit.setText(QString::fromStdU16String(text));
}

class TextToolDialogs : public ::testing::Test {
protected:
    // The window is made here and not as a plain member because a widget needs the application
    // first.
    void SetUp() override {
        test::EnsureFindApp();
        window_ = std::make_unique<TFakeToolWindow>();
    }
    // Lets dialogs that were closed but not yet deleted go while window_ still exists, since it is
    // destroyed only with the fixture.
    void TearDown() override { Settle(); }

    platform::TWindowId Id() { return platform::WindowIdOf(window_.get()); }
    // Shows the dialog without running a modal loop, so the test keeps control and can work the
    // buttons itself. The window and its id come first for each dialog, followed by the dialog's
    // own arguments. The result is usually kept in a QPointer, because a closed dialog deletes
    // itself when events are next settled.
    template <class TDialog, class... TArgs>
    TDialog* Open(TArgs&&... args) {
        auto* dialog = new TDialog(window_.get(), Id(), std::forward<TArgs>(args)...);
        dialog->show();
        QApplication::processEvents();
        return dialog;
    }

    ::tev::test::TempFolder dir_;
    ::tev::test::ScopedEnv registry_{"TEV_REGISTRY", (dir_ / "registry.db").c_str()};
    // Declared last so that the window is destroyed first, while the registry setting and the
    // folder behind it are still in place. registry_ in turn must follow dir_, whose path it is
    // built from.
    std::unique_ptr<TFakeToolWindow> window_;
};

// --- the ways out that give the cancelled answer ---

using TCloseWay = std::pair<const char*, std::function<void(QDialog&, QWidget& cancel)>>;
// Each way takes the dialog and its cancel button, though the last two use just the dialog. The
// button is cast to QPushButton without a check, so a caller must pass a real one. The names go
// into the failure trace.
const std::vector<TCloseWay>& CancelWays() {
    static const std::vector<TCloseWay> ways{
        {"cancel button",
         [](QDialog&, QWidget& cancel) { static_cast<QPushButton&>(cancel).click(); }},
        {"Esc", [](QDialog& d, QWidget&) { PressKey(d, Qt::Key_Escape); }},
        {"close box", [](QDialog& d, QWidget&) { d.close(); }},
    };
    return ways;
}

// Each dialog first gets a valid choice, so the empty answers can only come from the cancelling.
// The answers are read after the close and before Settle(), as the dialog object lives until then.
TEST_F(TextToolDialogs, EveryModalDialogClosedWithoutItsMainButtonAnswersCancelled) {
    for (const auto& [way, close] : CancelWays()) {
        SCOPED_TRACE(way);
        {
            QPointer<TFormInsert> f = Open<TFormInsert>();
            Type(*f->Edit1(), u"text");
            f->RBBytes()->click();
            close(*f, *f->CancelBtn());
            EXPECT_EQ(f->result(), QDialog::Rejected);
            EXPECT_EQ(f->InsertPosition(), -1);
            EXPECT_EQ(f->InsertText(), "");
            EXPECT_EQ(f->InsertCount(), 0);
        }
        {
            QPointer<TFormDEL> f = Open<TFormDEL>();
            Type(*f->NumberEdit1(), u"4");
            close(*f, *f->CancelBtn());
            EXPECT_EQ(f->DeleteMode(), -1);
        }
        {
            QPointer<TFormDup> f = Open<TFormDup>();
            f->RadioGroup1()->SetItemIndex(2);
            close(*f, *f->CoolFlatButton1());
            // Running the dialog would have answered 2, the index chosen above; -1 stands for no
            // key at all.
            EXPECT_EQ(f->DupKey(), -1);
        }
        Settle();
    }
}

// --- 指定場所に文字列挿入 ---

TEST_F(TextToolDialogs, InsertAnswersThePositionTheCountAndTheTextInShiftJis) {
    // The radio button is given as a function because each case opens a new dialog. An empty
    // number means the case types none and leaves the 7 that the loop typed earlier.
    struct Case {
        const char* name;
        std::function<uikit::TSpTBXKestoPrefsRadioButton*(TFormInsert&)> radio;
        std::u16string text;
        std::u16string number;
        int position;
        int count;
    };
    // In the 行末 case the edit still holds 7 while the count must be 0, as a line end takes no
    // number. In the 指定バイト数 case 3 replaces that 7, which gives position 2 and count 3.
    const std::vector<Case> cases{
        {"行頭", [](TFormInsert& f) { return f.RBGyoto(); }, u"ab", u"", 0, 0},
        {"行末 ignores the number", [](TFormInsert& f) { return f.RBGyomatu(); }, u"x", u"", 1, 0},
        {"指定バイト数", [](TFormInsert& f) { return f.RBBytes(); }, u"--", u"3", 2, 3},
        {"指定文字数", [](TFormInsert& f) { return f.RBMoji(); }, u"日本", u"5", 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<TFormInsert> f = Open<TFormInsert>();
        EXPECT_TRUE(f->RBGyoto()->isChecked());
        EXPECT_FALSE(f->NumberEdit1()->isEnabled());
        EXPECT_FALSE(f->SetPrefsBtn()->isEnabled());
        // A number typed while a count was chosen stays in the edit when 行末 is chosen.
        f->RBMoji()->click();
        EXPECT_TRUE(f->NumberEdit1()->isEnabled());
        Type(*f->NumberEdit1(), u"7");
        c.radio(*f)->click();
        // Positions 0 and 1, line start and line end, need no number; 2 and 3 count bytes and
        // characters, so the edit is open for them.
        EXPECT_EQ(f->NumberEdit1()->isEnabled(), c.position >= 2);
        if (!c.number.empty()) Type(*f->NumberEdit1(), c.number);
        Type(*f->Edit1(), c.text);
        // An ASSERT, because click() on a disabled button does nothing, and the answers below
        // would then be those of a dialog that never ran.
        ASSERT_TRUE(f->SetPrefsBtn()->isEnabled());
        f->SetPrefsBtn()->click();
        EXPECT_EQ(f->result(), QDialog::Accepted);
        // The answers are read before Settle(), which is when the closed dialog is deleted.
        EXPECT_EQ(f->InsertPosition(), c.position);
        EXPECT_EQ(f->InsertCount(), c.count);
        EXPECT_EQ(f->InsertText(), Sjis(c.text));
        Settle();
        EXPECT_TRUE(f.isNull());
    }
}

// Enter has to obey the same condition as the button: with an empty edit it must leave the dialog
// open.
TEST_F(TextToolDialogs, InsertRunsOnlyWithATextAndEnterRunsIt) {
    QPointer<TFormInsert> f = Open<TFormInsert>();
    Shot(*f, "FormInsert.png");
    PressKey(*f->Edit1(), Qt::Key_Return);
    EXPECT_TRUE(f->isVisible());
    Type(*f->Edit1(), u"a");
    // Typing and clearing again shows that the button follows each change of the text, not just
    // the first one.
    Type(*f->Edit1(), u"");
    EXPECT_FALSE(f->SetPrefsBtn()->isEnabled());
    Type(*f->Edit1(), u"#");
    PressKey(*f->Edit1(), Qt::Key_Return);
    // No radio button was touched, so the answer is the preset line start, 0.
    EXPECT_EQ(f->InsertPosition(), 0);
    EXPECT_EQ(f->InsertText(), "#");
}

// --- 指定場所で削除 ---

TEST_F(TextToolDialogs, DeleteAnswersModeCountTextAndDirection) {
    struct Case {
        const char* name;
        std::function<QAbstractButton*(TFormDEL&)> mode;
        std::u16string number;
        std::u16string text;
        bool toLineEnd;
        int expectMode;
        int expectCount;
        std::u16string expectText;
    };
    // The mode number follows the radio button: 2 for bytes, 3 for characters, 4 for up to a text.
    // The last case has no count and so answers -1, and the first two answer an empty text. The
    // direction is 0 from the line start and 1 when the line end was chosen.
    const std::vector<Case> cases{
        {"bytes from the start", [](TFormDEL& f) { return f.RBBytes(); }, u"2", u"", false, 2, 2,
         u""},
        {"characters to the end", [](TFormDEL& f) { return f.RBMoji(); }, u"5", u"", true, 3, 5,
         u""},
        {"up to a text", [](TFormDEL& f) { return f.RbShiteiMoji(); }, u"", u"：", true, 4, -1,
         u"："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<TFormDEL> f = Open<TFormDEL>();
        EXPECT_TRUE(f->RBBytes()->isChecked());
        EXPECT_TRUE(f->RBGyoto()->isChecked());
        EXPECT_FALSE(f->Edit1()->isEnabled());
        c.mode(*f)->click();
        // Mode 4 is the one that needs a text, so exactly one of the two edits is open at a time,
        // and the loop types into that one.
        const bool byText = c.expectMode == 4;
        EXPECT_EQ(f->Edit1()->isEnabled(), byText);
        EXPECT_EQ(f->NumberEdit1()->isEnabled(), !byText);
        if (byText)
            Type(*f->Edit1(), c.text);
        else
            Type(*f->NumberEdit1(), c.number);
        if (c.toLineEnd) f->RBGyomatu()->click();
        ASSERT_TRUE(f->SetPrefsBtn()->isEnabled());
        f->SetPrefsBtn()->click();
        EXPECT_EQ(f->DeleteMode(), c.expectMode);
        EXPECT_EQ(f->DeleteCount(), c.expectCount);
        EXPECT_EQ(f->DeleteUntilText(), Sjis(c.expectText));
        EXPECT_EQ(f->DeleteDirection(), c.toLineEnd ? 1 : 0);
        Settle();
    }
}

TEST_F(TextToolDialogs, DeleteStaysDisabledForNoCountAndNoText) {
    QPointer<TFormDEL> f = Open<TFormDEL>();
    Shot(*f, "FormDEL.png");
    EXPECT_FALSE(f->SetPrefsBtn()->isEnabled());
    // Zero counts as no number: deleting nothing is not worth running, so the button stays off and
    // Enter does nothing.
    Type(*f->NumberEdit1(), u"0");
    EXPECT_FALSE(f->SetPrefsBtn()->isEnabled());
    PressKey(*f->NumberEdit1(), Qt::Key_Return);
    EXPECT_TRUE(f->isVisible());
    Type(*f->NumberEdit1(), u"3");
    EXPECT_TRUE(f->SetPrefsBtn()->isEnabled());
    Type(*f->NumberEdit1(), u"");
    EXPECT_FALSE(f->SetPrefsBtn()->isEnabled());
    // The count is made valid again so that the button is on when the mode changes; otherwise the
    // next check could not tell an untouched button from one that was switched off.
    Type(*f->NumberEdit1(), u"3");
    // Choosing the text mode leaves the button as it was until the text changes.
    f->RbShiteiMoji()->click();
    EXPECT_TRUE(f->SetPrefsBtn()->isEnabled());
    // Two changes are needed, as the edit is empty to begin with and setting it to empty again
    // would change nothing.
    Type(*f->Edit1(), u"a");
    Type(*f->Edit1(), u"");
    EXPECT_FALSE(f->SetPrefsBtn()->isEnabled());
    // A number typed meanwhile belongs to no chosen mode.
    Type(*f->NumberEdit1(), u"9");
    EXPECT_FALSE(f->SetPrefsBtn()->isEnabled());
    f->close();
}

// --- 重複キー選択 ---

TEST_F(TextToolDialogs, DupAnswersTheKeyAndCaseByButtonOrEnter) {
    // One flag picks both the way of running and the state of the case check box, so both values
    // of DupMatchCase() are covered in two passes.
    for (bool byEnter : {false, true}) {
        SCOPED_TRACE(byEnter ? "Enter" : "実行");
        QPointer<TFormDup> f = Open<TFormDup>();
        EXPECT_EQ(f->RadioGroup1()->ItemIndex(), 0);
        EXPECT_EQ(f->RadioGroup1()->Items().size(), 7u);
        EXPECT_FALSE(f->CheckBoxLS()->isChecked());
        if (!byEnter) Shot(*f, "FormDup.png");
        // The key answered is the index of the chosen entry, so 5 here must come back as 5.
        f->RadioGroup1()->SetItemIndex(5);
        f->CheckBoxLS()->setChecked(byEnter);
        if (byEnter)
            PressKey(*f->RadioGroup1()->Buttons()[5], Qt::Key_Return);
        else
            f->CoolFlatButton2()->click();
        EXPECT_EQ(f->DupKey(), 5);
        EXPECT_EQ(f->DupMatchCase(), byEnter);
        Settle();
        EXPECT_TRUE(f.isNull());
    }
}

// --- 文字数のカウント, 単語数のカウント ---

TEST_F(TextToolDialogs, CountShowsCharactersWithoutLineBreaksOfTheSelectionOrTheWholeText) {
    // Three kana and two letters make 5 characters; the two line breaks are not counted.
    window_->SetText(u"あいう\r\nab\r\n");
    {
        // With false as the last argument the number stays 0 until Count() is called; with true,
        // as in the second dialog below, it is filled in on opening. Nothing is selected yet, so
        // the selection box is off and cannot be switched on.
        QPointer<TFormCount> f = Open<TFormCount>(window_->Editor(), TCountMode::Characters, false);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("文字数のカウント"));
        EXPECT_EQ(f->Label1()->text(), QStringLiteral("文字数"));
        EXPECT_FALSE(f->ChkSelText()->isChecked());
        EXPECT_FALSE(f->ChkSelText()->isEnabled());
        EXPECT_EQ(f->NumberEdit1()->Value(), 0);
        f->Count();
        EXPECT_EQ(f->NumberEdit1()->Value(), 5);
        f->close();
    }
    window_->Editor().SetSelStart(2);  // from い to the end of the first line and "a"
    // In bytes, あ takes 0 and 1, so 2 is the start of い. The 7 bytes are い and う with two each,
    // CR, LF and "a", which leaves 3 characters once the line break is dropped.
    window_->Editor().SetSelLength(7);
    QPointer<TFormCount> f = Open<TFormCount>(window_->Editor(), TCountMode::Characters, true);
    EXPECT_TRUE(f->ChkSelText()->isChecked());
    EXPECT_TRUE(f->ChkSelText()->isEnabled());
    EXPECT_EQ(f->NumberEdit1()->Value(), 3);
    Shot(*f, "FormCount.png");
    f->ChkSelText()->setChecked(false);
    // Enter counts again and keeps the dialog open. With the box off the count is that of the
    // whole text, 5, although the selection is still there.
    PressKey(*f->ChkSelText(), Qt::Key_Return);
    EXPECT_EQ(f->NumberEdit1()->Value(), 5);
    EXPECT_TRUE(f->isVisible());
    f->close();
}

TEST_F(TextToolDialogs, CountWordsOfPreparedLines) {
    // The first line gives four words and the last one two. The line of blanks in between must add
    // none, which makes 6.
    window_->SetText(u"Don't open http://example.com/a?b=c now\r\n  \r\nkey:value, end.\r\n");
    QPointer<TFormCount> f = Open<TFormCount>(window_->Editor(), TCountMode::Words, true);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("単語数のカウント"));
    EXPECT_EQ(f->Label1()->text(), QStringLiteral("単語数"));
    // "Do open AA now", "keyvalue end".
    EXPECT_EQ(f->NumberEdit1()->Value(), 6);
    f->close();
}

TEST(WordCountPreparation, TakesOutWhatWouldSplitOrJoinWords) {
    // The http and ftp addresses become the single word AA, but https is not recognised and is
    // handled as ordinary text: colon and slashes vanish, the dot becomes a space. An apostrophe
    // goes together with the letter on each side, so "it's" leaves "i". Commas, dots, brackets and
    // hyphens turn into one space each, hence the double spaces; the underscore stays. Full-width
    // punctuation is kept: the second byte of 表 in Shift-JIS is 0x5C, which a scan by single bytes
    // would take for a backslash.
    const std::vector<std::pair<std::u16string, std::u16string>> cases{
        {u"see http://a.b/c?d=1 and ftp://x now", u"see AA and AA now"},
        {u"https://a.b", u"httpsa b"},
        {u"don't it's", u"do i"},
        {u"a:b/c", u"abc"},
        {u"a,b.(c)-d_e", u"a b  c  d_e"},
        {u"\t表示、全角　文字", u"\t表示、全角　文字"},
        {u"ｶﾀｶﾅ!", u"ｶﾀｶﾅ "},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(Sjis(line));
        EXPECT_EQ(NormalizeLineForWordCount(Sjis(line)), Sjis(expected));
    }
}

// --- ファイルのバイト数計算 ---

TEST_F(TextToolDialogs, FileBytesStartWithTheDocumentsEncodingAndLineEndAndTheirSize) {
    window_->SetText(u"あい\r\nb");
    window_->Editor().SetCharCode(foundation::ccSJIS);
    window_->Editor().SetLineBreak(foundation::lbCRLF);
    QPointer<TFileByteForm> f =
        Open<TFileByteForm>(window_->Editor(), std::u16string(u"/tmp/フォルダ/メモ.txt"));
    Shot(*f, "FileByteForm.png");
    EXPECT_EQ(f->ComboBoxCode()->currentText(), QStringLiteral("Shift-JIS"));
    EXPECT_EQ(f->ComboBoxCr()->currentText(), QStringLiteral("CR + LF"));
    // Two kana of two bytes each, CR and LF, and one letter: 4 + 2 + 1 = 7.
    EXPECT_EQ(f->NumberEdit1()->Value(), 7);
    // The label has just the file name, and the tooltip gives the whole path.
    EXPECT_EQ(f->TBXKestoLabel2()->text(), QStringLiteral("メモ.txt"));
    EXPECT_EQ(f->TBXKestoLabel2()->toolTip(), QStringLiteral("/tmp/フォルダ/メモ.txt"));

    struct Case {
        const char* code;
        const char* lineEnd;
        long double bytes;
    };
    // Kana take three bytes in UTF-8 and two in UTF-16 and EUC. UTF-8 with LF is 6 + 1 + 1 = 8.
    // With the three-byte BOM and CR it is 3 + 6 + 1 + 1 = 11. UTF-16 with CR and LF has five
    // units of two bytes plus a BOM of two, 12. EUC with LF is 4 + 1 + 1 = 6.
    const Case cases[] = {
        {"Unicode(UTF-8 BOM無)", "LF ONLY", 8},
        {"Unicode(UTF-8 BOM有)", "CR ONLY", 11},
        {"Unicode(UTF-16)", "CR + LF", 12},
        {"EUC", "LF ONLY", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        f->ComboBoxCode()->setCurrentText(QString::fromUtf8(c.code));
        f->ComboBoxCr()->setCurrentText(QString::fromUtf8(c.lineEnd));
        // The button is pressed after both boxes are set, so the size is taken for the new pair.
        f->CoolFlatButton2()->click();
        EXPECT_EQ(f->NumberEdit1()->Value(), c.bytes);
    }
    f->close();
}

// The text is set with CR and LF, but the document's line end is LF, and the dialog has to follow
// the document's setting. The expected size is asked of the editor class with UTF-8 and LF, so
// this test is about the starting choice; the byte sums are worked out in the test above.
TEST_F(TextToolDialogs, FileBytesOfAUtf8DocumentWithLfEndsStartThere) {
    window_->SetText(u"x\r\ny\r\n");
    window_->Editor().SetCharCode(foundation::ccUTF8N);
    window_->Editor().SetLineBreak(foundation::lbLF);
    QPointer<TFileByteForm> f = Open<TFileByteForm>(window_->Editor(), std::u16string(u"無題"));
    EXPECT_EQ(f->ComboBoxCode()->currentText(), QStringLiteral("Unicode(UTF-8 BOM無)"));
    EXPECT_EQ(f->ComboBoxCr()->currentText(), QStringLiteral("LF ONLY"));
    EXPECT_EQ(f->NumberEdit1()->Value(),
              editorctl::TKestoEditorSP::GetSaveByteCount(window_->Editor(), foundation::cvUTF8,
                                                          foundation::lbLF));
    f->close();
}

// --- 指定文字を全角/半角に変換 ---

TEST_F(TextToolDialogs, WidthConversionRunsWithTheCheckedKindsAndDirection) {
    for (bool toFull : {true, false}) {
        SCOPED_TRACE(toFull ? "full" : "half");
        // window_ serves both passes, so the record is emptied to let each pass expect exactly one
        // conversion.
        window_->conversions.clear();
        QPointer<TFormJHenkan> f = Open<TFormJHenkan>(toFull);
        EXPECT_EQ(f->windowTitle(), toFull ? QStringLiteral("指定文字を全角に変換")
                                           : QStringLiteral("指定文字を半角に変換"));
        if (toFull) Shot(*f, "FormJHenkan.png");
        EXPECT_FALSE(f->CoolFlatButton1()->isEnabled());
        // No kind is checked yet, so Enter must neither convert nor close.
        PressKey(*f->CheckBox2(), Qt::Key_Return);
        EXPECT_TRUE(f->isVisible());
        f->CheckBox1()->click();
        EXPECT_TRUE(f->CoolFlatButton1()->isEnabled());
        // Unchecking the last kind has to switch the button off again, not just leave it as the
        // first click set it.
        f->CheckBox1()->click();
        EXPECT_FALSE(f->CoolFlatButton1()->isEnabled());
        f->CheckBox3()->click();
        // Boxes 3 and 4 stand for katakana and symbols. Checking two of the four and testing all
        // the flags shows that no box is wired to another's kind.
        f->CheckBox4()->click();
        PressKey(*f->CheckBox4(), Qt::Key_Return);
        ASSERT_EQ(window_->conversions.size(), 1u);
        EXPECT_EQ(window_->conversions[0].first, toFull);
        const TCharWidthKinds k = window_->conversions[0].second;
        EXPECT_FALSE(k.digits);
        EXPECT_FALSE(k.letters);
        EXPECT_TRUE(k.katakana);
        EXPECT_TRUE(k.symbols);
        Settle();
        EXPECT_TRUE(f.isNull());
    }
    QPointer<TFormJHenkan> cancelled = Open<TFormJHenkan>(true);
    cancelled->CheckBox2()->click();
    cancelled->CoolFlatButton2()->click();
    // One kind was checked, so the dialog could have run. The 1 is the conversion left from the
    // last pass, which means that cancelling added none.
    EXPECT_EQ(window_->conversions.size(), 1u);
}

// --- 同じフォルダでファイルを指定して開く ---

TEST_F(TextToolDialogs, OpenByNameKeepsItsErrorUntilTypingAndHandsAFileThatIsThereToTheWindow) {
    const std::string folder = dir_ / "docs";
    std::filesystem::create_directories(folder);
    { std::ofstream(folder + "/memo.txt") << "x"; }
    QPointer<TFormShiteiOpen> f =
        Open<TFormShiteiOpen>(platform::Cp932ToUtf16(folder));  // without a final "/"
    EXPECT_EQ(f->Label1()->text(), QString::fromStdString(folder));
    EXPECT_FALSE(f->CoolFlatButton1()->isEnabled());
    // The name is the beginning of a file that does exist, so a match by prefix would wrongly
    // succeed.
    Type(*f->EditShiteiFile(), u"memo.tx");
    PressKey(*f->EditShiteiFile(), Qt::Key_Return);
    EXPECT_EQ(f->LabelError()->text(), QStringLiteral("ファイルが存在しません。"));
    EXPECT_TRUE(f->isVisible());
    Shot(*f, "FormShiteiOpen.png");
    // A second try with the same name, this time by the button, must keep the error showing and
    // still ask nothing of the window.
    f->CoolFlatButton1()->click();
    EXPECT_EQ(f->LabelError()->text(), QStringLiteral("ファイルが存在しません。"));
    EXPECT_TRUE(window_->Requests().empty());
    Type(*f->EditShiteiFile(), u"memo.txt");
    EXPECT_EQ(f->LabelError()->text(), QString());
    PressKey(*f->EditShiteiFile(), Qt::Key_Return);
    // The folder was passed without a final slash, so the dialog has to add one between it and the
    // name.
    EXPECT_EQ(window_->pendingOpenName, platform::Cp932ToUtf16(folder + "/memo.txt"));
    ASSERT_EQ(window_->Requests().size(), 1u);
    // The message just says that a name is waiting; the path itself travels through
    // SetPendingOpenName().
    EXPECT_EQ(window_->Requests()[0].msg, uikit::WM_TEV_OPENFILENAME);
    Settle();
    EXPECT_TRUE(f.isNull());
}

// The name exists, so a bare test for existence would accept it; the dialog has to check that it
// is a file. Open() is called directly to read its answer, and here the folder is passed with a
// final slash, unlike in the test above.
TEST_F(TextToolDialogs, OpenByNameRefusesAFolder) {
    std::filesystem::create_directories(dir_ / "docs/sub");
    QPointer<TFormShiteiOpen> f = Open<TFormShiteiOpen>(platform::Cp932ToUtf16(dir_ / "docs/"));
    Type(*f->EditShiteiFile(), u"sub");
    EXPECT_FALSE(f->Open());
    EXPECT_TRUE(window_->pendingOpenName.empty());
    f->close();
}

// --- 文字列の指定 ---

TEST_F(TextToolDialogs, StringInputRunsOnlyForATextThatIsNotBlankAndPostsIt) {
    // 42 is an arbitrary value that the dialog must hand back unchanged as wParam.
    QPointer<TStrInputDlg> f = Open<TStrInputDlg>(std::uint64_t{42});
    EXPECT_FALSE(f->CuteButton1()->isEnabled());
    Type(*f->Edit1(), u"   ");
    EXPECT_FALSE(f->CuteButton1()->isEnabled());
    PressKey(*f->Edit1(), Qt::Key_Return);
    EXPECT_TRUE(f->isVisible());
    // The blanks around the sign must survive: they are ignored when deciding whether the text is
    // blank, but they belong to the text that is posted.
    Type(*f->Edit1(), u" ＝ ");
    EXPECT_TRUE(f->CuteButton1()->isEnabled());
    Shot(*f, "StrInputDlg.png");
    PressKey(*f->Edit1(), Qt::Key_Return);
    ASSERT_EQ(window_->Requests().size(), 1u);
    EXPECT_EQ(window_->Requests()[0].msg, uikit::WM_TEV_PASTEATLINEENDS);
    EXPECT_EQ(window_->Requests()[0].wParam, 42u);
    EXPECT_EQ(window_->Requests()[0].joint, Sjis(u" ＝ "));
    Settle();
    EXPECT_TRUE(f.isNull());

    // The dialog has a text each time and could run, so a request that slipped out on cancelling
    // would show in the total below, which must stay at the one posted before the loop.
    for (const auto& [way, close] : CancelWays()) {
        SCOPED_TRACE(way);
        QPointer<TStrInputDlg> g = Open<TStrInputDlg>(std::uint64_t{42});
        Type(*g->Edit1(), u"x");
        close(*g, *g->CuteButton2());
        Settle();
        EXPECT_TRUE(g.isNull());
    }
    EXPECT_EQ(window_->Requests().size(), 1u);
}

}  // namespace
}  // namespace tev::tools

namespace tev::tools {
namespace {

TEST_F(TextToolDialogs, EachTextToolDialogShowsWholeAtTwiceTheFontAndOnASmallScreen) {
    ::tev::test::AtUsualAndDoubleFont([this](const std::string& suffix) {
        // The table holds functions and not open dialogs, so each dialog is built under the font
        // in force at the time and stands alone while it is checked. The lambda runs once per
        // font, and the suffix keeps the screenshots of the runs apart.
        const std::vector<std::pair<std::string, std::function<QDialog*()>>> dialogs = {
            {"FormInsert", [this] { return Open<TFormInsert>(); }},
            {"FormDEL", [this] { return Open<TFormDEL>(); }},
            {"FormDup", [this] { return Open<TFormDup>(); }},
            {"FormJHenkan", [this] { return Open<TFormJHenkan>(true); }},
            {"FormCount",
             [this] { return Open<TFormCount>(window_->Editor(), TCountMode::Characters, true); }},
            {"FileByteForm",
             [this] {
                 return Open<TFileByteForm>(window_->Editor(),
                                            std::u16string(u"/tmp/フォルダ/メモ.txt"));
             }},
            {"FormShiteiOpen",
             [this] { return Open<TFormShiteiOpen>(platform::Cp932ToUtf16(dir_ / "")); }},
            {"StrInputDlg", [this] { return Open<TStrInputDlg>(std::uint64_t{42}); }},
        };
        for (const auto& [name, open] : dialogs) {
            QPointer<QDialog> dialog = open();
            ::tev::test::ExpectNothingClipped(*dialog, name + suffix);
            ::tev::test::ExpectLabelsLeadToTheirFields(*dialog, name);
            ::tev::test::SaveScreenshot(*dialog, name + suffix);
            // Closed and deleted before the next one opens, so that no dialog is still around when
            // the font changes.
            dialog->close();
            Settle();
        }
    });
}

}  // namespace
}  // namespace tev::tools
