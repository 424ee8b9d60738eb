/*
 * Sizes, places, shows and hides the program's hint windows. The text, the colours and the switch
 * live in one shared state, and the text must be set before a hint is activated. ActivateHint
 * chooses the screen, gets the size from CalcHintRect, which calls the class's Layout, and places
 * the window by PlaceHint. While shown, the hint filters the whole application's events and polls
 * the pointer to know when to hide. Plain and themed classes share the file and compare layouts
 * through two free functions.
 */
#include "uikit/forms/HintWindows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "foundation/PathHelpers.h"
#include "foundation/StringUtils.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "uikit/bars/KestoToolCaption.h"
#include "uikit/bars/StatusLabels.h"
#include "uikit/forms/FileTypesByName.h"
#include "uikit/theme/ThemedDrawing.h"

namespace tev::uikit {
namespace {

namespace fnd = foundation;

using platform::Q;

// White on green holds until the colour setters are called.
struct THintState {
    bool show = true;
    std::u16string hint;
    platform::TColor fontColour = platform::clWhite;
    platform::TColor colour = platform::clGreen;
};

// Layout reads this state, so a change shows at the next activation; a hint already on screen
// keeps its text and colours.
THintState& HintState() {
    static THintState state;
    return state;
}

// Swallows the program's tool tips while the hint switch is off.
class THintBlocker : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        // Returning true ends the event before its widget sees it. ActivateHint does not consult
        // the switch, as it shows its window without a ToolTip event.
        return e->type() == QEvent::ToolTip && !HintState().show;
    }
};

void EnsureHintBlocker() {
    static THintBlocker* blocker = nullptr;
    // Called before the application exists, this does nothing and the next SetApplicationShowHint
    // tries again; the switch itself is stored either way.
    if (blocker || !QCoreApplication::instance()) return;
    blocker = new THintBlocker();
    blocker->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(blocker);
}

// The hint font colour on the hint colour; on the caption bar the theme's text colour.
void SetLabelColour(QLabel* label, bool themed = false) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText,
               themed ? ThemeItemTextColor(true, false) : platform::ToQColor(HintFontColor()));
    label->setPalette(p);
}

// The width the label needs for the text, as it will draw it.
int TextWidth(QLabel* label, const QString& text) {
    // The text stays in the label afterwards. The size hint follows the label's own font, so a
    // bold name is measured bold.
    label->setText(text);
    return label->sizeHint().width();
}

// The height of one line in the label's font, whatever text it holds.
int TextHeight(const QLabel* label) {
    return QFontMetrics(label->font()).height();
}

// The file hint on either base: icon, bold name beside it, the folder line below.
void LayoutFileHint(QLabel* icon, QLabel* name, QLabel* place, bool themed, int& height,
                    int& width) {
    const std::u16string& hint = ApplicationHint();
    // An empty text leaves height and width as CalcHintRect passed them in.
    if (!fnd::WideNotEmpty(hint)) return;
    const TFileHintLines lines = SplitFileHint(hint);
    const QString nameText = Q(lines.name), placeText = Q(lines.place);
    icon->setPixmap(FileTypesByName().icon(QFileInfo(Q(hint))).pixmap(16, 16));
    // The name starts at x 22, past the 16 pixel icon, and 2 pixels stay free after it. With a
    // name of 100 and a folder line of 150 the width becomes max(124, 150) + 2 = 152, which leaves
    // the name 130.
    width = TextWidth(name, nameText) + 24;
    width = std::max(width, TextWidth(place, placeText)) + 2;
    const int nameHeight = TextHeight(name), placeHeight = TextHeight(place);
    height = nameHeight + placeHeight + 6;
    for (QLabel* l : {icon, name, place}) SetLabelColour(l, themed);
    place->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    name->setText(nameText);
    place->setText(placeText);
    icon->setGeometry(0, 1, 16, 16);
    // At least 18 high, so that a small font's name still stands centred beside the icon, which
    // ends at 17.
    name->setGeometry(22, 0, width - 22, std::max(nameHeight, 18));
    place->setGeometry(0, height - placeHeight - 2, width, placeHeight);
}

// The compare hint on either base: "DIFF" at the top, then the two lines.
void LayoutDiffHint(QLabel* title, QLabel* first, QLabel* second, bool themed, int& height,
                    int& width) {
    const std::optional<TCompareHintLines> lines = SplitCompareHint(ApplicationHint());
    // Nothing to compare leaves height and width as they were passed in.
    if (!lines) return;
    const QString a = Q(lines->first), b = Q(lines->second);
    title->setText(QStringLiteral("DIFF"));
    first->setText(a);
    second->setText(b);
    // The boxes start at x 2 and are width - 2 wide: lines of 100 and 120 give a width of 124 and
    // boxes of 122, 2 more than the longer line needs.
    width = std::max(TextWidth(first, a), TextWidth(second, b)) + 4;
    const int titleHeight = TextHeight(title), lineHeight = TextHeight(first);
    // The 6 covers 2 above the title, 2 more for the first line's box and 2 at the bottom. A title
    // of 16 and lines of 14 give 50, with the title at 2, the first line at 18 and the second at
    // 34, ending at 48.
    height = titleHeight + 2 * lineHeight + 6;
    for (QLabel* l : {title, first, second}) SetLabelColour(l, themed);
    title->setGeometry(2, 2, width - 2, titleHeight);
    first->setGeometry(2, 2 + titleHeight, width - 2, lineHeight + 2);
    second->setGeometry(2, height - lineHeight - 2, width - 2, lineHeight);
}

}  // namespace

bool ApplicationShowHint() {
    return HintState().show;
}

void SetApplicationShowHint(bool on) {
    EnsureHintBlocker();
    HintState().show = on;
}

const std::u16string& ApplicationHint() {
    return HintState().hint;
}

void SetApplicationHint(std::u16string text) {
    HintState().hint = std::move(text);
}

platform::TColor HintFontColor() {
    return HintState().fontColour;
}

void SetHintFontColor(platform::TColor colour) {
    HintState().fontColour = colour;
}

platform::TColor HintColor() {
    return HintState().colour;
}

void SetHintColor(platform::TColor colour) {
    HintState().colour = colour;
}

std::optional<TCompareHintLines> SplitCompareHint(std::u16string_view hint) {
    // Drops five characters, the length of "DIFF(", without checking what they are. The min
    // matters because substr throws when the start lies past the end; a shorter hint gives an
    // empty rest.
    std::u16string rest(hint.substr(std::min<std::size_t>(5, hint.size())));
    // Each search starts again from the front, so a pair that forms when another is removed goes
    // too: CR CR LF LF vanishes entirely. A lone CR or LF stays.
    for (std::size_t p; (p = rest.find(u"\r\n")) != std::u16string::npos;) rest.erase(p, 2);
    // One bracket only, so a second line ending in "f(x)" keeps its own. "DIFF()" comes out empty
    // and gives no lines.
    if (!rest.empty() && rest.back() == u')') rest.pop_back();
    if (rest.empty()) return std::nullopt;
    TCompareHintLines lines;
    fnd::WideSplitAtText(kCompareHintSeparator, rest, lines.second, lines.first);
    return lines;
}

TFileHintLines SplitFileHint(std::u16string_view path) {
    return {fnd::WideExtractFileName(path), u"場所 : " + fnd::WideExtractFilePath(path)};
}

QRect PlaceHint(const QSize& size, const QPoint& pointer, const QRect& cursorRect,
                const QRect& screen) {
    // The pointer's picture hangs below its hot spot: the hint goes below the picture.
    constexpr int kCursorHeight = 16;
    // A default or empty rectangle is not valid, which is how a caller says there is none.
    const bool withRect = cursorRect.isValid();
    int x = withRect ? cursorRect.left() : pointer.x();
    int y = pointer.y() + kCursorHeight;
    // QRect's bottom() is the last row inside, hence the + 1. On a screen of 1920 x 1080 a hint of
    // 200 x 40 for a pointer at (1900, 1070) would start at 1086 and end at 1126, past 1080, so it
    // moves above the pointer, to 1030.
    if (y + size.height() > screen.bottom() + 1)
        y = (withRect ? std::min(cursorRect.top(), pointer.y()) : pointer.y()) - size.height();
    // The left and top edges are applied last and win: a hint larger than the screen keeps its
    // beginning visible. In the example above x goes from 1900 to 1720.
    x = std::max(std::min(x, screen.right() + 1 - size.width()), screen.left());
    y = std::max(std::min(y, screen.bottom() + 1 - size.height()), screen.top());
    return {QPoint(x, y), size};
}

// --- the base ---

TOwnedHint::TOwnedHint(QWidget* owner)
    : QWidget(owner ? owner->window() : nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    // The form has to keep the activation: eventFilter hides the hint as soon as its parent window
    // is deactivated.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(QApplication::font());
    setAutoFillBackground(false);
    // In milliseconds. The timer runs only while a hint with a valid cursor rectangle is shown.
    pointerWatch_.setInterval(100);
    connect(&pointerWatch_, &QTimer::timeout, this, [this] { CheckPointer(QCursor::pos()); });
}

// The height is that of a single line, whatever the text contains.
QSize TOwnedHint::MeasureText(std::u16string_view text, const QFont& font) const {
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(Q(text)), metrics.height()};
}

// Not a pure measurement: Layout also fills and moves the labels. `hint` only gives the starting
// size, since the Layout methods here take their text from ApplicationHint; a Layout that returns
// early leaves that starting size standing.
QSize TOwnedHint::CalcHintRect(int maxWidth, std::u16string_view hint) {
    const QRect platform = QFontMetrics(font()).boundingRect(
        QRect(0, 0, std::max(maxWidth, 1), 10000), Qt::TextWordWrap, Q(hint));
    int height = platform.height() + 4, width = platform.width() + 6;
    Layout(height, width);
    return {width, height};
}

bool TOwnedHint::ActivateHint(const QPoint& pointer, std::u16string_view hint,
                              const QRect& cursorRect) {
    // No screen is found for a point outside all of them, so the owner's screen and then the
    // primary one stand in.
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen && parentWidget()) screen = parentWidget()->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const QSize size = CalcHintRect(area.width(), hint);
    // A Layout reports nothing to show by a zero size. The previous hint goes as well, so that no
    // old text stays up.
    if (size.isEmpty()) {
        hide();
        return false;
    }
    // Set before show(), because showEvent reads it to decide whether to start the timer.
    cursorRect_ = cursorRect;
    setGeometry(PlaceHint(size, pointer, cursorRect, area));
    show();
    raise();
    return true;
}

void TOwnedHint::CheckPointer(const QPoint& global) {
    if (isVisible() && cursorRect_.isValid() && !cursorRect_.contains(global)) hide();
}

void TOwnedHint::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The flag pairs each installed filter with one removal. Without it every show would register
    // the filter again.
    if (!watching_ && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        watching_ = true;
    }
    if (cursorRect_.isValid()) pointerWatch_.start();
}

void TOwnedHint::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    pointerWatch_.stop();
    // A hidden hint has nothing to watch for, so it stops seeing the application's events until
    // the next show.
    if (watching_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    watching_ = false;
}

bool TOwnedHint::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        // A press on a title bar or window frame, which arrives as an event of its own.
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            hide();
            break;
        case QEvent::ApplicationStateChange:
            // The event also comes when the program becomes active, hence the look at the state
            // itself.
            if (QGuiApplication::applicationState() != Qt::ApplicationActive) hide();
            break;
        case QEvent::MouseMove:
            // Moves reach the program's windows before their widgets, with the global place.
            CheckPointer(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
            break;
        case QEvent::Show: {
            // Another window showing, a dialog above all, stands in front of the hint's place.
            auto* w = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
            // Child widgets, other tool tips and the hint itself do not count.
            if (w && w != this && w->isWindow() && w->windowType() != Qt::ToolTip) hide();
            break;
        }
        case QEvent::WindowDeactivate:
            // The application filter sees this event for every widget, and only the hint's own
            // form matters.
            if (watched == parentWidget()) hide();
            break;
        default:
            break;
    }
    // The hint only listens: the click or key that hid it still reaches its target.
    return false;
}

// Content is virtual, and during construction it resolves to the class being constructed. A themed
// window therefore gets the caption bar's labels only when it calls this from its own
// constructors, not from TOwnedHint's.
QLabel* TOwnedHint::NewLabel(QWidget* parent, bool bold) const {
    // On the caption bar the labels are the theme's own.
    QLabel* label = Content() != this ? new TSpTBXKestoLabel(parent) : new QLabel(parent);
    QFont f = QApplication::font();
    f.setBold(bold);
    label->setFont(f);
    // File names and compared lines may contain markup characters, which must show as they are.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

// --- plain ---

TNormalHintWindow::TNormalHintWindow(QWidget* owner) : TOwnedHint(owner) {
    label_ = NewLabel(this, false);
    label_->setAlignment(Qt::AlignCenter);
}

// The base turns the background fill off and has an empty paintEvent, so without this the hint
// colour would not be painted. Reading the colour at each Layout picks up a changed setting.
void TNormalHintWindow::FillHintColour() {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, platform::ToQColor(HintColor()));
    setPalette(p);
}

void TNormalHintWindow::Layout(int& height, int& width) {
    const std::u16string& hint = ApplicationHint();
    if (!fnd::WideNotEmpty(hint)) {
        // The zero size makes ActivateHint hide the window and return false.
        width = height = 0;
        return;
    }
    FillHintColour();
    const QSize text = MeasureText(hint, label_->font());
    SetLabelColour(label_);
    label_->setText(Q(hint));
    // The label centres its text, so a text of 100 gives a hint of 106 with 3 free on either side.
    width = text.width() + 6;
    height = text.height();
    label_->setGeometry(0, 0, width, height);
}

TFileHintWindow::TFileHintWindow(QWidget* owner) : TNormalHintWindow(owner) {
    // The inherited label serves as the folder line here, so it leaves the centre for the left
    // edge.
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    icon_ = NewLabel(this, false);
    name_ = NewLabel(this, true);
}

void TFileHintWindow::Layout(int& height, int& width) {
    FillHintColour();
    LayoutFileHint(icon_, name_, label_, false, height, width);
}

TDIFFHintWindow::TDIFFHintWindow(QWidget* owner) : TNormalHintWindow(owner) {
    // The inherited label holds the first of the compared lines.
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title_ = NewLabel(this, true);
    second_ = NewLabel(this, false);
    second_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TDIFFHintWindow::Layout(int& height, int& width) {
    FillHintColour();
    LayoutDiffHint(title_, label_, second_, false, height, width);
}

// --- themed ---

TThemeHintWindow::TThemeHintWindow(QWidget* owner) : TOwnedHint(owner) {
    // The bar must exist before the first NewLabel, which compares Content with the window and
    // makes the label a child of the bar.
    bar_ = new TTBXKestoToolCaption(this);
    label_ = NewLabel(bar_, false);
    label_->setAlignment(Qt::AlignCenter);
}

QWidget* TThemeHintWindow::Content() const {
    return bar_;
}

void TThemeHintWindow::resizeEvent(QResizeEvent* e) {
    TOwnedHint::resizeEvent(e);
    // The bar covers the whole window, so positions worked out for the window hold for the labels
    // inside the bar.
    bar_->setGeometry(rect());
}

void TThemeHintWindow::Layout(int& height, int& width) {
    const std::u16string& hint = ApplicationHint();
    if (!fnd::WideNotEmpty(hint)) {
        width = height = 0;
        return;
    }
    const QSize text = MeasureText(hint, label_->font());
    label_->setText(Q(hint));
    SetLabelColour(label_, true);
    width = text.width() + 6;
    // Unlike the plain hint this one also adds height: a text of 100 x 16 gives 106 x 22.
    height = text.height() + 6;
    label_->setGeometry(0, 0, width, height);
}

TFileThemeHintWindow::TFileThemeHintWindow(QWidget* owner) : TThemeHintWindow(owner) {
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    icon_ = NewLabel(bar_, false);
    name_ = NewLabel(bar_, true);
    name_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TFileThemeHintWindow::Layout(int& height, int& width) {
    // No FillHintColour here, as the bar is the background; `true` gives the labels the theme's
    // text colour.
    LayoutFileHint(icon_, name_, label_, true, height, width);
}

TDIFFThemeHintWindow::TDIFFThemeHintWindow(QWidget* owner) : TThemeHintWindow(owner) {
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title_ = NewLabel(bar_, true);
    second_ = NewLabel(bar_, false);
    second_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TDIFFThemeHintWindow::Layout(int& height, int& width) {
    LayoutDiffHint(title_, label_, second_, true, height, width);
}

TOwnedHint* CreateHintWindow(THintKind kind, bool themed, QWidget* owner) {
    switch (kind) {
        case THintKind::File:
            if (themed) return new TFileThemeHintWindow(owner);
            return new TFileHintWindow(owner);
        case THintKind::Diff:
            if (themed) return new TDIFFThemeHintWindow(owner);
            return new TDIFFHintWindow(owner);
        // The one-line hint is built after the switch, which also gives the function a result for
        // a value outside the enum.
        case THintKind::Normal:
            break;
    }
    if (themed) return new TThemeHintWindow(owner);
    return new TNormalHintWindow(owner);
}

}  // namespace tev::uikit
