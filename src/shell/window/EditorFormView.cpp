// The editor windows' highlighter and the checks of their view menus.

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "colouring/FountainLoader.h"
#include "colouring/languages/KestoHTMLFountain.h"
#include "colouring/languages/SQLFountain3.h"
#include "colouring/languages/TextFountain.h"
#include "shell/actions/ListMenus.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"
#include "shell/app/SharedProcedures.h"
#include "shell/bars/WindowBars.h"
#include "shell/window/EditorForm.h"
#include "shell/window/Highlighter.h"
#include "shell/window/HtmlToolbar.h"

namespace tev::shell {

void TBasicEditorForm::InitViewMenus() {
    for (const char* name :
         {"ActionStrong", "ActionFixStr", "ActionShowSpace", "ActionVirticalLine", "ActionWrapNone",
          "ActionWrapAuto", "ActionWrapShitei"})
        Action(name)->setCheckable(true);
    auto* wraps = new QActionGroup(this);
    for (const char* name : {"ActionWrapNone", "ActionWrapAuto", "ActionWrapShitei"})
        wraps->addAction(Action(name));
    // Exactly one wrap mode is checked, the main editor's.
    WhenMenuMade("mnuWrap", [this](QMenu& menu) {
        connect(&menu, &QMenu::aboutToShow, this, [this] {
            const TWindowEditor& main = *MainEditor();
            const char* mode = !main.WordWrap() && !main.AutoWrap() ? "ActionWrapNone"
                               : main.AutoWrap()                    ? "ActionWrapAuto"
                                                                    : "ActionWrapShitei";
            Action(mode)->setChecked(true);
        });
    });
    InstallListMenus(*this);
    // The highlighter menu is filled as it is made, with the window's highlighter checked.
    WhenMenuMade("TBItemStrong", [this](QMenu&) {
        FillFountainMenu();
        CheckFountainItems(HighlighterIndex);
    });
    CheckFountainItem(ChooseFountain());
}

int TEditorForm::ChooseFountain() {
    colouring::TFountainLoader* loader = ProgramFountainLoader();
    colouring::TFountain* fountain = nullptr;
    if (HMark() && loader) {
        // A result list of the grep tool is HTML-coloured, whatever its name.
        fountain = &loader->GetHTMLFountain();
        FixedHighlighter = true;
    } else if (!FixedHighlighter) {
        // The second editor shows the same document, under the name it has now.
        if (split_) split_->SetFileName(main_->FileName());
        fountain = FountainForFile(ActiveEditor()->FileName());
    } else {
        fountain = dynamic_cast<colouring::TFountain*>(main_->Fountain());
    }
    if (!fountain) fountain = FountainByTag(AppSettings().FDefParser);
    for (TWindowEditor* editor : {main_.get(), split_.get()}) {
        if (!editor) continue;
        SetEditorFountain(*editor, fountain);
        // The display settings of the document's extension, when an entry serves it.
        ApplyExtPrefsToEditor(*editor, main_->FileName());
    }
    KeepRowsInSight();
    if (TWindowBars* bars = WindowBarsOf(this)) bars->ShowExtPrefsName();
    return FountainIndex(fountain);
}

void TBasicEditorForm::SetFountainByIndex(int index) {
    colouring::TFountain* fountain = FountainByTag(index);
    if (!fountain) return;
    for (TWindowEditor* editor : Editors()) SetEditorFountain(*editor, fountain);
    CheckFountainItem(index);
    FixedHighlighter = true;
}

void TBasicEditorForm::ToggleHighlighting() {
    // The action has turned its check already.
    if (Action("ActionStrong")->isChecked()) {
        FixedHighlighter = false;
        CheckFountainItem(ChooseFountain());
        FixedHighlighter = true;
    } else if (colouring::TFountainLoader* loader = ProgramFountainLoader()) {
        const bool htmlShown = HtmlPanelVisible(*this);
        SetFountainByIndex(FountainIndex(&loader->GetTextFountain()));
        if (htmlShown) ShowHtmlToolbar(*this, false);
    }
}

void TBasicEditorForm::FillFountainMenu() {
    QMenu* menu = MadeMenu("TBItemStrong");
    if (!menu) return;
    menu->clear();
    BuildMenuFromList(*this, *menu, ListFountainNames(), true, kAppend, likFountain, kTagByPosition,
                      -1);
    const int defParser = AppSettings().FDefParser;
    for (QAction* item : menu->actions())
        if (item->data().toInt() == defParser) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
}

void TBasicEditorForm::CheckFountainItems(int index) {
    if (QMenu* menu = MadeMenu("TBItemStrong"))
        for (QAction* item : menu->actions()) item->setChecked(item->data().toInt() == index);
}

void TBasicEditorForm::CheckFountainItem(int index) {
    CheckFountainItems(index);
    colouring::TFountainLoader* loader = ProgramFountainLoader();
    if (loader)
        Action("ActionStrong")->setChecked(index != FountainIndex(&loader->GetTextFountain()));
    const std::vector<std::u16string> names = ListFountainNames();
    if (index >= 0 && index < static_cast<int>(names.size()))
        if (TWindowBars* bars = WindowBarsOf(this)) {
            const std::u16string& name = names[static_cast<std::size_t>(index)];
            // A name without "用" is its own label, not cut to the label's five characters.
            if (name.find(u'用') == std::u16string::npos)
                bars->SetStatusLabel("TBXFountain", name, u"強調表示");
            else
                bars->ShowFountainName(HighlighterLabel(name));
        }
    // The fixed-string emphasis belongs to the SQL highlighter alone.
    const auto* sql =
        loader && loader->Created(colouring::ftSQL) ? &loader->GetSQLFountain() : nullptr;
    const bool isSql = sql && MainEditor()->Fountain() == sql;
    Action("ActionFixStr")->setEnabled(isSql);
    if (isSql) Action("ActionFixStr")->setChecked(sql->Delimitter());
    HighlighterIndex = index;
    UpdateHtmlToolbarVisibility(*this);
}

}  // namespace tev::shell
