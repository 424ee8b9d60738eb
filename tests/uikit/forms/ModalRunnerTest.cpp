// The one modal runner: a hook plays the user for every dialog that runs its own loop, and
// a dialog that goes while it is open leaves no answer behind.

#include "uikit/forms/ModalRunner.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <optional>

#include "platform/qt/QtTestApp.h"
#include "uikit/forms/KestoMessageForm.h"

using namespace tev;
using namespace tev::uikit;

namespace {

// Tests that run modal dialogs with no user present: a hook receives the dialog and returns the
// result code a user's click would have given. The scope sets the hook when it is built and puts
// an empty one back when it goes, so it must live until the modal call returns. One test answers a
// message box this way. The other reads a line edit through ExecAndRead after the dialog was
// accepted, rejected or deleted.
struct HookScope {
    explicit HookScope(TModalHook hook) { SetModalHook(std::move(hook)); }
    ~HookScope() { SetModalHook({}); }
};

TEST(ModalRunner, AHookAnswersTheProgramsMessageBoxInPlaceOfTheUser) {
    tev::testing::QtTestApp();
    InstallMessageForm();
    QString seen;
    HookScope scope([&seen](QDialog& dialog) {
        for (QLabel* label : dialog.findChildren<QLabel*>()) seen += label->text();
        return static_cast<int>(foundation::mrNo);
    });
    const auto answer = foundation::MsgWarnYesNoCancel(nullptr, u"保存しますか？");
    EXPECT_EQ(answer, foundation::mrNo);
    EXPECT_TRUE(seen.contains(QStringLiteral("保存しますか？")));
}

TEST(ModalRunner, ExecAndReadReadsWhatTheHookLeftOnlyWhenTheDialogSurvives) {
    tev::testing::QtTestApp();
    const auto makeDialog = [] {
        auto* dialog = new QDialog;
        auto* edit = new QLineEdit(dialog);
        edit->setObjectName(QStringLiteral("Edit"));
        return dialog;
    };
    // Reads the field only from an accepted dialog, so an empty optional means no answer, which
    // differs from an empty text.
    const auto readEdit = [](QDialog& d, bool accepted) -> std::optional<QString> {
        if (!accepted) return std::nullopt;
        return d.findChild<QLineEdit*>(QStringLiteral("Edit"))->text();
    };
    {
        HookScope scope([](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("Edit"))->setText(QStringLiteral("abc"));
            return static_cast<int>(QDialog::Accepted);
        });
        EXPECT_EQ(ExecAndRead(makeDialog(), Qt::ApplicationModal, readEdit),
                  std::optional(QStringLiteral("abc")));
    }
    {
        HookScope scope([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
        EXPECT_EQ(ExecAndRead(makeDialog(), Qt::ApplicationModal, readEdit), std::nullopt);
    }
    {
        // The owner closed meanwhile and took the dialog with it.
        HookScope scope([](QDialog& dialog) {
            // Accepted is still returned after the delete, so the result code alone would lead to
            // a read. Calling readEdit here would search a destroyed dialog.
            delete &dialog;
            return static_cast<int>(QDialog::Accepted);
        });
        EXPECT_EQ(ExecAndRead(makeDialog(), Qt::ApplicationModal, readEdit), std::nullopt);
    }
}

}  // namespace
