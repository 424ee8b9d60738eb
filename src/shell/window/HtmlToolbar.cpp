/*
 * Decides whether an editor window shows its HTML panel and keeps the two HTML commands in step
 * with it. UpdateHtmlToolbarVisibility asks HtmlToolbarWanted with the main editor's highlighter
 * and the setting, then passes the answer to ShowHtmlToolbar, which finds or makes the panel. The
 * panel is held in no variable: it is found by object name among the body's direct children.
 */
#include "shell/window/HtmlToolbar.h"

#include <QAction>
#include <QBoxLayout>

#include "colouring/Fountain.h"
#include "shell/app/AppState.h"
#include "shell/window/BasicEditorForm.h"

namespace tev::shell {
namespace {

constexpr const char* kPanelName = "PanelHTML";

// The empty panel, made hidden at the top of the window's body the first time it is asked
// for.
QWidget* PanelHtml(TBasicEditorForm& window) {
    QWidget* body = window.centralWidget();
    if (!body) return nullptr;
    if (auto* panel =
            body->findChild<QWidget*>(QString::fromLatin1(kPanelName), Qt::FindDirectChildrenOnly))
        return panel;
    auto* panel = new QWidget(body);
    panel->setObjectName(QString::fromLatin1(kPanelName));
    panel->hide();
    // Only a box layout can take the panel at its top; under another layout, or none, it stays a
    // hidden child that no layout places.
    if (auto* layout = qobject_cast<QBoxLayout*>(body->layout())) layout->insertWidget(0, panel);
    return panel;
}

}  // namespace

bool HtmlToolbarWanted(const engine::TFountainBase* fountain, int showHtmlMenu) {
    if (!fountain) return false;
    switch (showHtmlMenu) {
        case 0:
            return true;
        case 1: {
            // The engine's base type has no HTML flag here, so a highlighter that is not a
            // TFountain counts as not wanting the toolbar.
            const auto* f = dynamic_cast<const colouring::TFountain*>(fountain);
            return f && f->GetHTMLMenuFlag();
        }
        default:
            return false;
    }
}

void ShowHtmlToolbar(TBasicEditorForm& window, bool visible) {
    QWidget* panel = PanelHtml(window);
    // Without tools the panel has nothing to show.
    const bool shown = visible && panel && !panel->children().isEmpty();
    if (panel) panel->setVisible(shown);
    for (const char* name : {"ActionHTMLMode", "ActionHTMLColor"})
        if (QAction* action = window.Action(name)) {
            action->setCheckable(true);
            // The commands follow what is really shown: a request to show an empty panel leaves
            // them unchecked.
            action->setChecked(shown);
        }
}

void UpdateHtmlToolbarVisibility(TBasicEditorForm& window) {
    ShowHtmlToolbar(
        window, HtmlToolbarWanted(window.MainEditor()->Fountain(), AppSettings().FShowHTMLMenu));
}

void ShowHtmlPanel(TBasicEditorForm& window, bool visible) {
    if (!visible) {
        ShowHtmlToolbar(window, false);
        return;
    }
    UpdateHtmlToolbarVisibility(window);
}

// Unlike PanelHtml this does not create the panel, so asking has no side effect. isVisible() is
// also false while the window itself is hidden.
bool HtmlPanelVisible(const TBasicEditorForm& window) {
    const QWidget* body = window.centralWidget();
    const auto* panel = body ? body->findChild<QWidget*>(QString::fromLatin1(kPanelName),
                                                         Qt::FindDirectChildrenOnly)
                             : nullptr;
    return panel && panel->isVisible();
}

}  // namespace tev::shell
