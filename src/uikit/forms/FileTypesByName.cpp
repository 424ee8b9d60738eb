#include "uikit/forms/FileTypesByName.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QMimeType>

namespace tev::uikit {

namespace {

// Only a plain file's type is ever read from its contents; folders and the rest are Qt's.
bool PlainFile(const QFileInfo& info) {
    return info.isFile();
}

QMimeType TypeByName(const QFileInfo& info) {
    return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
}

}  // namespace

QIcon TFileTypesByName::icon(const QFileInfo& info) const {
    if (!PlainFile(info)) return QFileIconProvider::icon(info);
    const QMimeType type = TypeByName(info);
    const QIcon plain = icon(QAbstractFileIconProvider::File);
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), plain));
}

QString TFileTypesByName::type(const QFileInfo& info) const {
    if (!PlainFile(info)) return QFileIconProvider::type(info);
    const QMimeType type = TypeByName(info);
    return type.comment().isEmpty() ? type.name() : type.comment();
}

TFileTypesByName& FileTypesByName() {
    // Never freed: a dialog may still hold it as the program ends.
    static auto* provider = new TFileTypesByName;
    return *provider;
}

}  // namespace tev::uikit
