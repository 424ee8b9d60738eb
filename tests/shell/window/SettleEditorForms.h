#pragma once
// Lets the posted messages of the editor windows run until none of them loads any more (the
// background loads report to the main thread through the event loop).

#include <QCoreApplication>
#include <QThread>

#include "shell/window/EditorForm.h"

namespace tev::test {

inline void SettleEditorForms() {
    for (int i = 0; i < 2000; ++i) {
        for (int j = 0; j < 5; ++j) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bool loading = false;
        for (shell::TBasicEditorTevForm* w : shell::EditorWindows())
            if (auto* f = dynamic_cast<shell::TEditorForm*>(w))
                loading = loading || f->Loading || f->MainEditor()->IsLoading();
        if (!loading) return;
        QThread::msleep(5);
    }
}

}  // namespace tev::test
