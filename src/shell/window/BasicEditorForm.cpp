#include "shell/window/BasicEditorForm.h"

#include "shell/commands/WindowCommands.h"

namespace tev::shell {

TBasicEditorForm::TBasicEditorForm(QWidget* parent) : TBasicEditorTevForm(parent) {}

TBasicEditorForm::~TBasicEditorForm() = default;

bool TBasicEditorForm::AppMessage(uikit::TAppMessage& message) {
    if (message.msg == uikit::WM_TEV_DROPTOPMOST) {
        DropTopMost(*this);
        return true;
    }
    return TBasicEditorTevForm::AppMessage(message);
}

}  // namespace tev::shell
