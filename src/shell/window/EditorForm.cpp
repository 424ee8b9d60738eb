#include "shell/window/EditorForm.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QVBoxLayout>
#include <stack>

#include "colouring/FountainLoader.h"
#include "colouring/FountainParser.h"
#include "engine/editor/EditorResources.h"
#include "foundation/MessageTexts.h"
#include "foundation/StringUtils.h"
#include "platform/core/PairedCallGuard.h"
#include "platform/qt/ControlHost.h"
#include "shell/app/AppState.h"
#include "shell/documents/CaretHistory.h"
#include "shell/actions/EditorActions.h"
#include "shell/commands/EditorCommands.h"
#include "shell/window/EditorHelpers.h"
#include "shell/documents/FlowPrompter.h"
#include "shell/app/FormHidden.h"
#include "shell/documents/SaveNames.h"
#include "shell/app/SharedProcedures.h"
#include "uikit/controls/PopupMenu.h"

namespace tev::shell {
namespace {

namespace fnd = foundation;

constexpr std::string_view kEditorPopupName = "TBPopupMenuMemo";

// The fountain for a lower-cased extension, as the program's loader chooses it (the
// default fountain for none); nil before the settings have made the loader.
colouring::TFountain* FountainForExtension(std::u16string_view ext) {
    TFormHidden* hidden = TFormHidden::Instance();
    colouring::TFountainLoader* loader = hidden ? hidden->Fountains().FountainLoader() : nullptr;
    return loader ? &loader->FountainByExt(fnd::WideToSJIS(ext)) : nullptr;
}

std::u16string LowerExtension(std::u16string_view fileName) {
    std::u16string ext = fnd::WideExtractFileExt(fileName);
    for (char16_t& c : ext) c = fnd::WideLowerChar(c);
    return ext;
}

// The size from which an open asks first; the default when the user's editor settings hold
// no usable one.
int UserMaxReadSizeMB() {
    TFormHidden* hidden = TFormHidden::Instance();
    const int mb = hidden ? hidden->Prefs().UserProp().MaxReadSize() : 0;
    return mb > 0 ? mb : prefs::kDefaultMaxReadSizeMB;
}

bool HasCr(std::string_view text) {
    return text.find('\r') != std::string_view::npos;
}

}  // namespace

TEditorForm::TEditorForm() {
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("Panel2"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    panelEditor_ = new QSplitter(Qt::Vertical, body);
    panelEditor_->setObjectName(QStringLiteral("PanelEditor"));
    layout->addWidget(panelEditor_);
    setCentralWidget(body);
    connect(panelEditor_, &QSplitter::splitterMoved, this, [this] { SplitterMoved(); });

    main_ = CreateEditor(mainHost_);
    main_->SetLineBreak(fnd::LineBreakFromName(AppSettings().FDefaultCr));
    ApplyUserSettingsToEditor(*main_);
    CreateActions();
    CreateMenus();
    SetupCommands();
    Action("ActionShowKakko")->setChecked(AppSettings().FKakko);
    uikit::SetPopupMenu(mainHost_, editorPopup_);
    ConnectEditorEvents(main_.get(), true);
    fileName_ = AppSettings().FFirstName;
    RefreshWindowCaption();
}

TEditorForm::~TEditorForm() {
    MarkDestroying();
    // The editors leave their windows before the windows go with the form.
    if (split_) ConnectEditorEvents(split_.get(), false);
    ConnectEditorEvents(main_.get(), false);
    split_.reset();
    main_.reset();
}

std::unique_ptr<TWindowEditor> TEditorForm::CreateEditor(platform::TControlHost*& host) {
    host = new platform::TControlHost(panelEditor_);
    auto editor = engine::TEditor::Create<TWindowEditor>();
    editor->SetSurface(host);
    editor->SetMessageOwner(static_cast<QWidget*>(this));
    if (main_) editor->SetFountain(main_->Fountain());
    editor->SetReadOnly(readOnly_);
    return editor;
}

// --- actions and menus ---

void TEditorForm::CreateActions() {
    for (const TActionDef& def : EditorActionTable()) {
        auto* action = new QAction(QString::fromStdU16String(std::u16string(def.Caption)), this);
        action->setObjectName(QString::fromLatin1(def.Name.data(), def.Name.size()));
        if (!def.Shortcut.empty())
            action->setShortcut(
                QKeySequence(QString::fromLatin1(def.Shortcut.data(), def.Shortcut.size()),
                             QKeySequence::PortableText));
        // Actions outside the visible menus still answer their shortcuts.
        addAction(action);
        if (def.Command) {
            const TCommandProc command = def.Command;
            connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
        } else {
            action->setEnabled(false);
        }
        actions_.emplace(std::string(def.Name), action);
    }
    for (const char* checkable :
         {"ActionReadOnly", "ActionSeparateWindow", "ActionSetTopMost", "ActionShowKakko"})
        Action(checkable)->setCheckable(true);
}

void TEditorForm::CreateMenus() {
    auto build = [this](std::span<const TMenuEntry> layout, QMenu* root) {
        std::stack<QMenu*> open;
        if (root) open.push(root);
        for (const TMenuEntry& entry : layout) {
            switch (entry.Kind) {
                case TMenuEntry::Begin: {
                    const QString caption =
                        QString::fromStdU16String(std::u16string(entry.Caption));
                    QMenu* menu =
                        open.empty() ? menuBar()->addMenu(caption) : open.top()->addMenu(caption);
                    menu->setObjectName(QString::fromLatin1(entry.Name.data(), entry.Name.size()));
                    menus_.emplace(std::string(entry.Name), menu);
                    open.push(menu);
                    break;
                }
                case TMenuEntry::End:
                    // A submenu filled at run time is disabled while it has nothing.
                    open.top()->menuAction()->setEnabled(!open.top()->actions().isEmpty());
                    open.pop();
                    break;
                case TMenuEntry::Separator: {
                    QAction* separator = open.top()->addSeparator();
                    if (!entry.Name.empty()) actions_.emplace(std::string(entry.Name), separator);
                    break;
                }
                case TMenuEntry::Action:
                    open.top()->addAction(Action(entry.Name));
                    break;
            }
        }
    };
    build(MenuBarLayout(), nullptr);
    editorPopup_ = new QMenu(this);
    editorPopup_->setObjectName(
        QString::fromLatin1(kEditorPopupName.data(), kEditorPopupName.size()));
    menus_.emplace(std::string(kEditorPopupName), editorPopup_);
    build(EditorPopupLayout(), editorPopup_);

    Menu("mnuHidden")->menuAction()->setVisible(false);
    connect(Menu("mnuEdit"), &QMenu::aboutToShow, this, [this] {
        UpdateSelectionCommands();
        UpdateClipboardCommands();
    });
    connect(Menu("mnuFile"), &QMenu::aboutToShow, this, [this] {
        // Only a file on disk can be opened again in another encoding.
        Menu("mnuReopen")->menuAction()->setEnabled(WindowHasRealFileName());
        UpdateEditorCommands();
    });
    connect(Menu("mnuSeikei"), &QMenu::aboutToShow, this,
            [this] { UpdateSortAndCommentCommands(); });
    connect(editorPopup_, &QMenu::aboutToShow, this, [this] { EditorPopupShowing(); });
}

void TEditorForm::SetupCommands() {
    // The HTML commands belong to the HTML edit mode, which document windows do not have.
    Action("ActionHTMLMode")->setVisible(false);
    Action("ActionHTMLColor")->setVisible(false);
    // The compare commands are the compare window's; their keys stay free for others.
    for (const char* name : {"ActionDiffNext", "ActionDiffPrev", "ActionDiffSub"}) {
        Action(name)->setEnabled(false);
        Action(name)->setShortcut({});
    }
}

QAction* TEditorForm::Action(std::string_view name) const {
    if (const auto it = actions_.find(name); it != actions_.end()) return it->second;
    if (const auto it = menus_.find(name); it != menus_.end()) return it->second->menuAction();
    return nullptr;
}

QMenu* TEditorForm::Menu(std::string_view name) const {
    const auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

void TEditorForm::RunCommand(TCommandProc command) {
    if (Destroying()) return;
    try {
        command(*this);
    } catch (const std::exception&) {
        // A failed command leaves the window usable.
    }
}

// --- command states ---

TCommandInputs TEditorForm::CommandInputs(const TWindowEditor* editor, bool withClipboard) const {
    TCommandInputs in;
    if (editor) {
        in.canUndo = editor->CanUndo();
        in.canRedo = editor->CanRedo();
        in.modified = main_->Modified();
        in.hasSelection = !editor->IsSelectionEmpty();
        // A selection holds a line break when it reaches past the line it starts in (a box:
        // past its first row); the rows end their lines with CR LF. Nothing is copied, as a
        // selection of a whole large document changes often.
        if (in.hasSelection)
            in.selectionHasLf = in.selectionHasCrLf =
                editor->SelectionMode()
                    ? editor->SelStartRow() < editor->SelEndRow()
                    : editor->LastRowOfLine(editor->SelStartRow()) < editor->SelEndRow();
        in.readOnly = !IsEditorWritable(*editor);
        const platform::TControlHost* host = HostOf(editor);
        in.focusInEditor = host && (host->hasFocus() || editor == lastFocused_);
    }
    in.hasDocumentName = !DocumentName().empty();
    in.ownedDialogOpen = OwnedDialogState() != 0;
    in.sqlHighlighter = IsSqlFountain(*main_);
    in.lineCount = main_->Lines().Count();
    if (!withClipboard) return in;
    const platform::IClipboard& clipboard = mainHost_->Clipboard();
    try {
        in.clipboardHasText = clipboard.HasText();
        if (in.clipboardHasText) {
            in.clipboardHasBoxFormat = clipboard.HasFormat(engine::kBoxClipboardFormat) ||
                                       clipboard.HasFormat(engine::kColumnSelectClipboardFormat);
            in.clipboardTextHasCr = HasCr(clipboard.Text());
        }
    } catch (const std::exception&) {
        // A clipboard that cannot be read holds no text.
        in.clipboardHasText = false;
    }
    return in;
}

void TEditorForm::ApplyCommandStates(const TCommandStates& states) {
    for (const TCommandState& s : states) {
        QAction* action = Action(s.action);
        if (!action) continue;
        if (s.kind == TCommandState::Visible) {
            action->setVisible(s.value);
            continue;
        }
        // Only a command that exists is ever enabled.
        const TActionDef* def = FindActionDef(s.action);
        const bool hasCommand = def ? def->Command != nullptr : action->menu() != nullptr;
        action->setEnabled(s.value && hasCommand);
    }
}

bool TEditorForm::IsWindowReady() const {
    return shownOnce_ && isVisible() && !Destroying() && !CloseRequested() && !ClosePosted() &&
           IsHiddenFormReady();
}

void TEditorForm::UpdateEditorCommands() {
    if (Destroying() || CloseRequested() || ClosePosted()) return;
    ApplyCommandStates(EditorCommandStates(CommandInputs(ActiveEditor())));
    RefreshWindowCaption();
}

void TEditorForm::UpdateSelectionCommands() {
    if (Destroying() || CloseRequested() || ClosePosted()) return;
    ApplyCommandStates(SelectionCommandStates(CommandInputs(ActiveEditor())));
}

void TEditorForm::UpdateClipboardCommands() {
    if (Destroying() || CloseRequested() || ClosePosted()) return;
    ApplyCommandStates(ClipboardCommandStates(CommandInputs(ActiveEditor(), true)));
}

void TEditorForm::UpdateSortAndCommentCommands() {
    if (Destroying() || CloseRequested() || ClosePosted()) return;
    ApplyCommandStates(SortAndCommentCommandStates(CommandInputs(ActiveEditor())));
}

void TEditorForm::EditorPopupShowing() {
    TWindowEditor* editor = ActiveEditor();
    const bool compare = IsCompareWindow();
    for (const char* name : {"ActionDiffNext", "ActionDiffPrev", "ActionDiffSub", "DiffSeparator"})
        Action(name)->setVisible(compare);
    UpdateSortAndCommentCommands();
    const bool selected = editor && !editor->IsSelectionEmpty();
    QAction* findSp = Action("ActionFindSp");
    findSp->setVisible(selected);
    if (selected)
        findSp->setText(QString::fromStdU16String(QuickSearchCaption(editor->GetSelText())));
    Action("ActionPopSelDelete")->setVisible(selected);
    Action("ActionIMMSaihankan")->setVisible(selected && AppSettings().FSaiHenkan);
    const engine::TFountainTokenKind kind = editor ? editor->TokenKindFromCaret() : 0;
    Action("ActionPopUrlCopy")->setVisible(kind == colouring::tkUrl || kind == colouring::tkMail);
}

// --- editors ---

TWindowEditor* TEditorForm::ActiveEditor() const {
    if (split_ &&
        (splitHost_->hasFocus() || (lastFocused_ == split_.get() && !mainHost_->hasFocus())))
        return split_.get();
    return main_.get();
}

platform::TControlHost* TEditorForm::HostOf(const TWindowEditor* editor) const {
    if (editor && editor == main_.get()) return mainHost_;
    if (editor && editor == split_.get()) return splitHost_;
    return nullptr;
}

void TEditorForm::ConnectEditorEvents(TWindowEditor* editor, bool on) {
    if (!editor) return;
    if (!on) {
        editor->OnChange = nullptr;
        editor->OnSelectionChange = nullptr;
        editor->OnEnter = nullptr;
        editor->OnReadStart = nullptr;
        editor->OnReadEnd = nullptr;
        editor->OnTripleClick = nullptr;
        return;
    }
    editor->OnReadStart = [this](platform::TPersistent*) {
        Loading = true;
        UpdateEditorCommands();
    };
    // The load finishes from the message loop, after the control is done with its report.
    editor->OnReadEnd = [this](platform::TPersistent*) {
        PostAppMessage(this, Message(WM_TEV_READEND));
    };
    editor->OnChange = [this, editor](platform::TPersistent*) { EditorChanged(editor); };
    editor->OnSelectionChange = [this, editor](platform::TPersistent*, bool) {
        EditorSelectionChanged(editor);
    };
    editor->OnEnter = [this, editor](platform::TPersistent*) { EditorEntered(editor); };
    editor->OnTripleClick = [editor](platform::TPersistent*) {
        ApplyTripleClick(*editor, AppSettings().FTripleClickEvent);
    };
}

void TEditorForm::EditorChanged(TWindowEditor*) {
    if (!IsWindowReady()) return;
    UpdateEditorCommands();
}

void TEditorForm::EditorSelectionChanged(TWindowEditor* editor) {
    if (!IsWindowReady() || editor != ActiveEditor()) return;
    UpdateSelectionCommands();
}

void TEditorForm::EditorEntered(TWindowEditor* editor) {
    lastFocused_ = editor;
    if (!IsWindowReady()) return;
    UpdateEditorCommands();
    UpdateSelectionCommands();
    UpdateClipboardCommands();
}

void TEditorForm::SetSplitView(bool on) {
    if (on == HasSplitEditor()) return;
    if (on) {
        // Stacked, the second editor above the main one; else side by side, on its left.
        panelEditor_->setOrientation(AppSettings().FSpritJoge ? Qt::Vertical : Qt::Horizontal);
        split_ = CreateEditor(splitHost_);
        panelEditor_->insertWidget(0, splitHost_);
        split_->ShareRowList(main_.get());
        ApplyUserSettingsToEditor(*split_);
        uikit::SetPopupMenu(splitHost_, editorPopup_);
        ConnectEditorEvents(split_.get(), true);
        splitHost_->show();
        panelEditor_->setSizes({1, 1});
    } else {
        const bool hadFocus = splitHost_->hasFocus();
        ConnectEditorEvents(split_.get(), false);
        if (lastFocused_ == split_.get()) lastFocused_ = main_.get();
        split_.reset();
        delete std::exchange(splitHost_, nullptr);
        mainHost_->show();
        if (hadFocus) FocusMainEditor();
    }
    Action("ActionSeparateWindow")->setChecked(on);
}

void TEditorForm::SplitterMoved() {
    if (!split_) return;
    const QList<int> sizes = panelEditor_->sizes();
    // Dragging the splitter to an edge closes the second editor.
    if (sizes.contains(0)) PostAppMessage(this, Message(WM_TEV_SPLITCOLLAPSED));
}

void TEditorForm::FocusMainEditor() {
    if (mainHost_->isVisible() && mainHost_->isEnabled()) mainHost_->SetFocus();
}

void TEditorForm::ChooseFountain() {
    // The main editor holds the document; the second editor views it.
    colouring::TFountain* fountain = FountainForExtension(LowerExtension(main_->FileName()));
    for (TWindowEditor* editor : {main_.get(), split_.get()}) {
        if (!editor) continue;
        editor->SetFountain(fountain);
        // The display settings of the document's extension, when an entry serves it.
        ApplyExtPrefsToEditor(*editor, main_->FileName());
    }
}

// --- settings ---

void TEditorForm::ApplyUserSettingsToEditor(TWindowEditor& editor) {
    const prefs::TSettingsVars& s = AppSettings();
    const platform::TUpdateGuard<engine::TEditorStrings> update(editor.Lines());
    if (TFormHidden* hidden = TFormHidden::Instance())
        hidden->Prefs().UserProp().AssignToEditor(editor);
    ApplyExtPrefsToEditor(editor, main_ ? main_->FileName() : std::u16string());
    editor.SetAutoWrap(s.FAutoWrap);
    editor.SetWrapMode(s.FWrap);
    editor.SetCobolColor(s.FCobolColor);
    editor.SetKakko(s.FKakko);
    editor.SetKakkoColor(s.FKakkoColor);
    editor.SetKakkoBold(s.FKakkoBold);
    editor.SetParenComment(s.FParenComment);
    editor.SetRowMargin(s.FRowMargin);
    editor.SetCopyIndent(s.FCopyIndent);
    editor.SetSmartHome(s.FSmartHome);
    editor.SetSmartIndent(s.FSmartIndent);
    editor.SetUndoListMax(s.FUndoMax);
    editor.SetScrollPastEnd(s.FScrollEOF);
    editor.SetReconvertEnabled(s.FSaiHenkan);
    editor.SetDrawHitUnderLine(s.FDrawHitUnderLine);
    editor.SetDrawHitColor(s.FDrawHitColor);
    editor.SetSpaceIndentMode(s.FSpaceIndentCol);
    editor.SetDetectUtf7(s.FAutoUTF7);
    editor.SetWorryCheck(s.FWorryCheck);
    editor.SetCheckUnicode(s.FCheckUnicode);
    editor.SetSkipEmptyRowIndent(s.FNoIndentEmptyRow);
    editor.SetCanTripleClick(s.FTripleClickEvent != 1);
}

void TEditorForm::ApplySettingsToWindow() {
    const platform::TUpdateGuard<engine::TEditorStrings> update(main_->Lines());
    ApplyUserSettingsToEditor(*main_);
    if (split_) ApplyUserSettingsToEditor(*split_);
    UpdateSelectionCommands();
    UpdateClipboardCommands();
    Action("ActionShowKakko")->setChecked(AppSettings().FKakko);
    RefreshWindowCaption();
}

// --- the document ---

void TEditorForm::SetDocumentName(const std::u16string& name) {
    const std::u16string& untitled = AppSettings().FFirstName;
    const bool isUntitled = name.empty() || name == untitled;
    TBasicEditorTevForm::SetDocumentName(isUntitled ? std::u16string() : name);
    fileName_ = isUntitled ? untitled : name;
    RefreshWindowCaption();
}

std::u16string TEditorForm::ActiveFileExtension() const {
    const TWindowEditor* editor = ActiveEditor();
    return editor ? LowerExtension(editor->FileName()) : std::u16string();
}

bool TEditorForm::WindowHasRealFileName() const {
    return !fileName_.empty() && fileName_ != AppSettings().FFirstName;
}

bool TEditorForm::OpenDocumentFile(const TOpenRequest& request) {
    return StartDocumentOpen(request.fileName, request.hMark ? kLoadUnlisted : kLoadNormal, false,
                             request.encoding);
}

bool TEditorForm::StartDocumentOpen(const std::u16string& fileName, int loadMode,
                                    bool keepAutomatic, fnd::TCharCode code) {
    TWindowEditor& editor = *main_;
    if (Loading || editor.IsLoading()) return false;
    TMessageBoxPrompter prompter(static_cast<QWidget*>(this));
    const TLoadStart start =
        shell::LoadDocument(editor, prompter, AppSettings(), UserMaxReadSizeMB(), fileName,
                            loadMode, keepAutomatic, code, readOnly_);
    loadPlan_ = start.plan;
    // A file that is gone, or that the control could not start reading, leaves an untitled
    // window as a failed read does; a load the user declined leaves the window as it was.
    if (!start.started && (start.plan.go || !start.plan.message.empty())) {
        ResetWindowToUntitled();
        if (!start.plan.message.empty()) prompter.ShowError(start.plan.message);
    }
    // The load runs in the background; FinishDocumentLoad takes its outcome.
    return start.started;
}

void TEditorForm::FinishDocumentLoad() {
    if (Destroying()) return;
    Loading = false;
    TWindowEditor& editor = *main_;
    TMessageBoxPrompter prompter(static_cast<QWidget*>(this));
    const TLoadFinish finish = LoadFinishOf(editor, loadPlan_.readOnly || loadPlan_.foundReadOnly);
    if (finish.report == TLoadReport::Failed) {
        ResetWindowToUntitled();
        AnswerLoadReport(finish, prompter);
        return;
    }
    // The control is writable again after a load; the window takes the plan's mode.
    SetReadOnly(finish.readOnly);
    editor.SetModified(false);
    // A text that does not stand for its file (nothing decoded, an unsure encoding) stays
    // untitled, so that a save asks for a name.
    SetDocumentName(editor.FileName());
    SetSecondName(editor.ReadFileName());
    if (WindowHasRealFileName())
        diskWatch_.Record(DocumentName());
    else
        diskWatch_.Forget();
    ChooseFountain();
    if (WindowHasRealFileName()) {
        const prefs::TSettingsVars& s = AppSettings();
        if (s.FSaveRowCol || s.FSaveShiori)
            RestoreCaretHistory(ProgramCaretHistory(), editor, DocumentName(), s.FSaveRowCol,
                                s.FSaveShiori);
    }
    UpdateEditorCommands();
    UpdateSelectionCommands();
    const QPointer<TEditorForm> alive(this);
    const TLoadFollowUp next = AnswerLoadReport(finish, prompter);
    // The window may have gone while an encoding dialog was open.
    if (!alive || Destroying()) return;
    if (next.action == TLoadFollowUp::Reset) {
        ResetWindowToUntitled();
    } else if (next.action == TLoadFollowUp::Reload) {
        const std::u16string fileName = editor.ReadFileName();
        const int loadMode = loadPlan_.loadMode;
        const bool readOnly = readOnly_;
        const bool reload = MayReloadDocument(fileName, editor.Modified(), prompter);
        ResetWindowToUntitled();
        if (reload) {
            SetReadOnly(readOnly);
            StartDocumentOpen(fileName, loadMode, true, next.code);
        }
    }
}

bool TEditorForm::SaveDocumentToFile(const std::u16string& name, bool saveAs) {
    TWindowEditor& editor = *main_;
    TSaveRequest request;
    request.fileName = name;
    request.code = editor.CharCode();
    request.lineBreak = editor.LineBreak();
    request.tabToSpaces = AppSettings().FTabSP;
    request.saveAs = saveAs;
    TMessageBoxPrompter prompter(static_cast<QWidget*>(this));
    return SaveDocumentFile(*this, prompter, request, TSaveSettings::FromSettings(AppSettings())) ==
           TSaveOutcome::Saved;
}

bool TEditorForm::ShownInAnotherWindow(const std::u16string& fileName) const {
    const TBasicEditorTevForm* shower = EditorWindowByFileName(fileName);
    return shower && shower != this;
}

void TEditorForm::DocumentSaved(const TSaveRequest& request) {
    if (request.fileName != DocumentName()) {
        SetDocumentName(request.fileName);
        SetSecondName(request.fileName);
        ChooseFountain();
    }
    diskWatch_.Record(request.fileName);
    UpdateEditorCommands();
    RefreshWindowCaption();
}

bool TEditorForm::SaveDocument() {
    TMessageBoxPrompter prompter(static_cast<QWidget*>(this));
    switch (DecideSaveRoute(main_->CharCode(), readOnly_, DocumentName(), fileName_, prompter)) {
        case TSaveRoute::OverDocument:
            return SaveDocumentToFile(DocumentName());
        case TSaveRoute::SaveAs:
            return SaveDocumentAs();
        default:
            return false;
    }
}

bool TEditorForm::ReloadIfChangedOnDisk(bool saving) {
    try {
        if (!WindowHasRealFileName()) return false;
        TMessageBoxPrompter prompter(static_cast<QWidget*>(this));
        if (!AskAboutOutsideChange(diskWatch_, prompter, fileName_, saving)) return false;
        main_->SetModified(false);
        TOpenRequest request;
        request.fileName = fileName_;
        request.encoding = main_->CharCode();
        OpenDocumentFile(request);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TEditorForm::CheckFileChanged() {
    if (!IsWindowReady() || App().AppClosing || Loading || main_->IsLoading() ||
        changeCheckRunning_)
        return;
    changeCheckRunning_ = true;
    ReloadIfChangedOnDisk(false);
    changeCheckRunning_ = false;
}

bool TEditorForm::SaveDocumentAs() {
    const std::u16string name = AskFileName(*this, TFileNameQueryKind::SaveAs);
    if (name.empty()) return false;
    const bool saved = SaveDocumentToFile(name, true);
    if (saved) AddToRecentLists(AppSettings(), name);
    return saved;
}

std::u16string TEditorForm::ProposedSaveAsName() const {
    const prefs::TSettingsVars& s = AppSettings();
    TProposedNameInputs in;
    in.given = DocumentName();
    in.fileName = fileName_;
    in.documentName = DocumentName();
    in.untitledName = s.FFirstName;
    in.defaultName = DefaultSaveName(*main_, s.FFileInt, s.FSaveName);
    in.addExtension = s.FBoolExtention;
    in.extension = fnd::SJISToWide(s.FStrExtention);
    return ProposedSaveName(in);
}

void TEditorForm::RecordCaretHistory() {
    if (!main_ || !WindowHasRealFileName()) return;
    const prefs::TSettingsVars& s = AppSettings();
    if (s.FSaveRowCol || s.FSaveShiori)
        SaveCaretHistory(ProgramCaretHistory(), *main_, DocumentName(), s.FSaveRowCol,
                         s.FSaveShiori);
}

void TEditorForm::SetReadOnly(bool on) {
    readOnly_ = on;
    main_->SetReadOnly(on);
    if (split_) split_->SetReadOnly(on);
    Action("ActionReadOnly")->setChecked(on);
    UpdateEditorCommands();
    UpdateSelectionCommands();
    UpdateClipboardCommands();
}

colouring::TTabInfo TEditorForm::FillTabInfo() {
    colouring::TTabInfo info;
    if (!DocumentName().empty()) info.DisplayName = fnd::WideExtractFileName(fileName_);
    info.FileName = DocumentName();
    info.Handle = Id();
    info.Modified = MainEditorModified();
    info.ReadOnly = readOnly_;
    info.Kind = colouring::kTabEditor;
    info.UntitledNo = UntitledNumber();
    return info;
}

// --- caption ---

TCaptionState TEditorForm::CaptionState() const {
    const prefs::TSettingsVars& s = AppSettings();
    TCaptionState c;
    c.documentName = DocumentName();
    c.fileName = fileName_;
    c.untitledName = s.FFirstName;
    c.untitledNumber = UntitledNumber();
    c.numberUntitled = s.FIncFileNo;
    c.captionMode = s.FCaption;
    c.shortenPath = s.FDefaultShortName;
    c.windowWidth = width();
    c.visible = isVisible();
    c.active = isActiveWindow();
    c.minimized = isMinimized();
    c.readOnly = readOnly_;
    c.modified = main_ && main_->Modified();
    c.compare = IsCompareWindow();
    c.loading = Loading || (main_ && main_->IsLoading());
    return c;
}

void TEditorForm::RefreshWindowCaption() {
    if (Destroying() || !main_) return;
    const QFontMetrics metrics(font());
    const std::u16string caption =
        BuildWindowCaption(CaptionState(), [&metrics](std::u16string_view text) {
            return metrics.horizontalAdvance(
                QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
        });
    setWindowTitle(QString::fromStdU16String(caption));
}

// --- what the window management asks ---

bool TEditorForm::MainEditorModified() const {
    return main_ && main_->Modified();
}

bool TEditorForm::MainEditorEmpty() const {
    return main_->Lines().Count() == 0 || main_->Lines().GetTextStr().empty();
}

QKeySequence TEditorForm::EditShortcut(TEditCommand command) const {
    const char* name = nullptr;
    switch (command) {
        case TEditCommand::Cut:
            name = "ActionCut";
            break;
        case TEditCommand::Copy:
            name = "ActionCopy";
            break;
        case TEditCommand::Paste:
            name = "ActionPaste";
            break;
        case TEditCommand::SelectAll:
            name = "ActionSelectAll";
            break;
        case TEditCommand::Undo:
            name = "ActionUndo";
            break;
        case TEditCommand::Cut2:
            name = "ActionRightCut";
            break;
        case TEditCommand::Copy2:
            name = "ActionRightCopy";
            break;
        case TEditCommand::Paste2:
            name = "ActionRightPaste";
            break;
        default:
            return StandardEditShortcut(command);
    }
    return Action(name)->shortcut();
}

void TEditorForm::LoadDocument(const TOpenRequest& request) {
    OpenDocumentFile(request);
}

void TEditorForm::ClearDocumentForReload() {
    ResetWindowToUntitled();
}

void TEditorForm::ResetWindowToUntitled() {
    if (Destroying() || CloseRequested() || ClosePosted()) return;
    const prefs::TSettingsVars& s = AppSettings();
    Loading = false;
    main_->Lines().Clear();
    main_->SetModified(false);
    main_->SetFileName({});
    main_->SetCharCode(fnd::ccSJIS);
    main_->SetLineBreak(fnd::LineBreakFromName(s.FDefaultCr));
    diskWatch_.Forget();
    loadPlan_ = {};
    SetReadOnly(false);
    SetDocumentName({});
    SetSecondName({});
    SetUntitledNumber(NextUntitledNumber());
    ChooseFountain();
    ApplyUserSettingsToEditor(*main_);
    UpdateEditorCommands();
}

bool TEditorForm::QuerySaveChanges() {
    if (!main_->Modified()) return true;
    BringWindowToFront(this, true);
    UpdateEditorCommands();
    const auto text = [](int id) { return std::u16string(fnd::AppMessageTexts[id]); };
    const std::u16string question =
        readOnly_ ? fileName_ + u"\r\n" + text(fnd::kMsgModifiedInNoOverwrite) + u"\r\n" +
                        text(fnd::kMsgSaveAsQuestion)
                  : fileName_ + u"\r\n" + text(fnd::kMsgSaveChangesQuestion);
    switch (fnd::MsgWarnYesNoCancel(static_cast<QWidget*>(this), question)) {
        case fnd::mrYes:
            return (readOnly_ ? SaveDocumentAs() : SaveDocument()) && !main_->Modified();
        case fnd::mrNo:
            return true;
        default:
            PostAppMessage(this, Message(WM_TEV_AFTERACTIVATE));
            return false;
    }
}

bool TEditorForm::QueryClose() {
    if (!App().SessionEnding && (Loading || main_->IsLoading())) {
        fnd::MsgErrorAbort(static_cast<QWidget*>(this),
                           fileName_ + u"\r\n" +
                               std::u16string(fnd::AppMessageTexts[fnd::kMsgCannotQuitDuringIo]));
        return false;
    }
    // The editor takes no input while the question is open.
    panelEditor_->setEnabled(false);
    bool allowed = false;
    try {
        allowed = closeWithoutQuestion_ || QuerySaveChanges();
    } catch (const std::exception&) {
        allowed = false;
    }
    if (allowed) {
        RecordCaretHistory();
        if (IsHiddenFormReady() && !App().AppClosing)
            AppSettings().ChildState = isMaximized() ? 2 : 0;
    } else {
        panelEditor_->setEnabled(true);
    }
    return allowed;
}

bool TEditorForm::AppMessage(TAppMessage& m) {
    switch (m.msg) {
        case WM_TEV_SHOWED:
            shownOnce_ = true;
            resizeArmed_ = true;
            UpdateEditorCommands();
            UpdateSelectionCommands();
            UpdateClipboardCommands();
            return TBasicEditorTevForm::AppMessage(m);
        case WM_TEV_SETTINGSCHANGED:
            if (IsWindowReady()) ApplySettingsToWindow();
            return true;
        case WM_TEV_UPDATECAPTION:
            if (IsWindowReady()) RefreshWindowCaption();
            return true;
        case WM_TEV_AFTERACTIVATE:
            if (IsWindowReady()) FocusMainEditor();
            return true;
        case WM_TEV_CLIPBOARDCHANGED:
            if (IsWindowReady()) UpdateClipboardCommands();
            return true;
        case WM_TEV_CHECKFILEAGE:
            CheckFileChanged();
            return true;
        case WM_TEV_READEND:
            FinishDocumentLoad();
            return true;
        case WM_TEV_MAXIMIZE:
        case WM_TEV_RESTORE:
        case WM_TEV_MINIMIZE:
            if (!IsWindowReady()) return true;
            resizeArmed_ = false;
            return TBasicEditorTevForm::AppMessage(m);
        case WM_TEV_FOUNTAINSCHANGED:
        case WM_TEV_COLORSCHANGED:
            ChooseFountain();
            return true;
        case WM_TEV_SPLITCOLLAPSED:
            SetSplitView(false);
            return true;
        case WM_TEV_TOGGLESPLIT:
            SplitEditorCommand(*this);
            return true;
        case WM_TEV_CLOSEDISCARD:
            main_->SetModified(false);
            closeWithoutQuestion_ = true;
            close();
            return true;
        default:
            return TBasicEditorTevForm::AppMessage(m);
    }
}

void TEditorForm::WindowStateChanged() {
    if (!IsWindowReady()) return;
    if (!std::exchange(resizeArmed_, true)) return;
    // The other windows follow when the windows share their state.
    if (AppSettings().FClientControlAll)
        if (TFormHidden* hidden = TFormHidden::Instance())
            PostAppMessage(hidden, Message(WM_TEV_WINDOWSTATECHANGED, Id(), isMinimized() ? 1 : 0));
}

void TEditorForm::changeEvent(QEvent* e) {
    TBasicEditorTevForm::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) WindowStateChanged();
    if (e->type() == QEvent::ActivationChange || e->type() == QEvent::WindowStateChange) {
        if (!Destroying() && !CloseRequested() && !ClosePosted()) RefreshWindowCaption();
        if (isActiveWindow() && IsWindowReady()) {
            UpdateSelectionCommands();
            UpdateClipboardCommands();
        }
    }
}

void TEditorForm::resizeEvent(QResizeEvent* e) {
    TBasicEditorTevForm::resizeEvent(e);
    if (!Destroying()) RefreshWindowCaption();
}

}  // namespace tev::shell
