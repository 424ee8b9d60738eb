#pragma once
// Vertical guide lines of an editor control, each at a display column with its colour: the
// published line at the right margin and the ruler-driven guide lines. Any change of a line
// tells the collection, which tells its owner (the control repaints).

#include <functional>
#include <memory>

#include "platform/core/Graphics.h"
#include "platform/core/PropertyTable.h"

namespace tev::editorctl {

using platform::TColor;

class TVerticalLine : public platform::TCollectionItem {
public:
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    void Assign(const platform::TPersistent& source) override;

    TColor Color() const { return color_; }
    void SetColor(TColor v);
    // The display column; a negative or unchanged value is ignored. The position before the
    // last move is kept, so that the line can be erased where it was.
    int Position() const { return position_; }
    void SetPosition(int v);
    int PrevPosition() const { return prevPosition_; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v);

private:
    TColor color_ = 0;
    int position_ = 0;
    int prevPosition_ = 0;
    bool visible_ = true;
};

class TVerticalLines : public platform::TCollection {
public:
    TVerticalLines();

    // Called after every change of the collection or of a line.
    std::function<void()> OnChange;

    TVerticalLine& Items(int index) { return ItemAs<TVerticalLine>(index); }
    const TVerticalLine& Items(int index) const { return ItemAs<TVerticalLine>(index); }
    TVerticalLine& Add() { return static_cast<TVerticalLine&>(platform::TCollection::Add()); }
    // The index of the line at `position`, -1 when none; with `visibleOnly` only shown lines.
    int IndexOfPosition(int position, bool visibleOnly) const;
    void ShowAll() { SetAllVisible(true); }
    void HideAll() { SetAllVisible(false); }

protected:
    void Update(platform::TCollectionItem* item) override;

private:
    void SetAllVisible(bool visible);
};

}  // namespace tev::editorctl
