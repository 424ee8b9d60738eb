#include "platform/qt/QtTranslation.h"

#include <gtest/gtest.h>

#include <QTranslator>

#include "platform/qt/QtTestApp.h"

namespace {

TEST(QtTranslation, QtsOwnButtonsSpeakJapaneseOnceItIsInstalled) {
    QApplication& app = tev::testing::QtTestApp();
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    ASSERT_EQ(cancel(), QStringLiteral("Cancel"));
    QTranslator* translator = tev::platform::InstallQtJapaneseTranslation(app);
    ASSERT_NE(translator, nullptr) << "the system's Qt translations (qt6-translations-l10n)";
    EXPECT_EQ(cancel(), QStringLiteral("キャンセル"));
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

}  // namespace
