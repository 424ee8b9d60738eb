/*
 * Keeps a control's pop-up menu in a dynamic property of the control and opens it when a context
 * menu is asked for. The handler looks the menu up at each request, so a menu set later needs no
 * new connection.
 */
#include "uikit/controls/PopupMenu.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace tev::uikit {
namespace {

constexpr const char* kMenuProperty = "tevPopupMenu";
constexpr const char* kConnectedProperty = "tevPopupMenuConnected";

}  // namespace

QMenu* PopupMenu(const QWidget* control) {
    if (!control) return nullptr;
    return control->property(kMenuProperty).value<QPointer<QMenu>>().data();
}

void SetPopupMenu(QWidget* control, QMenu* menu) {
    if (!control) return;
    // The control does not own the menu; once the menu is deleted, the QPointer reads back as
    // nullptr.
    control->setProperty(kMenuProperty, QVariant::fromValue(QPointer<QMenu>(menu)));
    control->setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    // A second connection would handle each request twice, so the control remembers that it has
    // one.
    if (!menu || control->property(kConnectedProperty).toBool()) return;
    control->setProperty(kConnectedProperty, true);
    QObject::connect(control, &QWidget::customContextMenuRequested, control,
                     [control](const QPoint& pos) {
                         QMenu* shown = PopupMenu(control);
                         if (!shown) return;
                         // A scrolled control reports the position in its viewport.
                         auto* area = qobject_cast<QAbstractScrollArea*>(control);
                         const QWidget* origin = area ? area->viewport() : control;
                         shown->popup(origin->mapToGlobal(pos));
                     });
}

bool OffersAnything(const QMenu& menu) {
    for (const QAction* item : menu.actions()) {
        if (item->isSeparator() || !item->isVisible()) continue;
        // A submenu is judged by its contents alone, so an empty one offers nothing.
        if (item->menu() ? OffersAnything(*item->menu()) : item->isEnabled()) return true;
    }
    return false;
}

}  // namespace tev::uikit
