#pragma once
// Whether a menu, as it opens, gives each access letter to one item only, its submenus in
// turn: a letter shared by two items takes the user from one to the other and opens neither.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <map>
#include <string>

namespace tev::test {

// The access letter of a caption ("保存(&S)" gives 'S'), upper case; none for no letter.
inline QChar AccessLetter(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption[i + 1].toUpper();
    }
    return QChar();
}

// The shown items of `items` (a menu's or a menu bar's) each with a letter of its own.
inline void ExpectLettersApart(const QList<QAction*>& items, const std::string& where) {
    std::map<QChar, QString> taken;
    for (QAction* item : items) {
        if (item->isSeparator() || !item->isVisible()) continue;
        const QChar letter = AccessLetter(item->text());
        if (letter.isNull()) continue;
        const auto [at, fresh] = taken.emplace(letter, item->text());
        EXPECT_TRUE(fresh) << where << ": \"" << at->second.toStdString() << "\" and \""
                           << item->text().toStdString() << "\"";
    }
}

inline void ExpectUniqueAccessLetters(QMenu& menu, const std::string& where) {
    emit menu.aboutToShow();
    ExpectLettersApart(menu.actions(), where);
    for (QAction* item : menu.actions())
        if (item->isVisible() && item->menu())
            ExpectUniqueAccessLetters(*item->menu(), where + " > " + item->text().toStdString());
}

}  // namespace tev::test
