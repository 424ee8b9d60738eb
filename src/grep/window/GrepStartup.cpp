#include "grep/window/GrepStartup.h"

#include <QApplication>
#include <QSocketNotifier>
#include <iostream>

#include "colouring/EditorFountain.h"
#include "grep/window/FormGrep2005.h"
#include "platform/core/TerminationSignals.h"
#include "platform/qt/ClipboardPieces.h"
#include "platform/qt/DesktopIdentity.h"
#include "platform/qt/DialogsInWorkArea.h"
#include "platform/qt/FontMap.h"
#include "platform/qt/HeldCloses.h"
#include "platform/qt/MainThreadWakeup.h"
#include "platform/qt/QtTranslation.h"
#include "uikit/forms/KestoMessageForm.h"

namespace tev::grep {

void PrepareGrepApplication(QApplication& app) {
    platform::SetDesktopIdentity(app, platform::TDesktopProgram::Grep);
    platform::InstallQtJapaneseTranslation(app);
    platform::InstallMainThreadWakeup();
    colouring::RegisterEditorFountain();
    uikit::InstallMessageForm();
    platform::KeepDialogsInWorkArea();
    // The window closed while a question or notice waits for its answer closes after it.
    platform::HoldCloseRequestsWhileModal();
}

int GrepStartup(QApplication& app, std::vector<std::u16string> arguments) {
    platform::UseInterfaceFontWithJapanese();
    PrepareGrepApplication(app);
    RemoveWhatKilledRunsLeft();
    TFormGrep2005 form(std::move(arguments));
    form.setAttribute(Qt::WA_QuitOnClose);
    // A request to end the process (logout, a service manager) closes the window in order,
    // so its histories and placement are kept. Watched before the socket is there: whoever
    // sees the socket may ask at once.
    QSocketNotifier endRequests(platform::TerminationSignalDescriptor(), QSocketNotifier::Read);
    QObject::connect(&endRequests, &QSocketNotifier::activated, &form, [&form] {
        if (platform::TakeTerminationSignal() != 0) form.close();
    });
    if (const platform::TFileResult r = form.ListenForRequests(); !r)
        std::cerr << "TevGrep: requests from the editor cannot be received: " << r.message << '\n';
    form.show();
    const int rc = app.exec();
    // Other programs still reading the tool's copy get the rest of it.
    platform::FinishClipboardService();
    return rc;
}

}  // namespace tev::grep
