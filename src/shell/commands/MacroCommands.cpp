/*
 * Records, plays, saves and loads a key macro, and inserts fixed phrases into an editor. One
 * recorder, owned by the hidden form, serves the windows: HandRecorderTo attaches it to a window's
 * active editor and TakeRecorderFrom detaches it. Its state decides what a command may do, and
 * most macro commands return at once in a state that does not suit them. During a run of plays
 * `playingRun` keeps the recorder on its editor. Phrases come from the hidden form's preferences
 * by number or from a palette opened at the caret.
 */
#include "shell/commands/MacroCommands.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QScreen>

#include "editorctl/base/KestoKeyMacro.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/StringUtils.h"
#include "platform/core/NativeText.h"
#include "platform/core/PairedCallGuard.h"
#include "platform/qt/ControlHost.h"
#include "prefs/model/UserFolders.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"
#include "shell/bars/WindowBars.h"
#include "shell/commands/EditorCommands.h"
#include "shell/commands/ToolCommands.h"
#include "shell/documents/FileDialogs.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"
#include "tools/phrases/FormTeikeiIns.h"

namespace tev::shell {
namespace {

using engine::TKeyMacro;

// While a run of plays goes on, the progress box takes the activation from the window; the
// recorder stays with the run's editor meanwhile.
bool playingRun = false;

// Returned by reference so that SetMacroFileQuery can assign to it; while it is empty,
// AskMacroFile shows the real dialogs.
TMacroFileQuery& MacroFileQuery() {
    static TMacroFileQuery query;
    return query;
}

std::u16string MacroFilter() {
    return std::u16string(App().ProductName) + u"マクロ(*.kmc)|*.kmc|";
}

// Returns the chosen path, or an empty string when the dialog is cancelled. A query that has been
// set answers in place of the dialogs.
std::u16string AskMacroFile(TBasicEditorForm& window, bool save) {
    if (MacroFileQuery()) return MacroFileQuery()(window, save);
    TSharedFileDialogs& shared = SharedFileDialogs();
    uikit::TApCustomOpenLiteDialogW& dialog =
        save ? static_cast<uikit::TApCustomOpenLiteDialogW&>(shared.save) : shared.open;
    // The document panels belong to the document dialogs.
    dialog.SetBottomPanel(nullptr);
    // The dialogs are shared, so a panel or handler left from an earlier use would show up or fire
    // here unless it is cleared.
    dialog.SetRightPanel(nullptr);
    dialog.OnShow = nullptr;
    dialog.OnSelectionChange = nullptr;
    dialog.SetOwnerWindow(&window);
    if (save)
        PositionSaveDialog(dialog, &window);
    else
        PositionOpenSaveDialog(dialog, &window);
    dialog.SetAllowMultiSelect(false);
    dialog.SetInitialDir(prefs::EnsureMacroFolder(AppSettings().FMacroDirIchi));
    dialog.SetFileName({});
    dialog.SetFilter(MacroFilter());
    dialog.SetFilterIndex(1);
    dialog.SetTitle(save ? u"マクロの保存" : u"マクロの読込");
    if (!dialog.Execute()) return {};
    // Only a save name without an extension is completed: "foo" becomes "foo.kmc", while "foo.txt"
    // stays.
    std::u16string name = dialog.FileName();
    // The default extension.
    if (save && !name.empty() && foundation::WideExtractFileExt(name).empty()) name += u".kmc";
    return name;
}

}  // namespace

// Null while there is no hidden form, so callers test the result before using it.
editorctl::TKestoKeyMacro* KeyMacro1() {
    TFormHidden* hidden = TFormHidden::Instance();
    return hidden ? &hidden->KeyMacro1() : nullptr;
}

void HandRecorderTo(TBasicEditorForm& window) {
    editorctl::TKestoKeyMacro* macro = KeyMacro1();
    TWindowEditor* editor = window.ActiveEditor();
    // Moving the recorder during a play would take it from the editor being played into.
    // `playingRun` also covers the moments between two plays, when the state is not msPlaying.
    if (!macro || !editor || playingRun || macro->State() == TKeyMacro::msPlaying) return;
    macro->SetControl(editor);
}

void TakeRecorderFrom(TBasicEditorForm& window) {
    editorctl::TKestoKeyMacro* macro = KeyMacro1();
    if (!macro || playingRun || macro->State() == TKeyMacro::msPlaying) return;
    // A command recorded with its key may ask in a dialog of the window (go to a line, say):
    // the answer is not the editor's to record, and the recording must not end there.
    if (macro->State() == TKeyMacro::msRecording) {
        // Climbs from the active window through its parents. Reaching `window` means that it or a
        // dialog beneath it is active, so the recording keeps its editor.
        for (const QWidget* w = QApplication::activeWindow(); w; w = w->parentWidget())
            if (w == &window) return;
    }
    // Only a recorder on one of this window's two editors is released; one already attached to
    // another window's editor stays there.
    const engine::TEditor* control = macro->Control();
    if (control && (control == window.MainEditor() || control == window.SplitEditor()))
        macro->SetControl(nullptr);
}

bool RecorderIsRecording() {
    const editorctl::TKestoKeyMacro* macro = KeyMacro1();
    return macro && macro->State() == TKeyMacro::msRecording;
}

void RecordMacroCommand(TBasicEditorForm& window) {
    editorctl::TKestoKeyMacro* macro = KeyMacro1();
    if (!macro) return;
    // An ongoing recording keeps its editor, so the same command can end it from another window.
    if (macro->State() != TKeyMacro::msRecording) HandRecorderTo(window);
    if (!macro->Control()) return;
    // The command is a switch: it ends a recording or a play under way, and starts a recording
    // from the other states.
    if (macro->State() == TKeyMacro::msRecording || macro->State() == TKeyMacro::msPlaying)
        macro->EndRecord();
    else
        macro->StartRecord();
}

void PlayMacroCommand(TBasicEditorForm& window) {
    editorctl::TKestoKeyMacro* macro = KeyMacro1();
    TWindowEditor* editor = window.ActiveEditor();
    if (!macro || !editor) return;
    PlayMacroTimes(window, *editor, 1);
}

// Plays the held macro `times` times into `editor`. A running recording refuses it. With a count
// of zero or less, or no macro held, nothing is played, but the focus, the scrolling and AfterEdit
// still follow.
void PlayMacroTimes(TBasicEditorForm& window, TWindowEditor& editor, int times) {
    editorctl::TKestoKeyMacro* macro = KeyMacro1();
    if (!macro || macro->State() == TKeyMacro::msRecording) return;
    macro->SetControl(&editor);
    if (times > 0 && macro->State() == TKeyMacro::msHeld) {
        // A long run can be stopped: the box shows after a moment, and Esc ends the run
        // after the play under way, keeping what was played.
        bool stopped = false;
        // Declared after `stopped`, so the box is destroyed first and its signals cannot write to
        // a variable that is gone. It stays null for a single play.
        std::unique_ptr<QProgressDialog> progress;
        if (times > 1) {
            progress =
                std::make_unique<QProgressDialog>(QStringLiteral("キーマクロを実行しています"),
                                                  QStringLiteral("中止"), 0, times, &window);
            progress->setWindowTitle(QStringLiteral("キーマクロ連続実行"));
            progress->setWindowModality(Qt::WindowModal);
            // The box appears only if the run is expected to outlast half a second, so short runs
            // do not flash it.
            progress->setMinimumDuration(500);
            progress->setAutoReset(false);
            progress->setAutoClose(false);
            // Esc rejects the box; its button cancels it.
            QObject::connect(progress.get(), &QDialog::rejected, progress.get(),
                             [&stopped] { stopped = true; });
            QObject::connect(progress.get(), &QProgressDialog::canceled, progress.get(),
                             [&stopped] { stopped = true; });
        }
        const QPointer<TBasicEditorForm> alive(&window);
        // Set back when the block is left, by an exception too, so that the recorder can be handed
        // over again.
        const platform::TScopedValue<bool> running(playingRun, true);
        // Gathers the plays into one undo step, so a macro played 50 times is undone at once.
        engine::TUndoGroup group(editor.GetUndoObj());
        const platform::TUpdateGuard<engine::TEditorStrings> update(editor.Lines());
        try {
            for (int i = 0; i < times; ++i) {
                if (progress) {
                    // For a modal box setValue processes waiting events, so a press of Esc or the
                    // button during a play is noticed here, before the next one starts.
                    progress->setValue(i);
                    if (stopped || !alive || window.Destroying()) break;
                }
                macro->Play();
                // The editor went, or a play ended short.
                if (macro->Control() != &editor || macro->State() != TKeyMacro::msHeld) break;
            }
        } catch (const std::exception&) {
            // What ran stays.
        }
    }
    // The progress box may have taken the focus, so it goes back to the editor unless its host
    // already has it.
    if (platform::TControlHost* host = window.HostOf(&editor))
        if (!host->hasFocus()) FocusEditorIfPossible(&editor);
    editor.ScrollCaretInView();
    AfterEdit(window);
}

// Replaces the file dialogs for both saving and loading; passing an empty query brings the dialogs
// back.
void SetMacroFileQuery(TMacroFileQuery query) {
    MacroFileQuery() = std::move(query);
}

void SaveMacroCommand(TBasicEditorForm& window) {
    editorctl::TKestoKeyMacro* macro = KeyMacro1();
    // Only a held macro can be saved; while idle, recording or playing the command does nothing
    // and asks for no file.
    if (!macro || macro->State() != TKeyMacro::msHeld) return;
    const std::u16string name = AskMacroFile(window, true);
    if (name.empty()) return;
    if (const platform::TFileResult r = macro->SaveToFileW(name); !r)
        foundation::MsgErrorAbort(&window, platform::NativeToWide(r.message));
}

void LoadMacroCommand(TBasicEditorForm& window) {
    editorctl::TKestoKeyMacro* macro = KeyMacro1();
    // Loading is allowed when idle or when a macro is already held, but not in the middle of a
    // recording or a play.
    if (!macro || macro->State() == TKeyMacro::msRecording ||
        macro->State() == TKeyMacro::msPlaying)
        return;
    const std::u16string name = AskMacroFile(window, false);
    if (name.empty()) return;
    if (!macro->LoadFromFileW(name)) {
        // A file that could not be read is told as not opened, with its cause.
        std::u16string text = macro->LastLoadUnread() ? std::u16string() : u"Invalid data loaded.";
        // The cause goes on a line of its own below the general text; for an unread file there is
        // no general text, so no line break comes first.
        if (!macro->LastError().empty())
            text += (text.empty() ? u"" : u"\r\n") + platform::NativeToWide(macro->LastError());
        foundation::MsgErrorAbort(&window, text);
    }
}

// Brings the mark, the macro actions and the caption in line with the recorder's state. Without a
// recorder the state counts as idle, which hides the mark and disables the actions.
void ShowMacroState(TBasicEditorForm& window) {
    if (!IsHiddenFormReady() || window.Destroying()) return;
    const editorctl::TKestoKeyMacro* macro = KeyMacro1();
    const int state = macro ? macro->State() : TKeyMacro::msIdle;
    TWindowBars* bars = WindowBarsOf(&window);
    QLabel* label = bars ? bars->Label("LabelMacro") : nullptr;
    // The bars are asked first; a window without them, or whose bars lack the label, is searched
    // by object name.
    if (!label) label = window.findChild<QLabel*>(QStringLiteral("LabelMacro"));
    if (label) {
        // The circle is red while recording and blue while a macro is held; idle and playing show
        // none.
        const bool marked = state == TKeyMacro::msRecording || state == TKeyMacro::msHeld;
        label->setText(marked ? QStringLiteral("○") : QString());
        label->setStyleSheet(
            marked
                ? QStringLiteral("color: %1").arg(state == TKeyMacro::msRecording ? "red" : "blue")
                : QString());
        label->setVisible(marked);
    }
    // While recording or playing the three actions keep the state they had; otherwise they are
    // enabled only with a macro held.
    if (state != TKeyMacro::msRecording && state != TKeyMacro::msPlaying) {
        const bool held = state == TKeyMacro::msHeld;
        for (const char* name : {"ActionExecMacro", "ActionExecMacros", "ActionSaveMacro"})
            if (QAction* action = window.Action(name)) action->setEnabled(held);
    }
    window.RefreshWindowCaption();
}

// --- fixed phrases ---

void InsertPhrase(TBasicEditorForm& window, TWindowEditor* editor, std::string_view phrase) {
    if (!editor || !IsEditorWritable(*editor)) return;
    // Date macros are expanded on each insertion, so the stored phrase keeps them for the next
    // time.
    editor->SetSelTextBuf(foundation::ExpandDateMacros(phrase));
    AfterEdit(window);
}

void InsertPhraseNumber(TBasicEditorForm& window, int number) {
    TFormHidden* hidden = TFormHidden::Instance();
    // Numbers count from 1 while the array counts from 0: number 1 reads Phrases[0], and a number
    // outside 1 to kPhraseCount is ignored.
    if (!hidden || number < 1 || number > prefs::kPhraseCount) return;
    const std::string phrase = hidden->Prefs().Phrases[static_cast<std::size_t>(number - 1)];
    InsertPhrase(window, window.ActiveEditor(), phrase);
}

// Enables the numbered action of each phrase that has text. An empty phrase, or a missing hidden
// form, leaves its action disabled, and a number without an action is passed over.
void UpdatePhraseCommands(TBasicEditorForm& window) {
    TFormHidden* hidden = TFormHidden::Instance();
    for (int i = 1; i <= prefs::kPhraseCount; ++i)
        if (QAction* action = window.Action("Action" + std::to_string(i)))
            action->setEnabled(hidden &&
                               !hidden->Prefs().Phrases[static_cast<std::size_t>(i - 1)].empty());
}

void PhrasePaletteCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = window.ActiveEditor();
    if (!editor) return;
    try {
        platform::TControlHost* host = window.HostOf(editor);
        // The caret position is relative to the editor, so the host's top left corner is first
        // turned into screen coordinates; without a host the window's corner serves.
        QPoint caret = host ? host->mapToGlobal(QPoint(0, 0)) : window.mapToGlobal(QPoint(0, 0));
        const engine::TPoint at = editor->CaretPixelPos();
        // One row height is added so that the palette opens below the caret's row: a caret at y 60
        // with rows of 20 gives 80.
        caret += QPoint(at.X, at.Y + editor->RowHeight());
        // No screen is found for a point outside them all, as when the window is partly off the
        // desktop; the window's own screen is used then.
        QScreen* screen = QGuiApplication::screenAt(caret);
        if (!screen) screen = window.screen();
        const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
        // QRect's right and bottom are the last pixels inside, hence the + 1: an area from 0 that
        // is 1280 wide has right() 1279, and the palette gets 1280.
        auto* palette = new tools::TFormTeikeiIns(
            &window, window.Id(), ProgramPhraseStore(), {caret.x(), caret.y()},
            {work.left(), work.top(), work.right() + 1, work.bottom() + 1});
        palette->show();
    } catch (const std::exception&) {
        // A palette that cannot show leaves the window as it was.
    }
}

// Adds the palette item to the phrase menu and, where the comment action is present, to the editor
// popup. Each call creates new items, so a second call for the same window would double them.
void InstallPhraseMenu(TBasicEditorForm& window) {
    QMenu* menu = window.Menu("mnuTeikei");
    if (!menu) return;
    auto* item = new QAction(QStringLiteral("選択して挿入(&T)"), &window);
    item->setObjectName(QStringLiteral("TBItemTeikeiIns"));
    item->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    QObject::connect(item, &QAction::triggered, &window,
                     [&window] { PhrasePaletteCommand(window); });
    const QList<QAction*> items = menu->actions();
    // Inserting before a null action appends, which covers a menu that is still empty.
    menu->insertAction(items.isEmpty() ? nullptr : items.first(), item);
    // The key works while the menu is closed.
    window.addAction(item);
    // The editor popup offers the palette above its comment items.
    QMenu* popup = window.Menu("TBPopupMenuMemo");
    QAction* comment = window.Action("ActionComment");
    if (popup && comment && popup->actions().contains(comment)) {
        auto* pop = new QAction(QStringLiteral("選択して定型句挿入(&J)"), popup);
        pop->setObjectName(QStringLiteral("popTeikeiIns"));
        QObject::connect(pop, &QAction::triggered, &window,
                         [&window] { PhrasePaletteCommand(window); });
        // Both inserts go before `comment`, so the order becomes the palette item, the separator
        // and then the comment action.
        popup->insertAction(comment, pop);
        popup->insertSeparator(comment);
    }
    // Refreshed each time the menu opens, so phrases edited since then show the right state.
    QObject::connect(menu, &QMenu::aboutToShow, &window,
                     [&window] { UpdatePhraseCommands(window); });
}

}  // namespace tev::shell
