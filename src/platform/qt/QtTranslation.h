#pragma once
// Qt's own texts (the buttons and labels of its file, colour and font dialogs, the standard
// buttons) in the language of the program's own, Japanese, from the translations Qt ships.

class QCoreApplication;
class QTranslator;

namespace tev::platform {

// Installs Qt's Japanese translation into the application, which owns it; nil, and Qt's
// texts left in English, when the system has none. The few texts of Qt's dialogs that its
// catalogue lacks (a folder's type in the file dialogs) are Japanese either way.
QTranslator* InstallQtJapaneseTranslation(QCoreApplication& app);

}  // namespace tev::platform
