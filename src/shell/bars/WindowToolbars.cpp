#include "shell/bars/WindowToolbars.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolBar>
#include <algorithm>
#include <array>
#include <utility>

#include "shell/actions/ActionIcons.h"
#include "shell/app/AppState.h"
#include "shell/window/BasicEditorForm.h"
#include "uikit/bars/KeptLookToolBar.h"
#include "uikit/bars/KestoAutoWidthItem.h"

namespace tev::shell {
namespace {

constexpr std::string_view kSeparator = "-";
constexpr std::string_view kQuickSearch = "TBXComboBoxISelect";
constexpr std::string_view kQuickSearchStart = "TBXItem15";

constexpr std::array<std::string_view, 27> kDefaultLayout{
    "ActionFileNew", "ActionFileOpen", "ActionFileSave",  "ActionFileSaveAs",
    kSeparator,      "ActionPrint",    "ActionPreview",   kSeparator,
    "ActionUndo",    "ActionRedo",     kSeparator,        "ActionCut",
    "ActionCopy",    "ActionPaste",    kSeparator,        "ActionFind",
    "ActionReplace", "ActionFindNext", kSeparator,        "ActionSeparateWindow",
    "ActionTabPrev", "ActionTabNext",  kSeparator,        "ActionPrefs",
    kSeparator,      kQuickSearch,     kQuickSearchStart,
};

// A menu caption as a button shows it: without its accelerator "(&X)" and a trailing "...".
QString ButtonText(QString caption) {
    static const QRegularExpression accelerator(QStringLiteral("\\(&.\\)|\\.\\.\\.$|&"));
    // Without the number-pad shortcut's text behind a tab, too.
    return caption.section(QLatin1Char('\t'), 0, 0).remove(accelerator).trimmed();
}

// The quick-search box: editable, its drop-down list made as it first drops down. Made with
// the box, as making a box editable makes it, the list is four widgets, one of them a window,
// in every editor window.
class TQuickSearchBox : public QComboBox {
public:
    explicit TQuickSearchBox(QWidget* parent) : QComboBox(parent) {
        setLineEdit(new QLineEdit(this));
    }
    void showPopup() override {
        // What making the box editable does to its list: a list made for a popping-up style
        // would have no scroll bar.
        if (!std::exchange(listMade_, true))
            view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        QComboBox::showPopup();
    }

private:
    bool listMade_ = false;
};

}  // namespace

std::span<const std::string_view> DefaultToolbarLayout() {
    return kDefaultLayout;
}

std::string DefaultToolbarLayoutIni() {
    std::string text = "[TBToolbar2]\r\nCount=" + std::to_string(kDefaultLayout.size()) + "\r\n";
    for (std::size_t i = 0; i < kDefaultLayout.size(); ++i)
        text += std::to_string(i) + "=" + std::string(kDefaultLayout[i]) + "\r\n";
    return text;
}

QToolBar* CreateMainToolbar(TBasicEditorForm& form) {
    auto* bar = new uikit::TKeptLookToolBar(QStringLiteral("メインツールバー"), &form);
    bar->setObjectName(QStringLiteral("TBToolbar2"));
    bar->setMovable(false);
    bar->setFloatable(false);
    // Pictures alone, their captions as tips; an item without a picture shows its caption.
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(16, 16));
    for (std::string_view item : kDefaultLayout) {
        if (item == kSeparator) {
            bar->addSeparator();
        } else if (item == kQuickSearch) {
            auto* combo = new TQuickSearchBox(bar);
            combo->setObjectName(QStringLiteral("TBXComboBoxISelect"));
            combo->setMinimumWidth(140);
            // The quick search behind it comes with its own commands.
            combo->setEnabled(false);
            QAction* item = bar->addWidget(combo);
            item->setObjectName(QString::fromLatin1(kQuickSearch.data(), kQuickSearch.size()));
            item->setText(QStringLiteral("いきなり検索"));
        } else if (item == kQuickSearchStart) {
            QAction* start = bar->addAction(QStringLiteral("検索開始"));
            start->setObjectName(QStringLiteral("TBXItem15"));
            start->setIcon(ActionIcon("TBXItem15"));
            start->setEnabled(false);
        } else if (QAction* action = form.Action(item)) {
            action->setIconText(ButtonText(action->text()));
            bar->addAction(action);
        }
    }
    bar->addWidget(new uikit::TTBXKestoAutoWidthItem(bar));
    form.addToolBar(Qt::TopToolBarArea, bar);
    // A window not yet shown shows it with itself: shown now, it would lay itself out for
    // nothing.
    if (form.isVisible() || !AppSettings().FShowMainToolbar)
        bar->setVisible(AppSettings().FShowMainToolbar);
    InstallToolbarMenus(form, *bar);
    return bar;
}

void InstallToolbarMenus(TBasicEditorForm& form, QToolBar& bar) {
    // "表示 › ツールバー": the main toolbar shown or hidden, and remembered so.
    QAction* shown = bar.toggleViewAction();
    shown->setText(QStringLiteral("メインツールバー(&M)"));
    shown->setObjectName(QStringLiteral("mnuMainToolbar"));
    QObject::connect(shown, &QAction::triggered, &form,
                     [](bool on) { AppSettings().FShowMainToolbar = on; });
    form.WhenMenuMade("mnuToolbars", [shown](QMenu& toolbars) { toolbars.addAction(shown); });
    // The bars' own popup: their settings dialogs.
    auto* popup = new QMenu(&form);
    popup->setObjectName(QStringLiteral("TBXPopupToolbar"));
    for (const char* name : {"ActionToolbar", "ActionStatusbar"})
        if (QAction* item = form.Action(name)) popup->addAction(item);
    for (QWidget* owner : {static_cast<QWidget*>(&bar), static_cast<QWidget*>(form.menuBar())}) {
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(
            owner, &QWidget::customContextMenuRequested, popup,
            [popup, owner](const QPoint& at) { popup->popup(owner->mapToGlobal(at)); });
    }
}

std::vector<std::string> ToolbarLayoutOf(QToolBar& bar) {
    std::vector<std::string> layout;
    for (QAction* item : bar.actions()) {
        if (item->isSeparator())
            layout.emplace_back(kSeparator);
        else if (!item->objectName().isEmpty())
            layout.push_back(item->objectName().toStdString());
    }
    return layout;
}

void ApplyToolbarLayout(TBasicEditorForm& form, QToolBar& bar,
                        const std::vector<std::string>& layout) {
    if (ToolbarLayoutOf(bar) == layout) return;
    // The auto-width item has no name and always closes the toolbar.
    QAction* tail = nullptr;
    for (QAction* item : bar.actions()) {
        bar.removeAction(item);
        if (item->isSeparator() && item->parent() == &bar)
            delete item;
        else if (item->objectName().isEmpty())
            tail = item;
    }
    std::vector<QAction*> placed;
    for (const std::string& name : layout) {
        if (name == kSeparator) {
            bar.addSeparator();
            continue;
        }
        const QString key = QString::fromStdString(name);
        QAction* item = bar.findChild<QAction*>(key, Qt::FindDirectChildrenOnly);
        if (!item) item = form.Action(name);
        if (!item || item->menu() || std::ranges::find(placed, item) != placed.end()) continue;
        if (item->parent() != &bar) item->setIconText(ButtonText(item->text()));
        bar.addAction(item);
        // A widget taken off a toolbar was hidden; back on it, it shows again.
        if (QWidget* widget = bar.widgetForAction(item)) widget->show();
        placed.push_back(item);
    }
    if (tail) bar.addAction(tail);
}

}  // namespace tev::shell
