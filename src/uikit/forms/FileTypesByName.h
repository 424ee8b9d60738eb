#pragma once
// File icons and type names judged by the file's name alone. Qt's own look into a file whose
// name does not tell its type, and a look is an open and a close: the close drops every lock
// the process holds on the file, the settings database's among them (its log and shared
// memory have no telling names). A listed file is never opened for its icon or type.

#include <QFileIconProvider>

namespace tev::uikit {

class TFileTypesByName : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

// One for the program: dialogs keep a pointer to theirs.
TFileTypesByName& FileTypesByName();

}  // namespace tev::uikit
