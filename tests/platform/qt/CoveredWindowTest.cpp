#include "platform/qt/CoveredWindows.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <filesystem>
#include <functional>

#include "QtTestApp.h"
#include "platform/qt/ControlHost.h"

using namespace tev::platform;

namespace {

// A control that paints its whole client area in one colour, counting the paints.
struct TColourControl : IControlEvents {
    TColor colour = clBlue;
    int paints = 0;
    void Paint(ICanvas& canvas, const TRect& clip) override {
        ++paints;
        canvas.SetBrushColor(colour);
        canvas.FillRect(clip);
    }
};

bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// What the X server shows at the middle of `widget`.
QRgb OnScreenAtMiddle(const QWidget& widget) {
    const QPoint middle = widget.mapToGlobal(widget.rect().center());
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, middle.x(), middle.y(), 1, 1)
        .toImage()
        .pixel(0, 0);
}

// A window of one blue control, shown, under `over` (a green window that covers it whole),
// shown once the window under it is painted.
class TCoveredSetup {
public:
    TCoveredSetup() {
        under.setGeometry(100, 100, 300, 200);
        host = new TControlHost(&under);
        host->setGeometry(under.rect());
        host->SetEventSink(&control);
        over.setGeometry(50, 50, 400, 300);
        over.setPalette(QPalette(Qt::green));
        over.setAutoFillBackground(true);
    }
    ~TCoveredSetup() { host->SetEventSink(nullptr); }
    bool ShowCovered() {
        under.show();
        if (!WaitFor([&] { return OnScreenAtMiddle(*host) == qRgb(0, 0, 255); })) return false;
        over.show();
        return WaitFor([&] { return ImagesGivenBack(&under); });
    }

    TColourControl control;
    QWidget under;
    TControlHost* host = nullptr;
    QWidget over;
};

}  // namespace

// A window wholly covered by another lets its images go; what changed in it meanwhile is on
// the screen, painted whole, as soon as it is uncovered.
TEST(CoveredWindow, GivesBackItsImagesAndShowsItsTextWhenUncovered) {
    tev::testing::QtTestApp();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "only an X server says which windows are covered";
    TCoveredSetup setup;
    TColourControl& control = setup.control;
    QWidget& under = setup.under;
    TControlHost* host = setup.host;
    QWidget& over = setup.over;
    ASSERT_TRUE(setup.ShowCovered());
    EXPECT_FALSE(host->HoldsImage());
    EXPECT_EQ(OnScreenAtMiddle(*host), qRgb(0, 255, 0));

    // Changed while covered: drawn on nothing, and not lost.
    control.colour = clRed;
    host->InvalidateAll();
    host->Update();
    const int paintsCovered = control.paints;
    over.hide();
    ASSERT_TRUE(WaitFor([&] { return OnScreenAtMiddle(*host) == qRgb(255, 0, 0); }));
    EXPECT_FALSE(ImagesGivenBack(&under));
    EXPECT_TRUE(host->HoldsImage());
    EXPECT_GT(control.paints, paintsCovered);
    // The whole client area, not only what was changed last.
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, under.x(), under.y(), under.width(), under.height())
                             .toImage();
    const std::filesystem::path folder =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    shown.save(QString::fromStdString((folder / "covered-window-uncovered.png").string()));
    const QRect client(host->mapTo(&under, QPoint(0, 0)),
                       QSize(host->ClientSize().Width, host->ClientSize().Height));
    for (const QPoint p :
         {client.topLeft() + QPoint(2, 2), client.bottomRight() - QPoint(2, 2), client.center()})
        EXPECT_EQ(shown.pixel(p), qRgb(255, 0, 0)) << p.x() << "," << p.y();
}

// A window whose covered image is asked for gets it drawn anew.
TEST(CoveredWindow, AControlDrawsItsImageAgainWhenAskedWhileItHasNone) {
    tev::testing::QtTestApp();
    TColourControl control;
    TControlHost host;
    host.resize(120, 40);
    host.SetEventSink(&control);
    host.show();
    host.InvalidateAll();
    host.Update();
    host.DropImage();
    EXPECT_FALSE(host.HoldsImage());
    control.colour = clRed;
    const QImage image = host.BackingImage();
    EXPECT_TRUE(host.HoldsImage());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), qRgb(255, 0, 0));
    host.SetEventSink(nullptr);
}

// While the program closes its windows one after the other, a window uncovered stays
// unpainted (it closes next); one still open when the closing is over is painted then.
TEST(CoveredWindow, StaysUnpaintedWhileWindowsCloseAndIsPaintedOnceThatIsOver) {
    tev::testing::QtTestApp();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "only an X server says which windows are covered";
    TCoveredSetup setup;
    TColourControl& control = setup.control;
    TControlHost* host = setup.host;
    ASSERT_TRUE(setup.ShowCovered());

    const int paintsCovered = control.paints;
    control.colour = clRed;
    {
        const TCoveredWindowsStayUnpainted closing;
        setup.over.close();
        // Long enough for an uncovered window to be painted, were it not held.
        WaitFor([] { return false; }, 300);
        EXPECT_TRUE(ImagesGivenBack(&setup.under));
        EXPECT_FALSE(host->HoldsImage());
        EXPECT_EQ(control.paints, paintsCovered);
    }
    ASSERT_TRUE(WaitFor([&] { return OnScreenAtMiddle(*host) == qRgb(255, 0, 0); }));
    EXPECT_FALSE(ImagesGivenBack(&setup.under));
    EXPECT_TRUE(host->HoldsImage());
}

// While many windows open one over the other, a new window covered whole by the next before it
// was seen is never painted nor given an image until it is uncovered; a new window left in
// sight is painted a moment after it shows.
TEST(CoveredWindow, ANewWindowCoveredBeforeItIsSeenIsPaintedOnlyWhenUncovered) {
    tev::testing::QtTestApp();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "only an X server says which windows are covered";
    TCoveredSetup setup;
    TColourControl aside;
    QWidget inSight;
    inSight.setGeometry(600, 100, 200, 150);
    auto* asideHost = new TControlHost(&inSight);
    asideHost->setGeometry(inSight.rect());
    asideHost->SetEventSink(&aside);
    {
        const TNewWindowsPaintWhenSeen seen;
        EXPECT_TRUE(NewWindowsHeldUnpainted());
        setup.under.show();
        setup.over.show();
        inSight.show();
        ASSERT_TRUE(WaitFor([&] { return ImagesGivenBack(&setup.under); }));
        ASSERT_TRUE(WaitFor([&] { return OnScreenAtMiddle(*asideHost) == qRgb(0, 0, 255); }));
        // Long past the moment a window in sight waits.
        WaitFor([] { return false; }, 400);
        EXPECT_EQ(setup.control.paints, 0);
        EXPECT_FALSE(setup.host->HoldsImage());
    }
    EXPECT_FALSE(NewWindowsHeldUnpainted());
    EXPECT_EQ(setup.control.paints, 0);
    setup.over.hide();
    ASSERT_TRUE(WaitFor([&] { return OnScreenAtMiddle(*setup.host) == qRgb(0, 0, 255); }));
    EXPECT_GT(setup.control.paints, 0);
    EXPECT_TRUE(setup.host->HoldsImage());
    asideHost->SetEventSink(nullptr);
}

// Many starts at once outrun a busy window manager: the windows of the burst are made, and the
// hold ends, before the display has shown them. Each then waits its moment from when it shows,
// and one that the next window covers as it shows is never painted.
TEST(CoveredWindow, ANewWindowNotYetShownWhenTheHoldEndsWaitsItsMomentFromWhenItShows) {
    tev::testing::QtTestApp();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "only an X server says which windows are covered";
    TCoveredSetup setup;
    {
        const TNewWindowsPaintWhenSeen seen;
        setup.under.show();
    }
    // The events that show it have not been read yet.
    ASSERT_FALSE(setup.under.windowHandle()->isExposed());
    setup.over.show();
    ASSERT_TRUE(WaitFor([&] { return ImagesGivenBack(&setup.under); }));
    WaitFor([] { return false; }, 400);
    EXPECT_EQ(setup.control.paints, 0);
    setup.over.hide();
    ASSERT_TRUE(WaitFor([&] { return OnScreenAtMiddle(*setup.host) == qRgb(0, 0, 255); }));
    EXPECT_GT(setup.control.paints, 0);
}

// A window's backing store is made as the window shows, while the window manager has yet to
// let it paint, and its first paint draws into that one.
TEST(BackingStoreAhead, IsMadeAsTheWindowShowsAndTakesItsFirstPaint) {
    tev::testing::QtTestApp();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "Qt makes the other platforms' stores with their windows";
    TCoveredSetup setup;
    QWidget& window = setup.under;
    window.show();
    QBackingStore* store = window.backingStore();
    ASSERT_NE(store, nullptr);
    const QPaintDevice* ahead = store->paintDevice();
    ASSERT_NE(ahead, nullptr) << "made as the window shows, with nothing yet to draw";
    ASSERT_EQ(ahead->devType(), QInternal::Image);
    EXPECT_EQ(QSize(ahead->width(), ahead->height()), window.size() * window.devicePixelRatio());
    const uchar* bits = static_cast<const QImage*>(ahead)->constBits();
    setup.host->InvalidateAll();
    ASSERT_TRUE(WaitFor([&] { return OnScreenAtMiddle(*setup.host) == qRgb(0, 0, 255); }));
    ASSERT_EQ(store->paintDevice()->devType(), QInternal::Image);
    EXPECT_EQ(static_cast<const QImage*>(store->paintDevice())->constBits(), bits)
        << "the first paint drew into it";
}
