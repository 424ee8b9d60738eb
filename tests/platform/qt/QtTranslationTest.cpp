#include "platform/qt/QtTranslation.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <filesystem>

#include "platform/qt/QtTestApp.h"

namespace {

TEST(QtTranslation, QtsOwnButtonsSpeakJapaneseOnceItIsInstalled) {
    QApplication& app = tev::testing::QtTestApp();
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    ASSERT_EQ(cancel(), QStringLiteral("Cancel"));
    QTranslator* translator = tev::platform::InstallQtJapaneseTranslation(app);
    ASSERT_NE(translator, nullptr) << "the system's Qt translations (qt6-translations-l10n)";
    EXPECT_EQ(cancel(), QStringLiteral("キャンセル"));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
              QStringLiteral("キャンセル"));
    buttons.adjustSize();
    const std::filesystem::path shot =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots" / "qt-buttons-ja.png";
    std::filesystem::create_directories(shot.parent_path());
    buttons.grab().save(QString::fromStdString(shot.string()));
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

}  // namespace
