#include "common/FakeSurface.h"

#include <gtest/gtest.h>

#include "platform/ui/KeyboardState.h"

using namespace tev::platform;

namespace {

struct TRecordingControl : IControlEvents {
    std::vector<TRect> paints;
    int resizes = 0;
    bool destroyed = false;
    void Paint(ICanvas& canvas, const TRect& clip) override {
        paints.push_back(clip);
        EXPECT_EQ(canvas.ClipRect(), clip);
    }
    void Resize() override { ++resizes; }
    void WindowDestroyed() override { destroyed = true; }
};

}  // namespace

// Scrolling the text area moves pending damage with the pixels and damages the uncovered
// strip, so the next Update paints exactly what the view lacks.
TEST(FakeSurface, ScrollMovesDamageAndUncoversStrip) {
    TRecordingControl control;  // outlives the surface, which tells it when it goes
    TFakeSurface surface;
    surface.SetEventSink(&control);
    surface.SetSize(200, 100);
    const TRect text{20, 10, 200, 100};

    surface.Invalidate({20, 50, 200, 60});
    surface.ScrollRect(0, -16, text, nullptr);  // one row of 16 pixels up
    EXPECT_EQ(surface.PendingDamage(), (TRect{20, 34, 200, 100}));
    surface.Update();
    ASSERT_EQ(control.paints.size(), 1u);
    EXPECT_EQ(control.paints[0], (TRect{20, 34, 200, 100}));
    EXPECT_TRUE(surface.PendingDamage().IsEmpty());

    // Damage outside the scrolled area stays; a scroll farther than the area damages all of
    // it; a clip narrows the area.
    surface.Invalidate({0, 0, 10, 10});
    surface.ScrollRect(0, 500, text, nullptr);
    EXPECT_EQ(surface.PendingDamage(), (TRect{0, 0, 200, 100}));
    surface.Update();
    const TRect clip{100, 10, 200, 100};
    surface.ScrollRect(-30, 0, text, &clip);
    EXPECT_EQ(surface.PendingDamage(), (TRect{170, 10, 200, 100}));
}

TEST(FakeSurface, ScrollBarsNarrowTheClientAreaAndReportResize) {
    TRecordingControl control;  // outlives the surface, which tells it when it goes
    TFakeSurface surface;
    surface.SetEventSink(&control);
    surface.SetSize(300, 200);
    control.resizes = 0;
    surface.ScrollBar(sbVertical).SetVisible(true);
    surface.ScrollBar(sbHorizontal).SetVisible(true);
    surface.ScrollBar(sbHorizontal).SetVisible(true);
    EXPECT_EQ(control.resizes, 2);
    EXPECT_EQ(surface.ClientSize(), (TSize{283, 183}));
    EXPECT_EQ(surface.Size(), (TSize{300, 200}));
    surface.Invalidate({0, 0, 1000, 1000});
    EXPECT_EQ(surface.PendingDamage(), (TRect{0, 0, 283, 183}));
}

// Positions follow the window system's rule: the last position shows the last page.
TEST(FakeSurface, ScrollInfoClampsPageAndPosition) {
    TFakeSurface surface;
    IScrollBar& bar = surface.ScrollBar(sbVertical);
    struct Case {
        TScrollInfo in;
        int page, pos;
        bool enabled;
    } cases[] = {
        {{0, 129, 30, 500}, 30, 100, true},  // 100 rows, 30 visible: top row 100 reachable
        {{0, 129, 0, 500}, 0, 129, true},    // fixed-size thumb
        {{0, 29, 30, 5}, 30, 0, false},      // everything visible
        {{0, 10, 50, 3}, 11, 0, false},      // page limited to the range
        {{0, 129, 30, -4}, 30, 0, true},
    };
    for (const Case& c : cases) {
        bar.SetScrollInfo(c.in);
        EXPECT_EQ(bar.ScrollInfo().Page, c.page) << c.in.Max << "/" << c.in.Page;
        EXPECT_EQ(bar.ScrollInfo().Pos, c.pos) << c.in.Max << "/" << c.in.Page;
        EXPECT_EQ(surface.FakeScrollBar(sbVertical).Enabled(), c.enabled) << c.in.Max;
    }
}

TEST(FakeSurface, TimersFireWhileEnabledAndMayFreeThemselves) {
    TFakeSurface surface;
    std::unique_ptr<ITimer> timer = surface.CreateTimer();
    int fired = 0;
    timer->OnTimer = [&] {
        ++fired;
        timer.reset();  // freed from its own handler
    };
    surface.FireTimers();
    EXPECT_EQ(fired, 0);
    timer->SetEnabled(true);
    surface.FireTimers();
    surface.FireTimers();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(timer, nullptr);
}

TEST(FakeSurface, DestroyingTheWindowTellsTheControl) {
    TRecordingControl control;
    std::unique_ptr<ITimer> timer;
    {
        TFakeSurface surface;
        surface.SetEventSink(&control);
        timer = surface.CreateTimer();
    }
    EXPECT_TRUE(control.destroyed);
    timer.reset();  // a timer outliving its window is still freed safely
}

TEST(FakeClipboard, TextEndsAtZeroAndItemsReplaceTogether) {
    TFakeClipboard clip;
    clip.SetData({{std::string(CF_TEXT), std::string("ab\r\n\0x", 6)},
                  {"TEditor Box Type", std::string("ab\r\n\0", 5)}});
    EXPECT_EQ(clip.Text(), "ab\r\n");
    EXPECT_EQ(clip.Data("TEditor Box Type")->size(), 5u);
    clip.SetText("c");
    EXPECT_FALSE(clip.HasFormat("TEditor Box Type"));
    EXPECT_FALSE(clip.Data("MSDEVColumnSelect").has_value());
}

TEST(KeyboardState, KeysTogglesAndGuard) {
    TKeyboardStateGuard guard;
    {
        TKeyboardStateGuard inner;
        SetKeyDown(VK_CONTROL, true);
        SetKeyDown(VK_SHIFT, true);
        EXPECT_LT(GetKeyState(VK_CONTROL), 0);
        EXPECT_EQ(KeyboardShiftState(), ssCtrl | ssShift);
        // A toggle key flips on press only, not while held or on release.
        const int before = GetKeyState(VK_CAPITAL) & 1;
        SetKeyDown(VK_CAPITAL, true);
        SetKeyDown(VK_CAPITAL, true);
        SetKeyDown(VK_CAPITAL, false);
        EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, before ^ 1);
        EXPECT_EQ(GetKeyState(VK_CAPITAL) & 0x8000, 0);
    }
    EXPECT_EQ(KeyboardShiftState(), 0);
    EXPECT_EQ(GetKeyState(1000), 0);
    EXPECT_TRUE(KeyDataWasDown(MakeKeyData(0x1E, false, false, true, false)));
    EXPECT_FALSE(KeyDataWasDown(MakeKeyData(0x1E, false, false, false, false)));
}
