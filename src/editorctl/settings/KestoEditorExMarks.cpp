/*
 * Builds the set of seventeen marks with their defaults, publishes them for streaming and copies
 * one set onto another. Each mark's change handler is tied to the set in the constructor, so a
 * change climbs from the mark through ChildChanged to whoever listens to the set. Assign leaves
 * the copying to the base class and then puts defaults back where the source had no colour.
 */
#include "editorctl/settings/KestoEditorExMarks.h"

#include "platform/core/PairedCallGuard.h"

namespace tev::editorctl {

TKestoEditorExMarks::TKestoEditorExMarks() {
    // The lambda holds this set's address, so the marks may notify only while the set stays where
    // it was built.
    const auto bubble = [this](platform::TPersistent* sender) { ChildChanged(sender); };
    for (TEditorMark* m : {&currentLine_, &dbSpaceMark_, &deleteRowMark_, &doubleByte_, &errorLine_,
                           &evenLine_, &findMark_, &halfAlpha_, &halfDoubleByte_, &halfInteger_,
                           &parenMark_, &platformDependent_, &seigyoCode_, &spaceMark_, &tabMark_})
        m->OnChange = bubble;
    // These two are TFountainColor, not TEditorMark, so they cannot stand in the pointer list of
    // the loop above and are wired by hand.
    hit_.OnChange = bubble;
    syntaxWordMark_.OnChange = bubble;

    parenMark_.SetColor(0x0000FF);
    parenMark_.SetVisible(true);
    hit_.SetBkColor(0xFFFF00);
    SetSyntaxWordMarkDefaults();
    // Assign falls back on the same constant, so a new set and one copied from an unset source
    // agree.
    currentLine_.SetColor(kCurrentLineColor);
}

void TKestoEditorExMarks::SetSyntaxWordMarkDefaults() {
    // The three setters form one batch of the mark, so listeners are not called between them with
    // half the defaults in place.
    platform::TUpdateGuard<TFountainColor> batch(syntaxWordMark_);
    syntaxWordMark_.SetColor(0);
    syntaxWordMark_.SetBkColor(kSyntaxWordBkColor);
    syntaxWordMark_.SetStyle(0);
}

// Built on first use and then shared by all sets. The getters return references, so a caller
// reaches the mark itself and not a copy. A mark added to the class needs an entry here too, or
// code that walks the table will miss it.
const platform::TPropertyTable& TKestoEditorExMarks::ClassProperties() {
    using C = TKestoEditorExMarks;
    // Published in this order: the stream writes them so.
    static const platform::TPropertyTable table =
        platform::TPropertyTableBuilder<C>("TKestoEditorExMarks",
                                           &engine::TSettingsPersistent::ClassProperties())
            .Object(
                "CurrentLine", [](const C& c) -> auto& { return c.CurrentLine(); })
            .Object(
                "DBSpaceMark", [](const C& c) -> auto& { return c.DBSpaceMark(); })
            .Object(
                "DeleteRowMark", [](const C& c) -> auto& { return c.DeleteRowMark(); })
            .Object(
                "DoubleByte", [](const C& c) -> auto& { return c.DoubleByte(); })
            .Object(
                "ErrorLine", [](const C& c) -> auto& { return c.ErrorLine(); })
            .Object(
                "EvenLine", [](const C& c) -> auto& { return c.EvenLine(); })
            .Object(
                "FindMark", [](const C& c) -> auto& { return c.FindMark(); })
            .Object(
                "HalfAlpha", [](const C& c) -> auto& { return c.HalfAlpha(); })
            .Object(
                "HalfDoubleByte", [](const C& c) -> auto& { return c.HalfDoubleByte(); })
            .Object(
                "HalfInteger", [](const C& c) -> auto& { return c.HalfInteger(); })
            .Object(
                "Hit", [](const C& c) -> auto& { return c.Hit(); })
            .Object(
                "ParenMark", [](const C& c) -> auto& { return c.ParenMark(); })
            .Object(
                "PlatformDependent", [](const C& c) -> auto& { return c.PlatformDependent(); })
            .Object(
                "SeigyoCode", [](const C& c) -> auto& { return c.SeigyoCode(); })
            .Object(
                "SpaceMark", [](const C& c) -> auto& { return c.SpaceMark(); })
            .Object(
                "SyntaxWordMark", [](const C& c) -> auto& { return c.SyntaxWordMark(); })
            .Object(
                "TabMark", [](const C& c) -> auto& { return c.TabMark(); })
            .Build();
    return table;
}

void TKestoEditorExMarks::Assign(const platform::TPersistent& source) {
    if (&source == this) return;
    if (!dynamic_cast<const TKestoEditorExMarks*>(&source)) {
        engine::TSettingsPersistent::Assign(source);
        return;
    }
    // Stays open until the function returns, so the repairs below still belong to the batch and
    // the owner is not told of a set with unset colours.
    platform::TUpdateGuard<TKestoEditorExMarks> batch(*this);
    engine::TSettingsPersistent::Assign(source);
    // Must follow the base copy, which would overwrite it. One unset colour resets the whole mark:
    // a source with Color clNone and BkColor 0x123456 ends as 0 on 0x00FF00 with style 0, its own
    // background dropped.
    if (syntaxWordMark_.Color() == platform::clNone ||
        syntaxWordMark_.BkColor() == platform::clNone)
        SetSyntaxWordMarkDefaults();
    if (currentLine_.Color() == platform::clNone) currentLine_.SetColor(kCurrentLineColor);
}

}  // namespace tev::editorctl
