#pragma once
// A caption bar: its text centred on one line in the theme's item colour, a status-bar pane
// separator over the whole bar and a raised line along its bottom. The themed hint windows
// are built on it.

#include <QWidget>
#include <string>

namespace tev::uikit {

class TTBXKestoToolCaption : public QWidget {
    Q_OBJECT
public:
    explicit TTBXKestoToolCaption(QWidget* parent = nullptr);

    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string caption);
    // Qt alignment and text flags of the caption.
    int TextFormat() const { return format_; }
    void SetTextFormat(int flags);

protected:
    void paintEvent(QPaintEvent* e) override;
    virtual void DrawCaption(QPainter& canvas, const QRect& rect);
    virtual void SetDefaultFormat();

private:
    std::u16string caption_;
    int format_ = 0;
};

// The same caption bar under the name the themed hint windows use for it.
using TSpTBXKestoToolCaption = TTBXKestoToolCaption;

}  // namespace tev::uikit
