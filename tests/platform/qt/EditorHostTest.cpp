// The engine's editor in its Qt window: it shows a document, typed Japanese reaches it as
// Shift-JIS, and its rows lie on the cell grid whatever the font's own widths.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextCharFormat>
#include <filesystem>
#include <utility>

#include "QtTestApp.h"
#include "colouring/EditorFountain.h"
#include "common/TextForms.h"
#include "engine/editor/Editor.h"
#include "engine/editor/KeyMacro.h"
#include "foundation/CharCode.h"
#include "platform/qt/ControlHost.h"
#include "platform/ui/KeyboardState.h"

using namespace tev;
using engine::TEditor;

namespace {

using tev::test::Sjis;

std::filesystem::path HostOutputFile(const char* name) {
    return std::filesystem::path(TEV_BIN_DIR).parent_path() / name;
}

class EditorHostTest : public ::testing::Test {
protected:
    EditorHostTest() {
        tev::testing::QtTestApp();
        colouring::RegisterEditorFountain();
        host = std::make_unique<platform::TControlHost>();
        host->resize(480, 120);
        editor = TEditor::Create();
        editor->SetSurface(host.get());
        host->show();
    }
    ~EditorHostTest() override {
        editor.reset();  // leaves the window before it goes
        host.reset();
    }

    QImage Painted() {
        host->InvalidateAll();
        host->Update();
        const platform::TSize size = host->ClientSize();
        return host->BackingImage().scaled(size.Width, size.Height);
    }

    // Ink (dark pixels) in columns [left, right) between rows top and bottom.
    static bool InkIn(const QImage& image, int left, int right, int top, int bottom) {
        for (int x = std::max(0, left); x < std::min(right, image.width()); ++x)
            for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
                if (qGray(image.pixel(x, y)) < 160) return true;
        return false;
    }

    platform::TKeyboardStateGuard keys;
    std::unique_ptr<platform::TControlHost> host;
    std::unique_ptr<TEditor> editor;
};

TEST_F(EditorHostTest, TheWindowShowsTheDocument) {
    editor->Lines().SetTextStr("first row\r\n" + Sjis(u"二行目") + "\r\n");
    ASSERT_GT(editor->ColWidth(), 0);
    const QImage image = Painted();
    const int left = editor->GetTextLeft(), top = editor->GetTopMargin();
    const int cw = editor->ColWidth(), rh = editor->RowHeight(), fh = editor->FontHeight();
    EXPECT_TRUE(InkIn(image, left, left + 9 * cw, top, top + fh)) << "row 0";
    EXPECT_TRUE(InkIn(image, left, left + 6 * cw, top + rh, top + rh + fh)) << "row 1";
    EXPECT_FALSE(InkIn(image, left + 10 * cw, image.width(), top, top + 2 * rh))
        << "nothing past the text";
    EXPECT_FALSE(InkIn(image, 0, image.width(), top + 2 * rh, image.height()))
        << "nothing below the last row";
}

TEST_F(EditorHostTest, TypedJapaneseReachesTheEditorAsOneShiftJisCharacter) {
    std::vector<std::uint16_t> pressed;
    editor->OnKeyPress = [&](platform::TPersistent*, std::uint16_t& key) {
        pressed.push_back(key);
    };
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf16(u"あ"));
    QApplication::sendEvent(host.get(), &press);
    EXPECT_EQ(pressed, std::vector<std::uint16_t>{0x82A0});
}

TEST_F(EditorHostTest, ADocumentCanBeTypedIntoInTheWindow) {
    auto key = [&](int qtKey, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
        QApplication::sendEvent(host.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
        QApplication::sendEvent(host.get(), &release);
    };
    for (const QChar c : QString("Hello, wrld")) key(0, QString(c));
    key(Qt::Key_Left, QString());
    key(Qt::Key_Left, QString());
    key(Qt::Key_Left, QString());
    key(0, "o");
    key(Qt::Key_End, QString());
    key(Qt::Key_Return, "\r");
    key(0, QString::fromUtf16(u"日"));
    // A composition finished by the input method arrives once, as its result.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf16(u"本語です"));
    QApplication::sendEvent(host.get(), &commit);
    key(Qt::Key_Backspace, "\b");
    EXPECT_EQ(editor->Lines().GetTextStr(), "Hello, world\r\n" + Sjis(u"日本語で"));
    EXPECT_EQ(editor->Row(), 1);
    EXPECT_EQ(editor->Col(), 8);
    editor->Undo();
    EXPECT_EQ(editor->Lines().GetTextStr(), "Hello, world\r\n" + Sjis(u"日本語です"));
}

// A selection is painted in inverse video: the background of its cells is the text colour.
TEST_F(EditorHostTest, ASelectionIsPaintedInTheSelectionColours) {
    editor->Lines().SetTextStr("selected and not");
    editor->SetRowCol(0, 0);
    editor->StartSelection();
    editor->SetRowCol(0, 8);
    editor->ExtendSelection();
    const QImage image = Painted();
    const int left = editor->GetTextLeft(), top = editor->GetTopMargin();
    const int cw = editor->ColWidth();
    // The top pixel row of a cell is background, above any glyph.
    EXPECT_LT(qGray(image.pixel(left + cw / 2, top)), 60) << "inside the selection";
    EXPECT_LT(qGray(image.pixel(left + 7 * cw + cw / 2, top)), 60);
    EXPECT_GT(qGray(image.pixel(left + 9 * cw + cw / 2, top)), 200) << "after it";
}

// With a proportional font narrow "i" and wide "W" still take one cell each and every
// Japanese character two, so the columns line up.
TEST_F(EditorHostTest, RowsLieOnTheCellGridWithAProportionalFont) {
    platform::TFont font;
    font.Assign(editor->Font());
    font.SetName(Sjis(u"ＭＳ Ｐゴシック"));
    font.SetSize(12);
    editor->SetFont(font);
    editor->Lines().SetTextStr(Sjis(u"iiWWあい日本x\r\nWWWWiiiiあ"));
    const QImage image = Painted();
    image.save(QString::fromStdString(HostOutputFile("engine-editor-grid.png").string()));

    const int left = editor->GetTextLeft(), top = editor->GetTopMargin();
    const int w = editor->ColWidth(), fh = editor->FontHeight();
    {
        // Enlarged, with the cell edges marked, for looking at by eye.
        const int cells = 14, zoom = 4;
        QImage big = image.copy(left, top, cells * w, 2 * editor->RowHeight())
                         .scaled(cells * w * zoom, 2 * editor->RowHeight() * zoom);
        QPainter p(&big);
        p.setPen(QColor(255, 0, 0, 120));
        for (int x = 0; x <= cells; ++x) p.drawLine(x * w * zoom, 0, x * w * zoom, big.height());
        p.end();
        big.save(QString::fromStdString(HostOutputFile("engine-editor-grid-zoom.png").string()));
    }

    struct Glyph {
        int cell, cells;
    };
    auto cellInk = [&](int row, const Glyph& g) {
        const int y = top + row * editor->RowHeight();
        return InkIn(image, left + g.cell * w, left + (g.cell + g.cells) * w, y, y + fh);
    };
    // Row 0: i i W W あ い 日 本 x.
    for (const Glyph g :
         {Glyph{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 1}})
        EXPECT_TRUE(cellInk(0, g)) << "row 0 cell " << g.cell;
    // A narrow glyph leaves the rest of its cell empty.
    EXPECT_FALSE(InkIn(image, left + w / 2 + 1, left + w, top, top + fh)) << "first i";
    // Row 1: four wide W, then four narrow i still one cell each, then あ at cell 8.
    for (int cell = 0; cell < 8; ++cell)
        EXPECT_TRUE(cellInk(1, {cell, 1})) << "row 1 cell " << cell;
    EXPECT_TRUE(cellInk(1, {8, 2}));
    EXPECT_FALSE(InkIn(image, left + 10 * w + 1, image.width(), top + editor->RowHeight(),
                       top + editor->RowHeight() + fh))
        << "past the text of row 1";
}

// The gutters in the window: line numbers, a bookmark image and the ruler's numbers all
// leave ink in their strips, and the single border frames the client area.
TEST_F(EditorHostTest, TheGuttersAndTheBorderAreDrawnInTheWindow) {
    editor->Leftbar().SetVisible(true);
    editor->Ruler().SetVisible(true);
    editor->Lines().SetTextStr("one\r\ntwo\r\nthree");
    editor->PutRowMark(1, 4);
    const platform::TSize before = host->ClientSize();
    editor->SetBorderStyle(engine::bsSingle);
    EXPECT_EQ(host->ClientSize().Width, before.Width - 4);
    EXPECT_EQ(host->ClientSize().Height, before.Height - 4);

    const QImage image = Painted();
    image.save(QString::fromStdString(HostOutputFile("engine-editor-gutters.png").string()));
    const int top = editor->GetTopMargin(), rh = editor->RowHeight();
    const int bar = editor->ImagebarWidth();
    EXPECT_TRUE(InkIn(image, bar, bar + editor->LeftbarWidth() - 2, top, top + rh))
        << "the number of row 0";
    EXPECT_TRUE(InkIn(image, 0, bar, top + rh, top + 2 * rh)) << "the bookmark of row 1";
    EXPECT_FALSE(InkIn(image, 0, bar, top + 2 * rh, top + 3 * rh)) << "no mark on row 2";
    EXPECT_TRUE(InkIn(image, editor->GetTextLeft(), editor->GetTextLeft() + 6, 0,
                      editor->RulerHeight() - 2))
        << "the ruler's 0";

    const QImage window = host->grab().toImage();
    EXPECT_NE(window.pixelColor(0, 0), window.pixelColor(2, 2)) << "the frame";
}

// A box copied to the desktop's clipboard comes back as a box, in another editor too;
// characters without a Shift-JIS form are left out and counted as they are pasted.
TEST_F(EditorHostTest, ABoxRoundTripsThroughTheDesktopClipboard) {
    editor->Lines().SetTextStr(Sjis(u"abcあいう\r\ndefかきく\r\n"));
    editor->SetSelectionMode(true);
    editor->SetRowCol(0, 1);
    editor->StartSelection();
    editor->SetRowCol(1, 5);
    editor->ExtendSelection();
    editor->CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf16(u"bcあ\nefか\n"));

    platform::TControlHost otherHost;
    auto other = TEditor::Create();
    other->SetSurface(&otherHost);
    other->Lines().SetTextStr("12\r\n34\r\n");
    other->SetRowCol(0, 1);
    other->PasteFromClipboard();
    EXPECT_EQ(other->Lines().GetTextStr(), Sjis(u"1bcあ2\r\n3efか4\r\n"));
    EXPECT_EQ(other->LastPasteUnmappable(), 0u);

    QApplication::clipboard()->setText(QString::fromUtf16(u"x\U0001F600y"));
    other->PasteFromClipboard();
    EXPECT_EQ(other->LastPasteUnmappable(), 1u);
    EXPECT_NE(other->Lines().GetTextStr().find("xy"), std::string::npos);
    EXPECT_EQ(other->Lines().GetTextStr().find('?'), std::string::npos);
    other.reset();
}

// The input method in the window: a committed result is one undo step and a key typed
// right after it reaches the text; the composition being typed is drawn by the window
// but stays out of the text and the undo list; queries are answered from the text.
TEST_F(EditorHostTest, TheInputMethodCommitsOnceAndItsPreeditStaysOutOfTheText) {
    host->setFocus();
    editor->Lines().SetTextStr("xy");
    editor->SetRowCol(0, 1);
    QInputMethodEvent composing(QString::fromUtf16(u"あいう"), {});
    QApplication::sendEvent(host.get(), &composing);
    EXPECT_EQ(editor->Lines().GetTextStr(), "xy");
    EXPECT_FALSE(editor->CanUndo());
    EXPECT_EQ(host->inputMethodQuery(Qt::ImSurroundingText).toString(), QString("xy"));
    EXPECT_EQ(host->inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);

    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf16(u"あいう"));
    QApplication::sendEvent(host.get(), &commit);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(host.get(), &press);
    EXPECT_EQ(editor->Lines().GetTextStr(), "x" + Sjis(u"あいう") + "ay");
    EXPECT_EQ(host->inputMethodQuery(Qt::ImCursorPosition).toInt(), 5);
    editor->Undo();
    EXPECT_EQ(editor->Lines().GetTextStr(), "x" + Sjis(u"あいう") + "y");
    editor->Undo();
    EXPECT_EQ(editor->Lines().GetTextStr(), "xy");
    EXPECT_FALSE(editor->CanUndo()) << "the commit was one step";
    EXPECT_EQ(editor->CaretHideCount(), 0) << "the composition's end shows the caret again";
}

// A letter typed in the window is recorded and played back through the window's event
// path into the editor.
TEST_F(EditorHostTest, ARecordedLetterIsPlayedBackInTheWindow) {
    host->setFocus();
    engine::TKeyMacro macro;
    macro.SetControl(editor.get());
    macro.StartRecord();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(host.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(host.get(), &release);
    macro.EndRecord();
    ASSERT_EQ(macro.Records().size(), 2u);
    EXPECT_EQ(macro.Records()[1].CharCode, 'a');
    macro.Play();
    EXPECT_EQ(editor->Lines().GetTextStr(), "aa");
    EXPECT_EQ(host->EventSink(), editor.get());
}

}  // namespace

// A reading near the right edge of the text area wraps inside it, the candidates open at its
// segment being converted inside the area, the text after the caret moves aside, and the
// reading's box has the editor's colours.
TEST_F(EditorHostTest, AReadingNearTheRightEdgeStaysWholeInsideTheTextArea) {
    host->resize(260, 120);
    host->show();
    host->setFocus();
    editor->SetColor(platform::TColor(0x00E0F8FF));  // cream: $00BBGGRR
    editor->Lines().SetTextStr("abcdefghijklmnopqrstuvw");
    const int cw = editor->ColWidth();
    const int left = editor->GetTextLeft(), top = editor->GetTopMargin();
    const int caretCol = (host->ClientSize().Width - left) / cw - 4;
    editor->SetRowCol(0, caretCol);
    QApplication::processEvents();

    QTextCharFormat active;
    active.setBackground(QColor(0, 0, 160));
    active.setForeground(Qt::white);
    const QString reading = QString::fromUtf16(u"にほんごをにゅうりょくする");
    QInputMethodEvent composing(reading, {{QInputMethodEvent::TextFormat, 5, 4, active},
                                          {QInputMethodEvent::Cursor, 9, 1, {}}});
    QApplication::sendEvent(host.get(), &composing);
    const QImage shown = host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shown.save(QString::fromStdString(HostOutputFile("screenshots/ime-right-edge.png").string()));

    const QRect client(QPoint(0, 0), QSize(host->ClientSize().Width, host->ClientSize().Height));
    const QRect candidates = host->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_TRUE(client.contains(candidates)) << "inside the text area";
    EXPECT_GT(candidates.width(), cw) << "the converted segment, not a point";
    EXPECT_GT(candidates.top(), top) << "the segment wrapped onto the next line";

    // The reading's box in the editor's cream, not white, and the reading's last character
    // drawn: some dark pixel below the first line.
    const QColor cream(0xFF, 0xF8, 0xE0);
    EXPECT_EQ(QColor(shown.pixel(left + caretCol * cw + 2, top)), cream);
    int dark = 0;
    for (int y = top + editor->RowHeight(); y < top + 2 * editor->RowHeight(); ++y)
        for (int x = left; x < left + 10 * cw; ++x)
            if (qGray(shown.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 10);
    QInputMethodEvent commit;
    commit.setCommitString(QString());
    QApplication::sendEvent(host.get(), &commit);
}

// Reconversion as fcitx5 with mozc does it to Qt's text widgets: the selection is offered
// within its line, the candidates then stand in its place (the text after it follows them,
// and the input method is told the line without it), and the result given back unchanged
// (Escape) leaves the document as it was, while another one replaces the selection in one
// step.
TEST_F(EditorHostTest, AReconversionTakesTheSelectionsPlaceAndACancelLeavesTheText) {
    host->resize(400, 80);
    host->show();
    host->setFocus();
    const std::string text = "x" + Sjis(u"全角") + "yz";
    editor->Lines().SetTextStr(text);
    editor->SetModified(false);
    editor->SetRowCol(0, 1);
    editor->StartSelection();
    editor->SetRowCol(0, 5);
    editor->ExtendSelection();
    QApplication::processEvents();
    EXPECT_EQ(host->inputMethodQuery(Qt::ImSurroundingText).toString(),
              QString::fromUtf16(u"x全角yz"));
    EXPECT_EQ(host->inputMethodQuery(Qt::ImCurrentSelection).toString(),
              QString::fromUtf16(u"全角"));
    EXPECT_EQ(host->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 1);
    EXPECT_EQ(host->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    EXPECT_EQ(host->inputMethodQuery(Qt::ImTextBeforeCursor).toString(),
              QString::fromUtf16(u"x全角"));
    EXPECT_EQ(host->inputMethodQuery(Qt::ImTextAfterCursor).toString(), QString("yz"));

    const int cw = editor->ColWidth(), left = editor->GetTextLeft(), top = editor->GetTopMargin();
    const int h = editor->RowHeight() - 2;
    const QImage before = host->BackingImage().convertToFormat(QImage::Format_RGB32);
    const QImage yz = before.copy(left + 5 * cw, top + 1, 2 * cw, h);
    QTextCharFormat converting;
    converting.setBackground(QColor(0, 0, 160));
    converting.setForeground(Qt::white);
    QTextCharFormat reading;
    reading.setUnderlineStyle(QTextCharFormat::DashUnderline);
    const QString kana = QString::fromUtf16(u"ぜんかく");
    for (const auto& [preedit, format] :
         {std::pair{QString::fromUtf16(u"全角"), converting}, std::pair{kana, reading}}) {
        QInputMethodEvent composing(
            preedit, {{QInputMethodEvent::TextFormat, 0, static_cast<int>(preedit.size()), format},
                      {QInputMethodEvent::Cursor, 0, 1, {}}});
        QApplication::sendEvent(host.get(), &composing);
    }
    EXPECT_EQ(host->inputMethodQuery(Qt::ImSurroundingText).toString(), QString("xyz"));
    EXPECT_EQ(host->inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
    EXPECT_EQ(host->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 1);
    EXPECT_EQ(editor->Lines().GetTextStr(), text);
    const QImage shown = host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shown.save(QString::fromStdString(HostOutputFile("screenshots/ime-reconversion.png").string()));
    // "yz" right after the reading drawn at the selection's start: the selection is not
    // pushed aside with it.
    const int readingEnd =
        left + cw +
        QFontMetrics(host->inputMethodQuery(Qt::ImFont).value<QFont>()).horizontalAdvance(kana);
    int at = -1;
    for (int x = left + cw; x + 2 * cw <= shown.width() && at < 0; ++x)
        if (shown.copy(x, top + 1, 2 * cw, h) == yz) at = x;
    EXPECT_GE(at, readingEnd);
    EXPECT_LT(at, readingEnd + 2 * cw) << "the selection's place is the reading's";

    QInputMethodEvent cancelled;
    cancelled.setCommitString(QString::fromUtf16(u"全角"));
    QApplication::sendEvent(host.get(), &cancelled);
    EXPECT_EQ(editor->Lines().GetTextStr(), text);
    EXPECT_FALSE(editor->Modified());
    EXPECT_FALSE(editor->CanUndo());
    EXPECT_EQ(host->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3) << "after it";

    editor->SetRowCol(0, 1);
    editor->StartSelection();
    editor->SetRowCol(0, 5);
    editor->ExtendSelection();
    QInputMethodEvent candidate(QString::fromUtf16(u"全角"), {});
    QApplication::sendEvent(host.get(), &candidate);
    QInputMethodEvent chosen;
    chosen.setCommitString(QString::fromUtf16(u"前核"));
    QApplication::sendEvent(host.get(), &chosen);
    EXPECT_EQ(editor->Lines().GetTextStr(), "x" + Sjis(u"前核") + "yz");
    EXPECT_TRUE(editor->Modified());
    editor->Undo();
    EXPECT_EQ(editor->Lines().GetTextStr(), text);
}

TEST_F(EditorHostTest, InMidLineTheReadingPushesTheTextAfterTheCaretAside) {
    host->resize(400, 80);
    host->show();
    host->setFocus();
    editor->Lines().SetTextStr("abcdef");
    editor->SetRowCol(0, 2);
    QApplication::processEvents();
    const int cw = editor->ColWidth(), left = editor->GetTextLeft(), top = editor->GetTopMargin();
    const int h = editor->RowHeight() - 2;
    // The text as the editor paints it, without the caret drawn over it.
    const QImage before = host->BackingImage().convertToFormat(QImage::Format_RGB32);
    const QImage after = before.copy(left + 2 * cw, top + 1, 4 * cw, h);  // "cdef"
    QInputMethodEvent composing(QString::fromUtf16(u"あい"), {});
    QApplication::sendEvent(host.get(), &composing);
    const QImage shown = host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // "cdef" stands whole somewhere right of the caret, after the reading.
    bool found = false;
    for (int x = left + 2 * cw + 1; x + 4 * cw <= shown.width() && !found; ++x)
        found = shown.copy(x, top + 1, 4 * cw, h) == after;
    EXPECT_TRUE(found);
    QInputMethodEvent commit;
    QApplication::sendEvent(host.get(), &commit);
}
