#include "platform/qt/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace tev::platform {

namespace {

// The texts Qt's Japanese catalogue lacks that its dialogs show: the type column of the file
// dialogs names a folder in English otherwise.
class TMissingQtJapanese : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        if (!context || !source || std::strcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        struct TText {
            const char* source;
            const char* japanese;
        };
        static constexpr TText kTexts[] = {
            {"Folder", "フォルダ"},  {"Drive", "ドライブ"}, {"Shortcut", "ショートカット"},
            {"Alias", "エイリアス"}, {"Unknown", "不明"},   {"%1 File", "%1 ファイル"},
        };
        for (const TText& t : kTexts)
            if (std::strcmp(source, t.source) == 0) return QString::fromUtf8(t.japanese);
        return {};
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

QTranslator* InstallQtJapaneseTranslation(QCoreApplication& app) {
    // Installed first, asked last: Qt's own catalogue speaks where it has the text.
    QCoreApplication::installTranslator(new TMissingQtJapanese(&app));
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace tev::platform
