/*
 * Alternates bursts of event processing with a look at the open editor windows, and returns once
 * no form and no main editor reports a load.
 */
#pragma once
// Lets the posted messages run until no editor window loads any more.

#include <QCoreApplication>
#include <QThread>

#include "shell/window/EditorForm.h"
#include "shell/window/EditorWindows.h"

namespace tev::test {

inline void SettleEditorLoads() {
    // Gives up silently after 2000 rounds, about ten seconds of sleep.
    for (int i = 0; i < 2000; ++i) {
        for (int j = 0; j < 5; ++j) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        // A plain processEvents outside a running loop leaves deferred deletes queued.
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
