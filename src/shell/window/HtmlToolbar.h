#pragma once
// The HTML toolbar of an editor window (`PanelHTML`, below the toolbars). This edition has no
// HTML edit mode: the panel holds no tools, so it stays hidden whatever the highlighter asks,
// and its two commands stay hidden with it.

namespace tev::engine {
class TFountainBase;
}

namespace tev::shell {

class TBasicEditorForm;

// Whether the highlighter calls for the HTML toolbar: never without one; by FShowHTMLMenu,
// 0 always, 1 when the highlighter has its HTML-menu flag, other values never.
bool HtmlToolbarWanted(const engine::TFountainBase* fountain, int showHtmlMenu);

// The panel shows what the highlighter calls for, as far as it has anything to show.
void UpdateHtmlToolbarVisibility(TBasicEditorForm& window);
// Shows or hides the panel; the two HTML commands are checked by the value.
void ShowHtmlToolbar(TBasicEditorForm& window, bool visible);
// The toolbars' panel and, below it, the HTML toolbar as the highlighter calls for it.
void ShowHtmlPanel(TBasicEditorForm& window, bool visible);
bool HtmlPanelVisible(const TBasicEditorForm& window);

}  // namespace tev::shell
