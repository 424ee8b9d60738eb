/*
 * Chooses a theme as a user would: opens the dialog through the window's command, selects the line
 * whose text is exactly the given name, presses OK and lets the queued events run.
 */
#pragma once
// The user's way of choosing a theme: the window's theme dialog, the theme's line, "設定".

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>

#include "shell/commands/ProgramListCommands.h"
#include "shell/window/BasicEditorForm.h"
#include "tools/programs/FormTheme.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"

namespace tev::test {

// A failed ASSERT returns from this function alone, so the calling test goes on unless it checks
// for fatal failures.
inline void ChooseThemeInItsDialog(shell::TBasicEditorForm& window, const char* name) {
    shell::OpenThemeDialog(window);
    QCoreApplication::processEvents();
    tools::TFormTheme* theme = nullptr;
    for (QDialog* d : window.findChildren<QDialog*>())
        if (auto* found = dynamic_cast<tools::TFormTheme*>(d)) theme = found;
    ASSERT_TRUE(theme);
    const QList<QListWidgetItem*> lines =
        theme->ListBoxTheme()->findItems(QString::fromUtf8(name), Qt::MatchExactly);
    // lines[0] is used next, so an unknown name must stop here.
    ASSERT_EQ(lines.size(), 1) << name;
    theme->ListBoxTheme()->setCurrentItem(lines[0]);
    theme->OKBtn()->click();
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

}  // namespace tev::test
