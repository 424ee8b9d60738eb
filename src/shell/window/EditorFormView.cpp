// The editor window's highlighter and the checks of its view menus.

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
namespace {

// The highlighter with its COBOL frame onto an editor.
void SetEditorFountain(TWindowEditor& editor, colouring::TFountain* fountain) {
    editor.SetFountain(fountain);
    TFormHidden* hidden = TFormHidden::Instance();
    if (!hidden) return;
    const prefs::TUserFountainList& users = hidden->UserFountains();
    editor.SetCobolColor(users.CobolLineColor(fountain, AppSettings().FCobolColor));
    editor.SetCobolMode(users.IsCobolFountain(fountain));
}

}  // namespace

void TEditorForm::InitViewMenus() {
    for (const char* name :
         {"ActionStrong", "ActionFixStr", "ActionShowSpace", "ActionVirticalLine", "ActionWrapNone",
          "ActionWrapAuto", "ActionWrapShitei"})
        Action(name)->setCheckable(true);
    auto* wraps = new QActionGroup(this);
    for (const char* name : {"ActionWrapNone", "ActionWrapAuto", "ActionWrapShitei"})
        wraps->addAction(Action(name));
    // Exactly one wrap mode is checked, the main editor's.
    connect(Menu("mnuWrap"), &QMenu::aboutToShow, this, [this] {
        const char* mode = !main_->WordWrap() && !main_->AutoWrap() ? "ActionWrapNone"
                           : main_->AutoWrap()                      ? "ActionWrapAuto"
                                                                    : "ActionWrapShitei";
        Action(mode)->setChecked(true);
    });
    InstallListMenus(*this);
    FillFountainMenu();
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
    if (TWindowBars* bars = WindowBarsOf(this)) bars->ShowExtPrefsName();
    return FountainIndex(fountain);
}

void TEditorForm::SetFountainByIndex(int index) {
    colouring::TFountain* fountain = FountainByTag(index);
    if (!fountain) return;
    SetEditorFountain(*main_, fountain);
    if (split_) SetEditorFountain(*split_, fountain);
    CheckFountainItem(index);
    FixedHighlighter = true;
}

void TEditorForm::ToggleHighlighting() {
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

void TEditorForm::FillFountainMenu() {
    QMenu* menu = Menu("TBItemStrong");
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

void TEditorForm::CheckFountainItem(int index) {
    for (QAction* item : Menu("TBItemStrong")->actions())
        item->setChecked(item->data().toInt() == index);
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
    const bool isSql = sql && main_->Fountain() == sql;
    Action("ActionFixStr")->setEnabled(isSql);
    if (isSql) Action("ActionFixStr")->setChecked(sql->Delimitter());
    HighlighterIndex = index;
    UpdateHtmlToolbarVisibility(*this);
}

}  // namespace tev::shell
