#pragma once
// The program's hint windows, tool-tip windows that stay above the form they belong to: a
// one-line hint, a file hint (icon, bold file name, "場所 : " and the folder) and the compare
// hint (a bold "DIFF" over the two compared lines), each plain or on the themed caption bar.
// Every one lays out the application's current hint text (ApplicationHint), which the
// program sets before it shows a hint; a one-line hint of an empty text is not shown.
//
// A hint shows wholly on its screen, and goes when the pointer leaves the rectangle it was
// shown for, on a click, a key or the wheel, when another window shows (a dialog opening) and
// when its form or the program loses the activation.

#include <QLabel>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Graphics.h"

namespace tev::uikit {

class TTBXKestoToolCaption;

// The application's hint switch (the splitters turn it off while dragged) and its current
// hint text. While the switch is off no tool tip of the program shows.
bool ApplicationShowHint();
void SetApplicationShowHint(bool on);
const std::u16string& ApplicationHint();
void SetApplicationHint(std::u16string text);
// The font and background colours of the plain hints (the hint colour settings).
platform::TColor HintFontColor();
void SetHintFontColor(platform::TColor colour);
platform::TColor HintColor();
void SetHintColor(platform::TColor colour);

// The two lines of a compare hint "DIFF(" line 1 "*?\?*" line 2 ")": line breaks (CR LF)
// removed, the final ")" dropped, split at the first separator (without one the second line
// is empty). Nothing for a text whose rest is empty.
struct TCompareHintLines {
    std::u16string first;
    std::u16string second;
};
std::optional<TCompareHintLines> SplitCompareHint(std::u16string_view hint);
inline constexpr std::u16string_view kCompareHintSeparator = u"*?\\?*";

// The file name and the "場所 : " line of a file hint.
struct TFileHintLines {
    std::u16string name;
    std::u16string place;
};
TFileHintLines SplitFileHint(std::u16string_view path);

enum class THintKind { Normal, File, Diff };

// Where a hint of `size` shows for the pointer at `pointer` over `cursorRect` (global
// coordinates; empty for none): from the rectangle's left (else the pointer's), a cursor's
// height below the pointer; above the rectangle (else the pointer) when the screen has no room
// below; always within `screen`.
QRect PlaceHint(const QSize& size, const QPoint& pointer, const QRect& cursorRect,
                const QRect& screen);

class TOwnedHint : public QWidget {
    Q_OBJECT
public:
    // With an owner the hint stays above the owner's window.
    explicit TOwnedHint(QWidget* owner);

    // The size of the hint for the current application hint, starting from the platform's
    // size of `hint`; empty when nothing is to be shown.
    QSize CalcHintRect(int maxWidth, std::u16string_view hint);
    // Lays out and shows the hint for the pointer at `pointer` (global) over `cursorRect`
    // (PlaceHint); false (and hidden) when there is nothing to show. It hides itself when the
    // pointer leaves `cursorRect` (never for an empty one) and on the events the contract
    // above names.
    bool ActivateHint(const QPoint& pointer, std::u16string_view hint,
                      const QRect& cursorRect = {});
    const QRect& CursorRect() const { return cursorRect_; }

    virtual QSize MeasureText(std::u16string_view text, const QFont& font) const;

protected:
    // Sets width and height for the application's current hint text.
    virtual void Layout(int& height, int& width) = 0;
    void paintEvent(QPaintEvent* e) override {}
    // The widget the hint's labels belong to: the window, or its caption bar.
    virtual QWidget* Content() const { return const_cast<TOwnedHint*>(this); }
    QLabel* NewLabel(QWidget* parent, bool bold) const;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // Hides the hint once the pointer is outside the cursor rectangle.
    void CheckPointer(const QPoint& global);

    QRect cursorRect_;
    // The pointer may leave over another program's window, where no event of ours tells.
    QTimer pointerWatch_;
    bool watching_ = false;
};

class TNormalHintWindow : public TOwnedHint {
    Q_OBJECT
public:
    explicit TNormalHintWindow(QWidget* owner);
    QLabel* Label() const { return label_; }

protected:
    void Layout(int& height, int& width) override;
    // Fills the window with the hint colour (the themed classes have the caption bar).
    void FillHintColour();
    QLabel* label_;
};

class TFileHintWindow : public TNormalHintWindow {
    Q_OBJECT
public:
    explicit TFileHintWindow(QWidget* owner);
    QLabel* NameLabel() const { return name_; }
    QLabel* Icon() const { return icon_; }

protected:
    void Layout(int& height, int& width) override;
    QLabel* icon_;
    QLabel* name_;
};

class TDIFFHintWindow : public TNormalHintWindow {
    Q_OBJECT
public:
    explicit TDIFFHintWindow(QWidget* owner);
    QLabel* Title() const { return title_; }
    QLabel* SecondLine() const { return second_; }

protected:
    void Layout(int& height, int& width) override;
    QLabel* title_;
    QLabel* second_;
};

class TThemeHintWindow : public TOwnedHint {
    Q_OBJECT
public:
    explicit TThemeHintWindow(QWidget* owner);
    QLabel* Label() const { return label_; }
    TTBXKestoToolCaption* Bar() const { return bar_; }

protected:
    void Layout(int& height, int& width) override;
    QWidget* Content() const override;
    void resizeEvent(QResizeEvent* e) override;
    TTBXKestoToolCaption* bar_;
    QLabel* label_;
};

class TFileThemeHintWindow : public TThemeHintWindow {
    Q_OBJECT
public:
    explicit TFileThemeHintWindow(QWidget* owner);
    QLabel* NameLabel() const { return name_; }

protected:
    void Layout(int& height, int& width) override;
    QLabel* icon_;
    QLabel* name_;
};

class TDIFFThemeHintWindow : public TThemeHintWindow {
    Q_OBJECT
public:
    explicit TDIFFThemeHintWindow(QWidget* owner);
    QLabel* Title() const { return title_; }
    QLabel* SecondLine() const { return second_; }

protected:
    void Layout(int& height, int& width) override;
    QLabel* title_;
    QLabel* second_;
};

// A hint window of that kind, themed or plain; the owner's window frees it (without an
// owner, the caller).
TOwnedHint* CreateHintWindow(THintKind kind, bool themed, QWidget* owner);

}  // namespace tev::uikit
