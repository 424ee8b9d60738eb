#include "shell/window/EditorWindows.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "shell/ShellFixture.h"

using namespace tev::shell;
using tev::platform::TRect;
using tev::test::TTestWindow;

namespace {

class EditorWindowsTest : public tev::test::ShellFixture {};

tev::platform::TMonitorList TwoMonitors() {
    // A panel on the left of the primary monitor; a second monitor to the right.
    return {{{0, 0, 1920, 1080}, {64, 0, 1920, 1040}, true},
            {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}, false}};
}

}  // namespace

TEST(EditorWindowPlacementTest, NewWindowsGoWhereTheSettingsSay) {
    using tev::platform::TPoint;
    struct Case {
        const char* what;
        std::function<void(tev::prefs::TSettingsVars&)> set;
        bool compare = false;
        bool first = false;
        std::optional<TPoint> position;
        std::optional<TPoint> size;
        Qt::WindowState state = Qt::WindowNoState;
    } cases[] = {
        {"a later window takes the last window's size only",
         [](auto& s) {
             s.ChildLeft = 300;
             s.ChildWidth = 700;
             s.ChildHeight = 500;
         },
         false, false, std::nullopt, TPoint{700, 500}},
        {"the first window takes its place too",
         [](auto& s) {
             s.ChildLeft = 300;
             s.ChildTop = 200;
         },
         false, true, TPoint{300, 200}, TPoint{800, 600}},
        {"a first window off every monitor comes back onto its monitor",
         [](auto& s) {
             s.ChildLeft = 9000;
             s.ChildTop = 9000;
             s.FMonitorNo = 1;
         },
         false, true, TPoint{2400, 424}, TPoint{800, 600}},
        // Values of a hand-edited or imported settings file.
        {"a later window larger than the screen is cut to the work area",
         [](auto& s) {
             s.ChildWidth = 999999;
             s.ChildHeight = 999999;
         },
         false, false, std::nullopt, TPoint{1856, 1040}},
        {"a first window larger than the screen fits its work area",
         [](auto& s) {
             s.ChildLeft = 100;
             s.ChildTop = 100;
             s.ChildWidth = 999999;
             s.ChildHeight = 999999;
         },
         false, true, TPoint{64, 0}, TPoint{1856, 1040}},
        {"a fixed position beyond the screen comes back onto it",
         [](auto& s) {
             s.FFixIchi = true;
             s.FFixSize = true;
             s.FichiYoko = 2147483647;
             s.FIchiTate = 999999;
             s.FSizeYoko = 700;
             s.FSizeTate = 500;
         },
         false, false, TPoint{1220, 540}, TPoint{700, 500}},
        {"maximised like the last window", [](auto& s) { s.ChildState = 2; }, false, false,
         std::nullopt, TPoint{800, 600}, Qt::WindowMaximized},
        {"a fixed position left of the work area opens at its edge",
         [](auto& s) {
             s.FFixIchi = true;
             s.FichiYoko = 10;
             s.FIchiTate = 50;
         },
         false, false, TPoint{64, 50}, std::nullopt},
        {"a fixed size larger than the work area is cut to it",
         [](auto& s) {
             s.FFixSize = true;
             s.FSizeYoko = 4000;
             s.FSizeTate = 300;
         },
         false, false, std::nullopt, TPoint{1856, 300}},
        {"the saved window state minimises",
         [](auto& s) {
             s.UserDefFlgEx = true;
             s.FWindowState = 1;
         },
         false, false, std::nullopt, TPoint{800, 600}, Qt::WindowMinimized},
        {"the saved window state needs saved settings", [](auto& s) { s.FWindowState = 2; }, false,
         false, std::nullopt, TPoint{800, 600}},
        {"a compare window opens maximised, with the last window's size to restore to",
         [](auto& s) { s.FFixIchi = true; }, true, false, std::nullopt, TPoint{800, 600},
         Qt::WindowMaximized},
        {"a compare window not to be maximised opens at the last window's size",
         [](auto& s) { s.FDiffMax = 0; }, true, true, std::nullopt, TPoint{800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tev::prefs::TSettingsVars s;
        c.set(s);
        TPlacementInput in;
        in.settings = &s;
        in.isCompare = c.compare;
        in.firstEditorWindow = c.first;
        in.monitors = TwoMonitors();
        in.captionAndFrame = 30;
        const TPlacement p = PlaceEditorWindow(in);
        EXPECT_EQ(p.position, c.position);
        EXPECT_EQ(p.size, c.size);
        EXPECT_EQ(p.state, c.state);
        EXPECT_TRUE(p.ownTaskbarEntry);
    }
}

// A 1024×600 screen whose desktop frames windows with a 24-pixel title bar: the stored
// figures, whatever they are, give a window that fits with its frame and is never smaller than
// the window can be laid out.
TEST(EditorWindowPlacementTest, OnASmallScreenAWindowFitsWithItsFrameAndNoSmallerThanItCanBe) {
    using tev::platform::TPoint;
    struct Case {
        const char* what;
        bool first;
        int width, height;
        std::optional<TPoint> position, size;
        bool fixed = false;
    } cases[] = {
        {"the defaults", true, 800, 600, TPoint{0, 0}, TPoint{800, 571}},
        {"the defaults for a later window", false, 800, 600, std::nullopt, TPoint{800, 571}},
        {"no size", true, 0, 0, TPoint{0, 0}, TPoint{480, 200}},
        {"one pixel", false, 1, 1, std::nullopt, TPoint{480, 200}},
        {"too narrow for the status bar", true, 470, 600, TPoint{0, 0}, TPoint{480, 571}},
        {"negative", false, -300, -1, std::nullopt, TPoint{480, 200}},
        {"larger than the screen", true, 99999, 99999, TPoint{0, 0}, TPoint{1022, 571}},
        {"a fixed size of nothing", false, 0, 0, std::nullopt, TPoint{480, 200}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tev::prefs::TSettingsVars s;
        s.ChildLeft = s.ChildTop = 0;
        s.ChildWidth = s.FSizeYoko = c.width;
        s.ChildHeight = s.FSizeTate = c.height;
        s.FFixSize = c.fixed;
        TPlacementInput in;
        in.settings = &s;
        in.firstEditorWindow = c.first;
        in.monitors = {{{0, 0, 1024, 600}, {0, 0, 1024, 600}, true}};
        in.captionAndFrame = 24;
        in.frame = {1, 24, 1, 5};
        in.minimum = {480, 200};
        const TPlacement p = PlaceEditorWindow(in);
        EXPECT_EQ(p.position, c.position);
        EXPECT_EQ(p.size, c.size);
    }
}

TEST(EditorWindowPlacementTest, ArrangedWindowsShareTheWorkArea) {
    const TRect area{0, 0, 1200, 900};
    const std::vector<TRect> cascade = CascadeRects(area, 3, 30);
    ASSERT_EQ(cascade.size(), 3u);
    EXPECT_EQ(cascade[0], (TRect{0, 0, 900, 675}));
    EXPECT_EQ(cascade[2], (TRect{60, 60, 960, 735}));
    EXPECT_EQ(TileRects(area, 2, 0), (std::vector<TRect>{{0, 0, 600, 900}, {600, 0, 1200, 900}}));
    EXPECT_EQ(TileRects(area, 2, 1), (std::vector<TRect>{{0, 0, 1200, 450}, {0, 450, 1200, 900}}));
    const std::vector<TRect> five = TileRects(area, 5, 0);
    ASSERT_EQ(five.size(), 5u);
    for (const TRect& r : five) EXPECT_FALSE(r.IsEmpty());
}

namespace {

// Whether two places share pixels.
bool TiledPlacesOverlap(const TRect& a, const TRect& b) {
    return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) &&
           std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

// The place lies within the area, at the least size or more.
void ExpectTiledPlaceWithin(const TRect& p, const TRect& area, tev::platform::TPoint least,
                            std::size_t i) {
    EXPECT_GE(p.Left, area.Left) << i;
    EXPECT_GE(p.Top, area.Top) << i;
    EXPECT_LE(p.Right, area.Right) << i;
    EXPECT_LE(p.Bottom, area.Bottom) << i;
    EXPECT_GE(p.Width(), least.X) << i;
    EXPECT_GE(p.Height(), least.Y) << i;
}

}  // namespace

// Tiled side by side or one above another, 1 to 12 windows on work areas that hold them at
// their least size: the places cover the work area whole, with no band or tile left empty,
// and no two overlap. The 1280x1024 screen with windows of 572x200 at least once gave five
// and six windows side by side three rows of a fifth of its height, the last tile empty.
TEST(EditorWindowPlacementTest, TiledWindowsCoverTheWholeWorkAreaWithoutOverlapping) {
    using tev::platform::TPoint;
    struct Case {
        const char* what;
        TRect area;
        TPoint least;
        int most;  // windows the area holds at their least size
    };
    const Case cases[] = {
        {"1280x1024 without a least size", {0, 0, 1280, 1024}, {0, 0}, 12},
        {"1280x1024 with windows of 572x200", {0, 0, 1280, 1024}, {572, 200}, 10},
        {"1280x1024 with windows of 400x160", {0, 0, 1280, 1024}, {400, 160}, 12},
        {"a work area below a panel on 1920x1080", {0, 30, 1920, 1080}, {572, 200}, 12},
        {"an odd-sized work area right of a panel", {48, 0, 1366, 767}, {300, 150}, 12},
    };
    for (const Case& c : cases)
        for (const int how : {0, 1})
            for (int count = 1; count <= c.most; ++count) {
                SCOPED_TRACE(std::string(c.what) + (how == 0 ? ", side by side, " : ", stacked, ") +
                             std::to_string(count) + " windows");
                const std::vector<TRect> places = TileRects(c.area, count, how, c.least, 24);
                ASSERT_EQ(places.size(), std::size_t(count));
                long long covered = 0;
                for (std::size_t i = 0; i < places.size(); ++i) {
                    const TRect& p = places[i];
                    ExpectTiledPlaceWithin(p, c.area, c.least, i);
                    covered += static_cast<long long>(p.Width()) * p.Height();
                    for (std::size_t j = i + 1; j < places.size(); ++j)
                        EXPECT_FALSE(TiledPlacesOverlap(p, places[j])) << i << " and " << j;
                }
                // Within the area and apart from each other, they cover it when their areas
                // add up to its own.
                EXPECT_EQ(covered, static_cast<long long>(c.area.Width()) * c.area.Height());
            }
}

// Tiled on screens too small for the squarest grid at the windows' least size: every window
// within the work area at its least size or more, every caption (the top `caption` pixels of
// a place) clear of the windows raised after it, and no overlap where the area holds every
// window at its least size side by side.
TEST(EditorWindowPlacementTest, TilesTooSmallForTheLeastSizeStackWithEveryCaptionInSight) {
    using tev::platform::TPoint;
    struct Case {
        const char* what;
        TRect area;
        int count, how;
        TPoint least;
    };
    const Case cases[] = {
        {"five side by side on 1024x600", {0, 0, 1024, 600}, 5, 0, {572, 230}},
        {"five one above another on 1024x600", {0, 0, 1024, 600}, 5, 1, {572, 230}},
        {"five with room for two columns", {0, 0, 1024, 600}, 5, 0, {490, 230}},
        {"twelve on 1024x600", {0, 0, 1024, 600}, 12, 0, {572, 230}},
        {"three one above another on a wide short screen", {0, 40, 1920, 640}, 3, 1, {572, 230}},
        {"four on a screen that holds them", {0, 0, 1280, 1024}, 4, 0, {572, 230}},
        {"one window larger than its least", {0, 0, 800, 600}, 1, 0, {572, 230}},
    };
    constexpr int kCaption = 24;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TRect> places = TileRects(c.area, c.count, c.how, c.least, kCaption);
        ASSERT_EQ(places.size(), std::size_t(c.count));
        const bool roomForAll =
            (c.area.Width() / c.least.X) * (c.area.Height() / c.least.Y) >= c.count;
        for (std::size_t i = 0; i < places.size(); ++i) {
            const TRect& p = places[i];
            ExpectTiledPlaceWithin(p, c.area, c.least, i);
            const TRect captionOf{p.Left, p.Top, p.Right, p.Top + kCaption};
            for (std::size_t j = i + 1; j < places.size(); ++j) {
                EXPECT_FALSE(TiledPlacesOverlap(captionOf, places[j]))
                    << j << " covers the caption of " << i;
                if (roomForAll) {
                    EXPECT_FALSE(TiledPlacesOverlap(p, places[j])) << i << " and " << j;
                }
            }
        }
    }
    // The least size that the windows' layout needs, and nothing else, is what stacks them:
    // without one, the squarest grid as before.
    EXPECT_EQ(TileRects({0, 0, 1024, 600}, 5, 0), TileRects({0, 0, 1024, 600}, 5, 0, {1, 1}, 24));
}

TEST_F(EditorWindowsTest, AFileIsFoundByItsCanonicalPathWithLetterCaseCounting) {
    const std::string real = File("real.txt");
    std::filesystem::create_directory(box_ / "dir");
    ASSERT_EQ(symlink(real.c_str(), (box_ / "alias.txt").c_str()), 0);
    TTestWindow* w = NewWindow();
    w->LoadDocument({W(real)});
    struct Case {
        std::string name;
        bool found;
    } cases[] = {
        {real, true},
        {box_ / "alias.txt", true},
        {box_ / "dir/../real.txt", true},
        {box_.Bin() + "..//real.txt", true},
        {box_ / "REAL.txt", false},
        {box_ / "other.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditorWindowByFileName(W(c.name)) == w, c.found) << c.name;
    {
        // Files opened many at once are compared the same way, and a window that takes
        // another file meanwhile is found by that file only.
        const TSameFileBatch batch;
        for (const Case& c : cases)
            EXPECT_EQ(EditorWindowByFileName(W(c.name)) == w, c.found) << "batch " << c.name;
        const std::string renamed = File("renamed.txt");
        w->LoadDocument({W(renamed)});
        EXPECT_EQ(EditorWindowByFileName(W(renamed)), w);
        EXPECT_EQ(EditorWindowByFileName(W(box_ / "alias.txt")), nullptr);
        w->LoadDocument({W(real)});
    }
    // The untitled name never names a window.
    EXPECT_EQ(EditorWindowByFileName(AppSettings().FFirstName), nullptr);
    EXPECT_EQ(EditorWindowByFileName(u""), nullptr);

    TTestWindow* compare = NewWindow();
    compare->compare = true;
    compare->compared = {W(box_ / "left.txt"), W(box_ / "right.txt")};
    EXPECT_EQ(EditorWindowByFileName(W(box_ / "right.txt")), compare);
}

TEST_F(EditorWindowsTest, OnlyAnUntouchedEmptyWindowIsReused) {
    TTestWindow* empty = NewWindow();
    EXPECT_TRUE(ReuseEmptyWindow(empty));
    // Once offered, it is not offered again.
    EXPECT_FALSE(ReuseEmptyWindow(empty));
    TTestWindow* tagged = NewWindow();
    tagged->Tag = 1;
    EXPECT_FALSE(ReuseEmptyWindow(tagged));
    TTestWindow* named = NewWindow();
    named->LoadDocument({W(File("n.txt"))});
    EXPECT_FALSE(ReuseEmptyWindow(named));
    TTestWindow* hidden = NewWindow();
    hidden->hide();
    EXPECT_FALSE(ReuseEmptyWindow(hidden));
    EXPECT_FALSE(hidden->Reused);
}

TEST_F(EditorWindowsTest, WindowsTakeCommandsOnlyWhileVisibleAndNotClosing) {
    TTestWindow* w = NewWindow();
    EXPECT_TRUE(CanMessageEditorWindow(w));
    EXPECT_TRUE(IsFormUsable(w));
    EXPECT_EQ(EditorWindowByHandle(w->Id()), w);
    EXPECT_EQ(EditorWindowByHandle(static_cast<tev::platform::TWindowId>(-5)), nullptr);

    w->modified = true;
    w->agreeToClose = false;
    w->close();  // the first request only posts the close
    EXPECT_TRUE(w->ClosePosted());
    EXPECT_FALSE(CanMessageEditorWindow(w));
    EXPECT_TRUE(IsFormUsable(w));
    Pump();  // the save question is cancelled
    EXPECT_TRUE(CanMessageEditorWindow(w));
    EXPECT_EQ(w->saveQuestions, 1);

    App().AppClosing = true;
    EXPECT_FALSE(CanMessageEditorWindow(w));
    EXPECT_FALSE(IsHiddenFormReady());
    EXPECT_EQ(CreateEditorWindow(nullptr, false, u""), nullptr);
}

TEST_F(EditorWindowsTest, OpeningAnOpenFileWithoutTheQuestionBringsItsWindowForward) {
    const std::u16string name = W(File("open.txt"));
    TTestWindow* shower = NewWindow();
    shower->LoadDocument({name});
    int asked = 0;
    SetSameFileDialog([&](TBasicEditorTevForm*, TBasicEditorTevForm*, const std::u16string&) {
        ++asked;
        return 1;
    });
    AppSettings().FSameFileDialog = false;
    OpenFileInEditorWindow(nullptr, name, false);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(EditorWindowCount(), 1);

    // With the question: "close and open again" of a modified document whose save question is
    // cancelled opens nothing and keeps the document.
    AppSettings().FSameFileDialog = true;
    shower->modified = true;
    shower->agreeToClose = false;
    EXPECT_EQ(AskSameFileAction(shower, shower, name), 3);
    EXPECT_EQ(shower->DocumentName(), name);
    OpenFileInEditorWindow(nullptr, name, false);
    EXPECT_EQ(EditorWindowCount(), 1);

    // Agreed: the document is emptied and the file opens in a new window.
    shower->agreeToClose = true;
    OpenFileInEditorWindow(nullptr, name, false);
    Pump();
    EXPECT_EQ(asked, 3);
    ASSERT_EQ(EditorWindowCount(), 2);
    EXPECT_TRUE(shower->IsUntitled());
    EXPECT_EQ(made.back()->loaded.back().fileName, name);
}
