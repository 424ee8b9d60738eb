// The panel under the colour dialog: its button makes the default editor background a custom
// colour of the dialog.

#include "prefs/highlight/ColorDlgBottom.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QPushButton>
#include <filesystem>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtTestApp.h"

using namespace tev;

// Attaches the panel to a colour dialog, clicks its button and checks the custom colours and the
// dialog's current colour. The custom colours are static in QColorDialog, so all are set
// beforehand. A picture of the dialog is saved at the end.
TEST(ColorDlgBottom, TheButtonAddsTheDefaultBackgroundToTheCustomColours) {
    tev::testing::QtTestApp();
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, i < 2 ? QColor(Qt::red) : QColor(Qt::white));
    QColorDialog dialog;
    auto* panel = prefs::AttachColorDlgBottom(dialog, [] { return platform::TColor(0x00E0F0FF); });
    panel->AddButton()->click();
    const QColor expected = platform::ToQColor(0x00E0F0FF);
    // Slots 0 and 1 were red, so the colour lands in slot 2, the first white one.
    EXPECT_EQ(QColorDialog::customColor(2), expected);
    EXPECT_EQ(QColorDialog::customColor(1), QColor(Qt::red));
    EXPECT_EQ(dialog.currentColor(), expected);

    dialog.show();
    const auto shots = std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(shots);
    dialog.grab().save(QString::fromStdString((shots / "ColorDlgBottom.png").string()));
}
