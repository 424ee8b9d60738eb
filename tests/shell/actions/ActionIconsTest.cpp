// The program's own command icons, read from their files only when drawn: each draws as its
// file does at every size and scale, copies draw alike, and a name without a file is null;
// those drawn ahead off the window's thread draw as the ones read when first drawn.

#include "shell/actions/ActionIcons.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <cstddef>
#include <stop_token>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/ProgramFolders.h"
#include "platform/core/WorkerThread.h"
#include "platform/qt/QtTestApp.h"
#include "shell/bars/WindowToolbars.h"

using namespace tev::shell;

namespace {

QImage Drawn(const QIcon& icon, int size, qreal scale) {
    return icon.pixmap(QSize(size, size), scale).toImage();
}

}  // namespace

TEST(ActionIcons, OwnIconsDrawAsTheirFilesAndMissingOnesAreNull) {
    tev::testing::QtTestApp();
    const char* const names[] = {"bookmark-clear", "vertical-line", "find"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QString file =
            QString::fromStdString(tev::platform::ExecutableFolder()) + "/icons/" + name + ".svg";
        ASSERT_TRUE(QFileInfo::exists(file));
        const QIcon own = OwnIcon(name);
        ASSERT_FALSE(own.isNull());
        const QIcon copy = own;
        const QIcon direct(file);
        for (const auto& [size, scale] : {std::pair{16, 1.0}, {24, 1.0}, {16, 2.0}}) {
            const QImage want = Drawn(direct, size, scale);
            ASSERT_FALSE(want.isNull());
            EXPECT_EQ(Drawn(own, size, scale), want) << size << " at " << scale;
            EXPECT_EQ(Drawn(copy, size, scale), want) << "a copy, " << size << " at " << scale;
        }
    }
    EXPECT_TRUE(OwnIcon("no-such-icon").isNull());
    EXPECT_FALSE(ActionIcon("ActionVirticalLine").isNull());
    EXPECT_TRUE(ActionIcon("NoSuchAction").isNull());
}

// The first window's toolbar icons drawn ahead on a worker: each draws as the icon read when
// first drawn does, in every mode, checked or not, at the size drawn ahead and at others.
TEST(ActionIcons, ToolbarIconsDrawnAheadDrawAsAtFirstUse) {
    tev::testing::QtTestApp();
    const QSize size(kMainToolbarIconSize, kMainToolbarIconSize);
    const QString folder = QString::fromStdString(tev::platform::ExecutableFolder()) + "/icons/";
    std::vector<QString> files;
    for (std::string_view action : DefaultToolbarLayout())
        for (const TActionIconDef& def : ActionIconTable())
            if (def.Action == action) files.push_back(folder + def.OwnIcon + ".svg");
    ASSERT_FALSE(files.empty());
    std::vector<QImage> drawn(files.size());
    tev::platform::TWorkerThread worker;
    worker.Start([&](std::stop_token) {
        for (std::size_t i = 0; i < files.size(); ++i)
            drawn[i] = DrawOwnIconAhead(files[i], size);
    });
    worker.Join();
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        ASSERT_FALSE(drawn[i].isNull());
        const QIcon ahead = OwnIconDrawnAhead(files[i], drawn[i], size);
        const QIcon direct(files[i]);
        for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
            for (const QIcon::Mode mode :
                 {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                for (const auto& [side, scale] :
                     {std::pair{kMainToolbarIconSize, 1.0}, {24, 1.0}, {16, 2.0}}) {
                    const QSize at(side, side);
                    const QImage want = direct.pixmap(at, scale, mode, state).toImage();
                    ASSERT_FALSE(want.isNull());
                    EXPECT_EQ(ahead.pixmap(at, scale, mode, state).toImage(), want)
                        << "mode " << mode << ", state " << state << ", " << side << " at "
                        << scale;
                }
                EXPECT_EQ(ahead.actualSize(size, mode, state), direct.actualSize(size, mode, state));
            }
        }
    }
}
