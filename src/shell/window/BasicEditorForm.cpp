#include "shell/window/BasicEditorForm.h"

namespace tev::shell {

TBasicEditorForm::TBasicEditorForm(QWidget* parent) : TBasicEditorTevForm(parent) {}

TBasicEditorForm::~TBasicEditorForm() = default;

}  // namespace tev::shell
