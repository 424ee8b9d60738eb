#include "platform/core/Monitors.h"

#include <gtest/gtest.h>

using namespace tev::platform;

namespace {

// A laptop panel on the left, the primary monitor with a panel at its bottom, and a smaller
// monitor on the right with a panel at its top.
TMonitorList Desktop() {
    return {
        {Bounds(-1280, 0, 1280, 800), Bounds(-1280, 0, 1280, 800), false},
        {Bounds(0, 0, 1920, 1080), Bounds(0, 0, 1920, 1040), true},
        {Bounds(1920, 0, 1280, 1024), Bounds(1920, 30, 1280, 994), false},
    };
}

}  // namespace

TEST(Monitors, PrimaryAndValidIndexes) {
    const TMonitorList desktop = Desktop();
    EXPECT_TRUE(HasMultipleMonitors(desktop));
    EXPECT_EQ(PrimaryMonitorNum(desktop), 1);
    TMonitorList unmarked = desktop;
    for (auto& m : unmarked) m.Primary = false;
    EXPECT_EQ(PrimaryMonitorNum(unmarked), 0);
    EXPECT_EQ(PrimaryMonitorNum({}), 0);

    const TMonitorList single = {desktop[1]};
    EXPECT_FALSE(HasMultipleMonitors(single));
    struct Case {
        const TMonitorList* monitors;
        int index, valid;
    } cases[] = {{&desktop, 0, 0},  {&desktop, 2, 2}, {&desktop, 3, 1},
                 {&desktop, -1, 1}, {&single, 0, 0},  {&single, 1, 0}};
    for (const Case& c : cases) EXPECT_EQ(ValidMonitorIndex(*c.monitors, c.index), c.valid);
}

TEST(Monitors, PointsOnMonitorsCountTheCaption) {
    const TMonitorList desktop = Desktop();
    struct Case {
        int x, y, caption;
        bool on;
    } cases[] = {
        {100, 100, 0, true},   {100, 1079, 0, true},   {100, 1070, 20, false},
        {-1280, 0, 0, true},   {-1281, 0, 0, false},   {1919, 1050, 0, true},
        {2000, 1023, 0, true}, {2000, 1030, 0, false}, {-100, 900, 0, false},
        {5000, 100, 0, false}, {100, -30, 25, false},  {100, -30, 30, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointOnMonitor(desktop, c.x, c.y, c.caption), c.on) << c.x << "," << c.y;
    EXPECT_FALSE(PointOnMonitor({}, 0, 0, 0));
}

TEST(Monitors, WorkAreaSizes) {
    const TMonitorList desktop = Desktop();
    EXPECT_EQ(MonitorWorkWidth(desktop, 2), 1280);
    EXPECT_EQ(MonitorWorkHeight(desktop, 2), 994);
    // Outside the list: the screen, that is the primary monitor as a whole.
    EXPECT_EQ(MonitorWorkWidth(desktop, -1), 1920);
    EXPECT_EQ(MonitorWorkHeight(desktop, 3), 1080);
    EXPECT_EQ(MonitorWorkWidth({}, 0), 0);
}

TEST(Monitors, FullyVisibleAndCentredRectangles) {
    const TRect area = Bounds(0, 0, 1920, 1040);
    struct Case {
        TRect in, out;
    } cases[] = {
        {Bounds(100, 100, 400, 300), Bounds(100, 100, 400, 300)},
        {Bounds(1800, 900, 400, 300), Bounds(1520, 740, 400, 300)},
        {Bounds(-50, -20, 400, 300), Bounds(0, 0, 400, 300)},
        {Bounds(500, 500, 2500, 1500), Bounds(0, 0, 2500, 1500)},
    };
    for (const Case& c : cases) EXPECT_EQ(FullyVisibleRect(c.in, area), c.out);
    EXPECT_EQ(CenteredRect(Bounds(0, 0, 100, 50), Bounds(100, 100, 300, 150)),
              Bounds(200, 150, 100, 50));
}

TEST(Monitors, MessageFormsCentreOnAVisibleOwner) {
    const TMonitorList desktop = Desktop();
    const TRect form = Bounds(0, 0, 300, 100);
    // Owner on the right monitor: centred on it.
    EXPECT_EQ(PositionMessageFormRect(desktop, form, Bounds(2000, 200, 600, 400), 20),
              Bounds(2150, 350, 300, 100));
    // Owner left of the desktop, with only the point one form width further right on it.
    EXPECT_EQ(PositionMessageFormRect(desktop, form, Bounds(-1400, 200, 600, 400), 20),
              Bounds(-1250, 350, 300, 100));
    // Owner off every monitor: centred on the primary work area.
    EXPECT_EQ(PositionMessageFormRect(desktop, form, Bounds(4000, 200, 600, 400), 20),
              Bounds(810, 470, 300, 100));
}
