/*
 * Carries the editor settings between holders, editor controls and the property stream. Assign
 * brings them in and AssignTo hands them all out, while AssignSettingsTo hands out only what
 * leaves an editor's own search alone. In each case the engine's part goes first and the added
 * settings follow through setters. The marks exist only once AfterConstruction has run, so a
 * holder has to be made with CreateComponent.
 */
#include "editorctl/settings/KestoEditorExProp.h"

#include <exception>

#include "editorctl/base/KestoEditorBase.h"

namespace tev::editorctl {

void TKestoEditorExProp::AfterConstruction() {
    engine::TEditorProp::AfterConstruction();
    // Called here and not in a constructor, where a derived class's CreateExMarks would not be
    // reached. The result must not be null, since the accessors dereference it unchecked.
    exMarks_ = CreateExMarks();
}

std::unique_ptr<TKestoEditorExMarks> TKestoEditorExProp::CreateExMarks() {
    return std::make_unique<TKestoEditorExMarks>();
}

const platform::TPropertyTable& TKestoEditorExProp::ClassProperties() {
    using C = TKestoEditorExProp;
    static const platform::TPropertyTable table =
        platform::TPropertyTableBuilder<C>("TKestoEditorExProp",
                                           &engine::TEditorProp::ClassProperties())
            .Object(
                "ExMarks", [](const C& c) -> auto& { return c.ExMarks(); })
            .Set("ExSearchOptions", KestoExSearchOptionNames(), &C::ExSearchOptions,
                 &C::SetExSearchOptions, 0)
            .String("FindString", &C::FindString,
                    [](C& c, const std::string& v) { c.SetFindString(v); })
            .Integer("MaxReadSize", &C::MaxReadSize, &C::SetMaxReadSize)
            .Color("VerticalLineColor", &C::VerticalLineColor, &C::SetVerticalLineColor)
            .Build();
    return table;
}

void TKestoEditorExProp::SetExSearchOptions(TKestoExSearchOptions v) {
    if (v == exSearchOptions_) return;
    // Stored before the event, so a handler that reads the options back gets the new ones.
    exSearchOptions_ = v;
    engine::CallNotifyEvent(OnExSearchOptionsChange, this);
}

void TKestoEditorExProp::SetFindString(std::string_view v) {
    if (v == findString_) return;
    findString_ = v;
    engine::CallNotifyEvent(OnFindStringChange, this);
}

void TKestoEditorExProp::SetVerticalLineColor(platform::TColor v) {
    // An unset colour keeps the present one: 0xC0C0C0 stays 0xC0C0C0 when clNone comes in. No
    // event is raised here.
    if (v != platform::clNone) verticalLineColor_ = v;
}

// Goes through the setters, so the text and options events fire for values that differ. The text
// comes first, so its handler still sees the old options.
void TKestoEditorExProp::CopyAdded(const TKestoEditorExProp& Source) {
    SetExMarks(Source.ExMarks());
    SetFindString(Source.FindString());
    SetExSearchOptions(Source.ExSearchOptions());
    SetMaxReadSize(Source.MaxReadSize());
    SetVerticalLineColor(Source.VerticalLineColor());
}

// Has to list the same settings as CopyAdded and the editor branch of AssignTo; a new setting
// belongs in all three.
void TKestoEditorExProp::CopyAddedFrom(const TKestoEditorBase& Source) {
    SetExMarks(Source.ExMarks());
    SetFindString(Source.FindString());
    SetExSearchOptions(Source.ExSearchOptions());
    SetMaxReadSize(Source.MaxReadSize());
    SetVerticalLineColor(Source.VerticalLineColor());
}

void TKestoEditorExProp::Assign(const platform::TPersistent& Source) {
    if (&Source == this) return;
    // Outside the try, so a failure in the engine's part reaches the caller, and only the added
    // settings are copied on a best-effort basis. If SetFindString throws, the new marks stay and
    // the options, read size and line colour keep their old values.
    engine::TEditorProp::Assign(Source);
    try {
        if (const auto* holder = dynamic_cast<const TKestoEditorExProp*>(&Source))
            CopyAdded(*holder);
        else if (const auto* editor = dynamic_cast<const TKestoEditorBase*>(&Source))
            CopyAddedFrom(*editor);
    } catch (const std::exception&) {
        // What was copied stays.
    }
}

void TKestoEditorExProp::AssignTo(platform::TPersistent& Dest) const {
    if (&Dest == this) return;
    engine::TEditorProp::AssignTo(Dest);
    try {
        if (auto* holder = dynamic_cast<TKestoEditorExProp*>(&Dest)) {
            holder->CopyAdded(*this);
        } else if (auto* editor = dynamic_cast<TKestoEditorBase*>(&Dest)) {
            editor->SetExMarks(*exMarks_);
            editor->SetFindString(findString_);
            editor->SetExSearchOptions(exSearchOptions_);
            editor->SetMaxReadSize(maxReadSize_);
            editor->SetVerticalLineColor(verticalLineColor_);
        }
    } catch (const std::exception&) {
    }
}

void TKestoEditorExProp::AssignSettingsTo(TKestoEditorBase& editor) const {
    AssignToEditor(editor);
    // A local copy lets the find mark's visibility be changed without touching the stored marks.
    // With FindMark visible in the settings and hidden in the editor, the editor gets the stored
    // find colours but stays hidden.
    TKestoEditorExMarks marks;
    marks.Assign(*exMarks_);
    marks.FindMark().SetVisible(editor.ExMarks().FindMark().Visible());
    editor.SetExMarks(marks);
    editor.SetMaxReadSize(maxReadSize_);
    editor.SetVerticalLineColor(verticalLineColor_);
}

}  // namespace tev::editorctl
