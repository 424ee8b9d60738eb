#pragma once
// The HTML preview window: an empty top-level form captioned "FrmBrowser" that the
// application owns. It takes the refresh message; what it would show is not part of this
// edition.

#include <QWidget>

namespace tev::shell {

class TEditorForm;

class TFrmBrowser : public QWidget {
public:
    TFrmBrowser();
    int Refreshes() const { return refreshes_; }

protected:
    bool event(QEvent* e) override;

private:
    int refreshes_ = 0;
};

// A new preview window in front, told to refresh.
TFrmBrowser* ShowHtmlPreview(TEditorForm& window);

}  // namespace tev::shell
