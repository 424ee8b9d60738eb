/*
 * Builds two modeless dialogs that edit a window's toolbars and menu shortcuts, reaching both
 * through the owner interface. The toolbar dialog turns each drag into a new layout, has the owner
 * apply it and then reads the layout back into its list. The shortcut dialog lists one menu at a
 * time and writes key changes straight to the menu actions. Changes thus take effect while a
 * dialog is open; the common frame's destructor reports only a result number to the editor.
 */
#include "prefs/customize/CustomizeForms.h"

#include <QComboBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <algorithm>
#include <functional>

#include "uikit/bars/ShortcutText.h"
#include "uikit/forms/ModalRunner.h"
#include "uikit/messages/AppMessages.h"

namespace tev::prefs {
namespace {

constexpr int kFormWidth = 450;
// What a list of ours carries in a drag.
constexpr char kListMime[] = "application/x-qabstractitemmodeldatalist";
// Only the opening height: the dialog can be resized, and showEvent centres it by its actual
// height.
constexpr int kFormHeight = 430;

// A list that hands every drop to its form, whatever the source: the form rebuilds the lists
// from the toolbar, so Qt must neither move nor copy items itself.
class TDropList : public QListWidget {
public:
    using TDrop = std::function<void(QListWidget* source, int row)>;
    TDropList(QWidget* parent, TDrop drop) : QListWidget(parent), drop_(std::move(drop)) {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::CopyAction);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override {
        // A drag from another program has no source object here, so the cast gives null and the
        // drag is not accepted.
        if (qobject_cast<QListWidget*>(e->source())) e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        // The base class runs first for its drop indicator and scrolling; the lines after it
        // replace its verdict on the drag.
        QListWidget::dragMoveEvent(e);
        e->setDropAction(Qt::CopyAction);
        e->accept();
    }
    void dropEvent(QDropEvent* e) override {
        auto* source = qobject_cast<QListWidget*>(e->source());
        // The row is -1 when the drop lands on blank space below the items; the callbacks take
        // that as the end of the list.
        const int row = indexAt(e->position().toPoint()).row();
        // A Qt view removes the dragged rows itself after a move action. Reporting a copy leaves
        // the source list for the form to change.
        e->setDropAction(Qt::CopyAction);
        e->accept();
        if (source) drop_(source, row);
    }

private:
    TDrop drop_;
};

QString MenuCaption(const QMenu& menu) {
    return CaptionWithoutAccelerator(menu.title());
}

}  // namespace

// An item that opens a submenu cannot take a key itself; the menu walks below descend into it
// instead.
bool IsCustomizableItem(const QAction& item) {
    return item.isVisible() && !item.isSeparator() && !item.menu() &&
           !qobject_cast<const QWidgetAction*>(&item);
}

// Two different items that both bear one of the three names may hold the same key: mnuCompile and
// ActionDiffNext do not conflict. Either of them still conflicts with an item of another name.
bool ShortcutsConflictByName(const QAction& a, const QAction& b) {
    auto shareable = [](const QAction& item) {
        const QString name = item.objectName();
        return name == QLatin1String("mnuCompile") || name == QLatin1String("mnuActionDiffNext") ||
               name == QLatin1String("ActionDiffNext");
    };
    if (shareable(a) && shareable(b)) return &a == &b;
    return true;
}

// Cuts at the first tab and then at the first "(&", dropping what follows: "開く(&O)..." gives "開く".
// An ampersand without the bracket stays, so "&File" is returned unchanged.
QString CaptionWithoutAccelerator(const QString& caption) {
    QString text = caption.section(QLatin1Char('\t'), 0, 0);
    const qsizetype at = text.indexOf(QLatin1String("(&"));
    return at < 0 ? text : text.left(at);
}

// --- shortcut edit ---

bool TShortcutEdit::event(QEvent* e) {
    // Every key is one to assign here: no shortcut of the dialog takes it first.
    if (e->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which ends in
        // keyPressEvent.
        e->accept();
        return true;
    }
    // Tab is a key to assign here, not the way to the next control.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Called directly because the base event() would move the focus on Tab before the key
            // handler saw it.
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(e);
}

// Shows the name of the pressed combination instead of editing text, so Backspace too is recorded
// as a key. AssignShortcut later parses this text back, which is why it must stay in the form
// KeyShortCutToText writes.
void TShortcutEdit::keyPressEvent(QKeyEvent* e) {
    setText(uikit::KeyShortCutToText(uikit::ShortCutOfKeyEvent(*e)));
    e->accept();
}

// --- the common frame ---

TCustomizeFormBase::TCustomizeFormBase(QWidget* window, platform::TWindowId editor,
                                       ICustomizeOwner* owner, bool customised,
                                       unsigned resultMessage)
    : TFormOwnedForm(window, editor, false),
      owner_(owner),
      customizeResult_(customised ? 1 : 0),
      resultMessage_(resultMessage) {
    // The user must still reach the editor's toolbars to drop commands on them, which a modal
    // dialog would block.
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_, 1);
    auto* bottom = new QStatusBar(this);
    bottom->setSizeGripEnabled(false);
    defaultButton_ = new QPushButton(QStringLiteral("デフォルトに戻す"), bottom);
    closeButton_ = new QPushButton(QStringLiteral("閉じる"), bottom);
    bottom->addPermanentWidget(defaultButton_);
    bottom->addPermanentWidget(closeButton_);
    layout->addWidget(bottom);
    connect(closeButton_, &QPushButton::clicked, this, [this] {
        // Set before close() because the destructor sends the value. Closing the dialog by other
        // means keeps the result given at construction: 1 if already customised, else 0.
        customizeResult_ = 1;
        close();
    });
    connect(defaultButton_, &QPushButton::clicked, this, [this] {
        customizeResult_ = 0;
        close();
    });
    resize(kFormWidth, kFormHeight);
}

// Runs after the derived destructor, so the toolbar dialog has already taken its event filters off
// the bars when the message is posted. The result travels in both message parameters.
TCustomizeFormBase::~TCustomizeFormBase() {
    uikit::PostAppMessage(
        Editor(), uikit::Message(resultMessage_, static_cast<std::uint64_t>(customizeResult_),
                                 customizeResult_));
}

void TCustomizeFormBase::showEvent(QShowEvent* e) {
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window; the dialog then stays where the user left it.
    if (QWidget* owner = OwnerWindow(); owner && !e->spontaneous()) {
        const QRect frame = owner->frameGeometry();
        // With an owner at left 100 and 1000 wide, the dialog's left edge goes to 100 + (1000 -
        // 450) / 2 = 375.
        move(frame.left() + (frame.width() - kFormWidth) / 2,
             frame.top() + (frame.height() - height()) / 2);
    }
    TFormOwnedForm::showEvent(e);
}

// --- toolbars ---

TFormToolbar::TFormToolbar(QWidget* window, platform::TWindowId editor, ICustomizeOwner* owner,
                           bool customised)
    : TCustomizeFormBase(window, editor, owner, customised, uikit::WM_TEV_TOOLBARCHANGED) {
    setWindowTitle(QStringLiteral("ツールバー設定"));
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    outer->addLayout(columns, 1);
    left->addWidget(new QLabel(QStringLiteral("コマンド"), page));
    // Dragging a toolbar item back to the commands takes it off the toolbar. The lambda reads
    // items_ through this at drop time, so it may be created before that list exists.
    commands_ = new TDropList(page, [this](QListWidget* source, int) {
        if (source == items_) RemoveFromToolbar(items_->currentRow());
    });
    left->addWidget(commands_, 1);
    toolbars_ = new QComboBox(page);
    right->addWidget(toolbars_);
    // The source list decides the meaning of a drop: a command is inserted, while an item of this
    // list changes its place. On blank space (row -1) the move goes to the last row, and the
    // insertion appends.
    items_ = new TDropList(page, [this](QListWidget* source, int row) {
        QListWidgetItem* dragged = source->currentItem();
        if (!dragged) return;
        if (source == commands_)
            AddToToolbar(dragged->data(Qt::UserRole).toString(), row);
        else if (source == items_)
            MoveOnToolbar(items_->row(dragged), row < 0 ? items_->count() - 1 : row);
    });
    right->addWidget(items_, 1);
    hint_ = new QLabel(
        QStringLiteral("ツールバーにドラッグ＆ドロップしてください。\n順番も変更できます。"), page);
    hint_->setWordWrap(true);
    outer->addWidget(hint_);
    Tabs()->addTab(page, QStringLiteral("ツールボタン"));

    auto* separator = new QListWidgetItem(QStringLiteral("――― 区切り ―――"), commands_);
    // UserRole holds the key that layouts are made of, either this separator mark or an action's
    // object name. The visible text is only a caption and is never stored.
    separator->setData(Qt::UserRole, QString::fromLatin1(kToolbarSeparator));
    if (Owner()) {
        for (QAction* action : Owner()->CustomizeCommands()) {
            // An action without an object name has no key to stand for it in a layout, so it
            // cannot be offered.
            if (!action || action->objectName().isEmpty() || action->text().isEmpty() ||
                !IsListedItem(*action))
                continue;
            auto* item = new QListWidgetItem(CaptionWithoutAccelerator(action->text()), commands_);
            item->setData(Qt::UserRole, action->objectName());
            item->setIcon(action->icon());
        }
        for (QToolBar* bar : Owner()->CustomizeToolbars()) bars_.emplace_back(bar);
    }
    // The combo box gets its entries in the order of bars_, so one index serves both; ShowToolbar
    // and StoreToolbar depend on that.
    for (QToolBar* bar : bars_) {
        toolbars_->addItem(bar->windowTitle());
        // Qt sends drag events only to widgets that accept drops, so the filter below would see
        // none without this.
        bar->setAcceptDrops(true);
        bar->installEventFilter(this);
    }
    // Connected after the combo box is filled, since adding the first entry already changes the
    // current index. The explicit call then fills the list once.
    connect(toolbars_, &QComboBox::currentIndexChanged, this, [this] { ShowToolbar(); });
    ShowToolbar();
}

// Undoes what the constructor set on the bars, so toolbars that outlive the dialog no longer
// accept drops for it.
TFormToolbar::~TFormToolbar() {
    for (QToolBar* bar : bars_) {
        if (!bar) continue;
        bar->removeEventFilter(this);
        bar->setAcceptDrops(false);
    }
}

bool TFormToolbar::eventFilter(QObject* watched, QEvent* e) {
    auto* bar = qobject_cast<QToolBar*>(watched);
    if (!bar || std::find(bars_.begin(), bars_.end(), bar) == bars_.end())
        return TCustomizeFormBase::eventFilter(watched, e);
    switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // A drag-enter event derives from the drag-move event, so one cast covers both cases.
            auto* drag = static_cast<QDragMoveEvent*>(e);
            // Returning false passes the event on to the toolbar, which handles foreign data as it
            // would without the dialog.
            if (!drag->mimeData()->hasFormat(kListMime)) return false;
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(e);
            if (!drop->mimeData()->hasFormat(kListMime)) return false;
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            DroppedOnToolbar(*bar, drop->source(), drop->position().toPoint());
            return true;
        }
        default:
            return false;
    }
}

void TFormToolbar::DroppedOnToolbar(QToolBar& bar, QObject* source, const QPoint& at) {
    const auto index = std::find(bars_.begin(), bars_.end(), &bar) - bars_.begin();
    // The index change runs ShowToolbar through the connection, so the list already shows the bar
    // under the mouse when a command is inserted below.
    if (toolbars_->currentIndex() != index) toolbars_->setCurrentIndex(static_cast<int>(index));
    // The row of the item under the drop, counted as the layout counts them.
    int row = -1;
    if (QAction* under = bar.actionAt(at)) {
        // Separators and named actions count, unnamed ones do not. With a separator, an unnamed
        // widget, A and B on the bar, a drop on B gives row 2, since the separator and A come
        // before it.
        int n = 0;
        for (QAction* item : bar.actions()) {
            if (item == under) {
                row = n;
                break;
            }
            if (item->isSeparator() || !item->objectName().isEmpty()) ++n;
        }
    }
    if (source == items_) {
        if (QListWidgetItem* dragged = items_->currentItem())
            MoveOnToolbar(items_->row(dragged), row < 0 ? items_->count() - 1 : row);
    } else if (QListWidgetItem* command = commands_->currentItem()) {
        AddToToolbar(command->data(Qt::UserRole).toString(), row);
    }
}

// Rebuilds the list from the owner's layout, not from the list's earlier content. Without an owner
// or a valid bar the list stays empty.
void TFormToolbar::ShowToolbar() {
    // Read before clear(), which loses the selection; it is restored at the end if the new list
    // still has that row.
    const int row = items_->currentRow();
    items_->clear();
    const int index = toolbars_->currentIndex();
    if (!Owner() || index < 0 || index >= static_cast<int>(bars_.size())) return;
    if (!bars_[index]) return;
    QToolBar& bar = *bars_[index];
    for (const std::string& name : Owner()->ToolbarLayout(bar)) {
        const QString key = QString::fromStdString(name);
        // The caption is settled in steps, the later winning: the key itself, then the command
        // list's text, then the text of the action on the bar. A key known to neither still shows
        // up by name.
        QString text =
            key == QLatin1String(kToolbarSeparator) ? QStringLiteral("――― 区切り ―――") : key;
        for (int i = 0; i < commands_->count(); ++i)
            if (commands_->item(i)->data(Qt::UserRole).toString() == key)
                text = commands_->item(i)->text();
        for (QAction* action : bar.actions())
            if (action->objectName() == key && !action->text().isEmpty())
                text = CaptionWithoutAccelerator(action->text());
        auto* item = new QListWidgetItem(text, items_);
        item->setData(Qt::UserRole, key);
    }
    if (row >= 0 && row < items_->count()) items_->setCurrentRow(row);
}

// Collects the keys in list order and has the owner apply them. Reading the layout back afterwards
// makes the list show what the owner reports, which also replaces raw keys by captions.
void TFormToolbar::StoreToolbar() {
    const int index = toolbars_->currentIndex();
    if (!Owner() || index < 0 || index >= static_cast<int>(bars_.size())) return;
    TToolbarLayout layout;
    for (int i = 0; i < items_->count(); ++i)
        layout.push_back(items_->item(i)->data(Qt::UserRole).toString().toStdString());
    if (bars_[index]) Owner()->ApplyToolbarLayout(*bars_[index], layout);
    ShowToolbar();
}

void TFormToolbar::AddToToolbar(const QString& name, int row) {
    if (name.isEmpty()) return;
    // A command stands once on a toolbar; a separator as often as wanted.
    if (name != QLatin1String(kToolbarSeparator))
        for (int i = 0; i < items_->count(); ++i)
            if (items_->item(i)->data(Qt::UserRole).toString() == name) return;
    // The item needs only its key: its text is provisional, because StoreToolbar rebuilds the list
    // with proper captions.
    auto* item = new QListWidgetItem(name);
    item->setData(Qt::UserRole, name);
    if (row < 0 || row > items_->count()) row = items_->count();
    items_->insertItem(row, item);
    // Selecting the row before storing lets ShowToolbar carry the selection over to the rebuilt
    // item.
    items_->setCurrentRow(row);
    StoreToolbar();
}

void TFormToolbar::RemoveFromToolbar(int row) {
    if (row < 0 || row >= items_->count()) return;
    // takeItem hands the item to the caller, who must delete it.
    delete items_->takeItem(row);
    StoreToolbar();
}

// The target is the row the item has afterwards. Moving 0 to 2 in A B C D first leaves B C D and
// then gives B C A D, so no correction is needed for the removed row.
void TFormToolbar::MoveOnToolbar(int from, int to) {
    if (from < 0 || from >= items_->count() || to < 0 || to >= items_->count() || from == to)
        return;
    QListWidgetItem* item = items_->takeItem(from);
    items_->insertItem(to, item);
    items_->setCurrentRow(to);
    StoreToolbar();
}

// --- shortcuts ---

TFormBasicCustomize::TFormBasicCustomize(QWidget* window, platform::TWindowId editor,
                                         ICustomizeOwner* owner, bool customised)
    : TCustomizeFormBase(window, editor, owner, customised, uikit::WM_TEV_SHORTCUTSCHANGED) {
    setWindowTitle(QStringLiteral("キー割り当て"));
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    menus_ = new QComboBox(page);
    layout->addWidget(menus_);
    list_ = new QTreeWidget(page);
    list_->setColumnCount(2);
    list_->setHeaderLabels({QStringLiteral("コマンド"), QStringLiteral("ショートカット")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    layout->addWidget(list_, 1);
    auto* row = new QHBoxLayout;
    label_ = new QLabel(QStringLiteral("ショートカット(&S)"), page);
    edit_ = new TShortcutEdit(page);
    // An active input method could take keystrokes for composition before keyPressEvent could
    // record them.
    edit_->setAttribute(Qt::WA_InputMethodEnabled, false);
    label_->setBuddy(edit_);
    label_->installEventFilter(this);
    clear_ = new QPushButton(QStringLiteral("解除(&C)"), page);
    assign_ = new QPushButton(QStringLiteral("割り当て(&A)"), page);
    clear_->setEnabled(false);
    assign_->setEnabled(false);
    row->addWidget(label_);
    row->addWidget(edit_, 1);
    row->addWidget(clear_);
    row->addWidget(assign_);
    layout->addLayout(row);
    Tabs()->addTab(page, QStringLiteral("ショートカット"));

    // Only titled menus can be chosen here, without Window2. Each entry carries its menu as a
    // QObject pointer, which ListShortcuts casts back.
    if (QMenuBar* bar = Owner() ? Owner()->CustomizeMenuBar() : nullptr) {
        for (QAction* top : bar->actions()) {
            QMenu* menu = top->menu();
            if (!menu || menu->title().isEmpty() || menu->objectName() == QLatin1String("Window2"))
                continue;
            menus_->addItem(CaptionWithoutAccelerator(menu->title()),
                            QVariant::fromValue(static_cast<QObject*>(menu)));
        }
    }
    // Connected after the menus are added, so that filling the combo box does not start a listing
    // during construction.
    connect(menus_, &QComboBox::currentIndexChanged, this, [this] { ListShortcuts(); });
    connect(list_, &QTreeWidget::currentItemChanged, this,
            [this] { SelectItem(list_->indexOfTopLevelItem(list_->currentItem())); });
    connect(edit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { assign_->setEnabled(!text.isEmpty()); });
    connect(clear_, &QPushButton::clicked, this, [this] { ClearShortcut(); });
    connect(assign_, &QPushButton::clicked, this, [this] { AssignShortcut(); });
}

void TFormBasicCustomize::showEvent(QShowEvent* e) {
    // The list asks the virtual IsListedItem, so it is filled once the object is complete.
    if (!e->spontaneous() && list_->topLevelItemCount() == 0) ListShortcuts();
    TCustomizeFormBase::showEvent(e);
}

// Setting the combo box to its current index emits no signal, so that case lists directly.
void TFormBasicCustomize::SelectMenu(int index) {
    if (menus_->currentIndex() == index)
        ListShortcuts();
    else
        menus_->setCurrentIndex(index);
}

void TFormBasicCustomize::ListShortcuts() {
    // Without the blocker, clearing the tree could emit currentItemChanged and run SelectItem
    // while rows and listed_ are out of step.
    const QSignalBlocker quiet(list_);
    list_->clear();
    listed_.clear();
    auto* top = qobject_cast<QMenu*>(menus_->currentData().value<QObject*>());
    if (!top) return;
    // Goes depth first in menu order; a std::function is used because the lambda has to call
    // itself.
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* item : menu->actions()) {
            if (item->menu()) {
                walk(item->menu());
                continue;
            }
            if (!IsCustomizableItem(*item) || !IsListedItem(menu, *item)) continue;
            QString text = CaptionWithoutAccelerator(item->text());
            // Items from a submenu name the menu they stand in directly, not the whole path to it.
            if (menu != top) text += QStringLiteral(" (") + MenuCaption(*menu) + QLatin1Char(')');
            auto* row = new QTreeWidgetItem(
                list_, {text, uikit::KeyShortCutToText(uikit::ItemShortCut(item))});
            (void)row;
            // Kept in step with the rows: the action of row i is listed_[i], which SelectedItem
            // relies on.
            listed_.push_back(item);
        }
    };
    walk(top);
    edit_->clear();
    clear_->setEnabled(false);
}

// With no current row the index is -1 and the result is null, which callers must expect.
QAction* TFormBasicCustomize::SelectedItem() const {
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    return row >= 0 && row < static_cast<int>(listed_.size()) ? listed_[row] : nullptr;
}

// Works in two passes. A call for a row that is not current only changes the selection; the
// resulting signal calls this again with the same row, and that pass fills the edit and sets the
// clear button.
void TFormBasicCustomize::SelectItem(int row) {
    if (row >= 0 && row < list_->topLevelItemCount() &&
        list_->currentItem() != list_->topLevelItem(row)) {
        list_->setCurrentItem(list_->topLevelItem(row));  // comes back here
        return;
    }
    QAction* item = SelectedItem();
    edit_->setFocus();
    const uikit::TShortCut shortcut = uikit::ItemShortCut(item);
    edit_->setText(item ? uikit::KeyShortCutToText(shortcut) : QString());
    clear_->setEnabled(item && shortcut != 0);
}

// Takes effect on the action at once and updates just its row, so the list keeps its place.
// Emptying the edit also disables the assign button through textChanged.
void TFormBasicCustomize::ClearShortcut() {
    edit_->clear();
    if (QAction* item = SelectedItem()) {
        uikit::SetItemShortCut(item, 0);
        if (QTreeWidgetItem* row = list_->currentItem()) row->setText(1, QString());
    }
    clear_->setEnabled(false);
}

// Gathers candidates from all menus of the bar, not only the one on display, so a key held
// elsewhere is found too. Window2 is walked as well, though it cannot be chosen in the combo box.
std::vector<TFormBasicCustomize::TListed> TFormBasicCustomize::ShortcutItems() const {
    std::vector<TListed> items;
    QMenuBar* bar = Owner() ? Owner()->CustomizeMenuBar() : nullptr;
    if (!bar) return items;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* item : menu->actions()) {
            if (item->menu())
                walk(item->menu());
            else if (IsCustomizableItem(*item) && IsListedItem(menu, *item))
                items.push_back({menu, item});
        }
    };
    for (QAction* top : bar->actions())
        if (top->menu()) walk(top->menu());
    return items;
}

void TFormBasicCustomize::AssignShortcut() {
    QAction* selected = SelectedItem();
    if (!selected) return;
    const uikit::TShortCut k = uikit::KeyTextToShortCut(edit_->text());
    // Text that yields no shortcut removes the item's key, and no conflict check is needed for
    // that.
    if (k == 0) {
        uikit::SetItemShortCut(selected, 0);
    } else {
        QAction* taken = nullptr;
        for (const TListed& other : ShortcutItems()) {
            // The item itself is skipped, so assigning the key it already has raises no question.
            if (other.item == selected || !ShortcutsConflict(*selected, *other.item)) continue;
            if (uikit::ItemShortCut(other.item) == k) {
                taken = other.item;
                break;
            }
        }
        if (taken) {
            // Both captions go into one arg() call, which replaces them in a single pass; a "%2"
            // inside the first caption would stay as it is.
            QMessageBox box(
                QMessageBox::Warning, QStringLiteral("ショートカットの変更"),
                QStringLiteral("「%1」ですでに使われています。 「%2」に割り当てますか？")
                    .arg(CaptionWithoutAccelerator(taken->text()),
                         CaptionWithoutAccelerator(selected->text())),
                QMessageBox::Ok | QMessageBox::Cancel, this);
            // Leaves before anything is changed, so on Cancel both items keep their keys.
            if (uikit::ExecModal(box) != QMessageBox::Ok) return;
            uikit::SetItemShortCut(taken, 0);
        }
        uikit::SetItemShortCut(selected, k);
    }
    // The lists again, on the same menu, at the same place.
    const int top = list_->indexOfTopLevelItem(list_->itemAt(0, 0));
    // Row numbers are remembered, not item pointers, because ListShortcuts deletes the tree items.
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    ListShortcuts();
    const int last = list_->topLevelItemCount() - 1;
    if (top >= 0 && top < last)
        list_->scrollToItem(list_->topLevelItem(top), QAbstractItemView::PositionAtTop);
    // Selecting again also refills the edit, which ListShortcuts has emptied.
    if (row >= 0 && row < last) SelectItem(row);
}

bool TFormBasicCustomize::eventFilter(QObject* watched, QEvent* e) {
    if (watched == label_ && e->type() == QEvent::MouseButtonDblClick) {
        // Sets the result before closing, as the buttons do; 2 differs from both of theirs.
        SetCustomizeResult(2);
        close();
        return true;
    }
    return TCustomizeFormBase::eventFilter(watched, e);
}

// The owner decides for each menu item, and without an owner nothing is listed.
bool TFormCustomize::IsListedItem(const QMenu* parent, const QAction& item) const {
    return Owner() && Owner()->IsCustomizableMenuItem(parent, item);
}

// AssignShortcut asks this for each other listed item before it compares keys, so a pair exempted
// by name is never reported as taken.
bool TFormCustomize::ShortcutsConflict(const QAction& a, const QAction& b) const {
    return ShortcutsConflictByName(a, b);
}

}  // namespace tev::prefs
