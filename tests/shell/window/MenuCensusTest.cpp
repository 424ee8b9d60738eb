// Every item a user meets in an editor window (the menu bar with its submenus, the editor
// popup, the tab popup, the toolbar's popup and the toolbar) tried in turn on a Shift-JIS
// document with a selection, a second window open; the menu bar's items again in an empty
// window, and on a wrapped text with a selection ending mid-line: each item that is shown and
// enabled does something a user can see (the text, the caret or selection, the clipboard, a
// dialog, a message, a window, a check, a program asked for), except the few listed below with
// what they have to act on missing there. A command that changes the text leaves the text its
// table says; one that only reports an error is listed with the reason; the folders and
// programs the commands hand on are real.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "editorctl/base/KestoKeyMacro.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/ShellThreads.h"
#include "shell/actions/RunTimeMenus.h"
#include "shell/app/GrepLaunch.h"
#include "shell/bars/WindowBars.h"
#include "shell/commands/DoubleClick.h"
#include "shell/commands/EditorCommands.h"
#include "shell/commands/FileCommands.h"
#include "shell/commands/FolderCommands.h"
#include "shell/commands/MacroCommands.h"
#include "shell/documents/FileDialogs.h"
#include "shell/window/EditorWindows.h"
#include "shell/window/RealWindowFixture.h"
#include "uikit/forms/ModalRunner.h"

using namespace tev;
using namespace tev::shell;

namespace {

// Items that may do nothing with the document with its selection, and why.
const std::map<std::string, std::string> kNothingToActOn = {
    {"ActionFindNext", "nothing has been searched for yet"},
    {"ActionFindPrev", "nothing has been searched for yet"},
    {"ActionFindErase", "no find marks are shown"},
    {"ActionGotoNextRowmark", "no simple bookmark is set"},
    {"ActionGotoPrevRowmark", "no simple bookmark is set"},
    {"ActionClearShiori", "no bookmark is set"},
    {"ActionRedo", "nothing was undone"},
    {"ActionFileSaveAll", "no document is modified"},
    {"ActionWrapNone", "the text is not wrapped already"},
    {"ActionWraptoCRLF", "word wrap is off, so there are no wraps to break at"},
    {"mnuFileHistory1", "the file is the one open in this window"},
    {"標準", "the standard display settings are in use already"},
    {"ActionDeleteCRLFCRLF", "the selection holds no empty line"},
    {"TBItemStrong0", "the SQL highlighter colours this document already"},
    {"ActionExecMacro", "the macro recorded is empty"},
    {"プライマリモニタ", "the window is on that monitor already"},
    {"モニタ 0", "the window is on that monitor already"},
    {"census.sql", "the window listed is the active one"},
};

// Something for each conversion of the selection (its first three lines): blanks at both
// ends, full-width letters and space, both kanas, an indentation of spaces, a comment.
const std::u16string kText =
    u"  SELECT 社員名,\tひらカタＡＢ　x  \r\n"
    u"        where (a = 'ｶﾅ') -- note\t\r\n"
    u"--コメント行\r\n"
    u"http://example.com  \r\n";
// A first line wrapped at 20 columns, an empty line, a selection ending mid-line.
const std::u16string kWrapped = u"first line wrapped at twenty columns\r\n\r\nthird line\r\n";

// What the commands that change the text leave of it.
using TTextAfter = std::map<std::string, std::u16string>;
// Keyed by item name, for the first three lines selected and the caret at the start of the fourth.
// A cut therefore leaves the fourth line alone, and a paste puts "example" directly before "http",
// as the selection includes the third line's break. An item that is absent here must leave the
// text as it was, unless one of the two sets below names it. The texts are compared as Shift-JIS
// bytes.
const TTextAfter kTextAfter = {
    {"Action2SPtoSP",
     u" SELECT 社員名,\tひらカタＡＢ　x \r\n where (a = 'ｶﾅ') -- "
     u"note\t\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionComment",
     u"--  SELECT 社員名,\tひらカタＡＢ　x  \r\n--        where (a = 'ｶﾅ') -- "
     u"note\t\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionConcatiGyoEndN",
     u"  SELECT 社員名,\tひらカタＡＢ　x  \r\n        where (a = 'ｶﾅ') -- "
     u"note\t\r\n--コメント行\r\nhttp://example.com  example\r\n"},
    {"ActionConcatiGyoEndS",
     u"  SELECT 社員名,\tひらカタＡＢ　x  \r\n        where (a = 'ｶﾅ') -- "
     u"note\t\r\n--コメント行\r\nhttp://example.com   example\r\n"},
    {"ActionConcatiGyoEndT",
     u"  SELECT 社員名,\tひらカタＡＢ　x  \r\n        where (a = 'ｶﾅ') -- "
     u"note\t\r\n--コメント行\r\nhttp://example.com  \texample\r\n"},
    {"ActionCut", u"http://example.com  \r\n"},
    {"ActionDSPtoSP",
     u"  SELECT 社員名,\tひらカタＡＢ x  \r\n        where (a = 'ｶﾅ') -- "
     u"note\t\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionDeleteCRLF",
     u"  SELECT 社員名,\tひらカタＡＢ　x          where (a = 'ｶﾅ') -- "
     u"note\t--コメント行http://example.com  \r\n"},
    {"ActionDeleteTabSpaceFromCaretNext",
     u"SELECT 社員名,\tひらカタＡＢ　x  \r\n        where (a = 'ｶﾅ') -- "
     u"note\t\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionDouble",
     u"　　ＳＥＬＥＣＴ　社員名，\tひらカタＡＢ　ｘ　　\r\n　　　　　　　　ｗｈｅｒｅ　（ａ　＝　＇"
     u"カナ＇）　－－　ｎｏｔｅ\t\r\n－－コメント行\r\nhttp://example.com  \r\n"},
    {"ActionDoubleCotation",
     u"\"  SELECT 社員名,\tひらカタＡＢ　x  \r\n        where (a = 'ｶﾅ') -- "
     u"note\t\r\n--コメント行\r\n\"http://example.com  \r\n"},
    {"ActionDoubleTrim",
     u"  SELECT 社員名,\tひらカタＡＢ　x\r\n        where (a = 'ｶﾅ') -- "
     u"note\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionEditConvToSpace",
     u"  SELECT 社員名,        ひらカタＡＢ　x  \r\n        where (a = 'ｶﾅ') -- note        "
     u"\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionEditConvToTab",
     u"  SELECT 社員名,\tひらカタＡＢ　x  \r\n\twhere (a = 'ｶﾅ') -- "
     u"note\t\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionFrontTrim",
     u"SELECT 社員名,\tひらカタＡＢ　x  \r\nwhere (a = 'ｶﾅ') -- "
     u"note\t\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionGyoLastDelete",
     u"\r\n        where (a = 'ｶﾅ') -- note\t\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionHira",
     u"  SELECT 社員名,\tひらかたＡＢ　x  \r\n        where (a = 'ｶﾅ') -- "
     u"note\t\r\n--こめんと行\r\nhttp://example.com  \r\n"},
    {"ActionInyoPaste", u">example\r\nhttp://example.com  \r\n"},
    {"ActionKata",
     u"  SELECT 社員名,\tヒラカタＡＢ　x  \r\n        where (a = 'ｶﾅ') -- "
     u"note\t\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionLower",
     u"  select 社員名,\tひらカタａｂ　x  \r\n        where (a = 'ｶﾅ') -- "
     u"note\t\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionMenuIndent",
     u"\t  SELECT 社員名,\tひらカタＡＢ　x  \r\n\t        where (a = 'ｶﾅ') -- "
     u"note\t\r\n\t--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionMenuUnIndent",
     u"SELECT 社員名,\tひらカタＡＢ　x  \r\nwhere (a = 'ｶﾅ') -- "
     u"note\t\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionPaste", u"examplehttp://example.com  \r\n"},
    {"ActionPopCut", u"http://example.com  \r\n"},
    {"ActionPopPaste", u"examplehttp://example.com  \r\n"},
    {"ActionPopSelDelete", u"http://example.com  \r\n"},
    {"ActionRowTopLowercase",
     u"  sELECT 社員名,\tひらカタＡＢ　x  \r\n        where (a = 'ｶﾅ') -- "
     u"note\t\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionRowTopUppercase",
     u"  SELECT 社員名,\tひらカタＡＢ　x  \r\n        Where (a = 'ｶﾅ') -- "
     u"note\t\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionSPIndentToTab",
     u"\tSELECT 社員名,\tひらカタＡＢ　x  \r\n\twhere (a = 'ｶﾅ') -- "
     u"note\t\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionSPtoTab",
     u"\t\tSELECT\t社員名,\tひらカタＡＢ　x\t\t\r\n\t\t\t\t\t\t\t\twhere\t(a\t=\t'ｶﾅ')\t--"
     u"\tnote\t\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionSelDelete", u"http://example.com  \r\n"},
    {"ActionSingle",
     u"  SELECT 社員名,\tひらｶﾀAB x  \r\n        where (a = 'ｶﾅ') -- "
     u"note\t\r\n--ｺﾒﾝﾄ行\r\nhttp://example.com  \r\n"},
    {"ActionSingleCotation",
     u"'  SELECT 社員名,\tひらカタＡＢ　x  \r\n        where (a = ''ｶﾅ'') -- "
     u"note\t\r\n--コメント行\r\n'http://example.com  \r\n"},
    {"ActionSort",
     u"        where (a = 'ｶﾅ') -- note\t\r\n  SELECT 社員名,\tひらカタＡＢ　x  "
     u"\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionSort2",
     u"--コメント行\r\n  SELECT 社員名,\tひらカタＡＢ　x  \r\n        where (a = 'ｶﾅ') -- "
     u"note\t\r\nhttp://example.com  \r\n"},
    {"ActionTabIndentToSP",
     u"  SELECT 社員名,        ひらカタＡＢ　x  \r\n        where (a = 'ｶﾅ') -- note        "
     u"\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionTabtoSP",
     u"  SELECT 社員名,        ひらカタＡＢ　x  \r\n        where (a = 'ｶﾅ') -- note        "
     u"\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"ActionUnComment",
     u"  SELECT 社員名,\tひらカタＡＢ　x  \r\n        where (a = 'ｶﾅ') -- "
     u"note\t\r\nコメント行\r\nhttp://example.com  \r\n"},
    {"ActionUpper",
     u"  SELECT 社員名,\tひらカタＡＢ　X  \r\n        WHERE (A = 'ｶﾅ') -- "
     u"NOTE\t\r\n--コメント行\r\nhttp://example.com  \r\n"},
    {"popTabIndentToSP",
     u"  SELECT 社員名,        ひらカタＡＢ　x  \r\n        where (a = 'ｶﾅ') -- note        "
     u"\r\n--コメント行\r\nhttp://example.com  \r\n"},
};

// Commands whose text is of the moment (the date, the time): they replace the selection.
const std::set<std::string> kTextOfTheMoment = {"Action1", "Action2", "Action3", "ActionDateTime"};
// Reading the Shift-JIS file again in another encoding: the text that encoding makes of it.
const std::set<std::string> kReadInAnotherEncoding = {
    "ActionUTF8", "ActionUTF8N", "ActionUNICODE", "ActionUNICODEBE",
    "ActionJIS",  "ActionEUC",   "ActionUTF7"};

// Items that end in an error box here, and why.
const std::map<std::string, std::string> kErrorHere = {
    {"ActionReadRTF", "no program that converts a document is installed"},
    {"ActionShowPropMenu", "no file manager shows a file's properties"},
    {"ActionCopyFileName", "no file manager shows a file's properties"},
    {"ActionKidoGrep", "the grep tool is not installed"},
    {"ActionSingleKidoGrep", "the grep tool is not installed"},
    {"mnuFileSearch", "no file search program is installed"},
    {"ActionSendMail", "no mail program is installed"},
    {"mnuDesktop", "the account has no desktop folder"},
    {"mnuMyDocuments", "the account has no documents folder"},
    {"mnuDosPrompt", "no terminal is installed"},
};

// Items of the menu bar that may do nothing in the untitled window. The key is the action's object
// name, or its visible text where it has none. An entry excuses the lack of an effect and the wait
// for one; a changed text or an error box still counts against the item.
const std::map<std::string, std::string> kNothingInEmptyWindow = {
    {"mnuFavoriteFiles1", "other.txt is open in the other window already"},
    {"mnuFileHistory1", "census.sql is open in the document's window already"},
    {"しおり1(&A)", "an empty text has no line to mark"},
    {"しおり2(&B)", "an empty text has no line to mark"},
    {"しおり3(&C)", "an empty text has no line to mark"},
    {"しおり4(&D)", "an empty text has no line to mark"},
    {"しおり5(&E)", "an empty text has no line to mark"},
    {"しおり6(&F)", "an empty text has no line to mark"},
    {"しおり7(&G)", "an empty text has no line to mark"},
    {"しおり8(&H)", "an empty text has no line to mark"},
    {"しおり9(&I)", "an empty text has no line to mark"},
    {"しおり10(&J)", "an empty text has no line to mark"},
    {"ActionNoNumShiori", "an empty text has no line to mark"},
    {"ActionFileSaveAll", "no document is modified"},
    {"ActionSelectAll", "there is no text to select"},
    {"ActionFindNext", "nothing has been searched for yet"},
    {"ActionFindPrev", "nothing has been searched for yet"},
    {"ActionFindErase", "no find marks are shown"},
    {"ActionGotoTextStart", "the caret is on the only line"},
    {"ActionGotoTextEnd", "the caret is on the only line"},
    {"ActionClearShiori", "no bookmark is set"},
    {"ActionGotoNextRowmark", "no simple bookmark is set"},
    {"ActionGotoPrevRowmark", "no simple bookmark is set"},
    {"ActionEditConvToSpace", "there is no text to convert"},
    {"ActionEditConvToTab", "there is no text to convert"},
    {"ActionRowTopUppercase", "there is no text to convert"},
    {"ActionRowTopLowercase", "there is no text to convert"},
    {"ActionTabIndentToSP", "there is no text to convert"},
    {"ActionSPIndentToTab", "there is no text to convert"},
    {"ActionGyoLastBS", "there is no text to delete"},
    {"ActionGyoLastDelete", "there is no text to delete"},
    {"ActionDeleteTabSpaceFromCaretPrev", "there is no text to delete"},
    {"ActionDeleteTabSpaceFromCaretNext", "there is no text to delete"},
    {"ActionMenuIndent", "there is no line to indent"},
    {"ActionMenuUnIndent", "there is no line to indent"},
    {"標準", "the standard display settings are in use already"},
    {"ActionWrapNone", "the text is not wrapped already"},
    {"ActionExecMacro", "the macro recorded is empty"},
    {"プライマリモニタ", "the window is on that monitor already"},
    {"モニタ 0", "the window is on that monitor already"},
    {"無題", "the window listed is the active one"},
};
// Starting from no text and an empty selection, quoting leaves just the pair of quotes, and the
// pasting items leave the clipboard's "example" with what they add to it. Items not listed must
// leave the window empty.
const TTextAfter kTextAfterInEmptyWindow = {
    {"ActionConcatiGyoEndN", u"example"},   {"ActionConcatiGyoEndS", u" example"},
    {"ActionConcatiGyoEndT", u"\texample"}, {"ActionDoubleCotation", u"\"\""},
    {"ActionInyoPaste", u">example\r\n"},   {"ActionPaste", u"example"},
    {"ActionSingleCotation", u"''"},
};

// Reading the file again gives its text.
const TTextAfter kTextAfterWrapped = {
    {"ActionAuto", kText},
    {"ActionComment", u"--first line wrapped at twenty columns\r\n--\r\n--third line\r\n"},
    {"ActionConcatiGyoEndN", u"first line wrapped at twenty columns\r\n\r\nthird lineexample\r\n"},
    {"ActionConcatiGyoEndS", u"first line wrapped at twenty columns\r\n\r\nthird line example\r\n"},
    {"ActionConcatiGyoEndT",
     u"first line wrapped at twenty columns\r\n\r\nthird line\texample\r\n"},
    {"ActionCut", u" line\r\n"},
    {"ActionDeleteCRLF", u"first line wrapped at twenty columnsthird line\r\n"},
    {"ActionDeleteCRLFCRLF", u"first line wrapped at twenty columns\r\nthird line\r\n"},
    {"ActionDouble",
     u"ｆｉｒｓｔ　ｌｉｎｅ　ｗｒａｐｐｅｄ　ａｔ　ｔｗｅｎｔｙ　ｃｏｌｕｍｎｓ\r\n\r\nｔｈｉｒｄ "
     u"line\r\n"},
    {"ActionDoubleCotation", u"\"first line wrapped at twenty columns\r\n\r\nthird\" line\r\n"},
    {"ActionGyoLastDelete", u"\r\n\r\nthird line\r\n"},
    {"ActionInyoPaste", u">example\r\n line\r\n"},
    {"ActionMenuIndent", u"\tfirst line wrapped at twenty columns\r\n\r\n\tthird line\r\n"},
    {"ActionPaste", u"example line\r\n"},
    {"ActionRowTopUppercase", u"First line wrapped at twenty columns\r\n\r\nThird line\r\n"},
    {"ActionSJIS", kText},
    {"ActionSPtoTab", u"first\tline\twrapped\tat\ttwenty\tcolumns\r\n\r\nthird line\r\n"},
    {"ActionSelDelete", u" line\r\n"},
    {"ActionSingleCotation", u"'first line wrapped at twenty columns\r\n\r\nthird' line\r\n"},
    {"ActionSort", u"\r\nfirst line wrapped at twenty columns\r\nthird line\r\n"},
    {"ActionSort2", u"third\r\nfirst line wrapped at twenty columns\r\n line\r\n"},
    {"ActionUpper", u"FIRST LINE WRAPPED AT TWENTY COLUMNS\r\n\r\nTHIRD line\r\n"},
    {"ActionWraptoCRLF", u"first line wrapped a\r\nt twenty columns\r\n\r\nthird line\r\n"},
};

// A state the items are tried in, from the same start each time.
struct TState {
    const char* name;
    // Decides which window the state uses, and how it is opened again after an item has closed it.
    bool document;  // the file census.sql, else an untitled window
    // Assigned to the editor by Reset, whatever the file on disk holds; the wrapped state uses
    // this to put another text into the window of census.sql.
    std::u16string text;
    // Counted from 0, in rows as displayed. Wrapped at 20, the 36 characters of the first line of
    // kWrapped fill rows 0 and 1, the empty line is row 2 and "third line" is row 3, so a
    // selection up to 3, 5 ends after "third".
    int fromRow, fromCol, toRow, toCol;  // the selection
    int wrapBytes;                       // 0: not wrapped
    bool everyPlace;                     // else the menu bar alone
    // Nil: the items are tried for the text they leave alone.
    const std::map<std::string, std::string>* nothingToActOn;
    // A reference to one of the tables above, which outlive the states.
    const TTextAfter& textAfter;
};

// One action found in a menu or toolbar, with the path that a failure report prints for it.
struct TItem {
    std::string where;  // the menu's path
    // Guarded, because triggering an item can destroy the action along with its window or menu.
    // The name is therefore copied out before the trigger.
    QPointer<QAction> action;
};

// Replaces the ways out of the program with recorders, so that an item's effect can be noticed
// without starting anything or waiting for an answer. For each item, Reset restores the starting
// state, Collect finds the item, and Picture taken before and after shows what changed; the
// recorders add the effects that no picture shows.
class MenuCensusTest : public test::RealWindowFixture {
protected:
    // The hooks installed here are global and keep a pointer to this fixture, so each one set here
    // has its counterpart in the destructor. The lambdas hold note and fault by value, as they run
    // long after the constructor has returned.
    MenuCensusTest() {
        // Some commands report from a worker thread.
        auto note = [this](const std::string& what) {
            const std::lock_guard<std::mutex> lock(effectsMutex);
            effects.push_back(what);
        };
        // What the hooks are handed is what a real run would hand on.
        auto fault = [this](const std::string& what) {
            const std::lock_guard<std::mutex> lock(effectsMutex);
            hookFaults.push_back(what);
        };
        // Both hooks report success, so a command goes on as if the program had started.
        foundation::TShellThreadHooks shell;
        shell.StartProgram = [note, fault](const std::vector<std::string>& argv,
                                           const std::string& dir) {
            // A missing name is recorded as a fault and the call still goes on; the note below
            // then uses an empty name instead of reading argv[0] of an empty list.
            if (argv.empty() || argv[0].empty()) fault("a program started without a name");
            if (!dir.empty() && !std::filesystem::is_directory(dir))
                fault("a program started in " + dir + ", which does not exist");
            note("start " + (argv.empty() ? std::string() : argv[0]));
            return true;
        };
        shell.OpenWithDesktop = [note, fault](const std::string& target, const std::string&) {
            if (target.empty()) fault("nothing opened with the desktop");
            note("open " + target);
            return true;
        };
        foundation::SetShellThreadHooks(shell);
        TFolderCommandHooks folders;
        // Programs started by the folder commands pass the same checks and leave the same kind of
        // note.
        folders.StartProgram = shell.StartProgram;
        folders.ShowFolder = [this, note, fault](const std::u16string& folder) {
            if (!foundation::WideDirectoryExists(folder))
                fault("folder shown that does not exist: " + U8(folder));
            // Counted over the whole run and not cleared between items, as the test asks at the
            // end whether a folder was shown at all.
            ++foldersShown;
            note("show folder");
        };
        // An empty start folder is accepted; one that is named has to exist. The empty optional
        // returned means that no folder was chosen.
        folders.ChooseFolder = [note, fault](TBasicEditorForm&, const std::u16string& start) {
            if (!start.empty() && !foundation::WideDirectoryExists(start))
                fault("folder choice starts in " + U8(start) + ", which does not exist");
            note("choose folder");
            return std::optional<std::u16string>();
        };
        SetFolderCommandHooks(folders);
        // The census tells the errors from the other messages.
        foundation::SetShowOwnedMessage([this](foundation::TMessageOwner, std::u16string_view text,
                                               foundation::TMsgDlgType type,
                                               foundation::TMsgDlgButtons buttons) {
            // Kept for messages of every type, since a message is an effect the user sees. Errors
            // are stored a second time, because they need a reason in kErrorHere. The default
            // button is returned so that no box waits for a click.
            questions.emplace_back(text);
            if (type == foundation::mtError) errors.emplace_back(text);
            return foundation::DefaultButtonResult(buttons);
        });
        SetAddressLauncher([note](const TAddressLaunch&) { note("address"); });
        // This query and those below note that they were asked and hand back an empty answer. The
        // asking itself counts as the item's effect, and no real file dialog opens to block the
        // run.
        SetFileNameQuery([note](TBasicEditorForm&, TFileNameQueryKind) {
            note("file name asked");
            return std::u16string();
        });
        SetFileListQuery([note](TBasicEditorForm&, std::u16string_view, const TOpenDialogOptions&) {
            note("files asked");
            return std::optional<TOpenDialogAnswer>();
        });
        SetMacroFileQuery([note](TBasicEditorForm&, bool) {
            note("macro file asked");
            return std::u16string();
        });
        SetProgramQuery([note](TBasicEditorForm&) {
            note("program asked");
            return std::u16string();
        });
        // With a path that does not exist the grep commands end in their error box on any machine,
        // which is what kErrorHere expects of them.
        SetGrepProgramPath(u"/nonexistent/TevGrep");
        // Stands in for running the dialog: its class name is noted, it is closed, and the same
        // result that done() was given goes back to the caller.
        uikit::SetModalHook([note](QDialog& dialog) {
            note(std::string("modal ") + dialog.metaObject()->className());
            // Closed as the user's Cancel closes it, so that its window is free again.
            dialog.done(QDialog::Rejected);
            return int(QDialog::Rejected);
        });
    }
    // The members the hooks write to are destroyed once this body ends, while the base fixture is
    // still to be torn down, so the hooks have to be gone before that.
    ~MenuCensusTest() override {
        foundation::SetShowOwnedMessage({});
        uikit::SetModalHook({});
        SetFileNameQuery({});
        SetFileListQuery({});
        SetMacroFileQuery({});
        SetProgramQuery({});
        SetAddressLauncher({});
        SetFolderCommandHooks({});
        foundation::SetShellThreadHooks({});
        SetGrepProgramPath({});
    }

    // What a user can see of the program, in one text.
    std::string Picture() {
        // Two equal strings mean that nothing visible happened in between. An effect that is not
        // part of this text, and that no hook reports, makes an item look idle, so a new kind of
        // visible state has to be added here.
        std::string p;
        // Geometry and window state are included, so moving, resizing, minimising or opening a
        // window counts as a change, as does a new title.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                p += std::string(top->metaObject()->className()) + ":" +
                     top->windowTitle().toStdString() + ":" +
                     std::to_string(int(top->windowState())) + ":" + std::to_string(top->x()) +
                     "," + std::to_string(top->y()) + "," + std::to_string(top->width()) + "," +
                     std::to_string(top->height()) + "\n";
        // Covers all editor windows and not just the one under test, because an item may act on
        // another. Windows already on their way out are passed over.
        for (TBasicEditorTevForm* window : EditorWindows()) {
            auto* w = dynamic_cast<TEditorForm*>(window);
            if (!w || w->Destroying()) continue;
            // The second editor is null while the window is not split, so splitting it adds a
            // section to the text and shows up as a change.
            for (TWindowEditor* e : {w->MainEditor(), w->SplitEditor()}) {
                if (!e) continue;
                p += Text(e) + "|" + std::to_string(e->Row()) + "," + std::to_string(e->Col()) +
                     "|" + std::to_string(e->GetSelStart()) + "+" +
                     std::to_string(e->GetSelLength()) + "|" + std::to_string(e->TopRow()) + "|" +
                     std::to_string(e->WordWrap()) + std::to_string(e->ReadOnly()) +
                     std::to_string(e->SelectionMode()) + std::to_string(e->Overwrite()) + "\n";
                // Bookmarks change neither the text nor the caret, so the marks are written row by
                // row.
                for (int row = 0; row < e->RowCount(); ++row)
                    p += std::to_string(e->GetRowMarks(row)) + ",";
                p += "\n";
            }
            // The status bar's labels: the highlighter, the display settings, messages.
            for (QLabel* label : w->statusBar()->findChildren<QLabel*>())
                p += label->text().toStdString() + "|";
            // Some items do no more than switch a check, their own or another action's.
            for (QAction* a : w->actions())
                if (a->isCheckable())
                    p += a->objectName().toStdString() + std::to_string(a->isChecked());
        }
        // No window may be active, in which case the line is left out; gaining or losing the
        // active window then still shows as a difference.
        if (QWidget* active = QApplication::activeWindow())
            p += "\nactive " + active->windowTitle().toStdString();
        p += "\nclipboard " + QApplication::clipboard()->text().toStdString();
        // Adding a favourite or hiding the toolbar may show nowhere else in this text, so the
        // settings behind them are read directly.
        p += "\nfavourites " + std::to_string(AppSettings().FSpecialDocList2.Count());
        p += "\ntoolbar " + std::to_string(AppSettings().FShowMainToolbar);
        return p;
    }

    // The items of a menu as a user opens it, submenus after their own opening.
    static void Collect(QMenu& menu, const std::string& where, std::vector<TItem>& items) {
        // Emitted by hand, so that whatever is connected to the menu's opening can fill it and
        // update its items without a popup appearing. It has to come before actions() is read.
        menu.aboutToShow();
        for (QAction* a : menu.actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            const std::string path = where + " > " + a->text().toStdString();
            if (a->menu()) {
                // What lies under a disabled submenu is out of the user's reach and is not
                // collected. The entry that opens a submenu is no item itself, so the loop moves
                // on either way.
                if (a->isEnabled()) Collect(*a->menu(), path, items);
                continue;
            }
            items.push_back({path, a});
        }
    }

    // Brings the window back to the start of the state, whatever the item before did: stray
    // dialogs go first, then modes and wrapping are set, then text and selection, and last the
    // enabled states of the commands. Each item thus meets the same conditions, regardless of its
    // place in the list.
    void Reset(TEditorForm* w, const TState& state) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible())
                dialog->close();
        Settle();
        // Handling ordinary events need not carry out pending deleteLater calls. They are forced
        // here, so that closed dialogs and windows are really gone before the state is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // An item that starts recording would otherwise leave the recorder running while the
        // following items are tried. There may be no macro object at all, hence the check.
        if (editorctl::TKestoKeyMacro* macro = KeyMacro1();
            macro && macro->State() == engine::TKeyMacro::msRecording)
            macro->EndRecord();
        // Items can open or activate other windows; the picture names the active one, so it must
        // be the same at each start.
        QApplication::setActiveWindow(w);
        TWindowEditor* e = w->MainEditor();
        if (w->HasSplitEditor()) w->CloseSplitEditor();
        // An item may have made the window or the editor read-only, which would keep the editing
        // items after it from working.
        w->SetReadOnly(false);
        e->SetReadOnly(false);
        e->SetSelectionMode(false);
        e->SetAutoWrap(false);
        // The width is set before wrapping is switched on. A width of 0 leaves the option alone
        // and turns wrapping off in the next line.
        if (state.wrapBytes > 0) e->WrapOption().SetWrapByte(state.wrapBytes);
        e->SetWordWrap(state.wrapBytes > 0);
        e->AssignText(foundation::WideToSJIS(state.text));
        // Placed after the wrapping and the text, because rows are counted as displayed. The
        // selection is anchored at the first position and stretched to the second, which leaves
        // the caret at its end; the items that append the clipboard to a line work on that line.
        e->SetRowCol(state.fromRow, state.fromCol);
        e->StartSelection();
        e->SetRowCol(state.toRow, state.toCol);
        e->ExtendSelection();
        w->HostOf(e)->setFocus();
        WindowBarsOf(w)->WindowListChanged();
        // A word of the document below the selection, for the search with the clipboard's text.
        QApplication::clipboard()->setText(QStringLiteral("example"));
        Settle();
        // Done after the clipboard, the selection and the pending events have settled, because the
        // census skips disabled items: a stale state would drop an item from the run or try one
        // that cannot work.
        w->UpdateEditorCommands();
        w->UpdateSelectionCommands();
        w->UpdateClipboardCommands();
    }

    // Turns text into UTF-8 for the failure messages; the comparisons do not go through it.
    static std::string U8(std::u16string_view text) {
        return QString::fromStdU16String(std::u16string(text)).toStdString();
    }

    // Guards the two lists below, which hooks may write from a worker thread while the test reads
    // or clears them.
    std::mutex effectsMutex;
    // What the hooks saw since the item was triggered; emptied before each item.
    std::vector<std::string> effects;
    // Gathered over the whole run and checked once at the end, so a bad folder or an empty program
    // name fails the test even when the item itself had an effect.
    std::vector<std::string> hookFaults;
    int foldersShown = 0;
    std::vector<std::u16string> errors;
    // Takes the lock for the look at the list, so callers must not hold it already; the mutex is
    // not recursive.
    bool Noted() {
        const std::lock_guard<std::mutex> lock(effectsMutex);
        return !effects.empty();
    }
};

// A place the user meets items in: it opens (updating its items' states as it does) and lists
// them in order.
using TSource =
    std::function<void(TEditorForm& window, TEditorForm& other, std::vector<TItem>& items)>;

// Goes through state, place and item in three nested loops, with a Reset before each item.
// Failures are collected in lists and not asserted on the spot, so one run names all the items
// that misbehave. The item that ends the program is left for the end, since the windows do not
// survive it.
TEST_F(MenuCensusTest, EveryShownAndEnabledItemDoesWhatItSays) {
    const std::vector<std::pair<std::string, TSource>> sources = {
        {"menu bar",
         [](TEditorForm& window, TEditorForm&, std::vector<TItem>& items) {
             for (QAction* top : window.menuBar()->actions())
                 if (top->menu() && top->isVisible())
                     Collect(*top->menu(), top->text().toStdString(), items);
         }},
        {"editor popup",
         [](TEditorForm& window, TEditorForm&, std::vector<TItem>& items) {
             Collect(*window.Menu("TBPopupMenuMemo"), "popup", items);
         }},
        {"tab popup",
         [](TEditorForm& window, TEditorForm& second, std::vector<TItem>& items) {
             TWindowBars* bars = WindowBarsOf(&window);
             bars->WindowListChanged();
             int index = 0;
             // Looks up the tab of the second window, so the popup's items are tried on a tab
             // other than the active one. The first tab serves if it is not found.
             for (std::size_t i = 0; i < bars->Entries().size(); ++i)
                 if (bars->Entries()[i].Handle == second.Id()) index = static_cast<int>(i);
             // Opening the popup ties it to the chosen tab. It is closed again at once, because an
             // open popup is a visible top-level widget and would be part of the picture.
             bars->OpenTabPopup(index, QPoint(10, 10));
             bars->TabPopup()->close();
             Collect(*bars->TabPopup(), "tab", items);
         }},
        {"toolbar popup",
         [](TEditorForm& window, TEditorForm&, std::vector<TItem>& items) {
             Collect(*window.findChild<QMenu*>(QStringLiteral("TBXPopupToolbar")), "toolbar popup",
                     items);
         }},
        {"toolbar",
         [](TEditorForm& window, TEditorForm&, std::vector<TItem>& items) {
             QToolBar* bar = WindowBarsOf(&window)->MainToolbar();
             // Separators and embedded widgets that are no tool button have nothing to trigger and
             // are left out.
             for (QAction* a : bar->actions())
                 if (qobject_cast<QToolButton*>(bar->widgetForAction(a)) && a->isVisible())
                     items.push_back({"toolbar > " + a->text().toStdString(), a});
         }},
    };

    // The document is tried in each place; the other two states repeat the menu bar alone. The
    // wrapped state has no list of excuses, so there an item without an effect is accepted and
    // just texts and errors are checked.
    const TState states[] = {
        {"a Shift-JIS document with a selection", true, kText, 0, 0, 3, 0, 0, true,
         &kNothingToActOn, kTextAfter},
        {"an empty window", false, u"", 0, 0, 0, 0, 0, false, &kNothingInEmptyWindow,
         kTextAfterInEmptyWindow},
        {"a wrapped text with a selection ending mid-line", true, kWrapped, 0, 0, 3, 5, 20, false,
         nullptr, kTextAfterWrapped},
    };
    const std::string file = File("census.sql", foundation::WideToSJIS(kText));
    const std::string otherFile = File("other.txt", "other\r\n");
    QPointer<TEditorForm> document = OpenForm(file);
    QPointer<TEditorForm> other = OpenForm(otherFile);

    // No outside program is found to start: what would start one says so instead.
    test::TempFolder bin;
    // The search path holds one empty folder until the end of the test. It is declared after the
    // folder, so it is restored before the folder is removed.
    test::ScopedEnv path("PATH", bin.Path().c_str());
    int total = 0, shown = 0, enabled = 0, acted = 0;
    std::vector<std::string> idle, busy, wrong, failed;
    QPointer<TEditorForm> empty;
    for (const TState& state : states) {
        // A reference, so that a window opened again below replaces the shared pointer and is
        // found by later passes and by the last part of the test.
        QPointer<TEditorForm>& w = state.document ? document : empty;
        for (const auto& [sourceName, source] : sources) {
            if (!state.everyPlace && sourceName != "menu bar") continue;
            // The list is built anew on each pass and just its item i is tried, since triggering
            // an item can rebuild the menus or close the window. There is no fixed bound: the loop
            // ends when i reaches the size of the fresh list.
            for (std::size_t i = 0;; ++i) {
                // The item before may have closed either window. The first pass of the empty state
                // also creates its window here.
                if (!w || w->Destroying()) w = state.document ? OpenForm(file) : NewForm();
                if (!other) other = OpenForm(otherFile);
                Reset(w, state);
                // Reset has closed the dialogs by now, so a window that is still busy is blamed on
                // the item before: at i = 5 the report names item 4. The check stands ahead of the
                // break below, so the last item of a place is covered too.
                if (w->OwnedDialogState() != 0 && i > 0)
                    busy.push_back(sourceName + " item " + std::to_string(i - 1));
                std::vector<TItem> items;
                source(*w, *other, items);
                if (i >= items.size()) break;
                const TItem& item = items[i];
                std::string name = item.action->objectName().toStdString();
                // Items built at run time may carry no object name; their visible text then serves
                // as the key, which is why the tables mix both kinds.
                if (name.empty()) name = item.action->text().toStdString();
                // Ending the program is tried last, alone.
                if (name == "ExitAll1") continue;
                ++total;
                if (!item.action->isVisible()) continue;
                ++shown;
                if (!item.action->isEnabled()) continue;
                ++enabled;
                {
                    // A worker thread of the item before may still be reporting, so the list is
                    // cleared under the lock.
                    const std::lock_guard<std::mutex> lock(effectsMutex);
                    effects.clear();
                }
                questions.clear();
                errors.clear();
                // Taken after collecting, so changes made by opening the menu are not credited to
                // the item.
                const std::string before = Picture();
                const std::string textBefore = Text(w->MainEditor());
                // The bytes behind the selection; for the document that is its fourth line.
                // Commands that insert the date or time have to leave this part as the end of the
                // text.
                const std::string rest = textBefore.substr(w->MainEditor()->GetSelStart() +
                                                           w->MainEditor()->GetSelLength());
                item.action->trigger();
                Settle();
                // The recorded effects are asked first, as they are cheap, and the picture is
                // built when they show nothing. A window that has gone counts as an effect.
                const auto changed = [&] {
                    return Noted() || !questions.empty() || !w || !other || Picture() != before;
                };
                // A worker reports a moment later.
                // An item that may do nothing here is not waited for.
                const bool mayDoNothing =
                    !state.nothingToActOn || state.nothingToActOn->contains(name);
                // A first look decides most cases without delay. An item that has to act gets up
                // to a second more, with events handled at each look; an excused item is not
                // waited for, which keeps the run short.
                const bool did = changed() || (!mayDoNothing && QTest::qWaitFor(
                                                                    [&] {
                                                                        Settle();
                                                                        return changed();
                                                                    },
                                                                    1000));
                const std::string where =
                    std::string(state.name) + ": " + item.where + " (" + name + ")";
                if (did)
                    ++acted;
                else if (!mayDoNothing)
                    idle.push_back(where);
                // An error box is an effect too, so such an item counts as having acted; without a
                // reason in kErrorHere it fails all the same. The first message is enough for the
                // report.
                if (!errors.empty() && !kErrorHere.contains(name))
                    failed.push_back(where + ": " + U8(errors.front()));
                // The text a command leaves, where its window is still there to tell.
                if (!w || w->Destroying()) continue;
                const std::string after = Text(w->MainEditor());
                const auto expected = state.textAfter.find(name);
                // Three ways to judge the text: a listed item must leave exactly its entry, an
                // item that inserts the date or time must change the text and keep what follows
                // the selection, and the rest must change nothing unless they read the file in
                // another encoding.
                if (expected != state.textAfter.end()) {
                    if (after != foundation::WideToSJIS(expected->second))
                        wrong.push_back(where + " left\n    " + U8(foundation::SJISToWide(after)));
                } else if (kTextOfTheMoment.contains(name)) {
                    // Both conditions are needed: a command that did nothing would keep the ending
                    // as well, and one that overwrote too much would still have changed the text.
                    if (after == textBefore || !after.ends_with(rest))
                        wrong.push_back(where + " did not replace the selection:\n    " +
                                        U8(foundation::SJISToWide(after)));
                } else if (after != textBefore && !kReadInAnotherEncoding.contains(name)) {
                    wrong.push_back(where + " changed the text unlisted into\n    " +
                                    U8(foundation::SJISToWide(after)));
                }
            }
        }
    }
    const auto listed = [](const std::vector<std::string>& items) {
        std::string list;
        for (const std::string& item : items) list += "\n  " + item;
        return list;
    };
    EXPECT_TRUE(idle.empty()) << "enabled items that did nothing:" << listed(idle);
    EXPECT_TRUE(busy.empty()) << "the window stayed busy with a closed dialog after:"
                              << listed(busy);
    EXPECT_TRUE(wrong.empty()) << "items that left another text:" << listed(wrong);
    EXPECT_TRUE(failed.empty()) << "items that reported an error:" << listed(failed);
    EXPECT_TRUE(hookFaults.empty()) << "handed on:" << listed(hookFaults);
    // Guards against a census that passes because the folder commands never reached their hook.
    EXPECT_GT(foldersShown, 0) << "no folder command reached the file manager";
    std::printf("census: %d items, %d shown, %d enabled, %d did what they say\n", total, shown,
                enabled, acted);

    // "すべて終了(&Q)" of the file menu ends every window.
    QPointer<TEditorForm>& w = document;
    // The last item tried may have closed the document's window, and the command needs one to be
    // triggered from.
    if (!w || w->Destroying()) w = OpenForm(file);
    Reset(w, states[0]);
    // The empty window may still hold what the last item put into it; with the modified mark off,
    // it counts as having nothing to save.
    if (empty) empty->MainEditor()->SetModified(false);
    w->Action("ExitAll1")->trigger();
    Settle();
    // The pointer may be null already or the deletion still pending, so both count as ended, for
    // this window and for the two below.
    EXPECT_TRUE(w.isNull() || w->Destroying());
    EXPECT_TRUE(empty.isNull() || empty->Destroying());
    EXPECT_TRUE(other.isNull() || other->Destroying());
}

}  // namespace
