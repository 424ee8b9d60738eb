/*
 * Declares the settings holder and the interface through which it talks to an editor, so that the
 * holder needs no knowledge of the control itself. Simple values lie directly in the holder, while
 * the larger groups are objects it owns through unique_ptr and creates through virtual factories.
 * A setter for such a group copies into the existing object and does not replace it. A holder is
 * ready for use only after AfterConstruction has run. The property table describes the same values
 * for storing, on top of those of TFileExtComponent.
 */
#pragma once
// One complete set of editor display and behaviour settings without an editor: taken from
// an editor, given to editors, copied between holders and stored as a component stream.

#include <memory>

#include "engine/settings/EditorProperties.h"
#include "engine/settings/EditorViewInfo.h"
#include "engine/settings/EditorWrapOption.h"
#include "engine/settings/StoreComponent.h"
#include "platform/core/Graphics.h"
#include "platform/core/StringList.h"

namespace tev::engine {

// What the settings holder reads from and writes to an editor; the editor control
// implements it with its own properties.
class IEditorSettings {
public:
    // Virtual, so that an implementing object can be destroyed through this interface.
    virtual ~IEditorSettings() = default;

    virtual platform::TColor Color() const = 0;
    virtual void SetColor(platform::TColor v) = 0;
    virtual const TEditorCaret& Caret() const = 0;
    virtual void SetCaret(const TEditorCaret& v) = 0;
    virtual const platform::TFont& Font() const = 0;
    virtual void SetFont(const platform::TFont& v) = 0;
    // The holder does not rely on the range of this value: it ignores one above hsCaret and keeps
    // its own.
    virtual TEditorHitStyle HitStyle() const = 0;
    virtual void SetHitStyle(TEditorHitStyle v) = 0;
    virtual const TEditorImagebar& Imagebar() const = 0;
    virtual void SetImagebar(const TEditorImagebar& v) = 0;
    virtual const TEditorLeftbar& Leftbar() const = 0;
    virtual void SetLeftbar(const TEditorLeftbar& v) = 0;
    virtual const TEditorMargin& Margin() const = 0;
    virtual void SetMargin(const TEditorMargin& v) = 0;
    virtual const TEditorMarks& Marks() const = 0;
    virtual void SetMarks(const TEditorMarks& v) = 0;
    // The reserved words of the editor's own fountain.
    virtual const platform::TStringList& ReserveWordList() const = 0;
    virtual void SetReserveWordList(const platform::TStringList& v) = 0;
    virtual const TEditorRuler& Ruler() const = 0;
    virtual void SetRuler(const TEditorRuler& v) = 0;
    virtual TScrollStyle ScrollBars() const = 0;
    virtual void SetScrollBars(TScrollStyle v) = 0;
    virtual const TEditorSpeed& Speed() const = 0;
    virtual void SetSpeed(const TEditorSpeed& v) = 0;
    virtual const TEditorViewInfo& View() const = 0;
    virtual void SetView(const TEditorViewInfo& v) = 0;
    virtual bool WordWrap() const = 0;
    virtual void SetWordWrap(bool v) = 0;
    virtual const TEditorWrapOption& WrapOption() const = 0;
    // The order of this call and SetWordWrap matters to an editor with a document; AssignToEditor
    // chooses it by the wrap state it is about to set.
    virtual void SetWrapOption(const TEditorWrapOption& v) = 0;
    virtual TScrollbarSumOption ScrollbarSumOption() const = 0;
    virtual void SetScrollbarSumOption(TScrollbarSumOption v) = 0;
    // The horizontal scroll range follows the longest row.
    virtual bool HScrollMaxAuto() const = 0;
    // Counterpart of the holder's bHScrollMax.
    virtual void SetHScrollMaxAuto(bool v) = 0;
};

// Owns its settings objects, so references from the getters hold only as long as the holder lives.
// Copying is done by value through Assign and AssignTo, and two holders never share a settings
// object through them.
class TEditorProp : public TFileExtComponent {
public:
    TEditorProp();
    ~TEditorProp() override;

    // The static function gives the table of this class, and the virtual Properties gives that of
    // the object's real class. A derived holder with more properties needs its own version of
    // both, with this table as the parent.
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    // Gives a fresh holder with default values, not a copy of this one. A derived class has to
    // override it to get its own type.
    std::unique_ptr<platform::TPersistent> CreateNew() const override {
        return CreateComponent<TEditorProp>();
    }
    // Makes the owned settings objects through the factories.
    void AfterConstruction() override;

    // From another holder (with its extensions) or from an editor (an object that
    // implements IEditorSettings). An error while copying ends the copy quietly with the
    // values copied so far.
    void Assign(const platform::TPersistent& Source) override;
    // Leaves the file extensions alone, since the interface has none.
    void AssignFromEditor(const IEditorSettings& Source);
    // To another holder or to an editor, re-wrapping the editor's document at most once.
    void AssignTo(platform::TPersistent& Dest) const;
    // Hands over every value whether or not it differs from the editor's; leaving out needless
    // work is up to the editor's setters.
    void AssignToEditor(IEditorSettings& Dest) const;

    // Raised by the matching setters after the new value is stored, and only when it differs from
    // the old one, so a handler can read the new state from the holder.
    TNotifyEvent OnColorChange;
    TNotifyEvent OnHitStyleChange;
    TNotifyEvent OnScrollBarsChange;
    TNotifyEvent OnWordWrapChange;

    platform::TColor Color() const { return color_; }
    void SetColor(platform::TColor v);
    // The non-const getters let a caller change a settings object in place. None of the four
    // events above reports such a change.
    TEditorCaret& Caret() { return *caret_; }
    const TEditorCaret& Caret() const { return *caret_; }
    // Assigns into the object already owned, so references taken earlier through Caret() stay
    // valid. The pointer is followed without a check, which makes AfterConstruction a
    // precondition; the same goes for the other settings objects.
    void SetCaret(const TEditorCaret& v) { caret_->Assign(v); }
    platform::TFont& Font() { return font_; }
    const platform::TFont& Font() const { return font_; }
    void SetFont(const platform::TFont& v) { font_.Assign(v); }
    TEditorHitStyle HitStyle() const { return hitStyle_; }
    void SetHitStyle(TEditorHitStyle v);
    TEditorImagebar& Imagebar() { return *imagebar_; }
    const TEditorImagebar& Imagebar() const { return *imagebar_; }
    void SetImagebar(const TEditorImagebar& v) { imagebar_->Assign(v); }
    TEditorLeftbar& Leftbar() { return *leftbar_; }
    const TEditorLeftbar& Leftbar() const { return *leftbar_; }
    void SetLeftbar(const TEditorLeftbar& v) { leftbar_->Assign(v); }
    TEditorMargin& Margin() { return *margin_; }
    const TEditorMargin& Margin() const { return *margin_; }
    void SetMargin(const TEditorMargin& v) { margin_->Assign(v); }
    TEditorMarks& Marks() { return *marks_; }
    const TEditorMarks& Marks() const { return *marks_; }
    void SetMarks(const TEditorMarks& v) { marks_->Assign(v); }
    // Words added through this reference go straight into the holder's list, which the constructor
    // set to sorted with duplicates ignored.
    platform::TStringList& ReserveWordList() { return reserveWordList_; }
    const platform::TStringList& ReserveWordList() const { return reserveWordList_; }
    void SetReserveWordList(const platform::TStringList& v) { reserveWordList_.Assign(v); }
    TEditorRuler& Ruler() { return *ruler_; }
    const TEditorRuler& Ruler() const { return *ruler_; }
    void SetRuler(const TEditorRuler& v) { ruler_->Assign(v); }
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle v);
    TEditorSpeed& Speed() { return *speed_; }
    const TEditorSpeed& Speed() const { return *speed_; }
    void SetSpeed(const TEditorSpeed& v) { speed_->Assign(v); }
    TEditorViewInfo& View() { return *view_; }
    const TEditorViewInfo& View() const { return *view_; }
    void SetView(const TEditorViewInfo& v) { view_->Assign(v); }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    TEditorWrapOption& WrapOption() { return *wrapOption_; }
    const TEditorWrapOption& WrapOption() const { return *wrapOption_; }
    void SetWrapOption(const TEditorWrapOption& v) { wrapOption_->Assign(v); }
    TScrollbarSumOption ScrollbarSumOption() const { return scrollbarSumOption_; }
    void SetScrollbarSumOption(TScrollbarSumOption v);
    bool bHScrollMax() const { return bHScrollMax_; }
    // Takes the value without an event, as SetScrollbarSumOption does.
    void SetbHScrollMax(bool v) { bHScrollMax_ = v; }

protected:
    // Each makes a new settings object; a derived holder may make its own classes.
    virtual std::unique_ptr<TEditorCaret> CreateCaret();
    // An override must not return null, because the getters and setters dereference the result
    // unchecked. It runs once per AfterConstruction call, and the holder takes ownership of what
    // it returns.
    virtual std::unique_ptr<TEditorImagebar> CreateImagebar();
    virtual std::unique_ptr<TEditorLeftbar> CreateLeftbar();
    virtual std::unique_ptr<TEditorMargin> CreateMargin();
    virtual std::unique_ptr<TEditorMarks> CreateMarks();
    virtual std::unique_ptr<TEditorRuler> CreateRuler();
    virtual std::unique_ptr<TEditorSpeed> CreateSpeed();
    // The default version passes this holder to the new object. At that moment the holder's own
    // view and wrap option are not yet set.
    virtual std::unique_ptr<TEditorViewInfo> CreateViewInfo();
    virtual std::unique_ptr<TEditorWrapOption> CreateWrapOption();

private:
    // Expects a source other than this holder; Assign has already sorted out that case.
    void CopyFrom(const TEditorProp& Source);

    platform::TColor color_ = platform::clWindow;
    // Null from construction until AfterConstruction fills it, like the other unique_ptr members.
    std::unique_ptr<TEditorCaret> caret_;
    platform::TFont font_;
    // Stays within hsSelect to hsCaret, since the setter and the copy from an editor both check
    // the upper bound.
    TEditorHitStyle hitStyle_ = hsSelect;
    std::unique_ptr<TEditorImagebar> imagebar_;
    std::unique_ptr<TEditorLeftbar> leftbar_;
    std::unique_ptr<TEditorMargin> margin_;
    std::unique_ptr<TEditorMarks> marks_;
    platform::TStringList reserveWordList_;
    std::unique_ptr<TEditorRuler> ruler_;
    TScrollStyle scrollBars_ = ssNone;
    std::unique_ptr<TEditorSpeed> speed_;
    std::unique_ptr<TEditorViewInfo> view_;
    // Off by default, so the first SetWordWrap(false) on a new holder changes nothing and raises
    // no event.
    bool wordWrap_ = false;
    std::unique_ptr<TEditorWrapOption> wrapOption_;
    TScrollbarSumOption scrollbarSumOption_ = ksAutoSize;
    // A new holder starts with the horizontal range following the longest row, and gives an editor
    // that setting unless it is changed.
    bool bHScrollMax_ = true;
};

}  // namespace tev::engine
