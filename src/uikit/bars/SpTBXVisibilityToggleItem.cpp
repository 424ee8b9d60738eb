/*
 * A checkable action shows and hides one control, and its check mark follows the control's state
 * however that changes, because the action filters the control's events. The combo box paints its
 * drop-down entries through its own delegate. Both the delegate and the box choose their normal
 * text colour by the same theme test, so the closed box matches its list.
 */
#include "uikit/bars/SpTBXVisibilityToggleItem.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "uikit/theme/ThemedDrawing.h"

namespace tev::uikit {
namespace {

bool IsWindowTextTheme() {
    const std::string& theme = CurrentThemeName();
    return theme == "Eos" || theme == "Ruvev";
}

// The list's entries: the window colour behind, a hot entry as the theme's hot menu item.
class TSpKestoTBXStringList : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Selection counts as hot too, so an entry reached by keyboard looks like one under the
        // mouse.
        const bool hot = option.state & (QStyle::State_MouseOver | QStyle::State_Selected);
        const bool enabled = option.state & QStyle::State_Enabled;
        painter->fillRect(option.rect, option.palette.color(QPalette::Base));
        QRect textRect = option.rect.adjusted(4, -1, -4, 1);
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        if (!icon.isNull()) {
            const QSize size = option.decorationSize;
            const QRect iconRect(textRect.left(), textRect.center().y() - size.height() / 2,
                                 size.width(), size.height());
            icon.paint(painter, iconRect, Qt::AlignCenter,
                       enabled ? QIcon::Normal : QIcon::Disabled);
            // QRect::right() is the last column inside the icon, so +1 steps past it and 4 is the
            // gap: a 16-pixel icon at column 4 ends at 19 and the text starts at 24.
            textRect.setLeft(iconRect.right() + 1 + 4);
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty()) return;
        QColor color;
        if (hot) {
            painter->fillRect(option.rect, option.palette.color(QPalette::Highlight));
            color = IsClassicTheme() ? option.palette.color(QPalette::HighlightedText)
                                     : ThemeItemTextColor(enabled, true);
        } else {
            color = IsWindowTextTheme() ? option.palette.color(QPalette::WindowText)
                                        : ThemeItemTextColor(enabled, false);
        }
        painter->setPen(color);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
};

}  // namespace

TSpTBXVisibilityToggleItem::TSpTBXVisibilityToggleItem(QObject* parent) : QAction(parent) {
    setCheckable(true);
    // Qt has already flipped the check mark when triggered arrives, so UpdateChecked sets it again
    // from the control itself. Its setChecked emits toggled but not triggered, so this handler
    // does not run again.
    connect(this, &QAction::triggered, this, [this] {
        if (control_) control_->setVisible(!control_->isVisible());
        UpdateChecked();
    });
}

void TSpTBXVisibilityToggleItem::SetControl(QWidget* control) {
    if (control_ == control) return;
    // Without this the former control would go on sending its events through this action.
    if (control_) control_->removeEventFilter(this);
    control_ = control;
    if (control_) {
        control_->installEventFilter(this);
        connect(control_, &QObject::destroyed, this, [this] { UpdateChecked(); });
        // The title is only a default, read once: a text set earlier stays, and later title
        // changes are not followed.
        if (text().isEmpty()) setText(control_->windowTitle());
    }
    UpdateChecked();
}

bool TSpTBXVisibilityToggleItem::eventFilter(QObject* watched, QEvent* e) {
    // Qt sends these two when the control's own shown state changes, even while its parent is
    // hidden. The event is only observed and still reaches the control.
    if (watched == control_ &&
        (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
        UpdateChecked();
    return QAction::eventFilter(watched, e);
}

void TSpTBXVisibilityToggleItem::UpdateChecked() {
    // The control's own flag: a control on a hidden window still counts as shown.
    setChecked(control_ && !control_->isHidden());
}

TSpTBXKestoComboBoxItem::TSpTBXKestoComboBoxItem(QWidget* parent) : QComboBox(parent) {
    // A view does not take ownership of its delegate, so the view is made its parent to delete it.
    view()->setItemDelegate(new TSpKestoTBXStringList(view()));
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, IsWindowTextTheme() ? p.color(QPalette::WindowText)
                                                         : ThemeItemTextColor(true, false));
    setPalette(p);
}

}  // namespace tev::uikit
