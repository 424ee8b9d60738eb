#pragma once
// The two customisation dialogs of an editor window. "ツールバー設定" (TFormToolbar) moves
// commands between a command list and the window's toolbars by dragging; "キー割り当て"
// (TFormCustomize on TFormBasicCustomize) assigns keyboard shortcuts to menu commands, asking
// before it takes a key from another command. Each reports once, when it is gone, how it
// ended (CustomizeResult: 0 restore the defaults, 1 keep the customisation, 2 closed by a
// double click on the shortcut label) by posting WM_TEV_TOOLBARCHANGED or
// WM_TEV_SHORTCUTSCHANGED to its window, with that value in both parameters.

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QToolBar>
#include <vector>

#include "prefs/customize/CustomizeOwner.h"
#include "uikit/forms/FormOwnedForm.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace tev::prefs {

// The edit that shows the key pressed in it, with its modifiers.
class TShortcutEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// The common frame: placement over the window, the result and its message, and the bottom
// row with "デフォルトに戻す" and "閉じる".
class TCustomizeFormBase : public uikit::TFormOwnedForm {
public:
    int CustomizeResult() const { return customizeResult_; }
    void SetCustomizeResult(int result) { customizeResult_ = result; }
    QTabWidget* Tabs() const { return tabs_; }
    QPushButton* DefaultButton() const { return defaultButton_; }
    QPushButton* CloseButton() const { return closeButton_; }

protected:
    TCustomizeFormBase(QWidget* window, platform::TWindowId editor, ICustomizeOwner* owner,
                       bool customised, unsigned resultMessage);
    ~TCustomizeFormBase() override;

    ICustomizeOwner* Owner() const { return owner_; }
    void showEvent(QShowEvent* e) override;

private:
    ICustomizeOwner* owner_;
    int customizeResult_;
    unsigned resultMessage_;
    QTabWidget* tabs_;
    QPushButton* defaultButton_;
    QPushButton* closeButton_;
};

class TFormToolbar : public TCustomizeFormBase {
public:
    TFormToolbar(QWidget* window, platform::TWindowId editor, ICustomizeOwner* owner,
                 bool customised);
    ~TFormToolbar() override;

    QListWidget* CommandList() const { return commands_; }
    QListWidget* ToolbarList() const { return items_; }
    QComboBox* ToolbarBox() const { return toolbars_; }
    QLabel* HintLabel() const { return hint_; }

    // What the drops do: a command put on the chosen toolbar before `row` (-1: at the end),
    // an item taken off it, an item moved along it.
    void AddToToolbar(const QString& name, int row);
    void RemoveFromToolbar(int row);
    void MoveOnToolbar(int from, int to);

    virtual bool IsListedItem(const QAction&) const { return true; }

protected:
    // The window's toolbars take the commands dropped on them while the form is open.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ShowToolbar();
    void StoreToolbar();
    void DroppedOnToolbar(QToolBar& bar, QObject* source, const QPoint& at);

    // The window may take its toolbars with it before the form goes.
    std::vector<QPointer<QToolBar>> bars_;
    QComboBox* toolbars_;
    QListWidget* commands_;
    QListWidget* items_;
    QLabel* hint_;
};

class TFormBasicCustomize : public TCustomizeFormBase {
public:
    TFormBasicCustomize(QWidget* window, platform::TWindowId editor, ICustomizeOwner* owner,
                        bool customised);

    QComboBox* MenuBox() const { return menus_; }
    QTreeWidget* ItemList() const { return list_; }
    TShortcutEdit* ShortcutEdit() const { return edit_; }
    QLabel* ShortcutLabel() const { return label_; }
    QPushButton* ClearButton() const { return clear_; }
    QPushButton* AssignButton() const { return assign_; }
    // The listed items in the list's order.
    const std::vector<QAction*>& ListedItems() const { return listed_; }

    void SelectMenu(int index);
    void SelectItem(int row);
    void ClearShortcut();
    void AssignShortcut();

    virtual bool IsListedItem(const QMenu* parent, const QAction& item) const { return true; }
    virtual bool ShortcutsConflict(const QAction& a, const QAction& b) const { return true; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    struct TListed {
        const QMenu* parent;
        QAction* item;
    };
    void ListShortcuts();
    // Every item the dialog offers for shortcuts, over all menus.
    std::vector<TListed> ShortcutItems() const;
    QAction* SelectedItem() const;

    QComboBox* menus_;
    QTreeWidget* list_;
    TShortcutEdit* edit_;
    QLabel* label_;
    QPushButton* clear_;
    QPushButton* assign_;
    std::vector<QAction*> listed_;
};

class TFormCustomize : public TFormBasicCustomize {
public:
    using TFormBasicCustomize::TFormBasicCustomize;
    bool IsListedItem(const QMenu* parent, const QAction& item) const override;
    bool ShortcutsConflict(const QAction& a, const QAction& b) const override;
};

}  // namespace tev::prefs
