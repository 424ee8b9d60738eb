/*
 * Builds the settings dialog and carries its values from the preferences to the pages and back.
 * LoadFromSettings copies the user's editor properties into work_, fills the pages and sets up the
 * preview, which PreviewChanged then keeps in step with work_. ApplySettings validates, stores
 * pages and work_ in the preferences, writes them out, reads them back and announces the change; a
 * reset takes a shorter route and closes the dialog. The hooks link to the rest of the program,
 * and each is tested before its call, so an unset one is skipped or replaced by a fallback.
 * openDialog is the shared pointer behind Instance().
 */
#include "prefs/pages/PagesDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

#include "colouring/Fountain.h"
#include "colouring/languages/SQLFountain3.h"
#include "editorctl/document/KestoEditorSP.h"
#include "editorctl/settings/KestoEditorExProp.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/FormHelpers.h"
#include "platform/qt/QtText.h"
#include "prefs/model/Preferences.h"
#include "prefs/model/UserFolders.h"
#include "uikit/forms/FolderDialog.h"
#include "uikit/forms/OpenLiteDialog.h"
#include "uikit/messages/AppMessages.h"
#include "uikit/theme/UserColors.h"

namespace tev::prefs {
namespace {

// Set at the end of the constructor and cleared when the dialog ends or is destroyed. A dialog
// clears it only while it points to itself, so an older one cannot wipe out a newer one.
TPagesDlg* openDialog = nullptr;

using platform::Q;

// What the hidden groups and the new-file name were when the program started; a change
// takes effect only at the next start.
struct TStartupValues {
    std::u16string firstName;
    bool tabEditor = false;
    bool neoSDI = false;
    bool tabTop = false;
};
const TStartupValues& StartupValues(const TSettingsVars& v) {
    // Captured by the first call and kept for the rest of the run; later calls ignore their
    // argument.
    static const TStartupValues values{v.FFirstName, v.FTabEditor, v.FNeoSDI, v.FTabTopMoto};
    return values;
}

// The busy cursor while an apply or a reset runs.
class TBusyCursor {
public:
    // Qt stacks override cursors, so each guard must restore exactly once. A copy would restore a
    // second time, hence no copying.
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// Runs a step of the apply; a failure shows its message and the apply goes on.
template <typename F>
void Step(QWidget* owner, const char16_t* failure, F&& step) {
    try {
        step();
    } catch (const std::exception&) {
        // A null text marks a step whose failure is passed over silently.
        if (failure) foundation::MsgErrorAbort(owner, failure);
    }
}

std::string SampleText() {
    const std::u16string text = u"設定 　確認" + std::u16string(22, u' ') +
                                u"行折り返しするのかな\r\nabcdefg --コメント\r\n/* コメント */\r\n";
    // Converted to Shift-JIS because the preview takes its lines as bytes. The blanks, the long
    // line and the two comment styles give the preview's layout and colours something to show.
    return foundation::WideToSJIS(text);
}

constexpr const char16_t* kExtensionError = u"'\\/:､;*?<>|'は拡張子に使用できません。";

}  // namespace

TPagesDlg::TPagesDlg(QWidget* window, platform::TWindowId editor, TPreferences& prefs,
                     TPagesHooks hooks)
    : TFormOwnedForm(window, editor, true), prefs_(prefs), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("PagesDlg"));
    setWindowTitle(Q(u"エディタ設定"));
    // Called for its effect alone: the start values must be captured before the user can change
    // anything here.
    StartupValues(prefs_.Vars);
    // A working copy of the editor properties. The user's own are overwritten only in
    // SaveToSettings, so cancelling needs no undo for them.
    work_ = engine::CreateComponent<editorctl::TKestoEditorExProp>();
    // Must exist before Build(), which has it create the pages.
    pages_ = std::make_unique<TPrefPages>(static_cast<IPrefPagesHost&>(*this));
    Build();
    // Comes last, so that Instance() never hands out a dialog that is still being built.
    openDialog = this;
}

TPagesDlg::~TPagesDlg() {
    if (openDialog == this) openDialog = nullptr;
    // The preview lets go of its host widget first, as members are destroyed before the base class
    // deletes the child widgets.
    if (preview_) preview_->SetSurface(nullptr);
}

TPagesDlg* TPagesDlg::Instance() {
    return openDialog;
}

void TPagesDlg::Build() {
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(4, 4, 4, 0);
    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl1"));
    all->addWidget(pageControl_, 1);

    auto* editorPage = new QWidget;
    auto* editorLayout = new QVBoxLayout(editorPage);
    editorLayout->setContentsMargins(2, 2, 2, 2);
    editorPages_ = new QTabWidget(editorPage);
    editorPages_->setObjectName(QStringLiteral("SpTBXTabControl1"));
    editorLayout->addWidget(editorPages_, 1);
    auto* previewBox = new QGroupBox(Q(u"設定プレビュー"), editorPage);
    previewBox->setObjectName(QStringLiteral("PanelPreview"));
    auto* previewLayout = new QVBoxLayout(previewBox);
    previewLayout->setContentsMargins(4, 2, 4, 4);
    previewHost_ = new platform::TControlHost(previewBox);
    previewHost_->setObjectName(QStringLiteral("EditorEx1"));
    previewHost_->setMinimumHeight(110);
    previewLayout->addWidget(previewHost_);
    editorLayout->addWidget(previewBox);
    previewPanel_ = previewBox;
    pageControl_->addTab(editorPage, Q(u"エディタ設定"));

    // Receives both tab sets. The editor page was added to the outer one beforehand, so it is
    // index 0, which LoadFromSettings selects.
    pages_->Build(*pageControl_, *editorPages_);
    // Connected only after the pages are built; LoadFromSettings sets the first visibility itself.
    connect(editorPages_, &QTabWidget::currentChanged, this,
            [this] { previewPanel_->setVisible(IsPreviewPage()); });

    preview_ = engine::TEditor::Create<editorctl::TKestoEditorSP>();
    preview_->SetSurface(previewHost_);

    auto* buttons = new QHBoxLayout;
    auto button = [&](QPushButton*& b, const char16_t* caption, const char* name) {
        b = new QPushButton(Q(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Without this, Enter in an edit field could press one of these buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(defaultBtn_, u"デフォルトに戻す", "BtnDefault");
    buttons->addStretch();
    button(okBtn_, u"設定", "OKBtn");
    button(cancelBtn_, u"キャンセル", "CancelBtn");
    button(applyBtn_, u"適用", "SetPrefsBtn");
    all->addLayout(buttons);
    errorMsg_ = new QLabel(this);
    errorMsg_->setObjectName(QStringLiteral("PanelErrorMsg"));
    errorMsg_->setAlignment(Qt::AlignCenter);
    errorMsg_->setFrameShape(QFrame::StyledPanel);
    errorMsg_->setMinimumHeight(20);
    all->addWidget(errorMsg_);

    connect(applyBtn_, &QPushButton::clicked, this, [this] {
        // busy_ takes the place of disabling the buttons: a click that arrives while an apply or a
        // reset runs, for instance during one of its messages, is dropped here.
        if (!busy_) ApplySettings();
    });
    connect(okBtn_, &QPushButton::clicked, this, [this] {
        // Closes only if the input was accepted. A failed saving step does not keep the dialog
        // open, since ApplySettings returns true after it.
        if (!busy_ && ApplySettings()) accept();
    });
    connect(cancelBtn_, &QPushButton::clicked, this, [this] {
        if (!busy_) reject();
    });
    connect(defaultBtn_, &QPushButton::clicked, this, [this] {
        if (!busy_) ResetToDefaults();
    });
    // As wide as its widest page wants, where the screen allows it (PlaceSettingsDialog).
    int widest = 0;
    for (const QScrollArea* page : findChildren<QScrollArea*>())
        if (page->widget()) widest = std::max(widest, page->widget()->sizeHint().width());
    // kPagesDlgWidth is the least width; a wider page raises it by its own size hint plus
    // kPageChrome.
    resize(std::max(kPagesDlgWidth, widest + kPageChrome), kPagesDlgHeight);
}

QRect PlaceSettingsDialog(QSize wanted, const QRect& ownerFrame, const QRect& workArea, int caption,
                          int border) {
    // The frame has to fit as well: a wanted width of 1200 in a work area of 1024 with a border of
    // 4 becomes 1016, and the frame fills the area exactly. The lower limit of 1 keeps the size
    // valid on a tiny area.
    const int width = std::max(1, std::min(wanted.width(), workArea.width() - 2 * border));
    const int height = std::max(1, std::min(wanted.height(), workArea.height() - caption - border));
    // Without an owner the dialog is centred on the work area.
    const QRect around = ownerFrame.isEmpty() ? workArea : ownerFrame;
    QRect frame(0, 0, width + 2 * border, height + caption + border);
    frame.moveCenter(around.center());
    // Wholly inside: the far edges first, so that the near ones win on a tiny screen.
    if (frame.right() > workArea.right()) frame.moveRight(workArea.right());
    if (frame.bottom() > workArea.bottom()) frame.moveBottom(workArea.bottom());
    if (frame.left() < workArea.left()) frame.moveLeft(workArea.left());
    if (frame.top() < workArea.top()) frame.moveTop(workArea.top());
    // Back from the frame to the area inside it, which is what setGeometry expects. With a border
    // of 4 and a caption of 30, a frame at (100, 50) gives an inner corner at (104, 80).
    return QRect(frame.left() + border, frame.top() + caption, width, height);
}

void TPagesDlg::setVisible(bool visible) {
    // Placed before it is first shown, so that it never appears where it does not fit.
    if (visible && !std::exchange(placed_, true)) {
        QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const int caption = platform::CaptionAndFrameHeight(this);
            const int border =
                std::max(0, QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
            const QRect place =
                PlaceSettingsDialog(size(), owner ? owner->frameGeometry() : QRect(),
                                    screen->availableGeometry(), caption, border);
            setGeometry(place);
        }
    }
    TFormOwnedForm::setVisible(visible);
}

bool TPagesDlg::IsPreviewPage() const {
    return IsPreviewSubPage(editorPages_->currentIndex());
}

// --- showing and filling ---

void TPagesDlg::showEvent(QShowEvent* e) {
    TFormOwnedForm::showEvent(e);
    // Filled once the dialog is on the screen, so that it shows at once.
    if (!pages_->Filled()) uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_SHOWED));
}

bool TPagesDlg::event(QEvent* e) {
    if (e->type() == uikit::TAppMessageEvent::EventType()) {
        auto* m = static_cast<uikit::TAppMessageEvent*>(e);
        if (m->Message().msg == uikit::WM_TEV_SHOWED) {
            m->SetHandled(true);
            // Asked again on arrival: a second showing may have posted another message, or an
            // apply may have filled the pages meanwhile.
            if (!pages_->Filled()) LoadFromSettings();
            return true;
        }
    }
    return TFormOwnedForm::event(e);
}

void TPagesDlg::LoadFromSettings() {
    pageControl_->setCurrentIndex(0);
    editorPages_->setCurrentIndex(0);
    // A copy, so that changes on the pages reach the preview without touching the user's
    // properties.
    work_->Assign(prefs_.UserProp());
    // Forced on whatever was stored; SaveToSettings does the same before it copies work_ back.
    work_->Caret().SetKeepCaret(true);
    pages_->Load();
    std::string text = SampleText();
    // A missing hook and a hook that returns null are treated alike: the sample is shown without a
    // fountain.
    if (colouring::TFountain* fountain =
            hooks_.PreviewFountain ? hooks_.PreviewFountain() : nullptr) {
        preview_->SetFountain(fountain);
        // One word from the fountain's own list joins the sample, so that its colouring can be
        // seen; an empty list adds nothing.
        if (fountain->ReserveWordList().Count() > 0) text += fountain->ReserveWordList()[0];
        text += "\r\n";
        // Only this fountain type is asked for a constant word; for others the cast gives null and
        // the sample ends here.
        if (const auto* sql = dynamic_cast<const colouring::TSQLFountain3*>(fountain)) {
            const platform::TStringList& constants =
                sql->WordList(colouring::TSQLFountain3::kConstantWordList);
            if (constants.Count() > 0) text += constants[0];
        }
    } else {
        text += "\r\n";
    }
    preview_->Lines().SetText(text);
    // Comes after text and fountain are in place and brings the properties of work_ onto the
    // preview.
    PreviewChanged();
    previewPanel_->setVisible(IsPreviewPage());
}

void TPagesDlg::PreviewChanged() {
    work_->AssignTo(*preview_);
    // Wrapping and ruler clicks come from the pages, not from work_, and are set after the copy so
    // that they have the last word.
    preview_->SetAutoWrap(pages_->PreviewAutoWrap());
    preview_->SetRulerClickGuideLines(pages_->PreviewRulerClick());
}

// --- the choosers ---

bool TPagesDlg::ChooseColour(platform::TColor& colour) {
    // Without a hook the answer is false and the colour is left alone.
    return hooks_.ExecuteColorDialog && hooks_.ExecuteColorDialog(this, colour);
}

void TPagesDlg::ChooseFolder(QLineEdit& edit, const QString& prompt) {
    // Shared by all folder fields and kept while the program runs; a cancelled chooser does not
    // change it.
    static std::u16string lastFolder;
    uikit::TKestoUnicodeFolderDialog dialog;
    std::u16string start = edit.text().trimmed().toStdU16String();
    // The nearest folder of the path that exists, else where the chooser was last.
    while (!start.empty() && !foundation::WideDirectoryExists(start)) {
        const std::u16string up = foundation::WideExtractFileDir(start);
        // A path that is its own parent cannot be climbed further; emptying it ends the loop.
        start = up == start ? std::u16string() : up;
    }
    if (start.empty()) start = lastFolder;
    dialog.SetInitialDir(start);
    dialog.SetParentForm(this);
    dialog.SetText(prompt.toStdU16String());
    dialog.SetTitle(prompt.toStdU16String());
    if (hooks_.PositionFolderDialog) hooks_.PositionFolderDialog(dialog, this);
    // A cancel or an empty choice leaves the edit field as it was.
    if (!dialog.Execute() || dialog.FolderPath().empty()) return;
    lastFolder = dialog.FolderPath();
    edit.setText(QString::fromStdU16String(dialog.FolderPath()));
}

void TPagesDlg::ChooseProgram(QLineEdit& edit, bool converter) {
    uikit::TUnicodeOpenLiteDialog dialog;
    dialog.SetTitle(u"ブラウザの選択");
    dialog.SetOwnerWindow(this);
    const std::u16string current = edit.text().trimmed().toStdU16String();
    // An empty field opens a folder that suits the kind of program, an existing file is
    // preselected, and a path that no longer exists sets neither.
    if (current.empty())
        dialog.SetInitialDir(converter ? QCoreApplication::applicationDirPath().toStdU16String()
                                       : u"/usr/bin");
    else if (foundation::WideFileExists(current))
        dialog.SetFileName(current);
    dialog.SetFilter(converter ? u"xdoc2txt本体|xdoc2txt" : u"実行ファイル|*");
    if (hooks_.PositionOpenDialog) hooks_.PositionOpenDialog(dialog, this);
    if (!dialog.Execute() || dialog.FileName().empty()) return;
    edit.setText(QString::fromStdU16String(dialog.FileName()));
}

void TPagesDlg::ShowStatus(const QString& text) {
    errorMsg_->setText(text);
}

QRect TPagesDlg::OwnerGeometry() const {
    QWidget* owner = OwnerWindow();
    return owner ? owner->window()->frameGeometry() : QRect();
}

QRect TPagesDlg::VirtualScreen() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    // A fixed rectangle stands in when there is no primary screen, so callers always get a size to
    // work with.
    return screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
}

bool TPagesDlg::ClipboardWatching() const {
    // The hook's answer goes before the stored state, which serves only when no hook is set.
    return hooks_.ClipboardWatching ? hooks_.ClipboardWatching() : prefs_.ClipboardWatchState;
}

void TPagesDlg::SetClipboardWatch(bool on) {
    // Stored first, so that code run by the hook already finds the new state.
    prefs_.ClipboardWatchState = on;
    if (hooks_.SetClipboardWatch) hooks_.SetClipboardWatch(on);
}

// --- validation ---

bool TPagesDlg::ValidateInput() {
    // Shows the message and yields false, so the first check that fails ends the validation and
    // the user sees one error at a time.
    auto refuse = [this](std::u16string_view text) {
        foundation::MsgErrorAbort(this, text);
        return false;
    };
    for (const char* name : {"FIchiTate", "FichiYoko"}) {
        const auto v = pages_->Figure(name);
        // An empty figure means the field gave no usable number; it must be ruled out before *v is
        // read below.
        if (!v) return refuse(u"ウインドウ位置の設定が不正です。");
        const auto [min, max] = pages_->FigureRange(name);
        if (*v < min || *v > max) return refuse(u"ウインドウが、画面からはみ出します。");
    }
    for (const char* name : {"FSizeTate", "FSizeYoko"}) {
        const auto v = pages_->Figure(name);
        if (!v) return refuse(u"ウインドウサイズの設定が不正です。");
        const auto [min, max] = pages_->FigureRange(name);
        // The size must exceed the lower limit by at least 100: a range of 0 to 1080 accepts 100
        // to 1080.
        if (*v < min + 100 || *v > max)
            return refuse(u"ウインドウサイズが小さすぎるか、画面サイズを超えています。");
    }
    if (!pages_->Figure("FPreSize")) return refuse(u"読み込みサイズが不正です。");

    // A control that is absent or of another type gives null, and its check is skipped.
    if (auto* ext = qobject_cast<QLineEdit*>(Control("FStrExtention"))) {
        // Judged by character: a Shift-JIS trail byte that equals one of the signs is part
        // of a letter, not the sign.
        static const std::u16string kRefused = u"\\/:､;*?<>|\"";
        for (const char16_t c : ext->text().toStdU16String())
            if (kRefused.find(c) != std::u16string::npos || (c >= 0x01 && c <= 0x1A))
                return refuse(kExtensionError);
    }

    // The backup settings matter only while backups are switched on, so a missing folder does not
    // block the others.
    if (auto* backup = qobject_cast<QCheckBox*>(Control("FBackUpFile"));
        backup && backup->isChecked()) {
        auto checked = [this](const char* name) {
            auto* box = qobject_cast<QCheckBox*>(Control(name));
            return box && box->isChecked();
        };
        auto* dirEdit = qobject_cast<QLineEdit*>(Control("FBackupDir"));
        const std::u16string dir = dirEdit ? dirEdit->text().trimmed().toStdU16String() : u"";
        if (!dir.empty() && !foundation::WideDirectoryExists(dir))
            return refuse(u"バックアップフォルダの設定\r\n" + dir + u"フォルダが存在しません。");
        // Refused only when FBackupExtBak is ticked and nothing else sets the backup apart: a
        // folder or either of the other two boxes lifts the refusal.
        if (checked("FBackupExtBak") && dir.empty() && !checked("FBackupDateTimeName") &&
            !checked("FBackUpRecycleBin"))
            return refuse(
                u"バックアップファイルと保存ファイルが同一になる設定になっています。\r\n"
                u"バックアップの設定を変更してください。");
    }

    // Only information: the input counts as valid whether or not there is a notice. It is built
    // before anything is stored, while the old values are still there to compare with.
    const std::u16string notice = RestartNotice();
    if (!notice.empty()) foundation::MsgInfoOK(this, notice);
    return true;
}

std::u16string TPagesDlg::RestartNotice() const {
    std::u16string notice;
    // The comparison is with the first captured values, not the last applied ones, so the notice
    // returns at each apply until the program restarts or the old value is set again.
    const TStartupValues& start = StartupValues(prefs_.Vars);
    auto* firstName = qobject_cast<QLineEdit*>(Control("FFirstName"));
    const TSettingsVars& v = prefs_.Vars;
    // The name is read from its field because Vars still holds the previous one at this point; the
    // three flags are read from Vars.
    if ((firstName && firstName->text().toStdU16String() != start.firstName) ||
        v.FTabEditor != start.tabEditor || v.FNeoSDI != start.neoSDI ||
        v.FTabTopMoto != start.tabTop)
        notice =
            u"タスクバーの設定・フォームの設定・画面切替タブの位置、新規ファイル名は、"
            u"TevEditorの次回起動時より有効になります。";
    // Compared with the user's stored colour, which SaveToSettings replaces, so an unchanged
    // colour gives no notice at the next apply. Pages not yet filled have no choice to compare.
    if (pages_->Filled() && pages_->ChosenBackground() != prefs_.UserProp().Color()) {
        if (!notice.empty()) notice += u"\r\n\r\n";
        notice +=
            u"テキストエディタの背景色が変更されました。\r\n"
            u"強調表示の設定によって文字が見えにくくなることがありますので、必要に応じて、"
            u"強調表示の設定を変更してください。\r\n(例)背景色が黒で、強調表示色が黒など\r\n";
    }
    return notice;
}

// --- apply ---

void TPagesDlg::SetButtonsActive(bool on) {
    // The buttons keep their look; their click handlers test this flag.
    busy_ = !on;
}

bool TPagesDlg::ApplySettings() {
    errorMsg_->clear();
    // An apply can come before the posted fill message. Unfilled pages would otherwise be checked
    // and stored in place of the real settings.
    if (!pages_->Filled()) LoadFromSettings();
    if (!ValidateInput()) return false;
    // Starts after the validation, whose messages therefore appear with the normal cursor.
    const TBusyCursor busy;
    SetButtonsActive(false);
    // The order counts: pages go into the preferences, these are written out, then read back, and
    // only then are the other windows told. Each step runs even if an earlier one failed.
    Step(this, u"設定の変更に失敗しました。", [this] { SaveToSettings(); });
    Step(this, u"レジストリの書込に失敗しました。", [this] {
        // SaveSettings reports failure by its result; the exception turns it into a case that Step
        // can show.
        if (!prefs_.SaveSettings()) throw std::runtime_error("save");
    });
    Step(this, nullptr, [this] {
        if (hooks_.ReleaseCaretHistory) hooks_.ReleaseCaretHistory();
    });
    Step(this, nullptr, [this] {
        // Reads the flags just stored: the history file is removed only when both FSaveRowCol and
        // FSaveShiori are off.
        if (prefs_.Vars.FSaveRowCol || prefs_.Vars.FSaveShiori) return;
        const QString path = QString::fromStdU16String(RowColHistoryPath());
        if (!path.isEmpty() && QFile::exists(path)) QFile::remove(path);
    });
    Step(this, u"レジストリの読込に失敗しました。", [this] { prefs_.LoadSettings(true); });
    Step(this, nullptr, [this] { AnnounceSettingsChanged(); });
    SetButtonsActive(true);
    // True means that the input was accepted; failures of single steps have been dealt with by
    // Step.
    return true;
}

void TPagesDlg::AnnounceSettingsChanged() {
    if (hooks_.ApplyHintStyle) hooks_.ApplyHintStyle();
    // Either the hook or the broadcast, never both, so that the change is announced once.
    if (hooks_.SettingsChanged)
        hooks_.SettingsChanged();
    else
        uikit::BroadcastAppMessage(uikit::WM_TEV_SETTINGSCHANGED);
}

void TPagesDlg::SaveToSettings() {
    TSettingsVars& v = prefs_.Vars;
    v.UserDefFlgEx = true;
    // Noted before the pages overwrite it, for the comparison at the end.
    const bool componentColours = v.FDialogComponentColor;
    pages_->Store();
    // The caret flags must be in work_ before the next copy, which carries the whole of work_ to
    // the user's properties.
    work_->Caret().SetTabIndent(pages_->TabIndentFlag());
    work_->Caret().SetKeepCaret(true);
    prefs_.UserProp().Assign(*work_);
    if (hooks_.ApplyFileAgeWatch) hooks_.ApplyFileAgeWatch();
    // The fountains are loaded again only if their folder changed. The new value is then
    // remembered, so a second apply without a further change does not reload them.
    if (v.FKeywordDirIchi != pages_->KeywordDirIchiAtOpen()) {
        if (hooks_.LoadUserFountains) hooks_.LoadUserFountains();
        pages_->SetKeywordDirIchiAtOpen(v.FKeywordDirIchi);
    }
    EnsureTemplateFolder(v.FTemplateDirIchi);
    EnsureMacroFolder(v.FMacroDirIchi);
    // Recolours this open dialog at once, and only when the flag has changed.
    if (componentColours != v.FDialogComponentColor)
        uikit::ApplyUserColorsEx(this, nullptr, v.FDialogComponentColor);
}

// --- reset to defaults ---

void TPagesDlg::ResetToDefaults() {
    if (foundation::MsgConfirmOKCancel(
            this, u"設定を、デフォルトに戻します。\r\n処理を継続しますか?") != foundation::mrOk)
        return;
    {
        // The block ends the busy cursor before the dialog closes.
        const TBusyCursor busy;
        SetButtonsActive(false);
        // The defaults must be in the store before LoadSettings reads it, and the announcement
        // comes last, when Vars holds the new values.
        Step(this, nullptr, [this] { ResetExtraDefaults(); });
        Step(this, nullptr, [this] {
            if (hooks_.LoadUserFountains) hooks_.LoadUserFountains();
        });
        Step(this, u"レジストリの読込に失敗しました。", [this] { prefs_.LoadSettings(true); });
        Step(this, nullptr, [this] { AnnounceSettingsChanged(); });
        SetButtonsActive(true);
    }
    // The pages are not refilled and still show the values from before the reset.
    close();
}

void TPagesDlg::ResetExtraDefaults() {
    TSettingsVars& v = prefs_.Vars;
    // The counterpart of SaveToSettings, which sets this flag to true; it is written out by the
    // save that follows.
    v.UserDefFlgEx = false;
    // A step within a step: a failed save shows its own message here, and the defaults below are
    // still written.
    Step(this, u"レジストリの書込に失敗しました。", [this] {
        if (!prefs_.SaveSettings()) throw std::runtime_error("save");
    });
    foundation::TRegManager& store = prefs_.Store();
    store.Items("ErrorRow").WriteBool(true);
    store.Items("ErrorRowColor").WriteString("clYellow");
    // Pairs each store key with its member, so that one loop sets both to the same value.
    const std::pair<const char*, bool TSettingsVars::*> flags[] = {
        {"FKidoExplorer", &TSettingsVars::FKidoExplorer},
        {"FWorryCheck", &TSettingsVars::FWorryCheck},
        {"FSameFileDialog", &TSettingsVars::FSameFileDialog},
        {"FClicktatesen", &TSettingsVars::FClicktatesen}};
    for (const auto& [name, member] : flags) {
        // FSameFileDialog and FClicktatesen come out true, FKidoExplorer and FWorryCheck false.
        const bool value = std::string_view(name) == "FSameFileDialog" ||
                           std::string_view(name) == "FClicktatesen";
        v.*member = value;
        store.Items(name).WriteBool(value);
    }
    prefs_.ResetGrepFontSizes();
}

// --- the histories ---

void TPagesDlg::ClearHistory(int which) {
    // The order must match the switch below, or the question would name another list than the one
    // cleared.
    static const char16_t* const kNames[] = {u"検索語履歴", u"置換語履歴", u"ファイル履歴",
                                             u"フォルダ履歴"};
    // Keeps the index within kNames and leaves 3 as the only value that reaches the default
    // branch.
    if (which < 0 || which > 3) return;
    const std::u16string text = std::u16string(kNames[which]) +
                                u"をクリアします。\r\nこの処理は即時実行されます。キャンセルを押下"
                                u"してもアンドゥできません。"
                                u"\r\n\r\n\r\n処理を継続しますか?";
    // Takes effect on Vars at once, outside the apply, so "キャンセル" on the dialog does not bring the
    // entries back.
    if (foundation::MsgWarnYesCancel(this, text) != foundation::mrYes) return;
    TSettingsVars& v = prefs_.Vars;
    switch (which) {
        case 0:
            v.FFindStrList.Clear();
            break;
        case 1:
            v.FReplaceStrList.Clear();
            break;
        case 2:
            v.RecentDocs.Clear();
            break;
        default:
            v.RecentDirs.Clear();
            break;
    }
}

// --- closing ---

void TPagesDlg::EndOnce() {
    // One closing can pass through both closeEvent and done(); the flag lets the hook run a single
    // time.
    if (std::exchange(ended_, true)) return;
    if (hooks_.SaveUserColors) hooks_.SaveUserColors();
    // From here Instance() no longer returns this dialog, even if the object lives on for a while.
    if (openDialog == this) openDialog = nullptr;
}

void TPagesDlg::closeEvent(QCloseEvent* e) {
    EndOnce();
    TFormOwnedForm::closeEvent(e);
}

void TPagesDlg::done(int result) {
    // Runs before the base class finishes the dialog, so the user colours are saved for accept and
    // reject alike.
    EndOnce();
    TFormOwnedForm::done(result);
}

}  // namespace tev::prefs
