#include "platform/qt/ControlHost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QTextCharFormat>
#include <filesystem>
#include <optional>

#include "QtTestApp.h"
#include "common/FontNames.h"
#include "common/TextForms.h"
#include "platform/core/Cp932.h"
#include "platform/qt/FontMap.h"
#include "platform/ui/KeyboardState.h"

using namespace tev::platform;

namespace {

using tev::test::Sjis;

// A control that records what reaches it and paints a text given by the test.
struct TTestControl : IControlEvents {
    std::string text;
    TFont font;
    int cellWidth = 10;
    bool wantTabs = false;
    bool wantReturns = false;
    std::vector<TKeyEvent> keyDowns;
    std::vector<TKeyEvent> keyUps;
    std::vector<std::uint16_t> chars;
    std::vector<TImeComposition> compositions;
    std::vector<int> notifies;
    std::vector<std::size_t> refused;
    std::vector<TInputWay> refusedWays;
    std::vector<std::pair<TScrollCode, int>> vscrolls;
    std::vector<TRect> paints;
    std::function<void(TScrollCode, int)> onVScroll;
    std::function<void()> onPaint;

    void Paint(ICanvas& canvas, const TRect& clip) override {
        paints.push_back(clip);
        canvas.SetBrushColor(clWhite);
        canvas.FillRect(clip);
        canvas.SetFont(font);
        canvas.ExtTextOut(0, 0, 0, nullptr, text, cellWidth);
        if (onPaint) onPaint();
    }
    void KeyDown(const TKeyEvent& e) override { keyDowns.push_back(e); }
    void KeyUp(const TKeyEvent& e) override { keyUps.push_back(e); }
    void Char(const TCharEvent& e) override { chars.push_back(e.CharCode); }
    void ImeComposition(const TImeComposition& e) override { compositions.push_back(e); }
    void ImeNotify(int command) override { notifies.push_back(command); }
    void InputRefused(std::size_t count, TInputWay way) override {
        refused.push_back(count);
        refusedWays.push_back(way);
    }
    void VScroll(TScrollCode code, int pos) override {
        vscrolls.emplace_back(code, pos);
        if (onVScroll) onVScroll(code, pos);
    }
    bool WantTabs() const override { return wantTabs; }
    bool WantReturns() const override { return wantReturns; }
    // A selection offered for reconversion, starting there.
    std::optional<TPoint> reconvertAt;
    TImeSurroundingText ImeSurroundingText() const override {
        TImeSurroundingText out;
        out.ReconvertPos = reconvertAt;
        return out;
    }
};

class ControlHostTest : public ::testing::Test {
protected:
    ControlHostTest() {
        tev::testing::QtTestApp();
        host = std::make_unique<TControlHost>();
        host->resize(320, 60);
        host->SetEventSink(&control);
        host->show();
    }
    ~ControlHostTest() override { host->SetEventSink(nullptr); }

    void Key(int key, Qt::KeyboardModifiers mods, const QString& text,
             QEvent::Type type = QEvent::KeyPress, bool autoRepeat = false) {
        QKeyEvent e(type, key, mods, text, autoRepeat);
        QApplication::sendEvent(host.get(), &e);
    }

    // The text "iiWWあい日本x" as drawn, a glyph starting at each of its cells.
    void ExpectTextOnTheCellGrid();

    TKeyboardStateGuard keys;
    TTestControl control;
    std::unique_ptr<TControlHost> host;
};

// The columns of ink in [from, to) of the image.
bool InkBetween(const QImage& image, int from, int to) {
    for (int x = std::max(0, from); x < std::min(to, image.width()); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 160) return true;
    return false;
}

std::filesystem::path OutputFile(const char* name) {
    return std::filesystem::path(TEV_BIN_DIR).parent_path() / name;
}

}  // namespace

// Text drawn through the canvas puts every byte in its own cell of the given width, with a
// proportional font too: narrow "i" and wide "W" take one cell each, "あ" two. The Japanese
// comes from the font where it has it, else from its Japanese fallback.
TEST_F(ControlHostTest, TextLiesOnTheCellGridWithAProportionalFont) {
    for (const char16_t* family : {u"DejaVu Sans", u"Noto Sans CJK JP"}) {
        SCOPED_TRACE(QString::fromUtf16(family).toStdString());
        control.font.SetName(Sjis(family));
        control.font.SetSize(12);  // 16 pixels
        control.font.SetColor(clBlack);
        control.text = Sjis(u"iiWWあい日本x");
        control.paints.clear();
        host->InvalidateAll();
        host->Update();
        ASSERT_EQ(control.paints.size(), 1u);
        ExpectTextOnTheCellGrid();
    }
}

void ControlHostTest::ExpectTextOnTheCellGrid() {
    const QImage image =
        host->BackingImage().scaled(host->ClientSize().Width, host->ClientSize().Height);
    image.save(QString::fromStdString(OutputFile("platform-qt-grid.png").string()));
    host->grab().save(QString::fromStdString(OutputFile("platform-qt-host.png").string()));
    {
        // Enlarged, with the cell edges marked, for looking at by eye.
        QImage zoom = image.copy(0, 0, 14 * control.cellWidth, 22).scaled(14 * 40, 88);
        QPainter p(&zoom);
        p.setPen(QColor(255, 0, 0, 120));
        for (int x = 0; x <= 14; ++x) p.drawLine(x * 40, 0, x * 40, 88);
        p.end();
        zoom.save(QString::fromStdString(OutputFile("platform-qt-grid-zoom.png").string()));
    }

    const int w = control.cellWidth;
    // Cells: i i W W あ(2) い(2) 日(2) 本(2) x, each glyph starting at its own cell.
    struct Glyph {
        int cell, cells;
    } glyphs[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 1}};
    for (const Glyph& g : glyphs)
        EXPECT_TRUE(InkBetween(image, g.cell * w, (g.cell + g.cells) * w)) << "cell " << g.cell;
    // A narrow glyph leaves the rest of its cell empty; laid out by the font, the second "i"
    // would have stood there.
    EXPECT_FALSE(InkBetween(image, w / 2 + 1, w)) << "first i";
    EXPECT_FALSE(InkBetween(image, w + w / 2 + 1, 2 * w)) << "second i";
    EXPECT_FALSE(InkBetween(image, 13 * w + 2, image.width())) << "past the text";
}

// A shown window waits for the window manager before its first paint; what its control has to
// draw is drawn meanwhile, from the event loop. The paint events held back stand for the wait.
TEST(ControlHostAhead, WhatAWindowWaitingForItsFirstPaintHasToDrawIsDrawnMeanwhile) {
    tev::testing::QtTestApp();
    struct THoldPaints : QObject {
        bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::Paint; }
    } holdPaints;
    TTestControl control;
    control.font.SetName(Sjis(u"Noto Sans CJK JP"));
    control.font.SetSize(12);
    control.font.SetColor(clBlack);
    control.text = Sjis(u"日本語");
    TControlHost host;
    host.installEventFilter(&holdPaints);
    host.resize(320, 60);
    host.SetEventSink(&control);
    host.InvalidateAll();
    QCoreApplication::processEvents();
    EXPECT_TRUE(control.paints.empty()) << "nothing is drawn for a window not shown";

    host.show();
    host.InvalidateAll();
    EXPECT_TRUE(control.paints.empty()) << "never inside the caller";
    QCoreApplication::processEvents();
    ASSERT_EQ(control.paints.size(), 1u);
    EXPECT_TRUE(InkBetween(host.BackingImage(), 0, 6 * control.cellWidth));

    // A caller that has just put in what the first paint shows has it drawn at once; what
    // the event loop then holds for the window draws nothing again.
    control.text = Sjis(u"日本語の文");
    host.InvalidateAll();
    host.PaintAheadNow();
    ASSERT_EQ(control.paints.size(), 2u);
    EXPECT_TRUE(InkBetween(host.BackingImage(), 6 * control.cellWidth, 10 * control.cellWidth));
    QCoreApplication::processEvents();
    EXPECT_EQ(control.paints.size(), 2u);
    host.PaintAheadNow();
    EXPECT_EQ(control.paints.size(), 2u) << "nothing waits to be drawn";

    host.removeEventFilter(&holdPaints);
    host.repaint();
    EXPECT_EQ(control.paints.size(), 2u) << "the paint only shows what was drawn";
    host.InvalidateAll();
    host.PaintAheadNow();
    EXPECT_EQ(control.paints.size(), 2u) << "a painted window draws in its own paints";
    host.SetEventSink(nullptr);
}

TEST_F(ControlHostTest, TypedJapaneseReachesTheControlAsOneShiftJisCharacter) {
    Key(0, Qt::NoModifier, QString::fromUtf16(u"あ"));
    EXPECT_EQ(control.chars, (std::vector<std::uint16_t>{0x82A0}));
    EXPECT_TRUE(control.refused.empty());
    // A character without a Shift-JIS form never arrives, not even as "?": the control hears
    // that it was left out.
    control.chars.clear();
    Key(0, Qt::NoModifier, QString::fromUtf16(u"😀"));
    EXPECT_TRUE(control.chars.empty());
    EXPECT_EQ(control.refused, std::vector<std::size_t>{1});
    EXPECT_EQ(control.refusedWays, std::vector<TInputWay>{TInputWay::Typed});
}

TEST_F(ControlHostTest, KeysArriveAsVirtualKeysWithTheirCharacters) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
        bool wantTabs, wantReturns;
        std::uint16_t vk;  // 0: the key does not reach the control
        std::vector<std::uint16_t> chars;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", false, false, 'A', {'a'}},
        {Qt::Key_A, Qt::ControlModifier, "a", false, false, 'A', {1}},
        {Qt::Key_A, Qt::AltModifier, "a", false, false, 'A', {}},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", false, false, VK_DELETE, {}},
        {Qt::Key_Home, Qt::ShiftModifier, "", false, false, VK_HOME, {}},
        {Qt::Key_Exclam, Qt::ShiftModifier, "!", false, false, '1', {'!'}},
        {Qt::Key_Tab, Qt::NoModifier, "\t", true, false, VK_TAB, {9}},
        {Qt::Key_Backtab, Qt::ShiftModifier, "", true, false, VK_TAB, {9}},
        {Qt::Key_Tab, Qt::NoModifier, "\t", false, false, 0, {}},
        {Qt::Key_Return, Qt::NoModifier, "\r", false, true, VK_RETURN, {13}},
        {Qt::Key_Return, Qt::ControlModifier, "\r", false, true, VK_RETURN, {10}},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", false, false, 0, {}},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", false, false, VK_BACK, {8}},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", false, false, VK_ESCAPE, {27}},
    };
    for (const Case& c : cases) {
        control.wantTabs = c.wantTabs;
        control.wantReturns = c.wantReturns;
        control.keyDowns.clear();
        control.chars.clear();
        Key(c.key, c.mods, QString::fromLatin1(c.text));
        if (c.vk) {
            ASSERT_EQ(control.keyDowns.size(), 1u) << std::hex << c.key;
            EXPECT_EQ(control.keyDowns[0].Key, c.vk) << std::hex << c.key;
            EXPECT_EQ(control.keyDowns[0].SysKey, bool(c.mods & Qt::AltModifier));
        } else {
            EXPECT_TRUE(control.keyDowns.empty()) << std::hex << c.key;
        }
        EXPECT_EQ(control.chars, c.chars) << std::hex << c.key;
    }
}

// Auto-repeat sets bit 30 of the key data; Qt's release between repeats does not reach the
// control, and the key state shows the key held until the real release.
TEST_F(ControlHostTest, AutoRepeatAndKeyState) {
    Key(Qt::Key_Down, Qt::NoModifier, "");
    Key(Qt::Key_Down, Qt::NoModifier, "", QEvent::KeyRelease, true);
    Key(Qt::Key_Down, Qt::NoModifier, "", QEvent::KeyPress, true);
    ASSERT_EQ(control.keyDowns.size(), 2u);
    EXPECT_FALSE(KeyDataWasDown(control.keyDowns[0].KeyData));
    EXPECT_TRUE(KeyDataWasDown(control.keyDowns[1].KeyData));
    EXPECT_TRUE(control.keyUps.empty());
    EXPECT_TRUE(IsKeyDown(VK_DOWN));
    Key(Qt::Key_Control, Qt::ControlModifier, "");
    EXPECT_EQ(KeyboardShiftState(), ssCtrl);
    Key(Qt::Key_Down, Qt::ControlModifier, "", QEvent::KeyRelease);
    ASSERT_EQ(control.keyUps.size(), 1u);
    EXPECT_FALSE(IsKeyDown(VK_DOWN));
    EXPECT_EQ(control.keyUps[0].Shift, ssCtrl);
}

// A committed composition comes once, as one result in Shift-JIS, with no characters
// after it; the composition being typed is passed on as it changes, framed by the
// candidate-list notifications.
TEST_F(ControlHostTest, InputMethodCommitAndPreedit) {
    QInputMethodEvent preedit(QString::fromUtf16(u"にほん"),
                              {{QInputMethodEvent::Cursor, 2, 1, QVariant()}});
    QApplication::sendEvent(host.get(), &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf16(u"日本"));
    QApplication::sendEvent(host.get(), &commit);

    ASSERT_EQ(control.compositions.size(), 2u);
    EXPECT_EQ(control.compositions[0].Preedit, u"にほん");
    EXPECT_EQ(control.compositions[0].PreeditCursor, 2);
    EXPECT_FALSE(control.compositions[0].HasResult);
    EXPECT_TRUE(control.compositions[1].HasResult);
    EXPECT_EQ(control.compositions[1].Result, "\x93\xfa\x96\x7b");
    EXPECT_TRUE(control.compositions[1].Preedit.empty());
    EXPECT_TRUE(control.chars.empty());
    EXPECT_EQ(control.notifies, (std::vector<int>{IMN_OPENCANDIDATE, IMN_CLOSECANDIDATE}));

    // What has no Shift-JIS form is left out of a result, and the control hears how much.
    commit.setCommitString(QString::fromUtf16(u"ゔ日😀"));
    QApplication::sendEvent(host.get(), &commit);
    ASSERT_EQ(control.compositions.size(), 3u);
    EXPECT_EQ(control.compositions[2].Result, "\x93\xfa");
    EXPECT_EQ(control.refused, std::vector<std::size_t>{2});
    EXPECT_EQ(control.refusedWays, std::vector<TInputWay>{TInputWay::Typed});
}

// A reading of two segments, the first being converted: the input method's formats.
QInputMethodEvent Reading(int cursor, bool cursorShown) {
    QTextCharFormat active;
    active.setBackground(QColor(0, 0, 160));
    active.setForeground(Qt::white);
    QTextCharFormat other;
    other.setUnderlineStyle(QTextCharFormat::DashUnderline);
    return QInputMethodEvent(QString::fromUtf16(u"にほんごを"),
                             {{QInputMethodEvent::TextFormat, 0, 4, active},
                              {QInputMethodEvent::TextFormat, 4, 1, other},
                              {QInputMethodEvent::Cursor, cursor, cursorShown ? 1 : 0, {}}});
}

int PixelsOf(const QImage& image, const QRect& area, QRgb colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (area.contains(x, y) && image.rect().contains(x, y) && image.pixel(x, y) == colour)
                ++count;
    return count;
}

TEST_F(ControlHostTest, TheReadingShowsItsSegmentsAndTheCursorTheInputMethodAsksFor) {
    host->resize(320, 60);
    TFont font;
    font.SetName("Noto Sans Mono CJK JP");
    font.SetSize(12);
    host->SetCompositionWindow({10, 10}, font);
    QInputMethodEvent shown = Reading(4, true);
    QApplication::sendEvent(host.get(), &shown);
    const QImage withCursor = host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    withCursor.save(QString::fromStdString(OutputFile("screenshots/ime-segments.png").string()));

    // The candidates' place is the segment being converted.
    const QRect segment = host->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QRect rest(segment.right() + 2, segment.top(), 20, segment.height());
    const QRgb highlight = qRgb(0, 0, 160);
    EXPECT_GT(PixelsOf(withCursor, segment, highlight), segment.width() * segment.height() / 3)
        << "the segment being converted is highlighted";
    EXPECT_EQ(PixelsOf(withCursor, rest, highlight), 0) << "the other is not";

    QInputMethodEvent hidden = Reading(4, false);
    QApplication::sendEvent(host.get(), &hidden);
    const QImage withoutCursor = host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(withCursor, withoutCursor) << "a hidden cursor is not drawn";
    // The cursor stands at the segment's end.
    for (int x = segment.right(); x <= segment.right() + 2; ++x)
        for (int y = segment.top(); y <= segment.bottom(); ++y)
            if (withCursor.pixel(x, y) != withoutCursor.pixel(x, y)) return;
    ADD_FAILURE() << "the cursor stood elsewhere";
}

TEST_F(ControlHostTest, TheCandidatesOpenAtTheReadingsCursorWithOrWithoutASelection) {
    TFont font;
    font.SetName("Noto Sans Mono CJK JP");
    font.SetSize(12);
    host->SetCompositionWindow({40, 5}, font);
    for (const bool selection : {false, true}) {
        SCOPED_TRACE(selection);
        control.reconvertAt = selection ? std::optional<TPoint>(TPoint{0, 20}) : std::nullopt;
        const QRect before = host->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        EXPECT_EQ(before.topLeft(), selection ? QPoint(0, 20) : QPoint(40, 5))
            << "no reading: the caret, or a selection to reconvert";
        QInputMethodEvent start = Reading(0, true);
        QApplication::sendEvent(host.get(), &start);
        const QRect atStart = host->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        EXPECT_EQ(atStart.top(), 5);
        EXPECT_GE(atStart.left(), 40);
        EXPECT_LE(atStart.left(), 42);
        QInputMethodEvent further = Reading(4, true);
        QApplication::sendEvent(host.get(), &further);
        const QRect atFour = host->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        EXPECT_EQ(atFour.top(), 5);
        EXPECT_EQ(atFour.left(), atStart.left()) << "at the segment being converted";
        EXPECT_GT(atFour.width(), 30) << "as wide as that segment";
        QInputMethodEvent typing(QString::fromUtf16(u"にほ"),
                                 {{QInputMethodEvent::Cursor, 2, 1, {}}});
        QApplication::sendEvent(host.get(), &typing);
        EXPECT_GT(host->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(),
                  atStart.left() + 10)
            << "without a segment being converted, at the reading's cursor";
        QInputMethodEvent done;
        done.setCommitString(QString::fromUtf16(u"日本語を"));
        QApplication::sendEvent(host.get(), &done);
    }
}

// The thumb moves only as the control sets it: a line step reaches the control as
// SB_LINEDOWN and leaves the thumb where the control keeps it.
TEST_F(ControlHostTest, ScrollBarActionsBecomeScrollCodes) {
    IScrollBar& bar = host->ScrollBar(sbVertical);
    const int clientWidth = host->ClientSize().Width;
    bar.SetVisible(true);
    EXPECT_LT(host->ClientSize().Width, clientWidth);
    bar.SetScrollInfo({0, 129, 30, 0});  // 100 rows, 30 visible
    QScrollBar* qbar = host->QtScrollBar(sbVertical);
    EXPECT_EQ(qbar->maximum(), 100);

    qbar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(control.vscrolls, (std::vector<std::pair<TScrollCode, int>>{{SB_LINEDOWN, 1}}));
    EXPECT_EQ(qbar->value(), 0);

    control.onVScroll = [&](TScrollCode code, int) {
        if (code == SB_BOTTOM) bar.SetPos(100);
    };
    qbar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(control.vscrolls.back().first, SB_BOTTOM);
    EXPECT_EQ(qbar->value(), 100);
    EXPECT_EQ(bar.ScrollInfo().Pos, 100);
}

// The editors' bars keep the looks they drew: each state shows as a plain bar beside it draws
// it, a state met again included, and so does the same state at another size.
TEST_F(ControlHostTest, ScrollBarsLookAsPlainOnesInEveryStateTheyMeetAgain) {
    IScrollBar& bar = host->ScrollBar(sbVertical);
    bar.SetVisible(true);
    QScrollBar* kept = host->QtScrollBar(sbVertical);
    QScrollBar plain(Qt::Vertical, host.get());
    plain.setFocusPolicy(Qt::NoFocus);
    plain.show();
    const struct {
        TScrollInfo info;
        int height;
    } states[] = {
        {{0, 129, 30, 0}, 60}, {{0, 129, 30, 50}, 60}, {{0, 129, 30, 100}, 60},
        {{0, 10, 30, 0}, 60},  {{0, 129, 30, 50}, 60}, {{0, 129, 30, 50}, 90},
        {{0, 129, 30, 0}, 60},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(::testing::Message()
                     << s.info.Pos << " of " << s.info.Max << " at " << s.height);
        host->resize(320, s.height);
        bar.SetScrollInfo(s.info);
        plain.setGeometry(kept->geometry());
        plain.setRange(kept->minimum(), kept->maximum());
        plain.setPageStep(kept->pageStep());
        plain.setValue(kept->value());
        plain.setEnabled(kept->isEnabled());
        EXPECT_EQ(kept->grab().toImage(), plain.grab().toImage());
    }
}

// Scrolling moves the painted pixels and has only the uncovered strip painted again.
TEST_F(ControlHostTest, ScrollRectMovesPixelsAndPaintsTheUncoveredStrip) {
    host->InvalidateAll();
    host->Update();
    ICanvas& canvas = host->Canvas();  // painting outside a paint
    canvas.SetBrushColor(clRed);
    canvas.FillRect({0, 40, 320, 50});
    control.paints.clear();
    const TRect area{0, 0, host->ClientSize().Width, host->ClientSize().Height};
    host->ScrollRect(0, -30, area, nullptr);
    host->Update();
    const QImage image = host->BackingImage();
    EXPECT_EQ(QColor(image.pixel(5, 15)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(5, 35)), QColor(Qt::white));
    ASSERT_EQ(control.paints.size(), 1u);
    EXPECT_EQ(control.paints[0], (TRect{0, area.Bottom - 30, area.Right, area.Bottom}));
}

// A control hides its caret while it paints and shows it again, as the editor does: the
// paint under way draws the caret where it shows it, without a second paint of its place.
TEST_F(ControlHostTest, ACaretHiddenAndShownByThePaintIsDrawnByThatPaintAlone) {
    struct TPaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } count;
    host->installEventFilter(&count);
    ICaret& caret = host->Caret();
    caret.Create(2, 16);
    caret.SetPos(10, 5);
    caret.Show();
    control.onPaint = [&] {
        caret.Hide();
        caret.Show();
    };
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    struct Case {
        TRect invalid;
        int paints;
    };
    const Case cases[] = {
        {{0, 0, 100, 30}, 1},   // the caret's place among what is painted
        {{200, 0, 300, 30}, 2}, // elsewhere: the caret's place is painted after
    };
    for (const Case& c : cases) {
        count.paints = 0;
        host->Invalidate(c.invalid);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_EQ(count.paints, c.paints);
        const QImage shown = host->grab().toImage();
        const QPoint at = QPoint(10, 5) + QPoint(host->width() - host->ClientSize().Width,
                                                 host->height() - host->ClientSize().Height) / 2;
        EXPECT_EQ(QColor(shown.pixel(at)), QColor(Qt::black)) << "the caret is drawn";
    }
    control.onPaint = nullptr;
    host->removeEventFilter(&count);
}

TEST_F(ControlHostTest, ClipboardTextAndNamedFormats) {
    IClipboard& clip = host->Clipboard();
    const std::string text = Sjis(u"あ\r\nb\r\n");
    clip.SetData({{std::string(CF_TEXT), text}, {"TEditor Box Type", text + '\0'}});
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->text(), QString::fromUtf16(u"あ\nb\n"));
    EXPECT_TRUE(clip.HasFormat("TEditor Box Type"));
    EXPECT_FALSE(clip.HasFormat("MSDEVColumnSelect"));
    EXPECT_EQ(clip.Text(), text);
    EXPECT_EQ(clip.Data("TEditor Box Type"), text + '\0');

    // Text another program put there, with a column-selection marker.
    auto* other = new QMimeData;
    other->setText(QString::fromUtf16(u"x\ny"));
    other->setData(ClipboardMimeType("MSDEVColumnSelect"), QByteArray());
    QGuiApplication::clipboard()->setMimeData(other);
    EXPECT_TRUE(clip.HasFormat("MSDEVColumnSelect"));
    EXPECT_EQ(clip.Text(), "x\r\ny");
}

// Both the IPA fonts and Noto CJK are installed here. A Japanese desktop lists the IPA
// fonts by their Japanese names ("IPAゴシック"), others by their English ones ("IPAGothic"):
// the fonts are found by either name under either locale (the test also runs under
// ja_JP.UTF-8).
TEST(FontMap, StoredJapaneseNamesMapToInstalledFontsByAnyOfTheirNames) {
    tev::testing::QtTestApp();
    const QStringList listed = QFontDatabase::families();
    if (QLocale::system().language() == QLocale::Japanese) {
        ASSERT_TRUE(listed.contains(QString::fromUtf16(u"IPAゴシック"))) << "the names listed";
    }
    const struct {
        const char16_t* stored;
        const char* expected;  // the family's English name
    } cases[] = {
        // The IPA fonts, which printing uses, are chosen.
        {u"ＭＳ ゴシック", "IPAGothic"},
        {u"ms gothic", "IPAGothic"},
        {u"FixedSys", "IPAGothic"},
        {u"ＭＳ Ｐゴシック", "IPAPGothic"},
        {u"ＭＳ 明朝", "IPAMincho"},
        // A family stored by either of its names is the one listed.
        {u"IPAゴシック", "IPAGothic"},
        {u"IPAGothic", "IPAGothic"},
        {u"ipa明朝", "IPAMincho"},
        {u"DejaVu Sans", "DejaVu Sans"},
    };
    for (const auto& c : cases) {
        const QString stored = QString::fromUtf16(c.stored);
        SCOPED_TRACE(stored.toStdString());
        const QString family = SubstituteFontFamily(stored);
        EXPECT_TRUE(listed.contains(family)) << family.toStdString();
        EXPECT_TRUE(tev::test::FamilyAlsoNamed(family, QString::fromLatin1(c.expected)))
            << family.toStdString();
        EXPECT_EQ(InstalledFamilyNamed(QString::fromLatin1(c.expected)), family);
    }
    // A name no installed family has is kept as stored.
    EXPECT_EQ(SubstituteFontFamily(QStringLiteral("No Such Font")), QStringLiteral("No Such Font"));
    EXPECT_EQ(InstalledFamilyNamed(QStringLiteral("No Such Font")), QString());
    TFont font;
    font.SetName(Sjis(u"ＭＳ ゴシック"));
    font.SetSize(12);
    font.SetStyle(fsBold);
    const QFont q = ToQFont(font);
    EXPECT_TRUE(tev::test::FamilyAlsoNamed(q.family(), QStringLiteral("IPAGothic")));
    EXPECT_EQ(QFontInfo(q).family(), q.family()) << "the font drawn is the one named";
    EXPECT_EQ(q.pixelSize(), 16);
    EXPECT_TRUE(q.bold());
}

TEST(FontMap, TheInterfaceTakesAJapaneseFontWhereTheDesktopsHasNone) {
    tev::testing::QtTestApp();
    const QFont usual = QApplication::font();
    struct Case {
        const char* desktop;
        const char* expected;
    } cases[] = {
        {"DejaVu Sans", "IPAPGothic"},  // no kana or kanji of its own
        {"IPAGothic", "IPAGothic"},     // has them: the desktop's choice stands
        {"Noto Sans CJK JP", "Noto Sans CJK JP"},
    };
    for (const Case& c : cases) {
        QFont desktop(InstalledFamilyNamed(QString::fromLatin1(c.desktop)));
        desktop.setPointSize(11);
        desktop.setBold(true);
        QApplication::setFont(desktop);
        UseInterfaceFontWithJapanese();
        const QFont now = QApplication::font();
        EXPECT_TRUE(tev::test::FamilyAlsoNamed(now.family(), QString::fromLatin1(c.expected)))
            << c.desktop << ": " << now.family().toStdString();
        EXPECT_EQ(now.pointSize(), 11) << c.desktop;
        EXPECT_TRUE(now.bold()) << c.desktop;
        // A caption in kana and kanji draws in the interface font itself, with no fallback.
        const QRawFont drawn = QRawFont::fromFont(now);
        EXPECT_TRUE(tev::test::FamilyAlsoNamed(drawn.familyName(), QString::fromLatin1(c.expected)))
            << c.desktop << ": " << drawn.familyName().toStdString();
        EXPECT_TRUE(drawn.supportsCharacter(U'日') && drawn.supportsCharacter(U'あ')) << c.desktop;
    }
    QApplication::setFont(usual);
}

TEST(FontMap, TheDefaultFixedSysReadsAtItsOwnSizeOnScreenAndPaper) {
    tev::testing::QtTestApp();
    // The editor's and the printer's default, as the settings store it.
    TFont font;
    font.SetName("FixedSys");
    font.SetSize(8);
    const QFont q = ToQFont(font);
    EXPECT_TRUE(tev::test::FamilyAlsoNamed(q.family(), QStringLiteral("IPAGothic")));
    EXPECT_EQ(q.pixelSize(), 16);
    const QFontMetrics metrics(q);
    EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('M')), 8) << "cells as wide as FixedSys's";
    EXPECT_EQ(PrintPointSize(font), 12);
    font.SetName(Sjis(u"ＭＳ ゴシック"));
    EXPECT_EQ(PrintPointSize(font), 8);
    EXPECT_EQ(ScreenPixelHeight(font), 11);
}

// FixedSys's stand-in takes every size the size list offers: each draws larger cells on the
// screen and prints larger than the one before, the default 8 as FixedSys's own 8x16.
TEST(FontMap, EveryOfferedSizeOfFixedSysTakesEffect) {
    tev::testing::QtTestApp();
    TFont font;
    font.SetName("FixedSys");
    int width = 0, height = 0, printed = 0;
    for (const int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22}) {
        SCOPED_TRACE(size);
        font.SetSize(size);
        const QFontMetrics metrics(ToQFont(font));
        EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('M')), size) << "cells as wide as the size";
        EXPECT_GT(metrics.horizontalAdvance(QLatin1Char('M')), width);
        EXPECT_GT(metrics.height(), height);
        EXPECT_GT(PrintPointSize(font), printed);
        width = metrics.horizontalAdvance(QLatin1Char('M'));
        height = metrics.height();
        printed = PrintPointSize(font);
    }
}
