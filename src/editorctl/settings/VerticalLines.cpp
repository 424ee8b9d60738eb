/*
 * Holds guide lines as collection items and reports their changes. A line's setter stores the
 * value and calls Changed, which leads to the collection's Update and from there to OnChange.
 */
#include "editorctl/settings/VerticalLines.h"

#include "platform/core/PairedCallGuard.h"

namespace tev::editorctl {

const platform::TPropertyTable& TVerticalLine::ClassProperties() {
    using C = TVerticalLine;
    static const platform::TPropertyTable table =
        platform::TPropertyTableBuilder<C>("TVerticalLine",
                                           &platform::TPersistent::ClassProperties())
            .Color("Color", &C::Color, &C::SetColor)
            .Integer("Position", &C::Position, &C::SetPosition)
            .Boolean("Visible", &C::Visible, &C::SetVisible)
            .Build();
    return table;
}

void TVerticalLine::Assign(const platform::TPersistent& source) {
    const auto* s = dynamic_cast<const TVerticalLine*>(&source);
    if (!s) {
        platform::TCollectionItem::Assign(source);
        return;
    }
    color_ = s->color_;
    // The old position is kept only on a real move: a line at 80 that came from 72 still has 72
    // after taking over another 80, but has 80 after taking over 100. The source's own previous
    // position is not taken.
    if (s->position_ != position_) prevPosition_ = position_;
    position_ = s->position_;
    visible_ = s->visible_;
    Changed(false);
}

void TVerticalLine::SetColor(TColor v) {
    if (v == color_) return;
    color_ = v;
    Changed(false);
}

void TVerticalLine::SetPosition(int v) {
    // Leaving early on an equal value also protects prevPosition_, which would otherwise become
    // the current column and lose the place to erase.
    if (v < 0 || v == position_) return;
    prevPosition_ = position_;
    position_ = v;
    Changed(false);
}

void TVerticalLine::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    Changed(false);
}

// Add casts the new item to TVerticalLine without a check, so the factory must create that type.
TVerticalLines::TVerticalLines()
    : platform::TCollection([] { return std::make_unique<TVerticalLine>(); }) {}

int TVerticalLines::IndexOfPosition(int position, bool visibleOnly) const {
    for (int i = 0; i < Count(); ++i) {
        const TVerticalLine& line = Items(i);
        // The lowest index wins. With a hidden and then a shown line at 80, the answer is 0, or 1
        // when visibleOnly is set.
        if (line.Position() == position && (!visibleOnly || line.Visible())) return i;
    }
    return -1;
}

void TVerticalLines::Update(platform::TCollectionItem*) {
    if (OnChange) OnChange();
}

void TVerticalLines::SetAllVisible(bool visible) {
    // Without the batch, each line that flips would notify on its own.
    platform::TUpdateGuard<TVerticalLines> batch(*this);
    for (int i = 0; i < Count(); ++i) Items(i).SetVisible(visible);
}

}  // namespace tev::editorctl
