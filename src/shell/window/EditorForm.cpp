#include "shell/window/EditorForm.h"
#include "shell/app/AppState.h"

#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "editorctl/document/KestoEditorSPOLE.h"
#include "foundation/StringUtils.h"
#include "platform/core/PairedCallGuard.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/InputHelpers.h"
#include "prefs/model/TextProcedures.h"
#include "shell/actions/EditorActions.h"
#include "shell/actions/RunTimeMenus.h"
#include "shell/app/FormHidden.h"
#include "shell/app/SharedProcedures.h"
#include "shell/bars/WindowBars.h"
#include "shell/commands/DoubleClick.h"
#include "shell/commands/EditorCommands.h"
#include "shell/commands/FileCommands.h"
#include "shell/commands/FolderCommands.h"
#include "shell/commands/ImportCommands.h"
#include "shell/commands/MacroCommands.h"
#include "shell/commands/QuickSearch.h"
#include "shell/commands/WindowCommands.h"
#include "shell/documents/DocumentDrop.h"
#include "shell/window/EditorEvents.h"
#include "shell/window/EditorHelpers.h"
#include "uikit/bars/KestoSplitter.h"
#include "uikit/bars/ShortcutText.h"
#include "uikit/controls/PopupMenu.h"

namespace tev::shell {
namespace {

namespace fnd = foundation;

}  // namespace

TEditorForm::TEditorForm() {
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("Panel2"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    panelEditor_ = new uikit::TTBXKestoSplitter(Qt::Vertical, body);
    panelEditor_->setObjectName(QStringLiteral("PanelEditor"));
    layout->addWidget(panelEditor_);
    setCentralWidget(body);
    connect(panelEditor_, &QSplitter::splitterMoved, this, [this] { SplitterMoved(); });
    panelEditor_->OnDblClick = [this] {
        uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_TOGGLESPLIT));
    };

    main_ = CreateEditor(mainHost_);
    ApplyNewDocumentSettings();
    ApplyUserSettingsToEditor(*main_);
    // The keys come once the shown window's commands have their first states; of all the
    // editor windows, only the one activated last holds them in Qt's list.
    uikit::TakeKeysInTurns(*this);
    CreateActions(false);
    CreateMenus();
    SetupCommands();
    InitViewMenus();
    Action("ActionShowKakko")->setChecked(AppSettings().FKakko);
    uikit::SetPopupMenu(mainHost_, editorPopup_);
    ConnectEditorEvents(main_.get(), true);
    fileName_ = AppSettings().FFirstName;
    AttachWindowBars(*this);
    InstallWindowMenus();
    InstallDocumentDrop(*this);
    InstallEditorEventLabels(*this);
    RefreshWindowCaption();
    // The menus' entries are offered by what they hold once, now that all have been filled.
    menusBuilt_ = true;
    UpdateSubmenuStates();
}

TEditorForm::~TEditorForm() {
    MarkDestroying();
    uikit::GiveUpKeys(*this);
    // The editors leave their windows before the windows go with the form.
    if (split_) ConnectEditorEvents(split_.get(), false);
    ConnectEditorEvents(main_.get(), false);
    split_.reset();
    main_.reset();
    // The menus and the toolbar go before the actions they show: an action that goes first
    // takes itself out of each of them, and the toolbar lays itself out again for each.
    delete menuWidget();
    qDeleteAll(findChildren<QToolBar*>(Qt::FindDirectChildrenOnly));
    qDeleteAll(findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
}

std::unique_ptr<TWindowEditor> TEditorForm::CreateEditor(platform::TControlHost*& host) {
    host = new platform::TControlHost(panelEditor_);
    host->installEventFilter(this);
    OfferShortcutKeys(*host);
    // The drag-and-drop variant: files and text dropped on the editor reach the window.
    std::unique_ptr<TWindowEditor> editor = engine::TEditor::Create<editorctl::TKestoEditorSPOLE>();
    editor->SetSurface(host);
    editor->SetMessageOwner(static_cast<QWidget*>(this));
    if (main_) editor->SetFountain(main_->Fountain());
    editor->SetReadOnly(readOnly_);
    return editor;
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
        editor->OnDblClick = nullptr;
        ConnectEditorEventHandlers(*this, *editor, false);
        return;
    }
    ConnectEditorEventHandlers(*this, *editor, true);
    editor->OnReadStart = [this](platform::TPersistent*) {
        Loading = true;
        UpdateEditorCommands();
    };
    // The load finishes from the message loop, after the control is done with its report.
    editor->OnReadEnd = [this](platform::TPersistent*) {
        uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_READEND));
    };
    editor->OnChange = [this, editor](platform::TPersistent*) { EditorChanged(editor); };
    editor->OnSelectionChange = [this, editor](platform::TPersistent*, bool) {
        EditorSelectionChanged(editor);
    };
    editor->OnEnter = [this, editor](platform::TPersistent*) { EditorEntered(editor); };
    editor->OnTripleClick = [editor](platform::TPersistent*) {
        ApplyTripleClick(*editor, AppSettings().FTripleClickEvent);
    };
    editor->OnDblClick = [this, editor](platform::TPersistent*) {
        EditorDoubleClick(*this, *editor);
    };
    ConnectEditorDrop(*this, *editor);
}

void TEditorForm::EditorChanged(TWindowEditor*) {
    if (!IsWindowReady()) return;
    // The caption it refreshes refreshes the bars too.
    UpdateEditorCommands();
}

void TEditorForm::EditorSelectionChanged(TWindowEditor* editor) {
    if (!IsWindowReady() || editor != ActiveEditor()) return;
    UpdateSelectionCommands();
    RefreshWindowBars(*this);
}

void TEditorForm::EditorEntered(TWindowEditor* editor) {
    lastFocused_ = editor;
    if (!IsWindowReady()) return;
    HandRecorderTo(*this);
    ShowEditorEnterState(*this, *editor);
    UpdateEditorCommands();
    UpdateSelectionCommands();
    UpdateClipboardCommands();
}

bool TEditorForm::eventFilter(QObject* watched, QEvent* e) {
    // The window turns the wheel over its editors, unless Shift asks the editor to move its
    // caret.
    if (e->type() == QEvent::Wheel && watched->isWidgetType() &&
        (watched == mainHost_ || (splitHost_ && watched == splitHost_))) {
        auto* wheel = static_cast<QWheelEvent*>(e);
        if (!(wheel->modifiers() & Qt::ShiftModifier)) {
            MouseWheelOverForm(watched == mainHost_ ? main_.get() : split_.get(),
                               wheel->angleDelta().y());
            wheel->accept();
            return true;
        }
    }
    EditorDragEvent(*this, watched, e);
    return TBasicEditorForm::eventFilter(watched, e);
}

void TEditorForm::wheelEvent(QWheelEvent* e) {
    MouseWheelOverForm(nullptr, e->angleDelta().y());
    e->accept();
}

void TEditorForm::MouseWheelOverForm(TWindowEditor* under, int delta) {
    if (!IsWindowReady() || App().AppClosing || Loading || main_->IsLoading()) {
        wheelRemainder_ = 0;
        return;
    }
    TWindowEditor* editor = under ? under : ActiveEditor();
    const int notches = platform::TakeWheelNotches(wheelRemainder_, delta);
    try {
        for (int i = 0; i < std::abs(notches); ++i)
            ScrollByWheelAmount(*editor, notches > 0, AppSettings());
    } catch (const std::exception&) {
        // A wheel turn that cannot scroll changes nothing.
    }
}

void TEditorForm::FocusMainEditor() {
    if (mainHost_->isVisible() && mainHost_->isEnabled()) mainHost_->SetFocus();
}

// --- settings ---

void TEditorForm::ApplyUserSettingsToEditor(TWindowEditor& editor) {
    const prefs::TSettingsVars& s = AppSettings();
    const platform::TUpdateGuard<engine::TEditorStrings> update(editor.Lines());
    if (TFormHidden* hidden = TFormHidden::Instance())
        hidden->Prefs().UserProp().AssignSettingsTo(editor);
    // The extension's own wrapping comes after the editor settings', as it does on a load.
    editor.SetAutoWrap(s.FAutoWrap);
    ApplyExtPrefsToEditor(editor, main_ ? main_->FileName() : std::u16string());
    editor.SetWrapMode(s.FWrap);
    ApplyColourSettingsToEditor(editor);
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
    editor.SetRulerClickGuideLines(s.FClicktatesen);
    editor.SetVerticalLineColor(s.FStandardLineColor);
    ApplyVerticalLine(editor, s.FStandardLineVisible, s.FStandardLinePosition,
                      s.FStandardLineColor);
    editor.SetIgnoreFocusClick(s.FUseRestrictMouseDown);
    editor.SetMarkZero(s.FZeroTopLine);
    editor.SetFindLineFeedCount(s.FRegExpRange);
    editor.SetHighlightWordVisible(false);
    // Linux input methods can be kept from an editor, not switched on for it.
    if (platform::TControlHost* host = HostOf(&editor))
        host->setAttribute(Qt::WA_InputMethodEnabled,
                           prefs::ImeModeFromSetting(s.FFocusedIME) != prefs::TImeMode::Disable);
    if (&editor == main_.get()) KeepRowsInSight();
}

void TEditorForm::KeepRowsInSight() {
    // However small a size was stored, imported or dragged, a window keeps a few rows of text
    // between its bars: the layout stops the window there.
    constexpr int kLeastRows = 5;
    panelEditor_->setMinimumHeight(main_->HeightForRows(kLeastRows));
}

void TEditorForm::ApplyColourSettingsToEditor(TWindowEditor& editor) {
    const prefs::TSettingsVars& s = AppSettings();
    editor.SetCobolColor(s.FCobolColor);
    editor.SetKakko(s.FKakko);
    editor.SetKakkoColor(s.FKakkoColor);
    editor.SetKakkoBold(s.FKakkoBold);
    editor.SetParenComment(s.FParenComment);
}

void TEditorForm::ApplySettingsToWindow() {
    const platform::TUpdateGuard<engine::TEditorStrings> update(main_->Lines());
    main_->SetFileShareMode(AppSettings().ShareMode);
    if (AppSettings().ShareMode == editorctl::fmShareDenyNone && main_->IsFileLocked())
        main_->UnlockFile();
    ApplyUserSettingsToEditor(*main_);
    if (split_) ApplyUserSettingsToEditor(*split_);
    UpdateSelectionCommands();
    UpdateClipboardCommands();
    Action("ActionShowKakko")->setChecked(AppSettings().FKakko);
    // The highlighter menu marks the default highlighter, which the settings name.
    FillFountainMenu();
    CheckFountainItems(HighlighterIndex);
    if (TWindowBars* bars = WindowBarsOf(this)) {
        bars->LayoutStatusLabels();
        // The tab captions follow the untitled name and the tab width, their icons the
        // setting.
        bars->TabSettingsChanged();
    }
    RefreshWindowCaption();
}

}  // namespace tev::shell
