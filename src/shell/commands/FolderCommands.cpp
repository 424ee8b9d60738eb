/*
 * Shows folders in the file manager and starts a terminal or a file search in the document's
 * folder, and builds the menu items that do so. The folder commands work out a path and pass it to
 * ShowFolder, which alone decides between silence, an error box and showing it. The terminal and
 * search commands take their folder from DocumentFolderOf and start a program there. Programs,
 * folder views and the folder dialog go through the shared Hooks() when one is set, else to the
 * real thing. InstallFolderMenus ties the commands to a window's menus.
 */
#include "shell/commands/FolderCommands.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/ShellThreads.h"
#include "foundation/SystemHelpers.h"
#include "platform/core/NativeText.h"
#include "platform/core/Process.h"
#include "platform/core/ProgramFolders.h"
#include "prefs/model/RecentLists.h"
#include "prefs/model/SettingsVars.h"
#include "prefs/model/UserFolders.h"
#include "shell/actions/ActionIcons.h"
#include "shell/app/AppState.h"
#include "shell/documents/FileDialogs.h"
#include "shell/window/EditorForm.h"
#include "uikit/forms/FolderDialog.h"

namespace tev::shell {
namespace {

namespace fnd = foundation;

// One set for the whole program, made on first use; an empty member means the real action is
// taken.
TFolderCommandHooks& Hooks() {
    static TFolderCommandHooks hooks;
    return hooks;
}

// Gives nullopt when the user cancels. The window is marked busy while either the hook or the real
// dialog runs, and the mark ends with the scope on each way out.
std::optional<std::u16string> AskFolder(TBasicEditorForm& window, const std::u16string& start) {
    if (Hooks().ChooseFolder) {
        const TFileDialogBusy busy(&window);
        return Hooks().ChooseFolder(window, start);
    }
    uikit::TKestoUnicodeFolderDialog dialog;
    dialog.SetTitle(u"フォルダの選択");
    dialog.SetInitialDir(start);
    dialog.SetParentForm(&window);
    PositionFolderDialog(dialog, &window);
    const TFileDialogBusy busy(&window);
    if (!dialog.Execute()) return std::nullopt;
    return dialog.FolderPath();
}

// An item of a menu that runs a command on the menu's window.
QAction* AddItem(QMenu& menu, TBasicEditorForm& window, const char* name, const char16_t* caption,
                 void (*command)(TBasicEditorForm&), QAction* before = nullptr) {
    // The menu owns the item. Its name serves twice, as the object name and as the key of its
    // icon.
    auto* item = new QAction(QString::fromStdU16String(caption), &menu);
    item->setObjectName(QString::fromLatin1(name));
    item->setIcon(ActionIcon(name));
    if (command) {
        // The guarded pointer turns null if the window is destroyed, so a late trigger does
        // nothing instead of using a dead window.
        const QPointer<TBasicEditorForm> alive(&window);
        QObject::connect(item, &QAction::triggered, &menu, [alive, command] {
            if (!alive) return;
            // Qt does not support exceptions passing through its signal delivery, so they have to
            // stop inside the slot.
            try {
                command(*alive);
            } catch (const std::exception&) {
                // A failed command leaves the window usable.
            }
        });
    } else {
        item->setEnabled(false);
    }
    // With a null `before`, Qt appends the item at the end of the menu.
    menu.insertAction(before, item);
    return item;
}

}  // namespace

// Replaces the whole set, not single members: a default-made value brings all the real actions
// back.
void SetFolderCommandHooks(TFolderCommandHooks hooks) {
    Hooks() = std::move(hooks);
}

// A saved document whose folder has since been removed falls through to StdDir, and to the current
// folder if that is gone too.
std::u16string DocumentFolderOf(const TBasicEditorForm& window) {
    const std::u16string folder = fnd::WideExtractFilePath(window.DocumentName());
    // The name is tested as well, so an unnamed document's empty path is not taken for a folder.
    if (!window.DocumentName().empty() && fnd::WideDirectoryExists(folder)) return folder;
    const std::u16string& last = AppSettings().StdDir;
    if (fnd::WideDirectoryExists(last)) return last;
    return fnd::WideGetCurrentDir();
}

// An empty path ends without a word, so a caller that must report a failure has to do it before
// calling. The existence test stands before the hook, which keeps the hook's promise of getting
// existing folders only.
void ShowFolder(QWidget* window, const std::u16string& folder) {
    if (folder.empty()) return;
    if (!fnd::WideDirectoryExists(folder)) {
        fnd::MsgErrorAbort(window, fnd::WideExcludeTrailingBackslash(folder) + u"\r\n" +
                                       fnd::AppMessageText(fnd::kMsgFolderNotFound));
        return;
    }
    if (Hooks().ShowFolder) return Hooks().ShowFolder(folder);
    fnd::TExecExe::Create(folder, u"", u"");
}

void ShowDesktopCommand(TBasicEditorForm& window) {
    ShowFolder(&window, fnd::SpecialFolderPath(0));
}

void ShowDocumentsCommand(TBasicEditorForm& window) {
    ShowFolder(&window, fnd::SpecialFolderPath(5));
}

// The folder enters the recent list without its trailing separator, so both spellings of one
// folder give the same entry text. It is added before ShowFolder runs, whatever comes of the
// showing.
void ChooseFolderCommand(TBasicEditorForm& window) {
    const auto folder = AskFolder(window, fnd::ExistingFolderOf(DocumentFolderOf(window)));
    if (!folder || folder->empty()) return;
    prefs::AddRecentFolder(AppSettings().RecentDirs, fnd::WideExcludeTrailingBackslash(*folder));
    ShowFolder(&window, *folder);
}

void StartTerminalCommand(TBasicEditorForm& window) {
    const std::string terminal = platform::FindTerminalEmulator();
    if (terminal.empty()) {
        fnd::MsgErrorAbort(&window,
                           u"端末エミュレータが見つかりません。\r\n"
                           u"x-terminal-emulator か、環境変数 TERMINAL で端末を"
                           u"指定してください。");
        return;
    }
    const std::string dir = platform::WideToNative(DocumentFolderOf(window));
    // The folder is passed as the working directory, not as an argument: the terminal gets no
    // arguments at all.
    const bool started = Hooks().StartProgram ? Hooks().StartProgram({terminal}, dir)
                                              : platform::StartProcess({terminal}, dir);
    if (!started)
        fnd::MsgErrorAbort(&window, platform::NativeToWide(terminal) + u"\r\n" +
                                        std::u16string(fnd::AppMessageTexts[fnd::kMsgCannotRun]));
}

// Tries the tools in table order and uses the first one installed. A tool that is found but fails
// to start ends the command with an error; the later ones are not tried.
void FileSearchCommand(TBasicEditorForm& window) {
    // The desktops' file searches, each started on a folder.
    struct TSearchTool {
        const char* name;
        const char* pathOption;  // the folder follows it; nullptr: the folder alone
    };
    static constexpr TSearchTool kTools[] = {
        {"kfind", nullptr}, {"catfish", "--path="}, {"gnome-search-tool", "--path="}};
    const std::string dir = platform::WideToNative(DocumentFolderOf(window));
    for (const TSearchTool& tool : kTools) {
        const std::string program = platform::FindExecutable(tool.name);
        if (program.empty()) continue;
        // For /home/a/my docs, catfish gets the single argument "--path=/home/a/my docs" and kfind
        // gets "/home/a/my docs". As each is one argv element, spaces need no quoting.
        const std::vector<std::string> argv{
            program, tool.pathOption ? std::string(tool.pathOption) + dir : dir};
        const bool started = Hooks().StartProgram ? Hooks().StartProgram(argv, dir)
                                                  : platform::StartProcess(argv, dir);
        if (!started)
            fnd::MsgErrorAbort(&window,
                               platform::NativeToWide(program) + u"\r\n" +
                                   std::u16string(fnd::AppMessageTexts[fnd::kMsgCannotRun]));
        return;
    }
    fnd::MsgErrorAbort(&window,
                       u"ファイルを検索するプログラムが見つかりません。\r\n"
                       u"kfind、catfish、gnome-search-tool のいずれかをインストールしてください。");
}

// A folder that is not there is reported by ShowFolder, so no test is needed here.
void ShowTemplateFolderCommand(TBasicEditorForm& window) {
    ShowFolder(&window, prefs::GetTemplateFolder(AppSettings().FTemplateDirIchi));
}

void ShowKeywordFolderCommand(TBasicEditorForm& window) {
    ShowFolder(&window, prefs::GetKeywordsFolder(AppSettings().FKeywordDirIchi));
}

void ShowMacroFolderCommand(TBasicEditorForm& window) {
    const std::u16string folder = prefs::EnsureMacroFolder(AppSettings().FMacroDirIchi);
    // An empty result has to be caught here, because ShowFolder would ignore it silently.
    if (folder.empty()) {
        fnd::MsgErrorAbort(&window,
                           std::u16string(fnd::AppMessageTexts[fnd::kMsgMacroFolderCreateFailed]));
        return;
    }
    ShowFolder(&window, folder);
}

void ShowInstallFolderCommand(TBasicEditorForm& window) {
    ShowFolder(&window, platform::NativeToWide(platform::ExecutableFolder()));
}

// Meant to run once per window: it does not look for items already added. A menu the window lacks
// is skipped.
void InstallFolderMenus(TBasicEditorForm& window) {
    if (QMenu* folder = window.Menu("mnuFolder")) {
        QAction* computer = window.Action("mnuMyComputer");
        AddItem(*folder, window, "mnuDesktop", u"デスクトップ(&D)", ShowDesktopCommand, computer);
        // After "マイコンピュータ(&C)": the actions before which these go.
        const QList<QAction*> items = folder->actions();
        // Suppose the menu was [computer, A, B]. With the desktop item added it is [desktop,
        // computer, A, B], so `at` is 1 and `next` is A. Both items below go before A, in call
        // order, and end up right after the computer item. If that item is missing or last, `next`
        // is null and they are appended.
        const qsizetype at = items.indexOf(computer);
        QAction* next = at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr;
        AddItem(*folder, window, "mnuMyDocuments", u"マイドキュメント(&M)", ShowDocumentsCommand,
                next);
        AddItem(*folder, window, "mnuSelectFolder", u"フォルダ選択(&F)", ChooseFolderCommand, next);
        const QList<QAction*> after = folder->actions();
        // The same way of placing: the terminal item goes directly behind ActionFileFolder, or to
        // the end when that action is missing or last.
        const qsizetype fileFolder = after.indexOf(window.Action("ActionFileFolder"));
        QAction* beyond =
            fileFolder >= 0 && fileFolder + 1 < after.size() ? after[fileFolder + 1] : nullptr;
        AddItem(*folder, window, "mnuDosPrompt", u"DOSプロンプト起動(&P)", StartTerminalCommand,
                beyond);
        // Appended last, so the separator and the submenu close the menu wherever the items above
        // went.
        folder->addSeparator();
        QMenu* own = folder->addMenu(QStringLiteral("TevEditor専用フォルダ"));
        own->setObjectName(QStringLiteral("TBXSubmenuItemOpenMyFolder"));
        AddItem(*own, window, "mnuTemplateFolder", u"テンプレートフォルダを開く(&T)",
                ShowTemplateFolderCommand);
        AddItem(*own, window, "mnuKeywordFolder", u"キーワードフォルダを開く(&K)",
                ShowKeywordFolderCommand);
        AddItem(*own, window, "mnuMacroFolder", u"マクロフォルダを開く(&M)",
                ShowMacroFolderCommand);
        AddItem(*own, window, "mnuInstallFolder", u"インストールフォルダを開く(&I)",
                ShowInstallFolderCommand);
    }
    if (QMenu* search = window.Menu("mnuSearch"))
        AddItem(*search, window, "mnuFileSearch", u"ファイルの検索(&I)", FileSearchCommand);
}

}  // namespace tev::shell
