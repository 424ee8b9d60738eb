/*
 * Converts text between Shift-JIS and Qt's strings by way of UTF-16, and builds the memo transfer
 * in both directions on those two conversions.
 */
#include "prefs/common/DialogText.h"

#include <QPlainTextEdit>
#include <QStringList>

#include "foundation/CharCode.h"
#include "foundation/StringUtils.h"
#include "platform/qt/QtText.h"

namespace tev::prefs {

using platform::Q;

QString FromSjis(std::string_view text) {
    return Q(foundation::SJISToWide(text));
}

std::string ToSjis(const QString& text) {
    return foundation::WideToSJIS(text.toStdU16String());
}

void ShowWords(QPlainTextEdit& memo, const platform::TStringList& words) {
    QStringList lines;
    for (int i = 0; i < words.Count(); ++i) lines << FromSjis(words[i]);
    memo.setPlainText(lines.join(QLatin1Char('\n')));
    memo.document()->setModified(false);
}

platform::TStringList MemoWords(const QPlainTextEdit& memo) {
    platform::TStringList lines;
    // Splitting keeps empty pieces, so an empty memo gives one empty line here; the trimming below
    // has to run before the list is returned.
    for (const QString& line : memo.toPlainText().split(QLatin1Char('\n'))) lines.Add(ToSjis(line));
    foundation::TrimMemoLines(lines);
    return lines;
}

}  // namespace tev::prefs
