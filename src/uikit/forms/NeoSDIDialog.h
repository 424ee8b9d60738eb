#pragma once
// A dialog whose window belongs to its owner form: it stays above that form, goes with it,
// and opens centred on it (on the owner's screen) unless it was placed before it is shown.
// A dialog without an owner form has no window parent and keeps its own position.

#include <QDialog>
#include <QPointer>

namespace tev::uikit {

class TNeoSDIDialog : public QDialog {
public:
    // `owner` counts as the owner form when it is a window; any other widget or nullptr
    // gives no owner form.
    explicit TNeoSDIDialog(QWidget* owner);

    QWidget* OwnerForm() const { return ownerForm_; }

    void setVisible(bool visible) override;

private:
    void CentreOnOwner();

    QPointer<QWidget> ownerForm_;
};

}  // namespace tev::uikit
