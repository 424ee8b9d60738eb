/*
 * Builds the property tables that tie stream names to getters and setters, and holds the setters
 * that limit or filter a value before it is stored. A table is built on the first ClassProperties
 * call, starts from its base class's table, and names the same setters that code calls directly,
 * so both routes meet the same limits. The setters here clamp numbers and ignore unknown enum
 * values, then pass the result to SetField; the speed settings store it directly instead. Margins
 * and marks add the two special cases: a copied value outside the table, and changes forwarded
 * from child objects.
 */
#include "engine/settings/EditorProperties.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/core/PairedCallGuard.h"

namespace tev::engine {

using platform::TPropertyTable;
using platform::TPropertyTableBuilder;

namespace {

// One row of the cursor table. Name points at a string literal, so a row owns nothing and the
// whole table can be constexpr.
struct TCursorName {
    TCursor Cursor;
    const char* Name;
};

// CursorIdents scans this table from the top in both directions, so the first row wins if a number
// or a name occurs twice. The names are what streams hold: changing one stops text written with
// the old name from being recognised. Note that the last two names lack the Editor part of their
// constants. The size must grow with the rows: too small does not compile, too large leaves
// zero-filled rows whose Name is null.
constexpr std::array<TCursorName, 24> kCursorNames{{
    {platform::crDefault, "crDefault"},
    {platform::crNone, "crNone"},
    {platform::crArrow, "crArrow"},
    {platform::crCross, "crCross"},
    {platform::crIBeam, "crIBeam"},
    {platform::crSizeNESW, "crSizeNESW"},
    {platform::crSizeNS, "crSizeNS"},
    {platform::crSizeNWSE, "crSizeNWSE"},
    {platform::crSizeWE, "crSizeWE"},
    {platform::crUpArrow, "crUpArrow"},
    {platform::crHourGlass, "crHourGlass"},
    {platform::crDrag, "crDrag"},
    {platform::crNoDrop, "crNoDrop"},
    {platform::crHSplit, "crHSplit"},
    {platform::crVSplit, "crVSplit"},
    {platform::crMultiDrag, "crMultiDrag"},
    {platform::crSQLWait, "crSQLWait"},
    {platform::crNo, "crNo"},
    {platform::crAppStart, "crAppStart"},
    {platform::crHelp, "crHelp"},
    {platform::crHandPoint, "crHandPoint"},
    {platform::crSizeAll, "crSizeAll"},
    {platform::crEditorRightArrow, "crRightArrow"},
    {platform::crEditorDragSelCopy, "crDragSelCopy"},
}};

// Shared limit of the margins, the line-number bar's side margins and the image bar's widths.
// Out-of-range input moves to the nearest bound: -5 gives 0 and 250 gives 100.
int ClampMargin(int v) {
    return std::clamp(v, 0, TEditorMargin::kMaxMargin);
}

// Brings a speed into 1 to 4, so 0 becomes 1 and 9 becomes 4. A stored speed is thus never zero or
// negative.
int ClampSpeed(int v) {
    return std::clamp(v, TEditorSpeed::kMinRange, TEditorSpeed::kMaxRange);
}

// Clamps first, then clears the lowest bit, so 8 and 10 are the only results: 3 gives 8, 9 gives
// 8, 10 stays and 12 gives 10. Both bounds are even, so clearing the bit cannot push a value out
// of the range.
int ClampGauge(int v) {
    return std::clamp(v, 8, 10) & ~1;
}

}  // namespace

// Returns one shared pair of lookups, number to name and name to number. It is built on the first
// call, so the property tables can use it during their own construction.
const platform::TIdentMap& CursorIdents() {
    static const platform::TIdentMap idents{
        [](std::int64_t value) -> std::optional<std::string> {
            // A linear scan is enough for 24 rows. The name is copied into a string, so the caller
            // does not depend on the table's storage.
            for (const TCursorName& c : kCursorNames)
                if (c.Cursor == value) return std::string(c.Name);
            // A number with no row has no name. The cursor setters accept such numbers, so the
            // caller of this lookup must handle the empty result.
            return std::nullopt;
        },
        [](std::string_view name) -> std::optional<std::int64_t> {
            // Names are compared through SameIdent rather than by ==, so its rule decides which
            // spellings count as equal.
            for (const TCursorName& c : kCursorNames)
                if (platform::SameIdent(c.Name, name)) return c.Cursor;
            return std::nullopt;
        }};
    return idents;
}

// ---- TEditorCursors

const TPropertyTable& TEditorCursors::ClassProperties() {
    using C = TEditorCursors;
    // The static is initialised once, and its initialiser asks for the base table, so the base is
    // ready whichever class is used first. Each cursor property carries CursorIdents, which lets a
    // cursor appear by name instead of as a bare number.
    static const TPropertyTable table =
        TPropertyTableBuilder<C>("TEditorCursors", &TSettingsPersistent::ClassProperties())
            .Integer("DefaultCursor", &C::DefaultCursor, &C::SetDefaultCursor, std::nullopt,
                     CursorIdents())
            .Integer("DragSelCursor", &C::DragSelCursor, &C::SetDragSelCursor, std::nullopt,
                     CursorIdents())
            .Integer("DragSelCopyCursor", &C::DragSelCopyCursor, &C::SetDragSelCopyCursor,
                     std::nullopt, CursorIdents())
            .Integer("InSelCursor", &C::InSelCursor, &C::SetInSelCursor, std::nullopt,
                     CursorIdents())
            .Integer("LeftMarginCursor", &C::LeftMarginCursor, &C::SetLeftMarginCursor,
                     std::nullopt, CursorIdents())
            .Integer("TopMarginCursor", &C::TopMarginCursor, &C::SetTopMarginCursor, std::nullopt,
                     CursorIdents())
            .Build();
    return table;
}

// ---- TEditorCaret

const TPropertyTable& TEditorCaret::ClassProperties() {
    using C = TEditorCaret;
    // The enum name lists follow the declaration order of TDragMode and TEditorCaretStyle,
    // starting at 0. A new enumerator needs a name at the matching position here and a place in
    // the test of its setter, which otherwise ignores it. Cursors is given as a nested object
    // whose values are described by its own table.
    static const TPropertyTable table =
        TPropertyTableBuilder<C>("TEditorCaret", &TSettingsPersistent::ClassProperties())
            .Boolean("AutoCursor", &C::AutoCursor, &C::SetAutoCursor)
            .Boolean("AutoIndent", &C::AutoIndent, &C::SetAutoIndent)
            .Boolean("BackSpaceUnIndent", &C::BackSpaceUnIndent, &C::SetBackSpaceUnIndent)
            .Object("Cursors", [](const C& c) -> const TEditorCursors& { return c.Cursors(); })
            .Boolean("FreeCaret", &C::FreeCaret, &C::SetFreeCaret)
            .Boolean("FreeRow", &C::FreeRow, &C::SetFreeRow)
            .Boolean("InTab", &C::InTab, &C::SetInTab)
            .Boolean("KeepCaret", &C::KeepCaret, &C::SetKeepCaret)
            .Boolean("LockScroll", &C::LockScroll, &C::SetLockScroll)
            .Boolean("NextLine", &C::NextLine, &C::SetNextLine)
            .Boolean("PrevSpaceIndent", &C::PrevSpaceIndent, &C::SetPrevSpaceIndent)
            .Boolean("RowSelect", &C::RowSelect, &C::SetRowSelect)
            .Enumeration("SelDragMode", {"dmManual", "dmAutomatic"}, &C::SelDragMode,
                         &C::SetSelDragMode)
            .Boolean("SelMove", &C::SelMove, &C::SetSelMove)
            .Boolean("SoftTab", &C::SoftTab, &C::SetSoftTab)
            .Enumeration("Style", {"csDefault", "csBrief"}, &C::Style, &C::SetStyle)
            .Boolean("TabIndent", &C::TabIndent, &C::SetTabIndent)
            .Integer("TabSpaceCount", &C::TabSpaceCount, &C::SetTabSpaceCount)
            .Boolean("TokenEndStop", &C::TokenEndStop, &C::SetTokenEndStop)
            .Build();
    return table;
}

// The enum has a one-byte underlying type, so a cast can produce values other than the two named
// ones. Such a value, say 5, is ignored: the old mode stays and SetField is not reached.
void TEditorCaret::SetSelDragMode(TDragMode v) {
    if (v == dmManual || v == dmAutomatic) SetField(selDragMode_, v);
}

// Filters in the same way as SetSelDragMode, keeping the old style when the value is neither
// csDefault nor csBrief.
void TEditorCaret::SetStyle(TEditorCaretStyle v) {
    if (v == csDefault || v == csBrief) SetField(style_, v);
}

// Keeps the width from 2 to 8: 1 is stored as 2 and 16 as 8. The lower bound also means that code
// dividing by the width never meets zero.
void TEditorCaret::SetTabSpaceCount(int v) {
    SetField(tabSpaceCount_, std::clamp(v, kMinTabSpaceCount, kMaxTabSpaceCount));
}

// ---- TEditorMargin

const TPropertyTable& TEditorMargin::ClassProperties() {
    using C = TEditorMargin;
    // Underline has no entry here, which is why Assign has to copy it separately.
    static const TPropertyTable table =
        TPropertyTableBuilder<C>("TEditorMargin", &TSettingsPersistent::ClassProperties())
            .Integer("Character", &C::Character, &C::SetCharacter)
            .Integer("Left", &C::Left, &C::SetLeft)
            .Integer("Line", &C::Line, &C::SetLine)
            .Integer("Top", &C::Top, &C::SetTop)
            .Build();
    return table;
}

// The clamped value, not the argument, goes to SetField. With 100 already stored, setting 250
// therefore offers 100 again, which is no change.
void TEditorMargin::SetCharacter(int v) {
    SetField(character_, ClampMargin(v));
}
void TEditorMargin::SetLeft(int v) {
    SetField(left_, ClampMargin(v));
}
void TEditorMargin::SetLine(int v) {
    SetField(line_, ClampMargin(v));
}
void TEditorMargin::SetTop(int v) {
    SetField(top_, ClampMargin(v));
}

// Copies the margins and, from another TEditorMargin, the underline flag too.
void TEditorMargin::Assign(const TPersistent& source) {
    // Must be the first statement: it holds one update open over both the base copy and
    // SetUnderline, and closes it when the function is left, even by an exception.
    platform::TUpdateGuard guard(*this);
    // The base copy runs for a source of whatever type. The cast that follows gives null for a
    // source that is not a TEditorMargin, and underline_ then keeps its value.
    TSettingsPersistent::Assign(source);
    // The underline setting is not stored, yet editors copy it with the margins.
    if (const auto* s = dynamic_cast<const TEditorMargin*>(&source)) SetUnderline(s->underline_);
}

// ---- TEditorMark, TEditorMarks

const TPropertyTable& TEditorMark::ClassProperties() {
    using C = TEditorMark;
    // One table serves all five marks, since they differ in the member that holds them and not in
    // type.
    static const TPropertyTable table =
        TPropertyTableBuilder<C>("TEditorMark", &TSettingsPersistent::ClassProperties())
            .Color("Color", &C::Color, &C::SetColor)
            .Boolean("Visible", &C::Visible, &C::SetVisible)
            .Build();
    return table;
}

// Hooks the five marks up to this object. The handlers capture this, so the object must stay at
// the address where it was built, and replacing OnChange on a mark cuts its link to the owner.
TEditorMarks::TEditorMarks() {
    // A mark added to the class must be added to this list as well, or its changes stop at the
    // mark itself.
    for (TEditorMark* m : {&eofMark_, &retMark_, &wrapMark_, &hideMark_, &underline_})
        m->OnChange = [this](TPersistent* sender) { ChildChanged(sender); };
}

const TPropertyTable& TEditorMarks::ClassProperties() {
    using C = TEditorMarks;
    // Each entry leads to a nested mark, whose colour and visibility come from the table of
    // TEditorMark. The explicit lambdas pick the const accessor, as each accessor name is
    // overloaded.
    static const TPropertyTable table =
        TPropertyTableBuilder<C>("TEditorMarks", &TSettingsPersistent::ClassProperties())
            .Object("EofMark", [](const C& c) -> const TEditorMark& { return c.EofMark(); })
            .Object("RetMark", [](const C& c) -> const TEditorMark& { return c.RetMark(); })
            .Object("WrapMark", [](const C& c) -> const TEditorMark& { return c.WrapMark(); })
            .Object("HideMark", [](const C& c) -> const TEditorMark& { return c.HideMark(); })
            .Object("Underline", [](const C& c) -> const TEditorMark& { return c.Underline(); })
            .Build();
    return table;
}

// ---- TEditorRuler

const TPropertyTable& TEditorRuler::ClassProperties() {
    using C = TEditorRuler;
    // GaugeRange goes through its limiting setter, so a streamed 9 is stored as 8.
    static const TPropertyTable table =
        TPropertyTableBuilder<C>("TEditorRuler", &TSettingsPersistent::ClassProperties())
            .Color("BkColor", &C::BkColor, &C::SetBkColor)
            .Color("Color", &C::Color, &C::SetColor)
            .Boolean("Edge", &C::Edge, &C::SetEdge)
            .Integer("GaugeRange", &C::GaugeRange, &C::SetGaugeRange)
            .Color("MarkColor", &C::MarkColor, &C::SetMarkColor)
            .Boolean("Visible", &C::Visible, &C::SetVisible)
            .Build();
    return table;
}

// Stores 8 or 10, whatever is passed in; see ClampGauge for the rounding.
void TEditorRuler::SetGaugeRange(int v) {
    SetField(gaugeRange_, ClampGauge(v));
}

// ---- TEditorLeftbar

const TPropertyTable& TEditorLeftbar::ClassProperties() {
    using C = TEditorLeftbar;
    // The ShowNumberMode names stand in the order of TEditorShowNumberMode, nmRow being 0 and
    // nmLine 1. Keep the two in step.
    static const TPropertyTable table =
        TPropertyTableBuilder<C>("TEditorLeftbar", &TSettingsPersistent::ClassProperties())
            .Color("BkColor", &C::BkColor, &C::SetBkColor)
            .Color("Color", &C::Color, &C::SetColor)
            .Integer("Column", &C::Column, &C::SetColumn)
            .Boolean("Edge", &C::Edge, &C::SetEdge)
            .Integer("LeftMargin", &C::LeftMargin, &C::SetLeftMargin)
            .Integer("RightMargin", &C::RightMargin, &C::SetRightMargin)
            .Boolean("ShowNumber", &C::ShowNumber, &C::SetShowNumber)
            .Enumeration("ShowNumberMode", {"nmRow", "nmLine"}, &C::ShowNumberMode,
                         &C::SetShowNumberMode)
            .Boolean("Visible", &C::Visible, &C::SetVisible)
            .Boolean("ZeroBase", &C::ZeroBase, &C::SetZeroBase)
            .Boolean("ZeroLead", &C::ZeroLead, &C::SetZeroLead)
            .Build();
    return table;
}

// Uses this class's own limits rather than the margin ones: 0 becomes 1 and 20 becomes 8.
void TEditorLeftbar::SetColumn(int v) {
    SetField(column_, std::clamp(v, kMinColumn, kMaxColumn));
}
void TEditorLeftbar::SetLeftMargin(int v) {
    SetField(leftMargin_, ClampMargin(v));
}
void TEditorLeftbar::SetRightMargin(int v) {
    SetField(rightMargin_, ClampMargin(v));
}
// Ignores a value outside the two modes, leaving the current mode and sending no notification.
void TEditorLeftbar::SetShowNumberMode(TEditorShowNumberMode v) {
    if (v == nmRow || v == nmLine) SetField(showNumberMode_, v);
}

// ---- TEditorImagebar

const TPropertyTable& TEditorImagebar::ClassProperties() {
    using C = TEditorImagebar;
    // Width is not listed because it is computed from the four sizes and Visible.
    static const TPropertyTable table =
        TPropertyTableBuilder<C>("TEditorImagebar", &TSettingsPersistent::ClassProperties())
            .Integer("DigitWidth", &C::DigitWidth, &C::SetDigitWidth)
            .Integer("LeftMargin", &C::LeftMargin, &C::SetLeftMargin)
            .Integer("MarkWidth", &C::MarkWidth, &C::SetMarkWidth)
            .Integer("RightMargin", &C::RightMargin, &C::SetRightMargin)
            .Boolean("Visible", &C::Visible, &C::SetVisible)
            .Build();
    return table;
}

// Widths share the 0 to 100 limit of the margins, so no part of the sum in Width can be negative.
void TEditorImagebar::SetDigitWidth(int v) {
    SetField(digitWidth_, ClampMargin(v));
}
void TEditorImagebar::SetLeftMargin(int v) {
    SetField(leftMargin_, ClampMargin(v));
}
void TEditorImagebar::SetMarkWidth(int v) {
    SetField(markWidth_, ClampMargin(v));
}
void TEditorImagebar::SetRightMargin(int v) {
    SetField(rightMargin_, ClampMargin(v));
}

// ---- TEditorSpeed

const TPropertyTable& TEditorSpeed::ClassProperties() {
    using C = TEditorSpeed;
    // The base table here is TPersistent's, matching the class's direct base. It has to change
    // together with that base.
    static const TPropertyTable table =
        TPropertyTableBuilder<C>("TEditorSpeed", &TPersistent::ClassProperties())
            .Integer("CaretVerticalAc", &C::CaretVerticalAc, &C::SetCaretVerticalAc)
            .Boolean("InitBracketsFull", &C::InitBracketsFull, &C::SetInitBracketsFull)
            .Integer("PageVerticalRange", &C::PageVerticalRange, &C::SetPageVerticalRange)
            .Integer("PageVerticalRangeAc", &C::PageVerticalRangeAc, &C::SetPageVerticalRangeAc)
            .Build();
    return table;
}

// Assigns the field directly, as this class has no SetField to notify through. The same holds for
// the two page ranges below.
void TEditorSpeed::SetCaretVerticalAc(int v) {
    caretVerticalAc_ = ClampSpeed(v);
}
void TEditorSpeed::SetPageVerticalRange(int v) {
    pageVerticalRange_ = ClampSpeed(v);
}
void TEditorSpeed::SetPageVerticalRangeAc(int v) {
    pageVerticalRangeAc_ = ClampSpeed(v);
}

}  // namespace tev::engine
