/*
 * Tests window placement and the key handling of a combo box without a real window.
 * FitRectToMonitor gets a list of made-up monitors and a rectangle that it corrects in place. The
 * key functions act on a fake combo through an interface, and they tell the caller whether a key
 * was used both by returning false and by setting the key to 0.
 */
#include "foundation/WindowHelpers.h"

#include <gtest/gtest.h>

using namespace tev::foundation;
using tev::platform::Bounds;

namespace tev::foundation {
// Lets a failed comparison print the rectangle in readable form. It has to be in the namespace of
// TWindowRect, because GoogleTest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const TWindowRect& r) {
    return os << r.Left << "," << r.Top << " " << r.Width << "x" << r.Height;
}
}  // namespace tev::foundation

namespace {

// Each entry has the full bounds, the work area and the primary flag. The work areas are smaller,
// by 40 at the bottom of the first and 30 at the top of the second, so a result shows which of the
// two rectangles was used.
TMonitorList Desktop() {
    return {
        {Bounds(0, 0, 1920, 1080), Bounds(0, 0, 1920, 1040), true},
        {Bounds(1920, 0, 1280, 1200), Bounds(1920, 30, 1280, 1170), false},
    };
}

// A combo box's list state, as the key handlers see it.
class FakeCombo : public TComboKeyTarget {
public:
    bool dropped = false;
    int index = -1;
    int count = 3;
    int accepted = 0, cancelled = 0;
    bool DroppedDown() const override { return dropped; }
    void SetDroppedDown(bool d) override { dropped = d; }
    int ItemIndex() const override { return index; }
    // Stores the index unchecked, so stopping at the ends of the list has to come from
    // ComboKeyDown.
    void SetItemIndex(int i) override { index = i; }
    int ItemCount() const override { return count; }
    void CloseUp(bool accept) override {
        dropped = false;
        // Both branches are int members, so the conditional is an lvalue and the increment reaches
        // the chosen counter.
        ++(accept ? accepted : cancelled);
    }
};

}  // namespace

TEST(WindowHelpers, FitRectToMonitor) {
    const TMonitorList desktop = Desktop();
    const TWindowRect systemPlaced{40, 30, 800, 600};
    struct Wanted {
        int left, top, width, height, monitor;
    };
    // With the monitor gone, left 5000 is pulled back to 3200 - 640 = 2560, the last place where
    // the width fits the second work area. In the corner case 1000 + 1000 = 2000 lies on the
    // second monitor, so the window stays although it reaches below the screen.
    struct Case {
        const char* what;
        Wanted in;
        TWindowRect out;
        bool makeVisible;
        int chosen;
    } cases[] = {
        {"on screen: as given", {100, 50, 640, 480, 0}, {100, 50, 640, 480}, false, 0},
        {"on the second monitor", {2000, 100, 640, 480, 1}, {2000, 100, 640, 480}, false, 1},
        {"monitor gone: its work area", {5000, 100, 640, 480, 1}, {2560, 100, 640, 480}, false, 1},
        {"too large: corner inside, size cut",
         {5000, 900, 2000, 1500, 1},
         {1920, 30, 1280, 1170},
         false,
         1},
        {"unknown monitor: the primary", {-5000, 2000, 640, 480, 7}, {40, 30, 640, 480}, true, 0},
        {"no position: the system's", {-1, -1, 640, 480, 1}, {40, 30, 640, 480}, true, 1},
        {"no size: the stored one", {100, 50, -1, -1, 0}, {100, 50, 800, 600}, false, 0},
        {"top-right corner on a monitor",
         {1000, 1065, 1000, 600, 0},
         {1000, 1065, 1000, 600},
         false,
         0},
        {"negative top: no position", {100, -300, 640, 480, 0}, {40, 30, 640, 480}, true, 0},
    };
    for (const Case& c : cases) {
        // The rectangle goes in as the system's placement, which supplies whatever the wanted
        // values lack, so each case needs a fresh copy.
        TWindowRect rect = systemPlaced;
        const Wanted& w = c.in;
        // The arguments are not in the order of Wanted: the monitor comes second and the top after
        // the height.
        const TFitResult r =
            FitRectToMonitor(desktop, rect, w.left, w.monitor, w.width, w.height, w.top, 20);
        EXPECT_EQ(rect, c.out) << c.what;
        EXPECT_EQ(r.MakeFullyVisible, c.makeVisible) << c.what;
        EXPECT_EQ(r.Monitor, c.chosen) << c.what;
    }
    // A system position that is itself off every monitor is corrected and cut as well.
    TWindowRect lost{9000, 9000, 3000, 2000};
    // With no stored position or size, the rectangle itself is fitted: 3000x2000 is cut to the
    // 1920x1040 work area of monitor 0.
    FitRectToMonitor(desktop, lost, -1, 0, -1, -1, -1, 20);
    EXPECT_EQ(lost, (TWindowRect{0, 0, 1920, 1040}));
}

TEST(WindowHelpers, ShiftStateAndShortCut) {
    using namespace tev::platform;
    EXPECT_TRUE(IsShiftOrAlt(ssShift));
    EXPECT_TRUE(IsShiftOrAlt(ssAlt | ssLeft));
    EXPECT_FALSE(IsShiftOrAlt(ssCtrl | ssLeft | ssRight | ssMiddle));
    EXPECT_EQ(EmptyShortCut(), 0);
}

TEST(WindowHelpers, ComboListKeys) {
    constexpr std::uint16_t down = 0x28, up = 0x26, other = 0x41;
    FakeCombo combo;
    // The first Down only opens the list and leaves the index at -1; the next ones move through
    // the three items and stop at 2.
    std::uint16_t key = down;
    EXPECT_FALSE(ComboKeyDown(combo, key));
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(combo.dropped);
    EXPECT_EQ(combo.index, -1);
    for (int expected : {0, 1, 2, 2}) {
        key = down;
        EXPECT_FALSE(ComboKeyDown(combo, key));
        EXPECT_EQ(combo.index, expected);
    }
    for (int expected : {1, 0, 0}) {
        key = up;
        EXPECT_FALSE(ComboKeyDown(combo, key));
        EXPECT_EQ(key, 0);
        EXPECT_EQ(combo.index, expected);
    }
    // A key that is not handled returns true and keeps its value, even while the list is open.
    key = other;
    EXPECT_TRUE(ComboKeyDown(combo, key));
    EXPECT_EQ(key, other);

    char16_t ch = 13;
    EXPECT_FALSE(ComboKeyPress(combo, ch));
    EXPECT_EQ(ch, 0);
    EXPECT_EQ(combo.accepted, 1);
    EXPECT_FALSE(combo.dropped);
    // With the list closed, Up, Enter and Esc belong to the caller.
    key = up;
    EXPECT_TRUE(ComboKeyDown(combo, key));
    EXPECT_EQ(key, up);
    for (char16_t c : {u'\r', u'\x1B', u'a'}) {
        ch = c;
        EXPECT_TRUE(ComboKeyPress(combo, ch));
        EXPECT_EQ(ch, c);
    }
    combo.dropped = true;
    ch = 27;
    EXPECT_FALSE(ComboKeyPress(combo, ch));
    EXPECT_EQ(combo.cancelled, 1);
    EXPECT_EQ(combo.accepted, 1);

    FakeCombo empty;
    empty.count = 0;
    empty.dropped = true;
    // With no items the last valid index is -1, so Down has to leave the index there and not
    // select item 0.
    key = down;
    EXPECT_FALSE(ComboKeyDown(empty, key));
    EXPECT_EQ(empty.index, -1);
}
