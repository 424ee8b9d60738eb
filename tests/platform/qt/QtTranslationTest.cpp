/*
 * Checks Qt's own texts once the Japanese translation is installed: the standard buttons, the file
 * dialog's type column and the key names shown in menus. A translator works on the whole
 * application, so each test installs its own and takes it out again at the end. The first test
 * also saves a picture of the buttons under the build's screenshots folder.
 */
#include "platform/qt/QtTranslation.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTranslator>
#include <filesystem>

#include "common/TempFolder.h"

#include "platform/qt/QtTestApp.h"

namespace {

TEST(QtTranslation, QtsOwnButtonsSpeakJapaneseOnceItIsInstalled) {
    QApplication& app = tev::testing::QtTestApp();
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    // The English text has to be there first, or the Japanese one below would prove nothing about
    // the installation.
    ASSERT_EQ(cancel(), QStringLiteral("Cancel"));
    QTranslator* translator = tev::platform::InstallQtJapaneseTranslation(app);
    ASSERT_NE(translator, nullptr) << "the system's Qt translations (qt6-translations-l10n)";
    EXPECT_EQ(cancel(), QStringLiteral("キャンセル"));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Save);
    // The & that marks a button's shortcut letter is taken out, so only the word is compared.
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
              QStringLiteral("キャンセル"));
    buttons.adjustSize();
    const std::filesystem::path shot =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots" / "qt-buttons-ja.png";
    std::filesystem::create_directories(shot.parent_path());
    buttons.grab().save(QString::fromStdString(shot.string()));
    // Without this the next test in the same program would start with Japanese texts already in
    // place.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

// Qt's catalogue has no Japanese for a folder's type: the dialog's type column said "Folder".
TEST(QtTranslation, TheFileDialogsTypeColumnNamesAFolderInJapanese) {
    QApplication& app = tev::testing::QtTestApp();
    QTranslator* translator = tev::platform::InstallQtJapaneseTranslation(app);
    ASSERT_NE(translator, nullptr);
    tev::test::TempFolder temp;
    std::filesystem::create_directory(temp / "sub");
    QFileDialog dialog(nullptr, QString(), QString::fromStdString(temp.Path()));
    // A native dialog would not have the QFileSystemModel looked for below, which belongs to Qt's
    // own dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QString sub = QString::fromStdString(temp / "sub");
    // The model lists the folder in the background.
    QModelIndex row;
    QElapsedTimer waited;
    waited.start();
    // Column 2 is the model's type column. The index is asked for anew on each pass, because the
    // row may not exist yet or may still have no text; after ten seconds the test gives up.
    while (!(row = model->index(sub, 2)).isValid() || model->data(row).toString().isEmpty()) {
        ASSERT_LT(waited.elapsed(), 10000) << "the folder is not listed";
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(model->data(row).toString(), QStringLiteral("フォルダ"));
    dialog.close();
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

// The catalogue spells the key "Backspae": 行頭から削除 showed "Ctrl+Backspae" in its menu.
TEST(QtTranslation, KeyNamesInMenusAreSpeltRight) {
    QApplication& app = tev::testing::QtTestApp();
    QTranslator* translator = tev::platform::InstallQtJapaneseTranslation(app);
    ASSERT_NE(translator, nullptr);
    const struct {
        QKeyCombination keys;
        const char* text;
    } cases[] = {
        {Qt::CTRL | Qt::Key_Backspace, "Ctrl+Backspace"},
        {Qt::SHIFT | Qt::Key_Backspace, "Shift+Backspace"},
        {QKeyCombination(Qt::Key_Backspace), "Backspace"},
    };
    // NativeText is the form that goes through the translation, as menus show it; PortableText
    // would give the English names whatever the catalogue says.
    for (const auto& c : cases)
        EXPECT_EQ(QKeySequence(c.keys).toString(QKeySequence::NativeText),
                  QString::fromUtf8(c.text));
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

}  // namespace
