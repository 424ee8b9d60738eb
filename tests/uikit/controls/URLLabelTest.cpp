// The link label: its colours follow the mouse, and a press opens only web and mail links.

#include "uikit/controls/URLLabel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>

#include "platform/qt/QtTestApp.h"

using namespace tev;
using namespace tev::uikit;

namespace {

// Sends mouse events straight to a link label and watches two results: its font colour after each
// event, and the links it hands to its OpenUrl callback. The fixture gives the label a blue
// resting colour and puts a recorder in place of OpenUrl, so a press starts no browser. One test
// walks through hover, press and release; the other presses an executable label once for each
// caption.
class URLLabelTest : public ::testing::Test {
protected:
    URLLabelTest() : app_(tev::testing::QtTestApp()) {
        label.SetFontColor(platform::clBlue);
        label.OpenUrl = [this](const std::string& url) { opened.push_back(url); };
        label.resize(200, 20);
    }

    void Enter() {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&label, &e);
    }
    void Leave() {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(&label, &e);
    }
    void Press() {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&label, &e);
    }
    // The position decides the colour that follows: (5, 5) lies inside the 200 x 20 label, (500,
    // 5) does not.
    void Release(QPointF at) {
        QMouseEvent e(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&label, &e);
    }

    // Must stay above the label: members are built in the order they are declared, and a widget
    // needs the application to exist first.
    QApplication& app_;
    TURLLabel label;
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(URLLabelTest, TheColourFollowsHoverPressAndRelease) {
    Enter();
    EXPECT_EQ(label.FontColor(), platform::clAqua);
    Press();
    EXPECT_EQ(label.FontColor(), platform::clRed);
    Release(QPointF(5, 5));
    EXPECT_EQ(label.FontColor(), platform::clAqua) << "released over the label";
    Press();
    Release(QPointF(500, 5));
    EXPECT_EQ(label.FontColor(), platform::clBlue) << "released outside";
    Leave();
    EXPECT_EQ(label.FontColor(), platform::clBlue);
    EXPECT_TRUE(opened.empty()) << "not executable";

    label.SetHotTrack(false);
    Enter();
    Press();
    EXPECT_EQ(label.FontColor(), platform::clBlue);
}

TEST_F(URLLabelTest, OnlyWebAndMailLinksAreOpened) {
    label.SetExecutable(true);
    struct TCase {
        const char* caption;
        bool opens;
    } cases[] = {
        {"https://example.com/", true},     {"http://example.com/a?b=c", true},
        {"FTP://files.example.com/", true}, {"mailto:someone@example.com", true},
        {"file:///etc/passwd", false},      {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},     {"", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.caption);
        opened.clear();
        label.setText(QString::fromUtf8(c.caption));
        Press();
        Release(QPointF(5, 5));
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        if (c.opens && !opened.empty()) {
            EXPECT_EQ(opened[0], c.caption);
        }
    }
}
