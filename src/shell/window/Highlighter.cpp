/*
 * Translates between highlighter objects, their numbers and their names, and puts a highlighter on
 * an editor. Numbers below the built-in count go to the program's loader, the others to the
 * user-defined list; both are reached through the hidden form. While that form does not exist,
 * lookups fall back to null, to the default number or to the built-in names alone.
 */
#include "shell/window/Highlighter.h"

#include "colouring/FountainLoader.h"
#include "editorctl/base/KestoEditorBase.h"
#include "foundation/CharCode.h"
#include "platform/core/PropertyTable.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"

namespace tev::shell {

void SetEditorFountain(editorctl::TKestoEditorBase& editor, colouring::TFountain* fountain) {
    editor.SetFountain(fountain);
    TFormHidden* hidden = TFormHidden::Instance();
    // Without the hidden form only the highlighter is set; the COBOL colour and mode are not
    // touched here.
    if (!hidden) return;
    const prefs::TUserFountainList& users = hidden->UserFountains();
    editor.SetCobolColor(users.CobolLineColor(fountain, AppSettings().FCobolColor));
    editor.SetCobolMode(users.IsCobolFountain(fountain));
}

colouring::TFountainLoader* ProgramFountainLoader() {
    TFormHidden* hidden = TFormHidden::Instance();
    return hidden ? hidden->Fountains().FountainLoader() : nullptr;
}

int FountainIndex(const colouring::TFountain* fountain) {
    const int defParser = AppSettings().FDefParser;
    if (!fountain) return defParser;
    // The name is tried against the built-in types first, so a highlighter bearing a built-in name
    // gets that type's number, and the user-defined list is not asked.
    if (const int type = colouring::TFountainLoader::TypeOfFountainName(fountain->Name());
        type >= 0)
        return type;
    TFormHidden* hidden = TFormHidden::Instance();
    return hidden ? hidden->UserFountains().FountainIndex(fountain, defParser) : defParser;
}

colouring::TFountain* FountainByTag(int tag) {
    tag = std::max(tag, 0);
    if (tag < prefs::kBuiltInFountainCount) {
        colouring::TFountainLoader* loader = ProgramFountainLoader();
        return loader ? &loader->FountainByType(tag) : nullptr;
    }
    TFormHidden* hidden = TFormHidden::Instance();
    int defParser = AppSettings().FDefParser;
    return hidden ? hidden->UserFountains().FountainByTag(tag, defParser) : nullptr;
}

std::vector<std::u16string> ListFountainNames() {
    std::vector<std::u16string> names;
    for (const colouring::TFountainTypeInfo& type : colouring::FountainTypes())
        names.emplace_back(type.DisplayName);
    TFormHidden* hidden = TFormHidden::Instance();
    if (!hidden) return names;
    prefs::TUserFountainList& users = hidden->UserFountains();
    // Appending in list order after the built-in names keeps an entry's position equal to its
    // number.
    for (int i = 0; i < users.Count(); ++i) {
        const colouring::TFountain& f = users.Items(i);
        const platform::TPropertyInfo* longName = f.Properties().Find("LongName");
        // A user-defined highlighter without a readable LongName is listed under its plain name;
        // both are converted from Shift-JIS.
        names.push_back(longName && longName->GetString
                            ? foundation::SJISToWide(longName->GetString(f))
                            : foundation::SJISToWide(f.Name()));
    }
    return names;
}

std::u16string HighlighterLabel(std::u16string_view name) {
    // "C言語用" becomes "C言語"; a name that begins with 用 gives an empty label.
    const std::size_t cut = name.find(u'用');
    return std::u16string(cut == std::u16string_view::npos ? name : name.substr(0, cut));
}

}  // namespace tev::shell
