#include "platform/qt/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace tev::platform {

namespace {

// Qt's Japanese catalogue, mended: the texts it lacks that its dialogs show (the type column
// of the file dialogs names a folder in English otherwise), and its slips (a key name
// misspelt in every menu that shows the key).
class TQtJapaneseMends : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        if (!context || !source) return {};
        struct TText {
            const char* context;
            const char* source;
            const char* japanese;
        };
        static constexpr TText kTexts[] = {
            {"QAbstractFileIconProvider", "Folder", "フォルダ"},
            {"QAbstractFileIconProvider", "Drive", "ドライブ"},
            {"QAbstractFileIconProvider", "Shortcut", "ショートカット"},
            {"QAbstractFileIconProvider", "Alias", "エイリアス"},
            {"QAbstractFileIconProvider", "Unknown", "不明"},
            {"QAbstractFileIconProvider", "%1 File", "%1 ファイル"},
            {"QShortcut", "Backspace", "Backspace"},  // the catalogue says "Backspae"
        };
        for (const TText& t : kTexts)
            if (std::strcmp(context, t.context) == 0 && std::strcmp(source, t.source) == 0)
                return QString::fromUtf8(t.japanese);
        return {};
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

QTranslator* InstallQtJapaneseTranslation(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        translator = nullptr;
    }
    // Installed last, asked first: a mend stands before the catalogue's slip.
    QCoreApplication::installTranslator(new TQtJapaneseMends(&app));
    return translator;
}

}  // namespace tev::platform
