/*
 * Carries the user's editor colours and font size into dialogs. Settings are read through
 * DialogSettings() at each call, and UserBackColor and UserTextColor choose between the user's and
 * the system's pair. Widgets are coloured directly, one by one or by a walk over a form. Editors
 * are set up through a temporary settings object: the user's settings are assigned first, then
 * overridden, and AssignToEditor hands over the result, so changes made to that object afterwards
 * would not count.
 */
#include "uikit/theme/UserColors.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <algorithm>
#include <memory>

#include "colouring/EditorFountain.h"
#include "engine/editor/Editor.h"
#include "engine/settings/EditorProp.h"
#include "engine/settings/StoreComponent.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/QtCanvas.h"
#include "uikit/controls/PopupMenu.h"
#include "uikit/forms/DialogSettings.h"
#include "uikit/grids/KestoUnicodeStrGrid.h"

namespace tev::uikit {
namespace {

using platform::TColor;

bool IsTextControl(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w);
}

void SetColors(QWidget* w, TColor back, TColor text) {
    // The system's window colours are the ones the control's window gives it, a dark
    // theme's dialog included.
    if (back == platform::clWindow && text == platform::clWindowText) {
        // An empty palette sets no role, so the widget inherits from its parent again; this also
        // removes user colours from an earlier call.
        w->setPalette(QPalette());
        return;
    }
    // Starts from the widget's own palette to keep its other roles. setColor without a group
    // covers the disabled and inactive states too.
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, platform::ToQColor(back));
    palette.setColor(QPalette::Text, platform::ToQColor(text));
    // A combo box without an edit field shows its text on the button.
    if (qobject_cast<QComboBox*>(w)) {
        palette.setColor(QPalette::Button, platform::ToQColor(back));
        palette.setColor(QPalette::ButtonText, platform::ToQColor(text));
    }
    w->setPalette(palette);
}

// The editor is not the widget itself but the event sink of its host. Null means that the widget
// is no host or that its sink is no editor.
engine::TEditor* HostedEditor(QWidget* w) {
    auto* host = dynamic_cast<platform::TControlHost*>(w);
    return host ? dynamic_cast<engine::TEditor*>(host->EventSink()) : nullptr;
}

void ApplyUserFontSize(QWidget* w) {
    const TDialogSettings settings = DialogSettings();
    // QFont accepts only point sizes above zero. The colour switch plays no part here, and the
    // font family stays the widget's.
    if (!settings.UserProp || settings.UserProp->Font().Size() <= 0) return;
    QFont font = w->font();
    font.setPointSize(settings.UserProp->Font().Size());
    w->setFont(font);
}

// Items at least `minimum` pixels high, and never lower than their text.
class TItemHeightDelegate : public QStyledItemDelegate {
public:
    TItemHeightDelegate(int minimum, QObject* parent)
        : QStyledItemDelegate(parent), minimum_(minimum) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), minimum_));
        return size;
    }

private:
    int minimum_;
};

void ApplyToList(QListWidget* list, bool useFontSize, bool itemHeight) {
    if (!list) return;
    // The font must be set before the height below is measured from it.
    if (useFontSize) ApplyUserFontSize(list);
    SetColors(list, UserBackColor(), UserTextColor());
    if (!itemHeight) return;
    // pointSize() is -1 for a font sized in pixels; the sum is then 3 and the text height decides.
    const int height = std::max(list->font().pointSize() + 4, QFontMetrics(list->font()).height());
    QAbstractItemDelegate* old = list->itemDelegate();
    // setItemDelegate takes no ownership, so the list is made the delegate's parent and deletes
    // it.
    list->setItemDelegate(new TItemHeightDelegate(height, list));
    // Repeated calls would otherwise pile up delegates on the list. One with another parent is
    // left alone, as its owner may still use it.
    if (old && old->parent() == list) old->deleteLater();
}

}  // namespace

// Tests the same condition as UserTextColor, so the two colours come from the same source, and
// SetColors can recognise the system pair.
TColor UserBackColor() {
    const TDialogSettings settings = DialogSettings();
    if (settings.DialogComponentColor && settings.UserProp) return settings.UserProp->Color();
    return platform::clWindow;
}

TColor UserTextColor() {
    const TDialogSettings settings = DialogSettings();
    if (settings.DialogComponentColor && settings.UserProp)
        return settings.UserProp->Font().Color();
    return platform::clWindowText;
}

void ApplyUserColors(QWidget* form, QMenu* popupMenu) {
    ApplyUserColorsEx(form, popupMenu, DialogSettings().DialogComponentColor);
}

// colorsOn decides whether colours are applied, not which: when it is true while the dialog colour
// setting is off, text controls are put back to their inherited palette.
void ApplyUserColorsEx(QWidget* form, QMenu* popupMenu, bool colorsOn) {
    if (!form) return;
    const TColor back = UserBackColor(), text = UserTextColor();
    // The search is recursive and leaves out the form itself. It also reaches the line edit inside
    // an editable combo box.
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (IsTextControl(w)) {
            // A menu the control already has is kept.
            if (popupMenu && !PopupMenu(w)) SetPopupMenu(w, popupMenu);
            if (colorsOn) SetColors(w, back, text);
        } else if (auto* grid = dynamic_cast<TStringGrid*>(w)) {
            if (colorsOn) {
                grid->SetColor(back);
                grid->SetFontColor(text);
            }
        } else if (engine::TEditor* editor = HostedEditor(w)) {
            if (colorsOn) {
                editor->Ruler().SetColor(text);
                editor->Ruler().SetBkColor(back);
            }
        }
    }
}

void ApplyUserColorsToGrid(TKestoUnicodeStrGrid* grid, bool useFontSize) {
    if (!grid) return;
    if (useFontSize) ApplyUserFontSize(grid);
    grid->SetFontColor(UserTextColor());
    grid->SetColor(UserBackColor());
    grid->FitColumns(false);
}

void ApplyUserColorsToListBox(QListWidget* list, bool useFontSize) {
    ApplyToList(list, useFontSize, true);
}

// Leaves the list's delegate in place, so the rows are not raised to a minimum height.
void ApplyUserColorsToCheckListBox(QListWidget* list, bool useFontSize) {
    ApplyToList(list, useFontSize, false);
}

void ApplyUserColorsToProp(engine::TEditorProp& prop) {
    prop.SetColor(UserBackColor());
    prop.Font().SetColor(UserTextColor());
    // With the setting on, the selection colours already in prop stay.
    if (DialogSettings().DialogComponentColor) return;
    if (auto* colors = dynamic_cast<colouring::TEditorColors*>(&prop.View().Colors())) {
        colors->Select().SetColor(platform::clHighlightText);
        colors->Select().SetBkColor(platform::clHighlight);
    }
}

void AssignUserPropToProp(engine::TEditorProp& prop) {
    // Assign comes first so that the colours set afterwards have the last word. Without user
    // settings prop keeps its values apart from those colours.
    if (const engine::TEditorProp* user = DialogSettings().UserProp) prop.Assign(*user);
    ApplyUserColorsToProp(prop);
}

void ApplyUserPropToEditor(engine::TEditor& editor) {
    auto prop = engine::CreateComponent<engine::TEditorProp>();
    AssignUserPropToProp(*prop);
    prop->AssignToEditor(editor);
}

void ApplyOneRowEditorProp(engine::TEditor& editor) {
    auto prop = engine::CreateComponent<engine::TEditorProp>();
    // Assigned without ApplyUserColorsToProp, so the user's colours hold here even with the dialog
    // colour setting off.
    if (const engine::TEditorProp* user = DialogSettings().UserProp) prop->Assign(*user);
    const int menuFontSize = QApplication::font("QMenu").pointSize();
    // A menu font sized in pixels reports -1; the size already in prop then stays.
    if (menuFontSize > 0) prop->Font().SetSize(menuFontSize);
    prop->Caret().SetFreeCaret(false);
    prop->Imagebar().SetVisible(false);
    prop->Leftbar().SetVisible(false);
    prop->Ruler().SetVisible(false);
    prop->Margin().SetCharacter(0);
    prop->Margin().SetLeft(0);
    prop->Margin().SetLine(0);
    prop->Margin().SetTop(0);
    engine::TEditorMarks& marks = prop->Marks();
    for (engine::TEditorMark* mark : {&marks.EofMark(), &marks.RetMark(), &marks.WrapMark(),
                                      &marks.HideMark(), &marks.Underline()})
        mark->SetVisible(false);
    prop->SetWordWrap(false);
    prop->SetScrollBars(engine::ssNone);
    prop->AssignToEditor(editor);
    // These two are set on the editor itself, not through the settings object.
    editor.SetWantReturns(false);
    editor.SetWantTabs(false);
}

}  // namespace tev::uikit
