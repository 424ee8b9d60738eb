/*
 * The constructor puts two hooks in place, a factory that makes real editor forms and a message
 * handler that calls back into the fixture. Tests then open a form, send keys to the widget
 * hosting its active editor and read the text back. Opening a form settles it before returning,
 * while sending keys does not.
 */
#pragma once
// Real editor windows on the offscreen platform, with the message boxes answered from a list
// and the questions kept.

#include <QKeyEvent>
#include <deque>
#include <string>
#include <vector>

#include "foundation/MessageTexts.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/MainThreadWakeup.h"
#include "shell/ShellFixture.h"
#include "shell/window/EditorForm.h"
#include "shell/window/SettleEditorForms.h"

namespace tev::test {

class RealWindowFixture : public ShellFixture {
protected:
    RealWindowFixture() {
        platform::InstallMainThreadWakeup();
        shell::SetEditorWindowFactory([] { return new shell::TEditorForm(); });
        shell::AppSettings().FCaption = 2;
        foundation::SetShowOwnedMessage([this](foundation::TMessageOwner, std::u16string_view text,
                                               foundation::TMsgDlgType,
                                               foundation::TMsgDlgButtons buttons) {
            questions.emplace_back(text);
            // With no answer queued, the question gets the default result of its own buttons. With
            // one queued and two questions asked, the first takes it and the second gets its
            // default; both texts are kept.
            if (answers.empty()) return foundation::DefaultButtonResult(buttons);
            const foundation::TModalResult answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    // The handler captured this fixture, so it must not outlive it.
    ~RealWindowFixture() override { foundation::SetShowOwnedMessage({}); }

    shell::TEditorForm* NewForm() {
        auto* w = dynamic_cast<shell::TEditorForm*>(shell::NewEditorWindow(nullptr, false));
        Settle();
        return w;
    }
    shell::TEditorForm* OpenForm(const std::string& file) {
        shell::TEditorForm* w = NewForm();
        shell::TOpenRequest request;
        request.fileName = W(file);
        w->OpenDocumentFile(request);
        Settle();
        return w;
    }
    static void Settle() { SettleEditorForms(); }
    // Each character goes as text with key code 0, one press and release per UTF-16 unit, so a
    // character beyond U+FFFF makes two pairs. sendEvent delivers at once, without the event loop.
    static void Type(shell::TEditorForm* w, const QString& text) {
        QWidget* host = w->HostOf(w->ActiveEditor());
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(host, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(host, &release);
        }
    }
    // The events carry a key code and no text, unlike those of Type. The host is looked up once,
    // so the release reaches the widget that got the press even if the active editor changes
    // between them.
    static void Key(shell::TEditorForm* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* host = w->HostOf(w->ActiveEditor());
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(host, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(host, &release);
    }
    static std::string Text(const shell::TWindowEditor* e) { return e->Lines().GetTextStr(); }

    std::vector<std::u16string> questions;
    // Taken from the front, so queue them in the order the questions will come.
    std::deque<foundation::TModalResult> answers;
};

}  // namespace tev::test
