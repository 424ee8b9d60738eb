#pragma once
// The pieces of the editor windows' bottom bar: the status bar with its size grip, the panel
// that holds the row-and-column label, the status labels and the themed dialog label.
//
// A status label is its text, centred, plus 8 pixels, with a separator line at its right
// edge. The fixed-text labels (caps lock, insert mode, ...) measure a fixed text instead of
// what they show, so their width never changes. A label follows the theme's text colour
// unless it keeps its own (KeepFontColor: the macro and selection marks).

#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QWidget>
#include <string>

#include "platform/core/Graphics.h"

namespace tev::uikit {

// Whether the status bar shows its size grip: asked for, in a form that is neither maximised
// nor minimised, and with the bar's bottom-right corner on the form's.
bool StatusGripShown(bool sizeGrip, bool hasForm, bool maximized, bool minimized,
                     const QPoint& formCorner, const QPoint& barCorner);

// The room a button of the status bar (the window button, the always-on-top picture) and the
// size grip take, whatever the theme's style would give them: the bar's minimum width is the
// window's, and a theme switch would otherwise make a narrow window wider.
inline constexpr int kStatusButtonWidth = 24;
inline constexpr int kStatusGripSide = 17;
void FitStatusButton(QWidget& button);

class TTBXKestoToolStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TTBXKestoToolStatusBar(QWidget* parent = nullptr);

    bool SizeGrip() const { return sizeGrip_; }
    void SetSizeGrip(bool on);
    // Shows or hides the grip by the corner rule again.
    void UpdateLayout();
    bool GripShown() const;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool sizeGrip_ = true;
    QWidget* watched_ = nullptr;
    bool changingGrip_ = false;
    bool gripAskedAgain_ = false;
};

// The row of a status panel. A status label whose new text takes the room of the old one
// keeps the row as it stands: laying it out again goes on up through the status bar, which
// then repaints every item on it, and the window, at each caret move.
class TStatusRowLayout : public QHBoxLayout {
    Q_OBJECT
public:
    explicit TStatusRowLayout(QWidget* parent) : QHBoxLayout(parent) {}
    void invalidate() override;

private:
    friend class TSpTBXKestoStatusLabel;
    bool keep_ = false;
};

// The borderless panel beside the tab strip: the row-and-column label and the lock and
// always-on-top pictures, with a separator at each side. Its layout is a TStatusRowLayout.
class TTBXKestoStatusRowColPanel : public QWidget {
    Q_OBJECT
public:
    explicit TTBXKestoStatusRowColPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The theme's vertical separator, 2 pixels wide, at x.
void PaintStatusSeparator(QPainter& canvas, const QWidget& widget, int x);

class TSpTBXKestoStatusLabel : public QLabel {
    Q_OBJECT
public:
    explicit TSpTBXKestoStatusLabel(QWidget* parent = nullptr);

    bool ShowRightLine() const { return showRightLine_; }
    void SetShowRightLine(bool on);
    bool KeepFontColor() const { return keepFontColor_; }
    // Shows text; where it takes the room of the text before, in a TStatusRowLayout, the
    // label alone is repainted.
    void SetCaption(const std::u16string& text);
    std::u16string Caption() const { return text().toStdU16String(); }

    // The text the label's width is measured from, showing `shown`.
    virtual QString SizeTextFor(const QString& shown) const { return shown; }
    QString SizeText() const { return SizeTextFor(text()); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void SetKeepFontColor(platform::TColor colour);
    void FollowTheme();

private:
    bool showRightLine_ = true;
    bool keepFontColor_ = false;
};

// The line label: its width follows its text, and never goes below that of "99".
class TSpTBXKestoStatusGyoLabel : public TSpTBXKestoStatusLabel {
    Q_OBJECT
public:
    using TSpTBXKestoStatusLabel::TSpTBXKestoStatusLabel;
    // While set (the form is being read), ResetMinWidth changes nothing.
    void SetLoading(bool on) { loading_ = on; }
    void ResetMinWidth();
    // The label takes the width of the text, then shows it.
    void SetTextFit(const std::u16string& text);
    int MeasureTextWidth(const QString& text) const;

private:
    bool loading_ = false;
    int minWidth_ = 0;
};

class TSpTBXKestoStatusConstLabel : public TSpTBXKestoStatusLabel {
    Q_OBJECT
public:
    explicit TSpTBXKestoStatusConstLabel(QWidget* parent = nullptr, QString fixedText = {});
    QString SizeTextFor(const QString&) const override { return fixedText_; }

private:
    QString fixedText_;
};

class TSpTBXKestoStatusCapsLabel : public TSpTBXKestoStatusConstLabel {
public:
    explicit TSpTBXKestoStatusCapsLabel(QWidget* parent = nullptr)
        : TSpTBXKestoStatusConstLabel(parent, QStringLiteral("CAPS")) {}
};
class TSpTBXKestoStatusNumLabel : public TSpTBXKestoStatusConstLabel {
public:
    explicit TSpTBXKestoStatusNumLabel(QWidget* parent = nullptr)
        : TSpTBXKestoStatusConstLabel(parent, QStringLiteral("NUM")) {}
};
class TSpTBXKestoStatusIMELabel : public TSpTBXKestoStatusConstLabel {
public:
    explicit TSpTBXKestoStatusIMELabel(QWidget* parent = nullptr)
        : TSpTBXKestoStatusConstLabel(parent, QStringLiteral("あ")) {}
};
class TSpTBXKestoStatusInsLabel : public TSpTBXKestoStatusConstLabel {
public:
    explicit TSpTBXKestoStatusInsLabel(QWidget* parent = nullptr)
        : TSpTBXKestoStatusConstLabel(parent, QStringLiteral("挿入")) {}
};
class TSpTBXKestoStatusMacroLabel : public TSpTBXKestoStatusConstLabel {
public:
    explicit TSpTBXKestoStatusMacroLabel(QWidget* parent = nullptr);
};
class TSpTBXKestoStatusSelectionLabel : public TSpTBXKestoStatusConstLabel {
public:
    explicit TSpTBXKestoStatusSelectionLabel(QWidget* parent = nullptr);
};

// A dialog label in the theme's text colour: transparent, vertically centred, left aligned.
class TSpTBXKestoLabel : public QLabel {
    Q_OBJECT
public:
    explicit TSpTBXKestoLabel(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* e) override;

private:
    void FollowTheme();
};

class TSpTBXKestoStatusMessagenLabel : public TSpTBXKestoLabel {
    Q_OBJECT
public:
    using TSpTBXKestoLabel::TSpTBXKestoLabel;
};

}  // namespace tev::uikit
