#pragma once
// The program's editor window for now: a window per document that shows which file it holds,
// so that starting the program, handing files over and closing windows can be seen working.

#include "shell/EditorWindows.h"

class QLabel;

namespace tev::shell {

class TStandInEditorForm : public TBasicEditorTevForm {
public:
    TStandInEditorForm();

    void SetDocumentName(const std::u16string& name) override;

private:
    QLabel* label_;
};

}  // namespace tev::shell
