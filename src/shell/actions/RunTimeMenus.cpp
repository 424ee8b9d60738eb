/*
 * Builds the menus whose content is known only at run time (programs, outside files, templates,
 * folders, volumes, display settings) and carries out what their items do. The Install functions
 * hook a builder to the opening of a submenu and of the menu that holds it; the builder empties
 * the submenu, reads its source again and hands lists to BuildMenuFromList, which comes back to
 * ConnectListItemClick for the clicks. Builders may run often and in any order, as each starts
 * from an empty menu. The display setting picked for a window is kept as a property of that
 * window, while the program query and the last reading of the volumes are shared by all windows.
 */
#include "shell/actions/RunTimeMenus.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QStorageInfo>
#include <QStyle>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string_view>

#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/ShellThreads.h"
#include "foundation/StringUtils.h"
#include "platform/core/NativeText.h"
#include "platform/qt/FileManagerDBus.h"
#include "platform/qt/QtText.h"
#include "prefs/model/EditorText.h"
#include "prefs/model/TextProcedures.h"
#include "prefs/model/UserFolders.h"
#include "shell/actions/ListMenus.h"
#include "shell/app/AppState.h"
#include "shell/app/FileAgeWatch.h"
#include "shell/app/FormHidden.h"
#include "shell/app/SharedProcedures.h"
#include "shell/bars/WindowBars.h"
#include "shell/commands/CustomizeCommands.h"
#include "shell/commands/EditorCommands.h"
#include "shell/commands/FileCommands.h"
#include "shell/commands/ProgramListCommands.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorWindows.h"
#include "tools/programs/ProgramDialogsHost.h"
#include "uikit/forms/ModalRunner.h"
#include "uikit/forms/OpenLiteDialog.h"

namespace tev::shell {
namespace {

namespace fnd = foundation;

// The window property that holds the picked tag. It is absent until SelectExtPrefs sets it and
// after ForgetChosenExtPrefs.
constexpr const char* kChosenExtPrefs = "ChosenExtPrefs";

using platform::Q;

// One query for the whole program, made on first use and empty until SetProgramQuery fills it.
TProgramQuery& ProgramQuery() {
    static TProgramQuery query;
    return query;
}

// A query that has been set takes the place of the file dialog. An empty answer means that nothing
// was chosen, and the caller then does nothing.
std::u16string AskForProgram(TBasicEditorForm& window) {
    if (ProgramQuery()) return ProgramQuery()(window);
    QFileDialog dialog(&window, QStringLiteral("他のソフトの選択"), QStringLiteral("/usr/bin"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // AllDirs keeps the folders listed beside the executable files, so that the user can move away
    // from the starting folder.
    dialog.setFilter(QDir::Files | QDir::Executable | QDir::AllDirs | QDir::NoDotAndDotDot);
    uikit::SetUpFileDialog(dialog);
    if (uikit::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first().toStdU16String();
}

// A submenu of the template tree, filled from its folder whenever it opens.
QMenu* AddFolderSubmenu(TBasicEditorForm& window, QMenu& parent, const std::u16string& folder,
                        const std::u16string& name) {
    // Counts on through the whole run of the program, so a refilled menu gives its submenus new
    // names instead of repeating earlier ones.
    static int counter = 0;
    QMenu* sub = parent.addMenu(Q(fnd::EscapeAmpersandsW(name)));
    sub->setObjectName(parent.objectName() + QStringLiteral("F") + QString::number(counter++));
    sub->menuAction()->setToolTip(Q(folder));
    sub->menuAction()->setProperty("ImageIndex", 45);
    // The submenu starts empty and reads its folder only when it opens, so a deep template tree
    // costs one level at a time. The folder is captured by value because the caller passes a
    // temporary string.
    QObject::connect(sub, &QMenu::aboutToShow, &window,
                     [&window, sub, folder] { FillFolderSubmenu(window, *sub, folder); });
    return sub;
}

// A status label that opens its popup when clicked.
class TLabelPopup : public QObject {
public:
    // The label is the parent and takes the filter with it when it goes. The popup is only
    // referred to, so it must live as long as the label can be clicked.
    TLabelPopup(QWidget& label, QMenu& popup) : QObject(&label), popup_(popup) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Presses, moves and paints go on to the label; only the release of a button is taken, and
        // returning true keeps the label from seeing it.
        if (e->type() != QEvent::MouseButtonRelease) return false;
        auto* label = static_cast<QWidget*>(watched);
        // The popup opens upwards, its lower edge at the label's top: with the label at y 700 and
        // a popup 120 high, it starts at 580. The height is asked before the popup opens, so the
        // menu must already have its items by then.
        popup_.popup(label->mapToGlobal(QPoint(0, 0)) - QPoint(0, popup_.sizeHint().height()));
        return true;
    }

private:
    QMenu& popup_;
};

void AttachLabelPopup(TBasicEditorForm& window, std::string_view labelName, QMenu& popup) {
    TWindowBars* bars = WindowBarsOf(&window);
    // A window without bars, or bars without that label, gets no filter; the popup menu then
    // exists but no click opens it.
    if (QWidget* label = bars ? bars->Label(labelName) : nullptr)
        label->installEventFilter(new TLabelPopup(*label, popup));
}

}  // namespace

// Connects the click for the kinds that AddListMenuItem does not handle itself. True means
// connected; on false the caller disables the item, so an unknown kind cannot look usable. The
// hint is the full text of the entry, while the caption may be shortened, so the clicks work from
// the hint.
bool ConnectListItemClick(TBasicEditorForm& window, QAction& item, int kind, const QString& hint) {
    const std::u16string text = hint.toStdU16String();
    switch (kind) {
        case likFolder:
            QObject::connect(&item, &QAction::triggered, &window,
                             [text] { StartOpenFolder(text, 1); });
            return true;
        case likWindow: {
            // Taken from the item's data now, not at the click: the caller must have set the data,
            // and changing it later has no effect.
            const auto id = static_cast<platform::TWindowId>(item.data().toULongLong());
            QObject::connect(&item, &QAction::triggered, &window,
                             [id] { BringWindowHandleToFront(id, true); });
            return true;
        }
        case likTemplate:
            QObject::connect(&item, &QAction::triggered, &window,
                             [&window, text] { OpenTemplate(window, text); });
            return true;
        case likSaveToFolder:
        case likOpenFromFolder:
            QObject::connect(&item, &QAction::triggered, &window, [&window, kind, text] {
                if (kind == likSaveToFolder)
                    SaveAsInFolder(window, text);
                else
                    OpenFromFolder(window, text);
            });
            return true;
        case likOpenWith:
            QObject::connect(&item, &QAction::triggered, &window, [&window, text] {
                // The document is asked for at the click, so the program gets the file the window
                // has then, not the one it had when the menu was filled.
                OpenWithOtherProgram(window, text, window.OpenWithFileName());
            });
            return true;
        case likOpenFile:
            QObject::connect(&item, &QAction::triggered, &window, [text] { StartOpenFile(text); });
            return true;
        default:
            return false;
    }
}

void BuildOpenWithMenu(TBasicEditorForm& window) {
    QMenu* menu = window.Menu("mnuOpenWith");
    if (!menu) return;
    menu->clear();
    const std::vector<std::u16string> programs = AppSettings().FOtherProcessList.ToVector();
    // Backward, so the last program comes first: A, B, C are shown as C(&2), B(&1), A(&0), each by
    // its file name alone.
    BuildMenuFromList(window, *menu, programs, false, kAppendFileName, likOpenWith, 0, -1);
    if (!programs.empty()) menu->addSeparator();
    // Without a file there is nothing to hand to a program.
    const bool hasFile = !window.OpenWithFileName().empty();
    // Done before the next item is added: this loop greys whatever is in the menu, and the
    // settings item must stay usable without a file.
    if (!hasFile)
        for (QAction* item : menu->actions()) item->setEnabled(false);
    QAction* prefs = menu->addAction(QStringLiteral("「他のソフトで開く」メニューの設定(&S)"));
    prefs->setObjectName(QStringLiteral("conMenuOthersExePrefs1"));
    prefs->setEnabled(window.OwnedDialogState() == 0);
    QObject::connect(prefs, &QAction::triggered, &window,
                     [&window] { OpenLaunchListDialog(window, tools::llOtherPrograms); });
    QAction* choose = menu->addAction(QStringLiteral("他のソフトを指定して開く(&D)"));
    choose->setObjectName(QStringLiteral("conMenuOthersExe2"));
    choose->setEnabled(hasFile);
    QObject::connect(choose, &QAction::triggered, &window,
                     [&window] { ChooseOtherProgram(window); });
    ApplyItemShortcuts(window, *menu);
}

void BuildExternalFilesMenu(TBasicEditorForm& window) {
    QMenu* menu = window.Menu("mnuGaibu");
    if (!menu) return;
    menu->clear();
    // A copy, because StripTwoFields changes the list it is given and the settings must keep their
    // full lines.
    platform::TWideStringList lines = AppSettings().FGFILE;
    prefs::StripTwoFields(lines);
    std::vector<std::u16string> files;
    for (int i = 0; i < lines.Count(); ++i) files.push_back(lines[i]);
    BuildMenuFromList(window, *menu, files, false, kAppendFileName, likOpenFile, 0, -1);
    menu->addSeparator();
    // This action belongs to the window and is only shown here; adding it does not make the menu
    // its owner, so the clear() of the next fill takes it out without deleting it.
    if (QAction* settings = window.Action("ActionGFile")) menu->addAction(settings);
    ApplyItemShortcuts(window, *menu);
}

void BuildTemplateMenu(TBasicEditorForm& window) {
    QMenu* menu = window.Menu("mnuTemplate");
    if (!menu) return;
    const std::u16string folder = prefs::EnsureTemplateFolder(AppSettings().FTemplateDirIchi);
    // Must come before the items below are added, as it empties the menu first. With an empty
    // folder name it leaves the menu empty, and the item that opens the folder is left out too.
    FillFolderSubmenu(window, *menu, folder);
    if (folder.empty()) return;
    menu->addSeparator();
    QAction* open = menu->addAction(QStringLiteral("テンプレートフォルダを開く(&O)"));
    open->setObjectName(menu->objectName() + QStringLiteral("MnuOpenTemplateOpenFile"));
    QObject::connect(open, &QAction::triggered, &window, [folder] { StartOpenFolder(folder, 1); });
}

void FillFolderSubmenu(TBasicEditorForm& window, QMenu& submenu, const std::u16string& folder) {
    // Emptied before the folder is checked, so that a folder which has gone leaves no stale
    // entries behind.
    submenu.clear();
    if (folder.empty() || !fnd::WideDirectoryExists(folder)) return;
    std::vector<std::u16string> folders, files;
    prefs::FolderEntries(folder, folders, files);
    // Joins without doubling the slash: "/" stays "/", "/home/t" becomes "/home/t/". back() relies
    // on the check for an empty name above.
    const std::u16string base = folder.back() == u'/' ? folder : folder + u"/";
    for (const std::u16string& name : folders) AddFolderSubmenu(window, submenu, base + name, name);
    // Files come below the folders. The number 99 is outside 0 to 9, so ListItemCaption gives them
    // no "(&n)".
    for (const std::u16string& name : files)
        AddListMenuItem(window, submenu, base + name, 99, kAppendFileName, likTemplate, 0, 93);
    ApplyItemShortcuts(window, submenu);
}

// Six menus share this code: the favourite folders and the folder history, each with three kinds
// of click. The table row tells which list, which click and which closing item a menu has; a new
// menu of this sort needs a row here and an entry in InstallRunTimeMenus.
void BuildFolderMenu(TBasicEditorForm& window, const char* name) {
    enum TTrailer { Settings, Clear, None };
    struct TFolderMenu {
        const char* menu;
        bool favourites;
        int kind;
        TTrailer trailer;
        const char* trailerName;
    };
    static constexpr TFolderMenu kMenus[] = {
        {"mnuFavoriteFolders", true, likOpenFromFolder, Settings, "mnuOpenFavoriteP"},
        {"mnuFolderHistory", false, likOpenFromFolder, Clear, "MenuFolderHistoryClearO"},
        {"mnuSaveToFavoriteFolder", true, likSaveToFolder, Settings, "mnuSaveFavoriteP"},
        {"mnuSaveToFolderHistory", false, likSaveToFolder, Clear, "MenuFolderHistoryClearS"},
        {"mnuFavoriteFolderList", true, likFolder, None, ""},
        {"mnuFolderHistoryList", false, likFolder, Clear, "MenuFolderHistoryClear1"},
    };
    // Compared as text, since two equal literals need not share an address. A name without a row
    // changes nothing.
    const auto it = std::ranges::find_if(
        kMenus, [name](const TFolderMenu& m) { return std::string_view(m.menu) == name; });
    QMenu* menu = window.Menu(name);
    if (it == std::end(kMenus) || !menu) return;
    menu->clear();
    const prefs::TSettingsVars& s = AppSettings();
    const platform::TWideStringList& list = it->favourites ? s.FFavoriteList : s.RecentDirs;
    std::vector<std::u16string> folders;
    for (int i = 0; i < list.Count(); ++i) folders.push_back(list[i]);
    BuildMenuFromList(window, *menu, folders, true, kAppend, it->kind, 0, -1);
    // Without a closing item there is no separator either, but the shortcuts still have to be
    // applied before leaving.
    if (it->trailer == None) {
        ApplyItemShortcuts(window, *menu);
        return;
    }
    menu->addSeparator();
    QAction* item =
        menu->addAction(it->trailer == Settings ? QStringLiteral("お気に入りフォルダの設定(&V)")
                                                : QStringLiteral("フォルダ履歴のクリア(&C)"));
    // The history menus share one caption for their clear item, so the name from the table is what
    // tells these items apart.
    item->setObjectName(QString::fromLatin1(it->trailerName));
    if (it->trailer == Settings) {
        item->setEnabled(window.OwnedDialogState() == 0);
        QObject::connect(item, &QAction::triggered, &window,
                         [&window] { FavoriteFoldersSettingsCommand(window); });
    } else {
        item->setProperty("ImageIndex", 176);
        QObject::connect(item, &QAction::triggered, &window,
                         [&window] { ClearFolderHistoryCommand(window); });
    }
    ApplyItemShortcuts(window, *menu);
}

// The folders the file manager's windows show; each shows its folder in the file manager.
void BuildOpenFoldersMenu(TBasicEditorForm& window) {
    QMenu* menu = window.Menu("mnuOpenFolders");
    if (!menu) return;
    menu->clear();
    std::vector<std::u16string> folders;
    for (const std::string& folder : platform::OpenFileManagerFolders())
        folders.push_back(platform::NativeToWide(folder));
    BuildMenuFromList(window, *menu, folders, true, kAppend, likFolder, 0, -1);
    ApplyItemShortcuts(window, *menu);
}

// The mounted volumes; a window being made takes those read for another made just before it
// (many windows open at once), while a menu that opens reads them afresh.
static QList<QStorageInfo> MountedVolumes(bool fresh) {
    // Shared by all windows and without a lock, so it is for the thread that builds the menus.
    static QList<QStorageInfo> read;
    static std::chrono::steady_clock::time_point readAt;
    // The steady clock keeps the age right when the system time is set.
    const auto now = std::chrono::steady_clock::now();
    // With a reading at 0 s, a window made at 1.5 s takes it over, while one made at 2.5 s reads
    // again. An empty result counts as no reading and is tried again each time.
    if (fresh || read.isEmpty() || now - readAt > std::chrono::seconds(2)) {
        read = QStorageInfo::mountedVolumes();
        readAt = now;
    }
    return read;
}

static void FillDriveMenu(TBasicEditorForm& window, bool fresh) {
    QMenu* menu = window.Menu("mnuMyComputer");
    if (!menu) return;
    menu->clear();
    int number = 0;
    for (const QStorageInfo& volume : MountedVolumes(fresh)) {
        // Volumes that are not ready are left out before the counter moves, so the item names run
        // on without gaps.
        if (!volume.isValid() || !volume.isReady()) continue;
        const QString root = volume.rootPath();
        // Qt gives the root path as the display name of a volume without a name; the comparison
        // avoids showing it twice. A volume "DATA" at /media/DATA is shown as "DATA
        // (/media/DATA)".
        const QString name =
            volume.displayName() == root
                ? root
                : volume.displayName() + QStringLiteral(" (") + root + QStringLiteral(")");
        QAction* item = menu->addAction(name);
        item->setObjectName(QStringLiteral("mnuMyPC") + QString::number(number++));
        item->setToolTip(root);
        // The order of the tests decides: a network share mounted below /media/ gets 3, not 4,
        // because its type is looked at before its path. The prefix "nfs" also covers "nfs4". What
        // no test catches gets 2.
        const QByteArray type = volume.fileSystemType();
        // Removable, fixed, remote and memory volumes as the desktop tells them apart.
        const int image = type.startsWith("nfs") || type.startsWith("cifs") ||
                                  type.startsWith("smb") || type.startsWith("fuse.sshfs")
                              ? 3
                          : type == "iso9660" || type == "udf" ? 1
                          : type == "tmpfs" || type == "ramfs" ? 5
                          : root.startsWith(QStringLiteral("/media/")) ||
                                  root.startsWith(QStringLiteral("/run/media/"))
                              ? 4
                              : 2;
        item->setProperty("ImageIndex", image);
        const std::u16string path = root.toStdU16String();
        QObject::connect(item, &QAction::triggered, &window, [path] { StartOpenFolder(path, 1); });
    }
}

void BuildDriveMenu(TBasicEditorForm& window) {
    FillDriveMenu(window, true);
}

// Answers -1 while nothing was picked, 0 for the standard settings, and n for entry n - 1 of the
// list.
int ChosenExtPrefs(const TBasicEditorForm& window) {
    const QVariant chosen = window.property(kChosenExtPrefs);
    return chosen.isValid() ? chosen.toInt() : -1;
}

void ForgetChosenExtPrefs(TBasicEditorForm& window) {
    // Setting an invalid QVariant removes a dynamic property, so ChosenExtPrefs answers -1 again
    // and the file name decides.
    window.setProperty(kChosenExtPrefs, QVariant());
}

void BuildExtPrefsMenu(TBasicEditorForm& window, QMenu& menu) {
    menu.clear();
    TFormHidden* hidden = TFormHidden::Instance();
    int inUse = ChosenExtPrefs(window);
    // Without a pick, the entry that fits the active editor's file is marked: index 2 becomes tag
    // 3, and an index of -1 becomes 0, the standard settings.
    if (inUse < 0 && hidden && window.ActiveEditor())
        inUse = hidden->ExtPrefs().IndexOfFile(window.ActiveEditor()->FileName()) + 1;
    const auto add = [&](const QString& caption, int tag) {
        QAction* item = menu.addAction(caption);
        item->setToolTip(caption);
        item->setData(tag);
        item->setCheckable(true);
        // inUse is still -1 when there was no list or no active editor to ask; max then marks the
        // standard item.
        item->setChecked(tag == std::max(inUse, 0));
        QObject::connect(item, &QAction::triggered, &window,
                         [&window, tag] { SelectExtPrefs(window, tag); });
    };
    add(QStringLiteral("標準"), 0);
    if (!hidden) return;
    const prefs::TExtPrefsList& list = hidden->ExtPrefs();
    // Tags are one above the list index because 0 is taken by the standard item; SelectExtPrefs
    // subtracts the one again.
    for (int i = 0; i < list.Count(); ++i) add(Q(fnd::SJISToWide(list.Items(i).ViewName())), i + 1);
}

void SelectExtPrefs(TBasicEditorForm& window, int tag) {
    TFormHidden* hidden = TFormHidden::Instance();
    if (!hidden || tag < 0) return;
    const int count = hidden->ExtPrefs().Count();
    // Tag equal to count is the last entry. A larger one can come from a menu filled while the
    // list was longer, and is ignored before it could reach Items().
    if (tag > count) return;
    for (TWindowEditor* editor : window.Editors()) {
        // The standard settings are passed as -1. In a compare window wrapping is turned off after
        // this call, so that it stays off whatever the entry brings.
        ApplyExtPrefsEntry(*editor, tag - 1);
        // Compare panes line up row by row: they never wrap.
        if (window.IsCompareWindow()) {
            editor->SetAutoWrap(false);
            editor->SetWordWrap(false);
        }
    }
    // Remembered only after the editors have taken the settings; from now on the pick goes before
    // the file name when the menu marks an item.
    window.setProperty(kChosenExtPrefs, tag);
    if (TWindowBars* bars = WindowBarsOf(&window)) {
        const std::u16string name =
            tag == 0 ? u"標準" : fnd::SJISToWide(hidden->ExtPrefs().Items(tag - 1).ViewName());
        bars->SetStatusLabel("TBXSubPrefs", name, u"表示設定切替");
    }
}

// Finds its items by object name, so the names given in InstallRunTimeMenus must match these.
// Locking needs a document name and no lock yet, unlocking needs a lock; without a main editor
// nothing counts as locked.
void UpdateLockMenu(TBasicEditorForm& window, QMenu& menu) {
    const TWindowEditor* editor = window.MainEditor();
    const bool locked = editor && editor->IsFileLocked();
    for (QAction* item : menu.actions()) {
        if (item->objectName() == QStringLiteral("mnuHaita"))
            item->setEnabled(!locked && !window.DocumentName().empty());
        else if (item->objectName() == QStringLiteral("mnuAntiHaita"))
            item->setEnabled(locked);
    }
}

void OpenTemplate(TBasicEditorForm& window, const std::u16string& fileName) {
    // Anything but a document window fails the cast, and the template is then not opened.
    auto* target = dynamic_cast<TEditorForm*>(ReuseOrNewWindow(&window));
    if (!target) return;
    const std::optional<std::u16string> text =
        prefs::ReadFileAsText(fileName, AppSettings().FAutoUTF7);
    // The window is already there at this point, so the message belongs to it and it stays open
    // without the template's text.
    if (!text) {
        fnd::MsgErrorAbort(static_cast<QWidget*>(target),
                           fileName + u"\r\n" + u"ファイルが存在しません。");
        return;
    }
    TWindowEditor& editor = *target->MainEditor();
    editor.Lines().SetText(fnd::WideToSJIS(*text));
    // The highlighter of the template's name; the window itself stays untitled.
    editor.SetFileName(fileName);
    target->CheckFountainItem(target->ChooseFountain());
    // The name goes away again before the commands and the caption are refreshed; otherwise they
    // would show the template as the document, and saving could be aimed at it.
    editor.SetFileName({});
    // The text exists in no document yet. EditorCommandStates enables ActionFileSave from this
    // state, so it is set before the commands are updated.
    editor.SetModified(true);
    target->UpdateEditorCommands();
    if (TWindowBars* bars = WindowBarsOf(target)) bars->ShowEncodingLabels();
    target->RefreshWindowCaption();
}

void OpenWithOtherProgram(TBasicEditorForm& window, const std::u16string& program,
                          const std::u16string& document) {
    if (!fnd::FileExistsW(program)) {
        fnd::MsgErrorAbort(static_cast<QWidget*>(&window), program + u"が存在しません。");
        return;
    }
    // The program starts in the document's folder. The document goes in quotes, so that a path
    // with spaces such as "/home/u/a b.txt" stays one argument.
    fnd::TExecExe::Create(program, fnd::WideExtractFileDir(document),
                          prefs::QuoteText(document, u'"'));
}

void SetProgramQuery(TProgramQuery query) {
    // Setting an empty query brings the file dialog back, as AskForProgram tests for one.
    ProgramQuery() = std::move(query);
}

void ChooseOtherProgram(TBasicEditorForm& window) {
    // Fixed before the dialog runs, so the chosen program gets the file that was meant when the
    // command started. Without a file the user is not asked at all.
    const std::u16string file = window.OpenWithFileName();
    if (file.empty()) return;
    const std::u16string program = AskForProgram(window);
    if (!program.empty()) OpenWithOtherProgram(window, program, file);
}

// Fills the named submenu as it is made, and again each time it opens.
static void FillAsItOpens(TBasicEditorForm& window, const char* name,
                          const std::function<void()>& build) {
    // Both lambdas hold their own copy of build, since the reference passed in need not outlive
    // this call while the menu may be made much later.
    window.WhenMenuMade(name, [&window, build](QMenu& menu) {
        QObject::connect(&menu, &QMenu::aboutToShow, &window, build);
        build();
    });
}

void InstallProgramMenus(TBasicEditorForm& window) {
    const auto openWith = [&window] { BuildOpenWithMenu(window); };
    const auto external = [&window] { BuildExternalFilesMenu(window); };
    // Made as the tool menu opens; a key of one of their items makes them with the window (see
    // ApplyShortcutList).
    FillAsItOpens(window, "mnuOpenWith", openWith);
    FillAsItOpens(window, "mnuGaibu", external);
    // The tool menu's opening runs the builders as well, so both entries are current before the
    // user reaches them.
    if (QMenu* tool = window.Menu("mnuTool")) {
        QObject::connect(tool, &QMenu::aboutToShow, &window, openWith);
        QObject::connect(tool, &QMenu::aboutToShow, &window, external);
    }
}

void InstallRunTimeMenus(TBasicEditorForm& window) {
    // Each submenu is filled as the menu that holds it opens, so that its entry is offered
    // exactly while it has something, and again as it opens itself.
    const auto on = [&window](const char* name, const std::function<void()>& build) {
        // Hooks only a menu that exists now, which suits the menus that hold the others. For one
        // that may be made later use onMade, or the connection is never made.
        if (QMenu* menu = window.Menu(name))
            QObject::connect(menu, &QMenu::aboutToShow, &window, build);
    };
    // Unlike FillAsItOpens, this does not fill the menu when it is made; the opening of the menu
    // that holds it does.
    const auto onMade = [&window](const char* name, const std::function<void()>& build) {
        window.WhenMenuMade(name, [&window, build](QMenu& menu) {
            QObject::connect(&menu, &QMenu::aboutToShow, &window, build);
        });
    };
    InstallProgramMenus(window);
    const auto templates = [&window] { BuildTemplateMenu(window); };
    const auto drives = [&window] { BuildDriveMenu(window); };
    const auto extPrefs = [&window] {
        if (QMenu* menu = window.Menu("mnuSubPrefs")) BuildExtPrefsMenu(window, *menu);
    };
    onMade("mnuTemplate", templates);
    on("mnuFile", templates);
    // The folder menu may offer nothing else, and is offered only while it has something.
    window.WhenMenuMade("mnuMyComputer", [&window, drives](QMenu& menu) {
        QObject::connect(&menu, &QMenu::aboutToShow, &window, drives);
        FillDriveMenu(window, false);
    });
    on("mnuFolder", drives);
    const auto openFolders = [&window] { BuildOpenFoldersMenu(window); };
    on("mnuFolder", openFolders);
    onMade("mnuOpenFolders", openFolders);
    for (const auto& [parent, folderMenus] :
         {std::pair{"mnuFile",
                    std::vector<const char*>{"mnuFavoriteFolders", "mnuFolderHistory",
                                             "mnuSaveToFavoriteFolder", "mnuSaveToFolderHistory"}},
          std::pair{"mnuFolder",
                    std::vector<const char*>{"mnuFavoriteFolderList", "mnuFolderHistoryList"}}}) {
        for (const char* name : folderMenus) {
            // The name is captured as a pointer by value. It points to a string literal, so it
            // stays valid after the vector of this loop is gone.
            const auto build = [&window, name] { BuildFolderMenu(window, name); };
            // One builder serves two moments: the parent's opening, so that the entry is right,
            // and the submenu's own, so that its items are.
            on(parent, build);
            FillAsItOpens(window, name, build);
        }
    }
    onMade("mnuSubPrefs", extPrefs);
    on("mnuView", extPrefs);

    // The status bar's popups: the display settings, and the lock of the document's file.
    auto* subPrefs = new QMenu(&window);
    subPrefs->setObjectName(QStringLiteral("TBXPopupMenuSubPrefs"));
    QObject::connect(subPrefs, &QMenu::aboutToShow, &window,
                     [&window, subPrefs] { BuildExtPrefsMenu(window, *subPrefs); });
    // Filled at once as well as on opening: TLabelPopup asks for the menu's height before it
    // opens, and an empty menu would put the first popup in the wrong place.
    BuildExtPrefsMenu(window, *subPrefs);
    AttachLabelPopup(window, "TBXSubPrefs", *subPrefs);
    auto* share = new QMenu(&window);
    share->setObjectName(QStringLiteral("TBXPopupMenuShare"));
    QAction* lock = share->addAction(QStringLiteral("排他制御開始(&H)"));
    lock->setObjectName(QStringLiteral("mnuHaita"));
    QAction* unlock = share->addAction(QStringLiteral("排他制御解除(&K)"));
    unlock->setObjectName(QStringLiteral("mnuAntiHaita"));
    // The lock's own toggle, which says when the file cannot be locked.
    QObject::connect(lock, &QAction::triggered, &window, [&window] {
        // ToggleFileLock turns the lock whichever way it is not, so the state is checked at the
        // click; a file locked in the meantime would otherwise be unlocked by the item that locks.
        if (!window.MainEditor()->IsFileLocked()) ToggleFileLock(window);
    });
    QObject::connect(unlock, &QAction::triggered, &window, [&window] {
        if (window.MainEditor()->IsFileLocked()) ToggleFileLock(window);
    });
    // These two items stay the same, so opening the menu only refreshes which of them is enabled.
    QObject::connect(share, &QMenu::aboutToShow, &window,
                     [&window, share] { UpdateLockMenu(window, *share); });
    AttachLabelPopup(window, "TBXLabelShare", *share);
}

}  // namespace tev::shell
