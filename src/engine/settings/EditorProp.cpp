/*
 * Keeps the values of a TEditorProp and moves them between holders and editors. Copies into a
 * holder run through the one template CopyValues, which calls the public setters; copies into an
 * editor have their own order in AssignToEditor. Assign and AssignTo choose the path by the
 * run-time type of the other object. The nine settings objects are made in AfterConstruction, not
 * in the constructor, so that step must come before any copy, getter or setter that touches them.
 */
#include "engine/settings/EditorProp.h"

#include <exception>

namespace tev::engine {

namespace {

// Copies the values both kinds of source have, in the order the holder keeps them. The
// hit style is stored without its event.
template <class Source>
void CopyValues(TEditorProp& dest, const Source& s, bool hScrollMax,
                void (*storeHitStyle)(TEditorProp&, TEditorHitStyle)) {
    // The setters for color, scroll bars and word wrap can raise their events in the middle of the
    // copy, while the values further down are still the old ones. An exception skips the lines
    // after the one that threw.
    dest.SetColor(s.Color());
    dest.SetCaret(s.Caret());
    dest.SetFont(s.Font());
    // Passed in because the callers differ: copies started by the receiving holder write the field
    // directly, AssignTo uses the setter. The lambdas are written inside member functions, which
    // gives them the access to the private field that this free function lacks.
    storeHitStyle(dest, s.HitStyle());
    dest.SetImagebar(s.Imagebar());
    dest.SetLeftbar(s.Leftbar());
    dest.SetMargin(s.Margin());
    dest.SetMarks(s.Marks());
    dest.SetReserveWordList(s.ReserveWordList());
    dest.SetRuler(s.Ruler());
    dest.SetScrollBars(s.ScrollBars());
    dest.SetSpeed(s.Speed());
    dest.SetView(s.View());
    // OnWordWrapChange is raised before the new wrap option is in place, so a handler that reads
    // WrapOption still gets the old one.
    dest.SetWordWrap(s.WordWrap());
    dest.SetWrapOption(s.WrapOption());
    dest.SetScrollbarSumOption(s.ScrollbarSumOption());
    // Comes as a parameter because the two sources name it differently: bHScrollMax in a holder,
    // HScrollMaxAuto in an editor.
    dest.SetbHScrollMax(hScrollMax);
}

}  // namespace

TEditorProp::TEditorProp() {
    font_.SetName("FixedSys");
    font_.SetColor(platform::clWindowText);
    // Sorting and the handling of duplicates are set while the list is still empty, before a word
    // can enter it.
    reserveWordList_.SetSorted(true);
    reserveWordList_.SetDuplicates(platform::TDuplicates::dupIgnore);
}

TEditorProp::~TEditorProp() = default;

void TEditorProp::AfterConstruction() {
    TFileExtComponent::AfterConstruction();
    // The factories are virtual, and a call from the constructor would reach only the versions of
    // this class. Here the object is complete, so the overrides of a derived holder are used.
    caret_ = CreateCaret();
    imagebar_ = CreateImagebar();
    leftbar_ = CreateLeftbar();
    margin_ = CreateMargin();
    marks_ = CreateMarks();
    ruler_ = CreateRuler();
    speed_ = CreateSpeed();
    view_ = CreateViewInfo();
    wrapOption_ = CreateWrapOption();
}

std::unique_ptr<TEditorCaret> TEditorProp::CreateCaret() {
    return std::make_unique<TEditorCaret>();
}
std::unique_ptr<TEditorImagebar> TEditorProp::CreateImagebar() {
    return std::make_unique<TEditorImagebar>();
}
std::unique_ptr<TEditorLeftbar> TEditorProp::CreateLeftbar() {
    return std::make_unique<TEditorLeftbar>();
}
std::unique_ptr<TEditorMargin> TEditorProp::CreateMargin() {
    return std::make_unique<TEditorMargin>();
}
std::unique_ptr<TEditorMarks> TEditorProp::CreateMarks() {
    return std::make_unique<TEditorMarks>();
}
std::unique_ptr<TEditorRuler> TEditorProp::CreateRuler() {
    return std::make_unique<TEditorRuler>();
}
std::unique_ptr<TEditorSpeed> TEditorProp::CreateSpeed() {
    return std::make_unique<TEditorSpeed>();
}
std::unique_ptr<TEditorViewInfo> TEditorProp::CreateViewInfo() {
    // The view info is the one settings object that is given its holder.
    return std::make_unique<TEditorViewInfo>(this);
}
std::unique_ptr<TEditorWrapOption> TEditorProp::CreateWrapOption() {
    return std::make_unique<TEditorWrapOption>();
}

// The lambdas pick the const getter, since a plain &C::Caret would be ambiguous between the two
// overloads. Entries that have a setter go through it, so a value written that way meets the same
// range checks and events as one set in code.
const platform::TPropertyTable& TEditorProp::ClassProperties() {
    using C = TEditorProp;
    static const platform::TPropertyTable table =
        platform::TPropertyTableBuilder<C>("TEditorProp", &TFileExtComponent::ClassProperties())
            .Color("Color", &C::Color, &C::SetColor)
            .Object("Caret", [](const C& c) -> const TEditorCaret& { return c.Caret(); })
            .Font("Font", [](const C& c) -> const platform::TFont& { return c.Font(); })
            .Enumeration("HitStyle", {"hsSelect", "hsDraw", "hsCaret"}, &C::HitStyle,
                         &C::SetHitStyle)
            .Object("Imagebar", [](const C& c) -> const TEditorImagebar& { return c.Imagebar(); })
            .Object("Leftbar", [](const C& c) -> const TEditorLeftbar& { return c.Leftbar(); })
            .Object("Margin", [](const C& c) -> const TEditorMargin& { return c.Margin(); })
            .Object("Marks", [](const C& c) -> const TEditorMarks& { return c.Marks(); })
            .StringList(
                "ReserveWordList",
                [](const C& c) -> const platform::TStringList& { return c.ReserveWordList(); })
            .Object("Ruler", [](const C& c) -> const TEditorRuler& { return c.Ruler(); })
            .Enumeration("ScrollBars", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"},
                         &C::ScrollBars, &C::SetScrollBars)
            .Object("Speed", [](const C& c) -> const TEditorSpeed& { return c.Speed(); })
            .Object("View", [](const C& c) -> const TEditorViewInfo& { return c.View(); })
            .Boolean("WordWrap", &C::WordWrap, &C::SetWordWrap)
            .Object("WrapOption",
                    [](const C& c) -> const TEditorWrapOption& { return c.WrapOption(); })
            .Enumeration("ScrollbarSumOption", {"ksFixSize", "ksAutoSize"}, &C::ScrollbarSumOption,
                         &C::SetScrollbarSumOption)
            .Boolean("bHScrollMax", &C::bHScrollMax, &C::SetbHScrollMax)
            .Build();
    return table;
}

void TEditorProp::SetColor(platform::TColor v) {
    if (v == color_) return;
    color_ = v;
    CallNotifyEvent(OnColorChange, this);
}

void TEditorProp::SetHitStyle(TEditorHitStyle v) {
    // A value above the last style is dropped without an error, and setting the current style
    // again raises no event.
    if (v > hsCaret || v == hitStyle_) return;
    hitStyle_ = v;
    CallNotifyEvent(OnHitStyleChange, this);
}

void TEditorProp::SetScrollBars(TScrollStyle v) {
    if (v > ssBoth || v == scrollBars_) return;
    scrollBars_ = v;
    CallNotifyEvent(OnScrollBarsChange, this);
}

void TEditorProp::SetWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    CallNotifyEvent(OnWordWrapChange, this);
}

void TEditorProp::SetScrollbarSumOption(TScrollbarSumOption v) {
    // Has no event; an out-of-range value leaves the old one in place.
    if (v <= ksAutoSize) scrollbarSumOption_ = v;
}

void TEditorProp::Assign(const platform::TPersistent& Source) {
    if (&Source == this) return;
    // The holder test comes first: an object that is both a holder and an editor is copied as a
    // holder, with its extensions.
    if (const auto* holder = dynamic_cast<const TEditorProp*>(&Source)) return CopyFrom(*holder);
    if (const auto* editor = dynamic_cast<const IEditorSettings*>(&Source))
        return AssignFromEditor(*editor);
    TFileExtComponent::Assign(Source);
}

void TEditorProp::CopyFrom(const TEditorProp& Source) {
    try {
        // The style needs no range check here, because each write to another holder's field has
        // already been checked.
        CopyValues(*this, Source, Source.bHScrollMax(),
                   [](TEditorProp& d, TEditorHitStyle v) { d.hitStyle_ = v; });
        // Comes last, so an error in any value above leaves the old extension list standing.
        SetFileExtList(Source.FileExtList());
    } catch (const std::exception&) {
        // What was copied stays; the rest keeps its old values.
    }
}

// An editor has no extension list to give, so the holder keeps its own. A hit style above hsCaret
// is skipped and the copy goes on with the next value.
void TEditorProp::AssignFromEditor(const IEditorSettings& Source) {
    try {
        CopyValues(*this, Source, Source.HScrollMaxAuto(), [](TEditorProp& d, TEditorHitStyle v) {
            if (v <= hsCaret) d.hitStyle_ = v;
        });
    } catch (const std::exception&) {
    }
}

void TEditorProp::AssignTo(platform::TPersistent& Dest) const {
    if (auto* holder = dynamic_cast<TEditorProp*>(&Dest)) {
        if (holder == this) return;
        try {
            // Here the target's setter stores the style, so its OnHitStyleChange is raised if the
            // style differs.
            CopyValues(*holder, *this, bHScrollMax(),
                       [](TEditorProp& d, TEditorHitStyle v) { d.SetHitStyle(v); });
            holder->SetFileExtList(FileExtList());
        } catch (const std::exception&) {
        }
        return;
    }
    if (auto* editor = dynamic_cast<IEditorSettings*>(&Dest)) return AssignToEditor(*editor);
    // Stands outside the try block, so an unsuitable target is reported to the caller, unlike an
    // error in the middle of a copy.
    throw platform::EConvertError("Cannot assign a " + ClassName() + " to a " + Dest.ClassName());
}

void TEditorProp::AssignToEditor(IEditorSettings& Dest) const {
    // An exception derived from std::exception ends the transfer quietly; the editor keeps the
    // values it was given up to then.
    try {
        Dest.SetColor(color_);
        Dest.SetCaret(*caret_);
        Dest.SetFont(font_);
        Dest.SetHitStyle(hitStyle_);
        Dest.SetImagebar(*imagebar_);
        Dest.SetLeftbar(*leftbar_);
        Dest.SetMargin(*margin_);
        Dest.SetMarks(*marks_);
        Dest.SetReserveWordList(reserveWordList_);
        Dest.SetRuler(*ruler_);
        Dest.SetScrollBars(scrollBars_);
        Dest.SetSpeed(*speed_);
        Dest.SetView(*view_);
        Dest.SetScrollbarSumOption(scrollbarSumOption_);
        Dest.SetHScrollMaxAuto(bHScrollMax_);
        // The document re-wraps at most once: options first when wrapping goes on, after
        // wrapping went off otherwise.
        if (wordWrap_) {
            // With an unwrapped editor and a wrapping holder, the options arrive while nothing is
            // wrapped, and the next call does the single wrap.
            Dest.SetWrapOption(*wrapOption_);
            Dest.SetWordWrap(true);
        } else {
            Dest.SetWordWrap(false);
            Dest.SetWrapOption(*wrapOption_);
        }
    } catch (const std::exception&) {
    }
}

}  // namespace tev::engine
