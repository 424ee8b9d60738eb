/*
 * Fills the submenus that show a list of files, and gives each item its caption, hint, picture and
 * click. InstallListMenus hooks the builders to the menus' opening; a builder normally empties its
 * submenu, turns the stored list into items through AddListMenuItem, adds a fixed item at the end
 * and applies the shortcuts last, since the items are new objects each time. The lists live in the
 * settings, so a changed list shows the next time the menu opens. Kinds of click unknown here go
 * to ConnectListItemClick.
 */
#include "shell/actions/ListMenus.h"

#include <QAction>
#include <QMenu>

#include "foundation/MessageTexts.h"
#include "foundation/StringUtils.h"
#include "shell/actions/RunTimeMenus.h"
#include "shell/app/AppState.h"
#include "shell/app/SharedProcedures.h"
#include "shell/bars/WindowBars.h"
#include "shell/commands/CustomizeCommands.h"
#include "shell/commands/ProgramListCommands.h"
#include "shell/window/EditorForm.h"
#include "tools/programs/ProgramDialogsHost.h"
#include "uikit/controls/TextWidths.h"

namespace tev::shell {
namespace {

namespace fnd = foundation;

constexpr std::u16string_view kHistoryClearCaption = u"ファイル履歴のクリア(&C)";
constexpr std::u16string_view kFavouritePrefsCaption = u"お気に入りファイルの設定(&M)";

std::vector<std::u16string> Entries(const platform::TWideStringList& list) {
    std::vector<std::u16string> entries;
    for (int i = 0; i < list.Count(); ++i) entries.push_back(list[i]);
    return entries;
}

void ClearFileHistory(TBasicEditorForm& window) {
    const std::u16string question =
        u"ファイル履歴をクリアします。\r\nこの操作は取消できません。実行しますか？";
    // Only a yes clears; the menu itself is left alone and is built again the next time it opens.
    if (fnd::MsgWarnYesCancel(static_cast<QWidget*>(&window), question) != fnd::mrYes) return;
    AppSettings().RecentDocs.Clear();
}

}  // namespace

std::u16string ListItemCaption(std::u16string_view text, int number, int position,
                               const fnd::TTextMeasure& measure, int maxWidth) {
    // The text is shortened before its ampersands are doubled, so the width is measured on what
    // the user sees. Number 3 turns "a.txt" into "a.txt(&3)"; -1 or 99 adds nothing.
    std::u16string caption =
        position == kAppendFileName
            ? fnd::EscapeAmpersandsW(fnd::WideExtractFileName(text))
            : fnd::EscapeAmpersandsW(fnd::WideMinimizeName(text, measure, maxWidth));
    if (number >= 0 && number <= 9) caption += u"(&" + std::u16string(1, u'0' + number) + u")";
    return caption;
}

QAction* AddListMenuItem(TBasicEditorForm& window, QMenu& submenu, std::u16string_view text,
                         int number, int position, int kind, int tag, int image) {
    const QFont font = submenu.font();
    const auto measure = [&font](std::u16string_view s) {
        return uikit::TextWidth(font, QString::fromStdU16String(std::u16string(s)));
    };
    const QString hint = QString::fromStdU16String(std::u16string(text));
    auto* item = new QAction(
        QString::fromStdU16String(ListItemCaption(text, number, position, measure)), &submenu);
    // Named by the count of actions already there: in a submenu holding two, the new item's name
    // ends in "2".
    item->setObjectName(submenu.objectName() + QString::number(submenu.actions().size()));
    item->setToolTip(hint);
    item->setStatusTip(hint);
    // Set before the switch, because ConnectListItemClick reads a window's id from it.
    item->setData(tag);
    item->setProperty("ImageIndex", image);
    switch (kind) {
        case likFile:
        case likFile2:
            QObject::connect(item, &QAction::triggered, &window, [&window, name = hint] {
                StartOpenDocument(&window, false, name.toStdU16String());
            });
            break;
        case likFountain:
            item->setCheckable(true);
            QObject::connect(item, &QAction::triggered, &window,
                             [&window, tag] { window.SetFountainByIndex(tag); });
            break;
        default:
            // The other lists' clicks come with their menus.
            if (!ConnectListItemClick(window, *item, kind, hint)) item->setEnabled(false);
            break;
    }
    // Negative positions and those past the end append: with three actions, position 1 inserts
    // above the second and position 3 goes last.
    const QList<QAction*> items = submenu.actions();
    if (position < 0 || position >= items.size())
        submenu.addAction(item);
    else
        submenu.insertAction(items[position], item);
    // The submenu is the item's parent, so its clear() deletes the item; a caller must not keep
    // the pointer across a refill.
    return item;
}

// A fixed insert position turns the order round, as each item goes above the one before. Backward
// with position 0 therefore shows a, b, c in list order, while backward with an append shows c, b,
// a, numbered 2, 1, 0.
void BuildMenuFromList(TBasicEditorForm& window, QMenu& submenu,
                       const std::vector<std::u16string>& list, bool forward, int position,
                       int kind, int tag, int image) {
    const int count = static_cast<int>(list.size());
    if (forward) {
        for (int i = 0; i < count; ++i)
            AddListMenuItem(window, submenu, list[i], i, position, kind,
                            tag == kTagByPosition ? i : tag, image);
    } else {
        for (int i = count - 1; i >= 0; --i)
            AddListMenuItem(window, submenu, list[i], i, position, kind, tag, image);
    }
}

void BuildHistoryMenu(TBasicEditorForm& window, bool keepItems) {
    QMenu* menu = window.Menu("mnuFileHistory");
    if (!menu) return;
    // With keepItems the list is added below what the menu already holds.
    if (!keepItems) menu->clear();
    BuildMenuFromList(window, *menu, Entries(AppSettings().RecentDocs), true, kAppend, likFile, 0,
                      46);
    menu->addSeparator();
    QAction* clear =
        menu->addAction(QString::fromStdU16String(std::u16string(kHistoryClearCaption)));
    clear->setObjectName(QStringLiteral("MenuFileHistoryClear1"));
    clear->setProperty("ImageIndex", 176);
    QObject::connect(clear, &QAction::triggered, &window, [&window] { ClearFileHistory(window); });
    ApplyItemShortcuts(window, *menu);
}

void BuildFavouritesMenu(TBasicEditorForm& window) {
    QMenu* menu = window.Menu("mnuFavoriteFiles");
    if (!menu) return;
    menu->clear();
    const std::vector<std::u16string> favourites = Entries(AppSettings().FSpecialDocList2);
    if (!favourites.empty()) {
        // The separator goes in first so that index i exists for each insert: for a and b the menu
        // grows from [separator] to [a, separator] to [a, b, separator].
        menu->addSeparator();
        // Each inserted above the separator, in list order.
        for (int i = 0; i < static_cast<int>(favourites.size()); ++i)
            AddListMenuItem(window, *menu, favourites[i], i, i, likFile, 0, 46);
    }
    if (TWindowBars* bars = WindowBarsOf(&window)) bars->UpdateFileActions(&window);
    menu->addSeparator();
    QAction* prefs =
        menu->addAction(QString::fromStdU16String(std::u16string(kFavouritePrefsCaption)));
    prefs->setObjectName(QStringLiteral("MenuFavoriteFilePrefs1"));
    // Read at each fill, so the item follows whether the window has a dialog open.
    prefs->setEnabled(window.OwnedDialogState() == 0);
    QObject::connect(prefs, &QAction::triggered, &window,
                     [&window] { OpenLaunchListDialog(window, tools::llFavoriteFiles); });
    ApplyItemShortcuts(window, *menu);
}

void InstallListMenus(TBasicEditorForm& window) {
    // Opening the file menu runs both builders ahead of the submenus' own openings, so their
    // entries are up to date when it shows.
    const auto build = [&window] {
        BuildHistoryMenu(window);
        BuildFavouritesMenu(window);
    };
    QObject::connect(window.Menu("mnuFile"), &QMenu::aboutToShow, &window, build);
    // Each is filled as it is made (the file menu opening makes them) and again as it opens.
    window.WhenMenuMade("mnuFileHistory", [&window](QMenu& menu) {
        QObject::connect(&menu, &QMenu::aboutToShow, &window,
                         [&window] { BuildHistoryMenu(window); });
        BuildHistoryMenu(window);
    });
    window.WhenMenuMade("mnuFavoriteFiles", [&window](QMenu& menu) {
        QObject::connect(&menu, &QMenu::aboutToShow, &window,
                         [&window] { BuildFavouritesMenu(window); });
        BuildFavouritesMenu(window);
    });
}

}  // namespace tev::shell
