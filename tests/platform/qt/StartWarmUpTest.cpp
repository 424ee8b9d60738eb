#include "platform/qt/StartWarmUp.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

#include "platform/qt/QtTestApp.h"

using namespace tev::platform;

// A start can end before it makes its application (a hand-over, a failure): the warm-up must
// then end without waiting for one. A hang here shows as the test's timeout.
TEST(StartWarmUp, EndsWhetherOrNotTheApplicationWasMade) {
    { const TStartWarmUp neverMade; }
    tev::testing::QtTestApp();
    {
        TStartWarmUp made;
        made.ApplicationMade();
        made.ApplicationMade();
    }
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
}
