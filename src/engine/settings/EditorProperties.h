/*
 * Keeps each group of editor options in private fields with built-in defaults, read through
 * getters and changed through setters. An inline setter of a plain value stores it as given, while
 * one only declared here has its value limited or filtered first. ClassProperties describes the
 * streamed values, Properties reaches the same table through a base reference, and CreateNew makes
 * another object of the same type, so general code can work without knowing the class. Nested
 * settings are held by value and changed by copying into them; TEditorMarks passes on its
 * children's changes, the caret does not.
 */
#pragma once
// The settings objects of an editor: caret and editing behaviour, margins, marks, ruler,
// line-number bar, image bar and scroll speeds. Each notifies its owner on every real
// change; they are also the units copied between editors and the settings holder and
// streamed into the settings store.

#include <cstdint>
#include <memory>

#include "engine/settings/SettingsPersistent.h"
#include "platform/core/Graphics.h"
#include "platform/ui/Cursor.h"

namespace tev::engine {

using platform::TColor;
using platform::TCursor;

// The values match the order of the names given in TEditorCaret::ClassProperties. Inserting or
// reordering enumerators without changing that list would pair values with the wrong names.
enum TDragMode : std::uint8_t { dmManual, dmAutomatic };
// Tied by order to the Style names in the caret's table, and checked by SetStyle, which has to be
// extended together with this list.
enum TEditorCaretStyle : std::uint8_t { csDefault, csBrief };
// Tied by order to the names in the line-number bar's table and checked by SetShowNumberMode.
enum TEditorShowNumberMode : std::uint8_t { nmRow, nmLine };
// How a search hit shows: as a selection, painted in the hit colours, or as a block caret.
enum TEditorHitStyle : std::uint8_t { hsSelect, hsDraw, hsCaret };
// The values run from 0 to 3, so ssBoth equals ssHorizontal | ssVertical (1 | 2 = 3) and each
// direction can be tested as a bit. Keep the order if that is to hold.
enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
// A scroll thumb of fixed size, or one as large as the visible part.
enum TScrollbarSumOption : std::uint8_t { ksFixSize, ksAutoSize };

// The stream names of cursor numbers, the editor's own two cursors included.
const platform::TIdentMap& CursorIdents();

// Cursor shapes of the mouse areas. Owned by the caret; nobody listens to its changes.
class TEditorCursors : public TSettingsPersistent {
public:
    // Static, so that the table can be had without an object; a derived class would pass it on as
    // its base table.
    static const platform::TPropertyTable& ClassProperties();
    // Gives the table of the object's real type when called through a base reference. A derived
    // class with more properties must override it, or they will not be seen.
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    // Returns a new object with default cursors, not a copy of this one. The caller owns it and
    // has to assign the values if it wants them.
    std::unique_ptr<TPersistent> CreateNew() const override {
        return std::make_unique<TEditorCursors>();
    }

    TCursor DefaultCursor() const { return defaultCursor_; }
    // Accepts every cursor number without checking it. One that is missing from the cursor name
    // table is stored all the same, but CursorIdents finds no name for it.
    void SetDefaultCursor(TCursor v) { SetField(defaultCursor_, v); }
    TCursor DragSelCursor() const { return dragSelCursor_; }
    void SetDragSelCursor(TCursor v) { SetField(dragSelCursor_, v); }
    TCursor DragSelCopyCursor() const { return dragSelCopyCursor_; }
    void SetDragSelCopyCursor(TCursor v) { SetField(dragSelCopyCursor_, v); }
    TCursor InSelCursor() const { return inSelCursor_; }
    void SetInSelCursor(TCursor v) { SetField(inSelCursor_, v); }
    TCursor LeftMarginCursor() const { return leftMarginCursor_; }
    void SetLeftMarginCursor(TCursor v) { SetField(leftMarginCursor_, v); }
    TCursor TopMarginCursor() const { return topMarginCursor_; }
    void SetTopMarginCursor(TCursor v) { SetField(topMarginCursor_, v); }

private:
    // These defaults are set directly, without SetField, so construction sends no notification.
    // All six have a row in the cursor name table and can be written by name.
    TCursor defaultCursor_ = platform::crIBeam;
    TCursor dragSelCursor_ = platform::crDrag;
    TCursor dragSelCopyCursor_ = platform::crEditorDragSelCopy;
    TCursor inSelCursor_ = platform::crDefault;
    TCursor leftMarginCursor_ = platform::crEditorRightArrow;
    TCursor topMarginCursor_ = platform::crDefault;
};

// Options of the caret, indentation, selection and tabs. The flags are independent here: setting
// one never changes another, so any rule for combining them belongs to the code that reads them.
class TEditorCaret : public TSettingsPersistent {
public:
    // Limits applied by SetTabSpaceCount. The default of tabSpaceCount_ is written by hand and
    // must stay inside them.
    static constexpr int kMinTabSpaceCount = 2;
    static constexpr int kMaxTabSpaceCount = 8;

    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    // The new caret has its own default cursors, as they are a member held by value.
    std::unique_ptr<TPersistent> CreateNew() const override {
        return std::make_unique<TEditorCaret>();
    }

    bool AutoCursor() const { return autoCursor_; }
    void SetAutoCursor(bool v) { SetField(autoCursor_, v); }
    bool AutoIndent() const { return autoIndent_; }
    void SetAutoIndent(bool v) { SetField(autoIndent_, v); }
    bool BackSpaceUnIndent() const { return backSpaceUnIndent_; }
    void SetBackSpaceUnIndent(bool v) { SetField(backSpaceUnIndent_, v); }
    // Gives direct access to the nested object. Changes made through this reference do not pass
    // through the caret and do not notify the caret's owner.
    TEditorCursors& Cursors() { return cursors_; }
    const TEditorCursors& Cursors() const { return cursors_; }
    // Copies the values into the existing object instead of replacing it, so references obtained
    // from Cursors() stay valid.
    void SetCursors(const TEditorCursors& v) { cursors_.Assign(v); }
    bool FreeCaret() const { return freeCaret_; }
    void SetFreeCaret(bool v) { SetField(freeCaret_, v); }
    bool FreeRow() const { return freeRow_; }
    void SetFreeRow(bool v) { SetField(freeRow_, v); }
    bool InTab() const { return inTab_; }
    void SetInTab(bool v) { SetField(inTab_, v); }
    bool KeepCaret() const { return keepCaret_; }
    void SetKeepCaret(bool v) { SetField(keepCaret_, v); }
    bool LockScroll() const { return lockScroll_; }
    void SetLockScroll(bool v) { SetField(lockScroll_, v); }
    bool NextLine() const { return nextLine_; }
    void SetNextLine(bool v) { SetField(nextLine_, v); }
    bool PrevSpaceIndent() const { return prevSpaceIndent_; }
    void SetPrevSpaceIndent(bool v) { SetField(prevSpaceIndent_, v); }
    bool RowSelect() const { return rowSelect_; }
    void SetRowSelect(bool v) { SetField(rowSelect_, v); }
    TDragMode SelDragMode() const { return selDragMode_; }
    // Ignores values other than dmManual and dmAutomatic, so reading the mode back may give the
    // earlier one.
    void SetSelDragMode(TDragMode v);
    bool SelMove() const { return selMove_; }
    void SetSelMove(bool v) { SetField(selMove_, v); }
    bool SoftTab() const { return softTab_; }
    void SetSoftTab(bool v) { SetField(softTab_, v); }
    TEditorCaretStyle Style() const { return style_; }
    // An unknown style leaves the current one in place.
    void SetStyle(TEditorCaretStyle v);
    bool TabIndent() const { return tabIndent_; }
    void SetTabIndent(bool v) { SetField(tabIndent_, v); }
    // Tab width in columns, 2 to 8.
    int TabSpaceCount() const { return tabSpaceCount_; }
    // Out-of-range widths are moved to the nearest limit and not refused, so the stored width may
    // differ from the argument.
    void SetTabSpaceCount(int v);
    bool TokenEndStop() const { return tokenEndStop_; }
    void SetTokenEndStop(bool v) { SetField(tokenEndStop_, v); }

private:
    bool autoCursor_ = true;
    bool autoIndent_ = true;
    bool backSpaceUnIndent_ = true;
    // Held by value, so it lives exactly as long as the caret. No change handler is attached to it
    // here.
    TEditorCursors cursors_;
    bool freeCaret_ = true;
    bool freeRow_ = false;
    bool inTab_ = false;
    bool keepCaret_ = false;
    bool lockScroll_ = false;
    bool nextLine_ = false;
    bool prevSpaceIndent_ = false;
    bool rowSelect_ = true;
    TDragMode selDragMode_ = dmAutomatic;
    bool selMove_ = true;
    bool softTab_ = false;
    TEditorCaretStyle style_ = csDefault;
    bool tabIndent_ = false;
    // The default equals kMaxTabSpaceCount; lowering that limit means lowering this number too,
    // since an initialiser is not clamped.
    int tabSpaceCount_ = 8;
    bool tokenEndStop_ = false;
};

// Gaps in pixels around the text, each 0 to 100.
class TEditorMargin : public TSettingsPersistent {
public:
    // Also the upper limit for the side margins of the line-number bar and for all four sizes of
    // the image bar. Raising it widens the range of those classes too.
    static constexpr int kMaxMargin = 100;

    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    // Overridden because the property table leaves out the underline flag, which a copy between
    // two margin objects must still carry.
    void Assign(const TPersistent& source) override;
    std::unique_ptr<TPersistent> CreateNew() const override {
        return std::make_unique<TEditorMargin>();
    }

    int Character() const { return character_; }
    // This and the other three size setters clamp to 0 to 100 before comparing and storing.
    void SetCharacter(int v);
    int Left() const { return left_; }
    void SetLeft(int v);
    int Line() const { return line_; }
    void SetLine(int v);
    int Top() const { return top_; }
    void SetTop(int v);
    // Whether the caret-row underline is shown; it adds a pixel to the row height. The
    // editor keeps it equal to the underline mark's Visible; it is not stored.
    bool Underline() const { return underline_; }
    // Goes through SetField like the sizes, so switching the underline notifies the owner of the
    // margins although the flag is not streamed.
    void SetUnderline(bool v) { SetField(underline_, v); }

private:
    // The defaults lie within 0 to 100 by hand, because initialisers bypass the clamping setters.
    int character_ = 0;
    int left_ = 19;
    int line_ = 0;
    int top_ = 2;
    bool underline_ = false;
};

// A colour with a visibility flag. Hiding a mark leaves its colour untouched, so showing it again
// brings the same colour back.
class TEditorMark : public TSettingsPersistent {
public:
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<TPersistent> CreateNew() const override {
        return std::make_unique<TEditorMark>();
    }

    TColor Color() const { return color_; }
    void SetColor(TColor v) { SetField(color_, v); }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { SetField(visible_, v); }

private:
    // Every mark starts grey and hidden, so a new TEditorMarks shows none of its five marks until
    // one is switched on.
    TColor color_ = platform::clGray;
    bool visible_ = false;
};

// The five marks; a change of one reaches the owner once, with the marks as sender.
class TEditorMarks : public TSettingsPersistent {
public:
    // Attaches the change handlers of the five marks; without it their changes would not reach
    // this object.
    TEditorMarks();

    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    // Runs the constructor, so the new object listens to its own marks and not to those of the
    // object it was made from.
    std::unique_ptr<TPersistent> CreateNew() const override {
        return std::make_unique<TEditorMarks>();
    }

    // The reference may be used to change the mark directly: the mark's own setter notifies, and
    // the handler set in the constructor passes that on.
    TEditorMark& EofMark() { return eofMark_; }
    const TEditorMark& EofMark() const { return eofMark_; }
    // Assigns into the existing mark, which keeps its change handler and any references to it. The
    // four setters below work the same way.
    void SetEofMark(const TEditorMark& v) { eofMark_.Assign(v); }
    TEditorMark& RetMark() { return retMark_; }
    const TEditorMark& RetMark() const { return retMark_; }
    void SetRetMark(const TEditorMark& v) { retMark_.Assign(v); }
    TEditorMark& WrapMark() { return wrapMark_; }
    const TEditorMark& WrapMark() const { return wrapMark_; }
    void SetWrapMark(const TEditorMark& v) { wrapMark_.Assign(v); }
    TEditorMark& HideMark() { return hideMark_; }
    const TEditorMark& HideMark() const { return hideMark_; }
    void SetHideMark(const TEditorMark& v) { hideMark_.Assign(v); }
    TEditorMark& Underline() { return underline_; }
    const TEditorMark& Underline() const { return underline_; }
    // Sets the mark's colour and visibility. The flag of the same name in TEditorMargin is a
    // separate field, and this call does not write it.
    void SetUnderline(const TEditorMark& v) { underline_.Assign(v); }

private:
    // The constructor lists these members by address, so a new one has to be entered there, in the
    // property table and among the accessors.
    TEditorMark eofMark_;
    TEditorMark retMark_;
    TEditorMark wrapMark_;
    TEditorMark hideMark_;
    TEditorMark underline_;
};

// Ruler options. Apart from GaugeRange, the setters store what they are given, and the visibility
// flag affects none of the other fields.
class TEditorRuler : public TSettingsPersistent {
public:
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<TPersistent> CreateNew() const override {
        return std::make_unique<TEditorRuler>();
    }

    TColor BkColor() const { return bkColor_; }
    void SetBkColor(TColor v) { SetField(bkColor_, v); }
    TColor Color() const { return color_; }
    void SetColor(TColor v) { SetField(color_, v); }
    bool Edge() const { return edge_; }
    void SetEdge(bool v) { SetField(edge_, v); }
    // Columns between long gauge marks: 8 or 10 (other values are clamped to 8..10 and
    // made even).
    int GaugeRange() const { return gaugeRange_; }
    // Reading the value back may give another number than was set: 9 is kept as 8 and 20 as 10.
    void SetGaugeRange(int v);
    TColor MarkColor() const { return markColor_; }
    void SetMarkColor(TColor v) { SetField(markColor_, v); }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { SetField(visible_, v); }

private:
    TColor bkColor_ = platform::clSilver;
    TColor color_ = platform::clBlack;
    bool edge_ = true;
    // Must be 8 or 10, as the initialiser does not go through ClampGauge.
    int gaugeRange_ = 10;
    TColor markColor_ = platform::clBlack;
    bool visible_ = false;
};

// Options of the line-number bar. Showing the bar and showing numbers in it are separate flags,
// and neither setter touches the other.
class TEditorLeftbar : public TSettingsPersistent {
public:
    // Limits for SetColumn. They bound the minimum digit count and not the line numbers
    // themselves.
    static constexpr int kMinColumn = 1;
    static constexpr int kMaxColumn = 8;

    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<TPersistent> CreateNew() const override {
        return std::make_unique<TEditorLeftbar>();
    }

    TColor BkColor() const { return bkColor_; }
    void SetBkColor(TColor v) { SetField(bkColor_, v); }
    TColor Color() const { return color_; }
    void SetColor(TColor v) { SetField(color_, v); }
    // Minimum digits of a line number, 1 to 8.
    int Column() const { return column_; }
    void SetColumn(int v);
    bool Edge() const { return edge_; }
    void SetEdge(bool v) { SetField(edge_, v); }
    int LeftMargin() const { return leftMargin_; }
    // Both side margins use the limit of TEditorMargin, 0 to 100, rather than one of this class.
    void SetLeftMargin(int v);
    int RightMargin() const { return rightMargin_; }
    void SetRightMargin(int v);
    bool ShowNumber() const { return showNumber_; }
    void SetShowNumber(bool v) { SetField(showNumber_, v); }
    TEditorShowNumberMode ShowNumberMode() const { return showNumberMode_; }
    // Takes nmRow or nmLine and ignores other values.
    void SetShowNumberMode(TEditorShowNumberMode v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { SetField(visible_, v); }
    bool ZeroBase() const { return zeroBase_; }
    void SetZeroBase(bool v) { SetField(zeroBase_, v); }
    bool ZeroLead() const { return zeroLead_; }
    void SetZeroLead(bool v) { SetField(zeroLead_, v); }

private:
    TColor bkColor_ = platform::clSilver;
    TColor color_ = platform::clBlack;
    int column_ = 4;
    bool edge_ = true;
    int leftMargin_ = 8;
    int rightMargin_ = 4;
    // Numbers are on by default while visible_ is off, so making the bar visible is enough to have
    // both flags set.
    bool showNumber_ = true;
    TEditorShowNumberMode showNumberMode_ = nmRow;
    bool visible_ = false;
    bool zeroBase_ = false;
    bool zeroLead_ = false;
};

// Options of the image bar, whose total width is worked out on each call from four stored sizes
// and so cannot go stale.
class TEditorImagebar : public TSettingsPersistent {
public:
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<TPersistent> CreateNew() const override {
        return std::make_unique<TEditorImagebar>();
    }

    int DigitWidth() const { return digitWidth_; }
    // Each of the four sizes is clamped to 0 to 100, which keeps the sum in Width between 0 and
    // 400.
    void SetDigitWidth(int v);
    int LeftMargin() const { return leftMargin_; }
    void SetLeftMargin(int v);
    int MarkWidth() const { return markWidth_; }
    void SetMarkWidth(int v);
    int RightMargin() const { return rightMargin_; }
    void SetRightMargin(int v);
    bool Visible() const { return visible_; }
    // Hiding the bar makes Width return 0 but leaves the sizes alone, so showing it again restores
    // the earlier width.
    void SetVisible(bool v) { SetField(visible_, v); }
    // Width in pixels; 0 when hidden.
    int Width() const {
        // With the defaults this is 2 + 8 + 0 + 2 = 12. A new size that takes up room must be
        // added to this sum.
        return visible_ ? leftMargin_ + digitWidth_ + markWidth_ + rightMargin_ : 0;
    }

private:
    int digitWidth_ = 8;
    int leftMargin_ = 2;
    int markWidth_ = 0;
    int rightMargin_ = 2;
    bool visible_ = true;
};

// Scroll speeds; the editor reads them when it next scrolls, so they notify nobody.
class TEditorSpeed : public platform::TPersistent {
public:
    // Limits used by ClampSpeed for all three numeric settings.
    static constexpr int kMinRange = 1;
    static constexpr int kMaxRange = 4;

    // Built on the table of TPersistent, as the class does not derive from TSettingsPersistent.
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<TPersistent> CreateNew() const override {
        return std::make_unique<TEditorSpeed>();
    }

    int CaretVerticalAc() const { return caretVerticalAc_; }
    void SetCaretVerticalAc(int v);
    bool InitBracketsFull() const { return initBracketsFull_; }
    // A plain assignment; code that needs to know of a change has to read the value again.
    void SetInitBracketsFull(bool v) { initBracketsFull_ = v; }
    int PageVerticalRange() const { return pageVerticalRange_; }
    void SetPageVerticalRange(int v);
    int PageVerticalRangeAc() const { return pageVerticalRangeAc_; }
    void SetPageVerticalRangeAc(int v);

private:
    // The numeric defaults of 2 must stay within 1 to 4, since initialisers are not clamped.
    int caretVerticalAc_ = 2;
    bool initBracketsFull_ = false;
    int pageVerticalRange_ = 2;
    int pageVerticalRangeAc_ = 2;
};

}  // namespace tev::engine
