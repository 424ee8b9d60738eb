#include "grep/window/GrepStartup.h"

#include <QApplication>
#include <iostream>

#include "colouring/EditorFountain.h"
#include "grep/window/FormGrep2005.h"
#include "platform/qt/MainThreadWakeup.h"
#include "uikit/forms/KestoMessageForm.h"

namespace tev::grep {

int GrepStartup(QApplication& app, std::vector<std::u16string> arguments) {
    QApplication::setApplicationName(
        QString::fromUtf16(kGrepApplicationTitle.data(), kGrepApplicationTitle.size()));
    platform::InstallMainThreadWakeup();
    colouring::RegisterEditorFountain();
    uikit::InstallMessageForm();
    TFormGrep2005 form(std::move(arguments));
    form.setAttribute(Qt::WA_QuitOnClose);
    if (const platform::TFileResult r = form.ListenForRequests(); !r)
        std::cerr << "TevGrep: requests from the editor cannot be received: " << r.message << '\n';
    form.show();
    return app.exec();
}

}  // namespace tev::grep
