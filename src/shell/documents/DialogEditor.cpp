/*
 * Drives the panel inside the open and save dialogs: encoding and line break choices, buttons that
 * build file names, and a read-only preview of the selected file. SetOpenMode picks which half of
 * the controls shows and refills the encoding list, and FormShow lines the panel up with the host
 * dialog each time. A new selection or encoding leads to ShowPreview, which resolves the name,
 * loads the start of the file and fills the labels. The filling_ flag keeps changes made by the
 * code itself from being taken for the user's.
 */
#include "shell/documents/DialogEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cstdio>
#include <filesystem>

#include "editorctl/document/KestoEditorsGeneral.h"
#include "editorctl/document/TextFileLoad.h"
#include "foundation/PathHelpers.h"
#include "foundation/TextStream.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/QtText.h"
#include "prefs/model/SettingsVars.h"
#include "shell/app/AppState.h"
#include "shell/app/SharedProcedures.h"
#include "shell/documents/EncodingChoice.h"
#include "shell/window/EditorHelpers.h"
#include "uikit/forms/OpenLiteDialog.h"
#include "uikit/theme/UserColors.h"

namespace tev::shell {
namespace {

namespace fnd = foundation;

using platform::Q;

// The object name is the key by which Qt finds a child, as Action does for the tool actions.
QLabel* NewLabel(QWidget* parent, const char* name, std::u16string_view text = {}) {
    auto* label = new QLabel(Q(text), parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QCheckBox* NewCheckBox(QWidget* parent, const char* name, std::u16string_view text) {
    auto* box = new QCheckBox(Q(text), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Where the file-name field and label sit in the dialog, in the panel's coordinates; the
// defaults when the panel is not in a shown dialog.
struct TColumns {
    // These defaults give labels 106 wide, the difference of the two columns.
    int label = 10;
    int control = 116;
};

// The preview reads no more of a file than it shows, so that a huge file does not hold the
// dialog up.
class TPreviewEditor : public editorctl::TKestoEditorsGeneralUse {
public:
    explicit TPreviewEditor(TCreateKey key) : TKestoEditorsGeneralUse(key) {}
    // Zero or less means no limit, and the load goes to the base class. ShowPreview sets it anew
    // before each load.
    std::int64_t ReadLimit = 0;

    std::string LoadFileToStream(const std::u16string& FileName, bool& Ok) override {
        if (ReadLimit <= 0) return TKestoEditorsGeneralUse::LoadFileToStream(FileName, Ok);
        std::string bytes;
        // A few bytes more, so that a character cut at the limit is still whole.
        const platform::TFileResult r =
            platform::ReadRegularFileStart(platform::WideToNative(FileName), bytes, ReadLimit + 8);
        Ok = static_cast<bool>(r);
        if (!Ok) {
            // Bytes read before the failure are dropped, and the error texts are set for
            // ShowPreview to put in the message label.
            bytes.clear();
            SetErrorTexts(fnd::ReadFailedMessage(FileName, r.error), editorctl::ReadFailedText());
        }
        return bytes;
    }
};

}  // namespace

int DialogEncodingCount(bool openMode) {
    // Opening has one entry more than saving: automatic detection, placed after the named
    // encodings.
    return fnd::kEncodingNameCount + (openMode ? 1 : 0);
}

// An index outside the list, -1 for an empty selection included, gives cvSJIS. The entry after the
// named encodings means cvAuto when opening and falls back to cvSJIS when saving.
fnd::TConvCode DialogEncodingCodeAt(int index, bool openMode) {
    if (index >= 0 && index < fnd::kEncodingNameCount) return ChangeEncodingCodeAt(index);
    return openMode && index == fnd::kEncodingNameCount ? fnd::cvAuto : fnd::cvSJIS;
}

// The inverse of DialogEncodingCodeAt, and it must agree with it on where the automatic entry
// stands.
int DialogEncodingIndexOf(fnd::TConvCode code, bool openMode) {
    if (openMode && code == fnd::cvAuto) return fnd::kEncodingNameCount;
    return ChangeEncodingIndexOf(code);
}

// Gives 20240305, or 20240305101500123 with the time. The remainders keep the text inside the
// buffer, and as it is plain ASCII the conversion below leaves the characters as they are.
std::u16string DateStamp(const platform::TLocalDateTime& t, bool withTime) {
    char text[32];
    if (withTime)
        std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d%03d", t.Year % 10000,
                      t.Month % 100, t.Day % 100, t.Hour % 100, t.Minute % 100, t.Second % 100,
                      t.Millisecond % 1000);
    else
        std::snprintf(text, sizeof text, "%04d%02d%02d", t.Year % 10000, t.Month % 100,
                      t.Day % 100);
    return fnd::SJISToWide(text);
}

// Everything but the extension is replaced, a folder typed in the field included: report.txt with
// the stem 20240305 becomes 20240305.txt.
std::u16string NameWithStem(std::u16string_view fileNameText, std::u16string_view stem) {
    return std::u16string(stem) + fnd::WideExtractFileExt(fileNameText);
}

std::u16string NameWithSuffix(std::u16string_view fileNameText, std::u16string_view suffix) {
    const std::u16string ext = fnd::WideExtractFileExt(fileNameText);
    // The extension is the tail of the text, so the subtraction cannot wrap; report.txt with the
    // suffix 20240305 becomes report_20240305.txt.
    const std::u16string_view stem = fileNameText.substr(0, fileNameText.size() - ext.size());
    return std::u16string(stem) + u"_" + std::u16string(suffix) + ext;
}

// The widgets belong to their Qt parents, so none is deleted here. The toolbar's layout must exist
// before the tool actions are added, and both combo boxes before the first FillEncodingCombo.
TDialogEditor::TDialogEditor(QWidget* parent) : uikit::TFormBaseDialog(parent) {
    // A panel inside the file dialog, not a window of its own.
    setWindowFlags(Qt::Widget);
    setObjectName(QStringLiteral("DialogEditor"));

    auto* panel2 = new QWidget(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    label1_ = NewLabel(panel2, "Label1", u"文字コード");
    cmb_ = new QComboBox(panel2);
    cmb_->setObjectName(QStringLiteral("Cmb"));
    cmb_->setMinimumContentsLength(22);
    checkBox2_ = NewCheckBox(panel2, "CheckBox2", u"書込禁止で開く");
    chkDefExt_ = NewCheckBox(panel2, "ChkDefExt", u"デフォルト拡張子有効");
    panelFileNameToolbar_ = new QWidget(panel2);
    panelFileNameToolbar_->setObjectName(QStringLiteral("PanelFileNameToolbar"));
    // Created with the panel as its parent, the layout installs itself; AddToolAction fetches it
    // again through layout().
    new QHBoxLayout(panelFileNameToolbar_);
    panelFileNameToolbar_->layout()->setContentsMargins(0, 0, 0, 0);

    panel1_ = new QWidget(this);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    label2_ = NewLabel(panel1_, "Label2", u"改行コード");
    cmb2_ = new QComboBox(panel1_);
    cmb2_->setObjectName(QStringLiteral("Cmb2"));
    checkBox1_ = NewCheckBox(panel1_, "CheckBox1", u"タブインデントをスペース変換");
    checkBox3_ = NewCheckBox(panel1_, "CheckBox3", u"行末のスペース・タブの削除");
    // Not offered in this edition.
    checkBox3_->hide();

    auto* panelMsg = new QWidget(this);
    panelMsg->setObjectName(QStringLiteral("PanelMsg"));
    labelMojiCode_ = NewLabel(panelMsg, "LabelMojiCode");
    labelCR_ = NewLabel(panelMsg, "LabelCR");
    labelMessage_ = NewLabel(panelMsg, "LabelMessage");
    labelMessage_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    memoHost_ = new platform::TControlHost(this);
    memoHost_->setObjectName(QStringLiteral("FMemo"));
    memoHost_->setMinimumHeight(130);
    // The preview is an editor without a widget of its own: it draws on memoHost_, which is
    // therefore made first. ShowPreview casts memo_ back to TPreviewEditor and depends on the type
    // created here.
    memo_ = engine::TEditor::Create<TPreviewEditor>();
    memo_->SetSurface(memoHost_);
    memo_->SetReadOnly(true);

    // The clock is read when the action runs, not when it is built, so each use gets the current
    // time.
    AddToolAction("ActionSetDate", u"ファイル名を日付にする",
                  [this] { ReplaceNameStem(DateStamp(Clock(), false)); });
    AddToolAction("ActionSetDateTime", u"ファイル名を日付時間にする",
                  [this] { ReplaceNameStem(DateStamp(Clock(), true)); });
    AddToolAction("ActionSet1Gyome", u"1行目をファイル名にする", [this] {
        // The callback is optional. Without it, or when it gives an empty line, the file name
        // stays as it is.
        const std::string line = FirstLineName ? FirstLineName() : std::string();
        if (!line.empty()) ReplaceNameStem(fnd::SJISToWide(line));
    });
    AddToolAction("ActionSetDatePlus", u"ファイル名に日付を追加",
                  [this] { AppendToNameStem(DateStamp(Clock(), false)); });
    AddToolAction("ActionSetDateTimeplus", u"ファイル名に日付時間を追加",
                  [this] { AppendToNameStem(DateStamp(Clock(), true)); });

    auto* row2 = new QGridLayout(panel2);
    row2->setContentsMargins(0, 0, 0, 0);
    row2->addWidget(label1_, 0, 0);
    row2->addWidget(cmb_, 0, 1);
    row2->addWidget(checkBox2_, 0, 2);
    row2->addWidget(chkDefExt_, 0, 3);
    row2->addWidget(panelFileNameToolbar_, 0, 4);
    // The empty last column takes the spare width, which keeps the controls together at the left.
    row2->setColumnStretch(5, 1);
    auto* row1 = new QGridLayout(panel1_);
    row1->setContentsMargins(0, 0, 0, 0);
    row1->addWidget(label2_, 0, 0);
    row1->addWidget(cmb2_, 0, 1);
    row1->addWidget(checkBox1_, 0, 2);
    row1->addWidget(checkBox3_, 0, 3);
    row1->setColumnStretch(4, 1);
    auto* msg = new QHBoxLayout(panelMsg);
    msg->setContentsMargins(0, 0, 0, 0);
    msg->addWidget(labelMojiCode_);
    msg->addSpacing(12);
    msg->addWidget(labelCR_);
    msg->addSpacing(12);
    msg->addWidget(labelMessage_, 1);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(10, 4, 10, 4);
    all->addWidget(panel2);
    all->addWidget(panel1_);
    all->addWidget(panelMsg);
    // The preview has the stretch, so extra height goes to it and not to the rows of controls.
    all->addWidget(memoHost_, 1);

    connect(cmb_, &QComboBox::currentIndexChanged, this, &TDialogEditor::MojiCChange);
    connect(cmb2_, &QComboBox::currentIndexChanged, this, &TDialogEditor::RCChange);
    // The signal is already connected, so the first entry added moves the index to 0 and runs
    // RCChange.
    for (int i = 0; i < fnd::kLineBreakNameCount; ++i)
        cmb2_->addItem(QString::fromLatin1(fnd::LineBreakLongName(i).c_str()));
    FillEncodingCombo();
    uikit::ApplyUserColors(this, nullptr);
}

TDialogEditor::~TDialogEditor() {
    // The preview leaves its window before the window goes.
    memo_.reset();
}

// Makes the action a child of the panel, so that Action can find it by name, and gives it a button
// in the toolbar. The actions edit a name to save under, so a trigger in open mode does nothing,
// even if it does not come from the hidden button.
QAction* TDialogEditor::AddToolAction(const char* name, std::u16string_view caption,
                                      std::function<void()> run) {
    auto* action = new QAction(Q(caption), this);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(Q(caption));
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
        if (!openMode_) run();
    });
    auto* button = new QToolButton(panelFileNameToolbar_);
    // This puts the action's own caption on the button, so the short face has to be set after it.
    // A name missing from the table keeps the full caption.
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Short faces; the whole caption is the hint.
    static const std::pair<const char*, const char16_t*> kFaces[] = {
        {"ActionSetDate", u"日付"},
        {"ActionSetDateTime", u"日時"},
        {"ActionSet1Gyome", u"1行目"},
        {"ActionSetDatePlus", u"+日付"},
        {"ActionSetDateTimeplus", u"+日時"}};
    for (const auto& [n, face] : kFaces)
        if (std::string_view(n) == name) button->setText(Q(face));
    panelFileNameToolbar_->layout()->addWidget(button);
    return action;
}

// Null when no action has that name.
QAction* TDialogEditor::Action(const char* name) const {
    return findChild<QAction*>(QLatin1String(name));
}

// Shows the read-only box for opening, and the line break row, default extension box and name
// buttons for saving. The read-only box is cleared on each call so that an earlier choice does not
// carry over.
void TDialogEditor::SetOpenMode(bool on) {
    openMode_ = on;
    panel1_->setVisible(!on);
    checkBox2_->setVisible(on);
    checkBox2_->setChecked(false);
    chkDefExt_->setVisible(!on);
    panelFileNameToolbar_->setVisible(!on);
    // Has to follow the new openMode_, which decides whether the list offers automatic detection.
    FillEncodingCombo();
}

void TDialogEditor::FillEncodingCombo() {
    // Clearing and adding entries moves the current index and emits signals. Without the flag
    // MojiCChange would overwrite encodingCode_ with the first entry and might load a preview.
    filling_ = true;
    cmb_->clear();
    for (int i = 0; i < fnd::kEncodingNameCount; ++i)
        cmb_->addItem(Q(fnd::SJISToWide(fnd::EncodingLongName(i))));
    if (openMode_) cmb_->addItem(Q(fnd::SJISToWide(fnd::AutoDetectName())));
    // Automatic detection makes no sense for writing, so a choice left from opening becomes
    // cvSJIS.
    if (!openMode_ && encodingCode_ == fnd::cvAuto) encodingCode_ = fnd::cvSJIS;
    const int index = DialogEncodingIndexOf(encodingCode_, openMode_);
    cmb_->setCurrentIndex(index);
    // Read back from the index, so that the stored code is one the dialog can offer; an index out
    // of range ends as cvSJIS.
    encodingCode_ = DialogEncodingCodeAt(index, openMode_);
    filling_ = false;
}

void TDialogEditor::SetEncodingCode(fnd::TConvCode code) {
    encodingCode_ = code;
    FillEncodingCombo();
}

void TDialogEditor::SetLineBreakCode(fnd::TLineBreakCode code) {
    // A code outside the range from lbCRLF to lbLF is replaced by lbCRLF before the list is asked
    // for its index.
    lineBreakCode_ = code >= fnd::lbCRLF && code <= fnd::lbLF ? code : fnd::lbCRLF;
    filling_ = true;
    cmb2_->setCurrentIndex(LineBreakIndexOf(lineBreakCode_));
    filling_ = false;
}

bool TDialogEditor::ReadOnlyChecked() const {
    // The box is hidden when saving, so its state counts in open mode alone.
    return openMode_ && checkBox2_->isChecked();
}
bool TDialogEditor::TabToSpacesChecked() const {
    return checkBox1_->isChecked();
}
bool TDialogEditor::DefaultExtensionChecked() const {
    return chkDefExt_->isChecked();
}
void TDialogEditor::SetDefaultExtensionChecked(bool on) {
    chkDefExt_->setChecked(on);
}

// Run it at each showing, once the host is known: it aligns the labels with the file name row and
// takes the tab setting afresh.
void TDialogEditor::FormShow() {
    TColumns columns;
    uikit::TOpenDialogControlLefts lefts;
    if (host_ && GetOpenDialogControlLefts(*host_, lefts)) {
        // The panel's left edge within its window. With it at 5, a label at 20 and a field at 130
        // become 15 and 125, and the labels are 110 wide.
        const int here = mapTo(window(), QPoint(0, 0)).x();
        columns.label = lefts.fileNameLabel - here;
        columns.control = lefts.fileName - here;
    }
    // Positions that would give a negative margin or a label without width are discarded as a pair
    // for the defaults.
    if (columns.label < 0 || columns.control <= columns.label) columns = TColumns();
    auto* all = static_cast<QVBoxLayout*>(layout());
    QMargins m = all->contentsMargins();
    m.setLeft(columns.label);
    all->setContentsMargins(m);
    const int labelWidth = columns.control - columns.label;
    // One width for both labels makes the two combo boxes start at the same column.
    for (QLabel* label : {label1_, label2_}) label->setFixedWidth(labelWidth);
    cmb2_->setMinimumWidth(cmb_->sizeHint().width());
    checkBox1_->setChecked(AppSettings().FTabSP);
    // Makes the next ShowPreview apply the user's editor settings again, as they may have changed
    // since the last showing.
    previewPrepared_ = false;
}

void TDialogEditor::MojiCChange(int index) {
    // Skips changes made while the list is being filled, and the -1 of a list without a selection.
    if (filling_ || index < 0) return;
    encodingCode_ = DialogEncodingCodeAt(index, openMode_);
    if (AppSettings().FPreView) ShowPreview();
}

void TDialogEditor::RCChange(int index) {
    if (filling_ || index < 0) return;
    // Line break codes count from 1 and the entries from 0, so the first entry is code 1.
    lineBreakCode_ = index + 1;
}

// Exceptions stop here, so a selection whose preview fails does not disturb the file dialog.
void TDialogEditor::DialogSelectionChanged() {
    try {
        labelMessage_->clear();
        if (AppSettings().FPreView) ShowPreview();
    } catch (const std::exception&) {
    }
}

// Gives the file to preview, or an empty name when there is no host, no selection, or the
// selection is a folder or does not exist. A link is followed to its target, and the message label
// says so.
std::u16string TDialogEditor::SelectedFileName() {
    if (!host_) return {};
    std::u16string name = host_->CurrentSelection();
    if (name.empty()) return {};
    std::error_code ec;
    const std::filesystem::path path(platform::WideToNative(name));
    if (std::filesystem::is_symlink(path, ec)) {
        const std::filesystem::path target = std::filesystem::canonical(path, ec);
        // When the target cannot be resolved the link's own name is kept, and the existence test
        // below, which follows links, turns it down if it leads nowhere.
        if (!ec) {
            name = platform::NativeToWide(target.string());
            labelMessage_->setText(Q(u"ショートカットの為 \"" + name + u" \"のプレビュー"));
        }
    }
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec)) {
        // A side effect of previewing: the folder is remembered as the last one used, and for a
        // link it is the folder of the target.
        AppSettings().FLastDialogDir = fnd::WideExtractFileDir(name);
        return name;
    }
    return {};
}

void TDialogEditor::ClearPreview() {
    memo_->Lines().Clear();
    memo_->SetTopRow(0);
    memo_->SetTopCol(0);
}

void TDialogEditor::ShowPreview() {
    // While the panel is hidden no file is read; the view is just put back to its top left corner.
    if (!isVisible()) {
        memo_->SetTopRow(0);
        memo_->SetTopCol(0);
        return;
    }
    labelMojiCode_->clear();
    labelCR_->clear();
    // The labels must be cleared before SelectedFileName runs, because it may write the note about
    // a link into this one.
    labelMessage_->clear();
    ClearPreview();
    if (!previewPrepared_) PreparePreviewEditor();
    const prefs::TSettingsVars& s = AppSettings();
    // The dialogs live as long as the program: the settings of this moment.
    memo_->Leftbar().SetVisible(s.FPreLeftbar);
    memo_->Ruler().SetVisible(s.FPreRuler);
    memo_->Imagebar().SetVisible(false);
    const std::u16string name = SelectedFileName();
    // Starts as true so that an empty selection shows neither encoding names nor an error.
    bool ok = true;
    if (!name.empty()) {
        try {
            // The load refuses what is no regular file without waiting on it.
            static_cast<TPreviewEditor&>(*memo_).ReadLimit = s.FPreSize;
            // The encoding is the one chosen in the combo box, so MojiCChange can show the same
            // file again under another reading.
            ok = memo_->LoadFromFile(name, fnd::ConvCodeToCharCode(encodingCode_), s.FPreSize);
            if (ok) memo_->SetFountain(s.FPreFountain ? FountainForFile(name) : nullptr);
        } catch (const std::exception&) {
            ok = false;
        }
        // A load that failed midway may have left text behind, and it must not stand beside the
        // error message.
        if (!ok) ClearPreview();
    }
    if (ok && !name.empty()) {
        labelMojiCode_->setText(Q(memo_->GetEncodingNameW()));
        labelCR_->setText(Q(memo_->GetLineBreakNameW()));
    } else if (!ok) {
        const std::u16string& text = memo_->ErrorText();
        // The full error text is preferred, with the short one in its place when it is empty.
        labelMessage_->setText(Q(text.empty() ? memo_->ShortErrorText() : text));
    }
    memo_->SetTopRow(0);
    memo_->SetTopCol(0);
}

void TDialogEditor::PreparePreviewEditor() {
    const prefs::TSettingsVars& s = AppSettings();
    // The user's properties go in first, so that the preview's font size, missing word wrap and
    // read-only state have the last word.
    uikit::ApplyUserPropToEditor(*memo_);
    memo_->Font().SetSize(s.FPreFontSize);
    memo_->SetWordWrap(false);
    memo_->SetUsePreview(true);
    memo_->SetReadOnly(true);
    previewPrepared_ = true;
}

void TDialogEditor::SetPreviewEnabled(bool on) {
    memoHost_->setEnabled(on);
    // Qt paints the palette's Window colour of a child widget when this is on; without it the
    // colour set below might not show.
    memoHost_->setAutoFillBackground(true);
    QPalette p = memoHost_->palette();
    p.setColor(QPalette::Window, on ? Qt::white : palette().color(QPalette::Button));
    memoHost_->setPalette(p);
}

void TDialogEditor::SetSaveFileName(std::u16string_view name) {
    if (host_) host_->SetFileNameText(name);
}

void TDialogEditor::ReplaceNameStem(std::u16string_view stem) {
    // The host is tested here as well as in SetSaveFileName, since the current name is read from
    // it first.
    if (host_) SetSaveFileName(NameWithStem(host_->GetFileNameText(), stem));
}

void TDialogEditor::AppendToNameStem(std::u16string_view suffix) {
    if (host_) SetSaveFileName(NameWithSuffix(host_->GetFileNameText(), suffix));
}

// Empties the preview and its labels first, so that the message does not seem to describe the file
// shown before.
void TDialogEditor::ShowMessageText(std::u16string_view text) {
    ClearPreview();
    labelMojiCode_->clear();
    labelCR_->clear();
    labelMessage_->setText(Q(text));
}

void TDialogEditor::FolderDropped(std::u16string_view folder) {
    // The first argument tells the dialogs apart: 1 for opening, 2 for saving.
    SetDialogFolder(openMode_ ? 1 : 2, folder);
}

void TDialogEditor::wheelEvent(QWheelEvent* e) {
    // The sign alone chooses the direction. Purely horizontal movement scrolls nothing, yet the
    // event is accepted either way, so it does not travel on to the dialog around the panel.
    if (e->angleDelta().y() != 0)
        ScrollByWheelAmount(*memo_, e->angleDelta().y() > 0, AppSettings());
    e->accept();
}

}  // namespace tev::shell
