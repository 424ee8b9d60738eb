#pragma once
// What the colouring dialogs share in moving values between their controls and the
// fountains: Shift-JIS and wide text into Qt's, and word lists into memos and back (trimmed,
// without empty lines).

#include <QString>
#include <string>
#include <string_view>

#include "platform/core/StringList.h"
#include "platform/qt/QtText.h"

class QPlainTextEdit;

namespace tev::prefs {

using platform::Q;
QString FromSjis(std::string_view text);
std::string ToSjis(const QString& text);

// One word a line; the memo counts as unmodified afterwards.
void ShowWords(QPlainTextEdit& memo, const platform::TStringList& words);
// The memo's lines, trimmed of blanks (ideographic spaces too), empty lines dropped.
platform::TStringList MemoWords(const QPlainTextEdit& memo);

}  // namespace tev::prefs
