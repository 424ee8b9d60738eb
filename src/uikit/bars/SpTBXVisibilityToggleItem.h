#pragma once
// Two toolbar items of the kit: an item that shows or hides a control, checked while the
// control is visible; and a combo box whose drop-down list is painted in the colours of the
// current toolbar theme.

#include <QAction>
#include <QComboBox>
#include <QPointer>

namespace tev::uikit {

class TSpTBXVisibilityToggleItem : public QAction {
    Q_OBJECT
public:
    explicit TSpTBXVisibilityToggleItem(QObject* parent = nullptr);

    QWidget* Control() const { return control_; }
    // The item follows the control's visibility; an item without a caption takes the
    // control's. A freed control leaves the item without one.
    void SetControl(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void UpdateChecked();

    QPointer<QWidget> control_;
};

class TSpTBXKestoComboBoxItem : public QComboBox {
    Q_OBJECT
public:
    explicit TSpTBXKestoComboBoxItem(QWidget* parent = nullptr);
};

}  // namespace tev::uikit
