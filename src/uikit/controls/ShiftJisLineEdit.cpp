#include "uikit/controls/ShiftJisLineEdit.h"

#include <QLineEdit>

#include "foundation/CharCode.h"
#include "uikit/forms/KestoMessageForm.h"

namespace tev::uikit {

namespace {

// What the text is as the editors take it.
QString Held(const QString& text, std::size_t* refused = nullptr) {
    return QString::fromStdU16String(
        foundation::SJISToWide(foundation::InputToSJIS(text.toStdU16String(), refused)));
}

}  // namespace

void KeepShiftJisText(QLineEdit& edit) {
    QObject::connect(&edit, &QLineEdit::textEdited, &edit, [&edit](const QString& text) {
        std::size_t refused = 0;
        const QString held = Held(text, &refused);
        if (refused == 0) return;
        // The caret stays after what it followed.
        const int caret = static_cast<int>(Held(text.left(edit.cursorPosition())).size());
        edit.setText(held);
        edit.setCursorPosition(caret);
        NoticeUnmappableInput(edit.window());
    });
}

}  // namespace tev::uikit
