#include "uikit/forms/NeoSDIDialog.h"

#include "uikit/forms/DialogPlacement.h"

namespace tev::uikit {
namespace {

QWidget* OwnerFormOf(QWidget* owner) {
    return owner && owner->isWindow() ? owner : nullptr;
}

}  // namespace

TNeoSDIDialog::TNeoSDIDialog(QWidget* owner)
    : QDialog(OwnerFormOf(owner)), ownerForm_(OwnerFormOf(owner)) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void TNeoSDIDialog::setVisible(bool visible) {
    // A dialog that was moved on purpose keeps that place.
    const bool centre = visible && !isVisible() && ownerForm_ && !testAttribute(Qt::WA_Moved);
    if (centre) CentreOnOwner();
    QDialog::setVisible(visible);
    // The window's frame is known only once it is shown.
    if (centre && frameGeometry().size() != size()) CentreOnOwner();
}

void TNeoSDIDialog::CentreOnOwner() {
    const QSize frame = frameGeometry().size();
    move(CenterLeftOnOwner(ownerForm_, frame.width()),
         CenterTopOnOwner(ownerForm_, frame.height()));
}

}  // namespace tev::uikit
