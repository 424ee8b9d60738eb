// The encoding questions after a load: which reload button is offered and preselected, and
// the two dialogs themselves on the offscreen platform (what they show, what each button
// answers, Cancel and Esc answering nothing wherever the focus is, the previews scrolling
// together by their bars and by the wheel); and the dialog that chooses the encoding and
// line ends of the next save.

#include "shell/documents/EncodingDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <string>

#include "colouring/EditorFountain.h"
#include "editorctl/document/KestoEditorSP.h"
#include "foundation/CharCode.h"
#include "platform/core/MainThread.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/QtTestApp.h"
#include "shell/app/AppState.h"
#include "shell/documents/EncodingChoice.h"
#include "shell/window/EditorHelpers.h"

namespace tev::shell {
namespace {

namespace fnd = tev::foundation;

// The layout is a pair of button positions, the failed encoding's first and the preselected one's
// second, with -1 for none. When both fall on one button the failure wins: UTF-8 without BOM on
// both sides gives {2, -1}, so a disabled button is not also the default.
TEST(EncodingChoice, TheFailedEncodingIsNoChoiceAndTheDetectedOneIsTheDefaultUnlessItFailed) {
    struct Case {
        const char* what;
        fnd::TCharCode detected, requested;
        TReopenLayout layout;
    };
    // The positions follow the reopen dialog's buttons, from Shift-JIS at 0 to automatic detection
    // at 8. Shift-JIS detected after UTF-16 failed gives {3, 0}. The two JIS codes share button 5,
    // so detecting one after the other has failed leaves no default.
    const Case cases[] = {
        {"UTF-16 failed on Shift-JIS", fnd::ccSJIS, fnd::ccUnicode, {3, 0}},
        {"the detected encoding failed itself", fnd::ccUTF8N, fnd::ccUTF8N, {2, -1}},
        {"detection failed on EUC", fnd::ccEUC, fnd::ccAuto, {8, 6}},
        {"the high bit of a code is no part of it", fnd::ccUTF8 | 0x80, fnd::ccSJIS, {0, 1}},
        {"big-endian UTF-16 detected, UTF-7 failed", fnd::ccUnicodeBE, fnd::ccUTF7, {7, 4}},
        {"codes without a button", fnd::ccRaw, fnd::ccUnknown, {-1, -1}},
        {"JIS with either run ending", fnd::ccJISAscii, fnd::ccJIS, {5, -1}},
        {"JIS ending with ESC ( B failed", fnd::ccSJIS, fnd::ccJISAscii, {5, 0}},
        {"an undetermined detection", fnd::ccUnknown, fnd::ccJIS, {5, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReopenLayoutOf(c.detected, c.requested), c.layout);
    }
}

// The accelerator mark has to stand before a whole character. U+20B9F takes two UTF-16 units, so
// taking just the first unit would leave half a surrogate pair. An empty name has no first
// character and stays empty instead of becoming "(&)".
TEST(EncodingChoice, TheHeadingNamesTheDetectedEncodingAndCaptionsTakeTheirFirstCharacterAsKey) {
    EXPECT_EQ(ReopenHeading(fnd::ccSJIS), u"TevEditor は Shift-JIS と判断しています。");
    EXPECT_EQ(ReopenHeading(fnd::ccUTF8N), u"TevEditor は Unicode(UTF-8 BOM無) と判断しています。");
    const std::pair<std::u16string, std::u16string> captions[] = {
        {u"Shift-JIS", u"Shift-JIS(&S)"},
        {u"Unicode(UTF-8 BOM無)", u"Unicode(UTF-8 BOM無)(&U)"},
        {u"自動判別", u"自動判別(&自)"},
        {u"\U00020B9F字", u"\U00020B9F字(&\U00020B9F)"},
        {u"", u""},
    };
    for (const auto& [name, caption] : captions) EXPECT_EQ(AccelCaption(name), caption);
}

TEST(EncodingChoice, TheEncodingChangeListMapsEachEncodingToItsEntryAndUnlistedOnesToShiftJis) {
    const std::pair<fnd::TConvCode, int> entries[] = {
        {fnd::cvJIS, 0},      {fnd::cvEUC, 1},     {fnd::cvSJIS, 2},  {fnd::cvUTF16LE, 3},
        {fnd::cvUTF16BE, 4},  {fnd::cvUTF8BOM, 5}, {fnd::cvUTF8, 6},  {fnd::cvUTF7, 7},
        {fnd::cvJISAscii, 0}, {fnd::cvAuto, 2},    {fnd::cvAscii, 2}, {fnd::cvUnknown, 2},
    };
    // JIS chosen again keeps the document's run ending; any other choice is taken as it is.
    EXPECT_EQ(ChangeEncodingChoice(0, fnd::cvJISAscii), fnd::cvJISAscii);
    // A document in Shift-JIS has no JIS run ending to keep, so entry 0 gives plain cvJIS.
    EXPECT_EQ(ChangeEncodingChoice(0, fnd::cvSJIS), fnd::cvJIS);
    EXPECT_EQ(ChangeEncodingChoice(2, fnd::cvJISAscii), fnd::cvSJIS);
    for (const auto& [code, index] : entries) {
        SCOPED_TRACE(code);
        EXPECT_EQ(ChangeEncodingIndexOf(code), index);
        // These four share an entry with another code, so the way back cannot return them: cvAscii
        // goes to entry 2, and entry 2 gives cvSJIS.
        if (code != fnd::cvJISAscii && code != fnd::cvAuto && code != fnd::cvAscii &&
            code != fnd::cvUnknown) {
            EXPECT_EQ(ChangeEncodingCodeAt(index), code);
        }
    }
    // One past the last name answers automatic, although the lookup the other way sends cvAuto to
    // the Shift-JIS entry.
    EXPECT_EQ(ChangeEncodingCodeAt(fnd::kEncodingNameCount), fnd::cvAuto);
    // Both lbNone and the bare number 7 fall to entry 0, so the box is not left without a
    // selection.
    const std::pair<fnd::TLineBreakCode, int> lineBreaks[] = {
        {fnd::lbCRLF, 0}, {fnd::lbCR, 1}, {fnd::lbLF, 2}, {fnd::lbNone, 0}, {7, 0}};
    for (const auto& [code, index] : lineBreaks) EXPECT_EQ(LineBreakIndexOf(code), index);
}

class EncodingDialogTest : public ::testing::Test {
protected:
    // Qt needs the application object before any widget is built. The tests build their dialogs in
    // their bodies, after this constructor has run.
    EncodingDialogTest() {
        tev::testing::QtTestApp();
        platform::SetMainThread();
        colouring::RegisterEditorFountain();
    }
    // The name has to be that of a QLabel below the dialog: findChild gives null for any other,
    // and the result is used directly.
    static QString Label(const QWidget& dialog, const char* name) {
        return dialog.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    // Sends the key to the dialog itself and returns once it is handled, so callers can check the
    // result at once. It passes by the focused widget; the last test of this file types into that
    // widget instead.
    static void PressEscape(QWidget& dialog) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &esc);
    }
};

// Builds a fresh dialog for each button, because a click that gives an answer also ends the
// dialog.
TEST_F(EncodingDialogTest, TheReopenDialogOffersEveryEncodingButTheFailedOneAndAnswersTheClicked) {
    // The row number is the button's index, while the object names count from 1: row 0 is
    // CoolFlatButton1. The order of these rows must therefore stay that of the dialog's buttons.
    const struct {
        const char16_t* caption;
        fnd::TCharCode code;
    } expected[] = {
        {u"ShiftJISとして開き直す", fnd::ccSJIS},
        {u"UTF-8(BOMあり)として開き直す", fnd::ccUTF8},
        {u"UTF-8(BOMなし)として開き直す", fnd::ccUTF8N},
        {u"UNICODE(LE)として開き直す", fnd::ccUnicode},
        {u"UNICODE(BE)として開き直す", fnd::ccUnicodeBE},
        {u"JISとして開き直す", fnd::ccJIS},
        {u"EUCとして開き直す", fnd::ccEUC},
        {u"UTF-7として開き直す", fnd::ccUTF7},
        {u"自動判別で開き直す", fnd::ccAuto},
    };
    const int count = static_cast<int>(std::size(expected));
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        // EUC is the detected encoding and little-endian UTF-16 the failed one, so row 6 must be
        // the default and row 3 the disabled one.
        TFrmReOpenEncode dialog(nullptr, fnd::ccEUC, fnd::ccUnicode, u"変換できませんでした。");
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf16(u"文字コード変換エラー"));
        EXPECT_EQ(Label(dialog, "Label1"),
                  QString::fromUtf16(u"TevEditor は EUC と判断しています。"));
        EXPECT_EQ(Label(dialog, "Label2"), QString::fromUtf16(u"変換できませんでした。"));
        QPushButton* button = dialog.CodeButton(i);
        EXPECT_EQ(button->text(), QString::fromUtf16(expected[i].caption));
        EXPECT_EQ(button->objectName(), QStringLiteral("CoolFlatButton%1").arg(i + 1));
        EXPECT_EQ(button->isEnabled(), expected[i].code != fnd::ccUnicode);
        EXPECT_EQ(button->isDefault(), expected[i].code == fnd::ccEUC);
        EXPECT_EQ(dialog.focusWidget() == button, expected[i].code == fnd::ccEUC);
        EXPECT_EQ(dialog.CancelButton()->text(), QString::fromUtf16(u"キャンセル"));
        // The click is made on the disabled button too, where Qt drops it: the dialog stays open
        // and Choice stays empty.
        QTest::mouseClick(button, Qt::LeftButton);
        if (expected[i].code == fnd::ccUnicode) {
            EXPECT_FALSE(dialog.Choice()) << "the failed encoding cannot be chosen again";
            EXPECT_TRUE(dialog.isVisible());
        } else {
            EXPECT_EQ(dialog.Choice(), expected[i].code);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
    }
}

// Shift-JIS is both the detected and the failed encoding here, so no code button may be the
// default and the focus has to land on Cancel.
TEST_F(EncodingDialogTest, CancelAndEscapeAnswerNoEncodingAndASelfFailedDetectionFocusesNoCode) {
    for (const bool escape : {false, true}) {
        TFrmReOpenEncode dialog(nullptr, fnd::ccSJIS, fnd::ccSJIS, u"");
        dialog.show();
        EXPECT_FALSE(dialog.CodeButton(0)->isEnabled());
        for (int i = 0; i < static_cast<int>(ReopenButtons().size()); ++i)
            EXPECT_FALSE(dialog.CodeButton(i)->isDefault());
        EXPECT_EQ(dialog.focusWidget(), dialog.CancelButton());
        if (escape)
            PressEscape(dialog);
        else
            QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.Choice());
    }
}

// The dialog starts on entry 6 for cvUTF8 and entry 2 for lbLF. After entries 3 and 1 are picked,
// the getters have to give cvUTF16LE and lbCR, so positions are turned back into codes.
TEST_F(EncodingDialogTest, TheEncodingChangeDialogPreselectsTheDocumentsChoicesAndRunStoresTheNew) {
    TFormChgEncode dialog(nullptr, fnd::cvUTF8, fnd::lbLF);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf16(u"文字コード変換"));
    ASSERT_EQ(dialog.Cmb()->count(), 8);
    EXPECT_EQ(dialog.Cmb()->currentText(), QString::fromUtf16(u"Unicode(UTF-8 BOM無)"));
    ASSERT_EQ(dialog.Cmb2()->count(), 3);
    EXPECT_EQ(dialog.Cmb2()->currentText(), QStringLiteral("LF ONLY"));
    EXPECT_EQ(dialog.RunButton()->text(), QString::fromUtf16(u"実行"));
    EXPECT_EQ(dialog.CloseButton()->text(), QString::fromUtf16(u"閉じる"));
    // Both boxes are moved off their starting entries, so getters that still returned the
    // constructor's codes would fail below.
    dialog.Cmb()->setCurrentIndex(3);
    dialog.Cmb2()->setCurrentIndex(1);
    QTest::mouseClick(dialog.RunButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.EncodingCode(), fnd::cvUTF16LE);
    EXPECT_EQ(dialog.LineBreakCode(), fnd::lbCR);
}

TEST_F(EncodingDialogTest, ClosingOrEscapingTheEncodingChangeDialogStoresNothing) {
    for (const bool escape : {false, true}) {
        // Both codes share an entry with another one: cvJISAscii shows as JIS and lbNone as CR +
        // LF. Leaving without Run must give back exactly these codes, not ones worked out from the
        // boxes, where lbNone would come back as a real line end.
        TFormChgEncode dialog(nullptr, fnd::cvJISAscii, fnd::lbNone);
        dialog.show();
        EXPECT_EQ(dialog.Cmb()->currentText(), QStringLiteral("JIS"));
        EXPECT_EQ(dialog.Cmb2()->currentText(), QStringLiteral("CR + LF"));
        // The changed selection gives the check its meaning: if the box were stored on leaving,
        // the answer would be cvSJIS.
        dialog.Cmb()->setCurrentIndex(2);
        if (escape)
            PressEscape(dialog);
        else
            QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(dialog.EncodingCode(), fnd::cvJISAscii);
        EXPECT_EQ(dialog.LineBreakCode(), fnd::lbNone);
    }
}

// Holds a question whose two readings differ in every line. Each has 200 lines of more than 120
// characters, more than an 800 by 500 dialog can show, so the previews have room to scroll both
// down and sideways.
class WorryDialogTest : public EncodingDialogTest {
protected:
    WorryDialogTest() {
        question.kind = TEncodingQuestionKind::ChooseBetweenTwo;
        question.code1 = fnd::ccSJIS;
        question.code2 = fnd::ccUTF8N;
        question.reportText = u"自動判別できませんでした。";
        for (int i = 0; i < 200; ++i) {
            const std::u16string n = QString::number(i).toStdU16String();
            question.text1 += u"行" + n + u" 縺ゅ≠ " + std::u16string(120, u'x') + u"\r\n";
            question.text2 += u"行" + n + u" ああ " + std::u16string(120, u'y') + u"\r\n";
        }
    }
    // The dialogs are built from this question, and the expected codes and texts are read from it
    // as well, so the expectations follow a change made in the constructor.
    TEncodingQuestion question;
};

TEST_F(WorryDialogTest, BothCandidatesAreShownReadOnlyByNameAndEachButtonAnswersItsOwn) {
    // 0 and 1 are the candidates' buttons; 2 stands for Cancel.
    for (const int pick : {0, 1, 2}) {
        SCOPED_TRACE(pick);
        TFrmWorryEncode dialog(nullptr, question);
        dialog.resize(800, 500);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf16(u"文字コード認識エラー"));
        EXPECT_EQ(Label(dialog, "Label2"), QString::fromUtf16(u"自動判別できませんでした。"));
        EXPECT_EQ(Label(dialog, "TBXKestoLabel1"), QStringLiteral("Shift-JIS"));
        EXPECT_EQ(Label(dialog, "TBXKestoLabel2"), QString::fromUtf16(u"Unicode(UTF-8 BOM無)"));
        EXPECT_EQ(dialog.CodeButton(0)->text(), QStringLiteral("Shift-JIS(&S)"));
        EXPECT_EQ(dialog.CodeButton(1)->text(), QString::fromUtf16(u"Unicode(UTF-8 BOM無)(&U)"));
        // Neither reading is suggested, as the question arises because detection could not decide
        // between them.
        EXPECT_FALSE(dialog.CodeButton(0)->isDefault() || dialog.CodeButton(1)->isDefault());
        for (int i = 0; i < 2; ++i) {
            const editorctl::TKestoEditorSP& editor = dialog.EncodeEditor(i);
            // The editors hold their text as Shift-JIS bytes whichever encoding the candidate has,
            // so both UTF-16 texts of the question are converted before comparing.
            EXPECT_EQ(editor.Lines().GetTextStr(),
                      fnd::WideToSJIS(i == 0 ? question.text1 : question.text2));
            EXPECT_TRUE(editor.ReadOnly());
        }
        QPushButton* button = pick < 2 ? dialog.CodeButton(pick) : dialog.CancelButton();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        if (pick < 2)
            EXPECT_EQ(dialog.Choice(), pick == 0 ? question.code1 : question.code2);
        else
            EXPECT_FALSE(dialog.Choice());
    }
}

TEST_F(WorryDialogTest, ScrollingOnePreviewScrollsTheOtherToTheSameRowAndColumn) {
    TFrmWorryEncode dialog(nullptr, question);
    dialog.resize(800, 500);
    dialog.show();
    for (const int from : {0, 1}) {
        SCOPED_TRACE(from);
        // The second pass uses other values, row 20 and column 8 after row 50 and column 7, so a
        // preview that merely kept its place would fail. It also covers scrolling back up.
        const int row = from == 0 ? 50 : 20;
        dialog.EncodeEditor(from).SetTopRow(row);
        dialog.EncodeEditor(from).SetTopCol(7 + from);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(dialog.EncodeEditor(i).TopRow(), row);
            EXPECT_EQ(dialog.EncodeEditor(i).TopCol(), 7 + from);
        }
    }
    // Scrolling must not count as picking a candidate, so leaving now still answers nothing.
    PressEscape(dialog);
    EXPECT_FALSE(dialog.Choice());
}

TEST_F(WorryDialogTest, TheWheelScrollsThePreviewUnderThePointerAndTheOtherFollows) {
    TFrmWorryEncode dialog(nullptr, question);
    dialog.resize(800, 500);
    dialog.show();
    // The pointer position below is taken from the host's size, so the window has to be on screen
    // and laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The focus stays on Cancel: the wheel goes by the pointer, not by the focus.
    for (const int under : {1, 0}) {
        SCOPED_TRACE(under);
        QWidget* host = dialog.EncodeHost(under);
        // Read anew in each pass, because the previews are still scrolled from the pass before.
        const int before = dialog.EncodeEditor(under).TopRow();
        const QPointF at(host->width() / 2.0, host->height() / 2.0);
        // Two notches down and one up leave one notch: before + 2 * rows - rows. Down has to come
        // first, since an upward notch at the first row would have nowhere to go and the sum would
        // no longer hold.
        for (const int delta : {-120, -120, 120}) {
            // The event carries an angle, 120 to a notch, and an empty pixel distance, as a plain
            // notched wheel does.
            QWheelEvent wheel(at, host->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(host, &wheel);
        }
        const int rows = WheelScrollRows(dialog.EncodeEditor(under), AppSettings());
        // With zero rows, a wheel that did nothing would pass both comparisons below.
        ASSERT_GT(rows, 0);
        EXPECT_EQ(dialog.EncodeEditor(under).TopRow(), before + rows);
        EXPECT_EQ(dialog.EncodeEditor(1 - under).TopRow(), before + rows);
    }
}

TEST_F(WorryDialogTest, EscapeCancelsWhereverTheFocusIsThePreviewsIncluded) {
    // The plus sign turns each captureless lambda into a plain function pointer. Without it the
    // braces would hold three different types, and the loop could not deduce one element type for
    // the list.
    for (QWidget* (*focus)(TFrmWorryEncode&) :
         {+[](TFrmWorryEncode& d) -> QWidget* { return d.EncodeHost(0); },
          +[](TFrmWorryEncode& d) -> QWidget* { return d.EncodeHost(1); },
          +[](TFrmWorryEncode& d) -> QWidget* { return d.CodeButton(1); }}) {
        TFrmWorryEncode dialog(nullptr, question);
        dialog.resize(800, 500);
        dialog.show();
        dialog.activateWindow();
        // A widget has the focus only while its window is active, so the activation is waited for
        // before the focus is set and checked.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QWidget* target = focus(dialog);
        target->setFocus();
        ASSERT_TRUE(target->hasFocus());
        // The key goes to the focused widget itself, a preview in two of the three passes, so this
        // also shows that a preview does not keep Esc for itself.
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible()) << target->objectName().toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.Choice());
    }
}

}  // namespace
}  // namespace tev::shell
