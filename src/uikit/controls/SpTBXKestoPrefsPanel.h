#pragma once
// The controls the settings pages are built from: a framed panel with a caption bar, check
// boxes and radio buttons, a radio group whose buttons follow a list of texts, caption bars
// and the push buttons of the own dialogs and the status bar.

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "uikit/bars/KestoToolCaption.h"

class QButtonGroup;
class QLocale;

namespace tev::uikit {

class TSpTBXKestoPrefsCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TSpTBXKestoPrefsCheckBox(QWidget* parent = nullptr);
    explicit TSpTBXKestoPrefsCheckBox(std::u16string_view caption, QWidget* parent = nullptr);
    std::u16string Caption() const { return text().toStdU16String(); }
    void SetCaption(std::u16string_view caption);
};

class TSpTBXKestoPrefsRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit TSpTBXKestoPrefsRadioButton(QWidget* parent = nullptr);
    explicit TSpTBXKestoPrefsRadioButton(std::u16string_view caption, QWidget* parent = nullptr);
    std::u16string Caption() const { return text().toStdU16String(); }
    void SetCaption(std::u16string_view caption);
};

// A left-aligned caption bar in bold.
class TSpTBXKestoToolLeftCaption : public TTBXKestoToolCaption {
    Q_OBJECT
public:
    explicit TSpTBXKestoToolLeftCaption(QWidget* parent = nullptr);

protected:
    void SetDefaultFormat() override;
};

// The caption bar on top of a preference panel.
class TSpTBXKestoToolCaptionOnPanel : public TTBXKestoToolCaption {
    Q_OBJECT
public:
    using TTBXKestoToolCaption::TTBXKestoToolCaption;
};

class TSpTBXKestoPrefsPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kCaptionHeight = 14;

    explicit TSpTBXKestoPrefsPanel(QWidget* parent = nullptr);

    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string caption);
    bool CaptionVisible() const;
    void SetCaptionVisible(bool visible);
    // Removes the frame; clearing it again keeps the panel frameless.
    bool NoFrame() const { return noFrame_; }
    void SetNoFrame(bool on);
    TSpTBXKestoToolCaptionOnPanel* CaptionBar() const { return captionBar_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void PlaceCaptionBar();

    std::u16string caption_;
    bool noFrame_ = false;
    TSpTBXKestoToolCaptionOnPanel* captionBar_;
};

class TCustomSpTBXKestoPrefsRadioGroup;

class TSpTBXKestoGroupButton : public TSpTBXKestoPrefsRadioButton {
    Q_OBJECT
public:
    explicit TSpTBXKestoGroupButton(TCustomSpTBXKestoPrefsRadioGroup& group);

protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    bool Blocked(const QKeyEvent& e) const;
    TCustomSpTBXKestoPrefsRadioGroup& group_;
};

// The top margin of a radio group's buttons: 8 (4 with the small margin) on a Japanese
// system, 2 elsewhere.
int RadioGroupTopMargin(const QLocale& locale, bool smallTopMargin);

class TCustomSpTBXKestoPrefsRadioGroup : public TSpTBXKestoPrefsPanel {
    Q_OBJECT
public:
    explicit TCustomSpTBXKestoPrefsRadioGroup(QWidget* parent = nullptr);

    const std::vector<std::u16string>& Items() const { return items_; }
    void SetItems(std::vector<std::u16string> items);
    // -1 when no button is checked; a value outside the items is clamped.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    // Kept in 1..16.
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    bool SmallTopMargin() const { return smallTopMargin_; }
    void SetSmallTopMargin(bool on);
    const std::vector<TSpTBXKestoGroupButton*>& Buttons() const { return buttons_; }

    virtual bool CanModify() const { return true; }
    void ArrangeButtons();
    // Room for every button's text beneath the caption, at the group's font.
    QSize minimumSizeHint() const override;

    std::function<void()> OnClick;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    friend class TSpTBXKestoGroupButton;
    void UpdateButtons();
    void ButtonClick(TSpTBXKestoGroupButton* button);
    void CheckButton(int index);

    std::vector<std::u16string> items_;
    std::vector<TSpTBXKestoGroupButton*> buttons_;
    QButtonGroup* group_;
    int itemIndex_ = -1;
    int columns_ = 1;
    bool smallTopMargin_ = false;
    bool updating_ = false;
};

using TSpTBXKestoPrefsRadioGroup = TCustomSpTBXKestoPrefsRadioGroup;

// The push button of the own dialogs; without OnThreeD it is flat until the mouse is over it.
class TSpTBXKestoButton : public QPushButton {
    Q_OBJECT
public:
    explicit TSpTBXKestoButton(QWidget* parent = nullptr);
    explicit TSpTBXKestoButton(std::u16string_view caption, QWidget* parent = nullptr);

    bool OnThreeD() const { return onThreeD_; }
    void SetOnThreeD(bool on);

private:
    bool onThreeD_ = true;
};

// A button of the status bar: a drop-down arrow when it has a menu and a pane separator.
class TSpTBXKestoStatusButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSpTBXKestoStatusButton(QWidget* parent = nullptr);

    bool Separator() const { return separator_; }
    void SetSeparator(bool on);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool separator_ = true;
};

}  // namespace tev::uikit
