// The program's own command icons, read from their files only when drawn: each draws as its
// file does at every size and scale, copies draw alike, and a name without a file is null.

#include "shell/actions/ActionIcons.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include "platform/core/ProgramFolders.h"
#include "platform/qt/QtTestApp.h"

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
