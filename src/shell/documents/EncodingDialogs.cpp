/*
 * Builds and runs the modal dialogs in which the user settles an encoding. RunEncodingDialog turns
 * a question into one of two forms with a common base: a code button stores its encoding through
 * Choose and accepts, while Cancel and Esc reject and leave the choice empty, so the caller needs
 * to read nothing but Choice(). TFormChgEncode stands apart: it starts from the main editor's
 * encoding and line break, and ExchangeEncodeCommand writes the accepted pair back once it knows
 * the window outlived the dialog.
 */
#include "shell/documents/EncodingDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cstdlib>
#include <utility>

#include "editorctl/document/KestoEditorSP.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/InputHelpers.h"
#include "platform/qt/QtText.h"
#include "shell/app/AppState.h"
#include "shell/documents/FlowPrompter.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"
#include "uikit/forms/ModalRunner.h"
#include "uikit/theme/UserColors.h"

namespace tev::shell {

namespace fnd = foundation;

namespace {

using platform::Q;

QPushButton* NewButton(QWidget* parent, const QString& name, std::u16string_view caption) {
    auto* button = new QPushButton(Q(caption), parent);
    button->setObjectName(name);
    // Push buttons in a QDialog are auto-default, so Enter would press whichever has the focus.
    // With that off, Enter presses only a button made the default explicitly.
    button->setAutoDefault(false);
    return button;
}

QLabel* NewLabel(QWidget* parent, const QString& name, std::u16string_view text) {
    auto* label = new QLabel(Q(text), parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // Without this QLabel guesses the format, and text that looks like markup would be rendered
    // instead of shown as it is.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

TEncodingChoiceForm::TEncodingChoiceForm(QWidget* owner)
    : uikit::TFormOwnedForm(owner, platform::kNoWindow, false) {
    // Esc cancels from wherever the focus is, a preview (which takes keys itself) included.
    auto* cancel = new QAction(this);
    cancel->setObjectName(QStringLiteral("Action1"));
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    cancel->setShortcutContext(Qt::WindowShortcut);
    connect(cancel, &QAction::triggered, this, &QDialog::reject);
    // The parent alone does not activate a shortcut; the action has to be added to a widget.
    addAction(cancel);
}

// Stores the choice before accept(), so that it is in place for whoever reads the dialog once it
// has ended.
void TEncodingChoiceForm::Choose(fnd::TCharCode code) {
    choice_ = code;
    accept();
}

QLabel* TEncodingChoiceForm::WarningImage() {
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
    image->setAlignment(Qt::AlignTop);
    return image;
}

// --- after a failed conversion ---

TFrmReOpenEncode::TFrmReOpenEncode(QWidget* owner, fnd::TCharCode detected,
                                   fnd::TCharCode requested, const std::u16string& reportText)
    : TEncodingChoiceForm(owner) {
    setObjectName(QStringLiteral("FrmReOpenEncode"));
    setWindowTitle(Q(u"文字コード変換エラー"));
    auto* top = new QHBoxLayout;
    top->addWidget(WarningImage());
    auto* texts = new QVBoxLayout;
    texts->addWidget(NewLabel(this, QStringLiteral("Label1"), ReopenHeading(detected)));
    texts->addWidget(NewLabel(this, QStringLiteral("Label2"), reportText));
    top->addLayout(texts, 1);

    auto* grid = new QGridLayout;
    const auto choices = ReopenButtons();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // Object names count from 1 while the index counts from 0: choice 0 is CoolFlatButton1.
        QPushButton* button =
            NewButton(this, QStringLiteral("CoolFlatButton%1").arg(i + 1), choices[i].caption);
        const fnd::TCharCode code = choices[i].code;
        connect(button, &QPushButton::clicked, this, [this, code] { Choose(code); });
        // Fills two columns row by row: index 5 goes to row 2, column 1.
        grid->addWidget(button, static_cast<int>(i / 2), static_cast<int>(i % 2));
        // Kept in table order, so the indexes in TReopenLayout can be passed to CodeButton
        // unchanged.
        buttons_.push_back(button);
    }
    cancel_ = NewButton(this, QStringLiteral("CoolFlatButton10"), u"キャンセル");
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Cancel takes the next free cell: with nine choices that is row 4, column 1, beside the ninth
    // button.
    grid->addWidget(cancel_, static_cast<int>(choices.size() / 2),
                    static_cast<int>(choices.size() % 2));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);

    // The encoding that just failed is no choice; the detected one is the likely answer.
    const TReopenLayout state = ReopenLayoutOf(detected, requested);
    // The test for -1 has to come first, because CodeButton uses at(), which throws for an index
    // out of range.
    if (state.disabled >= 0) CodeButton(state.disabled)->setEnabled(false);
    if (state.focused >= 0) {
        QPushButton* button = CodeButton(state.focused);
        button->setDefault(true);
        button->setFocus();
    } else {
        // Enter answers nothing by itself.
        cancel_->setFocus();
    }
}

// --- when two encodings fit ---

TFrmWorryEncode::TFrmWorryEncode(QWidget* owner, const TEncodingQuestion& question)
    : TEncodingChoiceForm(owner) {
    setObjectName(QStringLiteral("FrmWorryEncode"));
    setWindowTitle(Q(u"文字コード認識エラー"));
    auto* top = new QHBoxLayout;
    top->addWidget(WarningImage());
    top->addWidget(NewLabel(this, QStringLiteral("Label2"), question.reportText), 1);

    const fnd::TCharCode codes[2] = {question.code1, question.code2};
    const std::u16string* texts[2] = {&question.text1, &question.text2};
    auto* columns = new QHBoxLayout;
    QPushButton* buttons[2] = {};
    // Builds one column per candidate. The index i ties together the code, the text, the host and
    // the editor, and eventFilter and FollowScroll rely on the same pairing.
    for (int i = 0; i < 2; ++i) {
        const std::u16string name = fnd::CharCodeNameW(codes[i], true);
        auto* column = new QVBoxLayout;
        column->addWidget(NewLabel(this, QStringLiteral("TBXKestoLabel%1").arg(i + 1), name));
        hosts_[i] = new platform::TControlHost(this);
        hosts_[i]->setObjectName(QStringLiteral("EncodeEditor%1").arg(i + 1));
        hosts_[i]->setMinimumSize(260, 200);
        editors_[i] = engine::TEditor::Create<editorctl::TKestoEditorSP>();
        editorctl::TKestoEditorSP& editor = *editors_[i];
        editor.SetSurface(hosts_[i]);
        uikit::ApplyUserPropToEditor(editor);
        editor.SetUsePreview(true);
        // The lines take narrow Shift-JIS text, so the decoded wide text is converted first,
        // whichever encoding the candidate itself has.
        editor.Lines().SetTextStr(fnd::WideToSJIS(*texts[i]));
        editor.SetReadOnly(true);
        // The captured index tells FollowScroll which preview moved. While the first column is
        // being built the second editor is still null, which FollowScroll checks for.
        editor.OnTopRowChange = [this, i](engine::TPersistent*) { FollowScroll(i); };
        editor.OnTopColChange = [this, i](engine::TPersistent*) { FollowScroll(i); };
        // Routes the host's events through eventFilter, where the wheel is handled.
        hosts_[i]->installEventFilter(this);
        column->addWidget(hosts_[i], 1);
        buttons[i] =
            NewButton(this, QStringLiteral("CoolFlatButton%1").arg(i + 1), AccelCaption(name));
        // The lambda captures this copy by value, since the codes array is gone once the
        // constructor returns.
        const fnd::TCharCode code = codes[i];
        connect(buttons[i], &QPushButton::clicked, this, [this, code] { Choose(code); });
        column->addWidget(buttons[i]);
        columns->addLayout(column, 1);
    }
    button1_ = buttons[0];
    button2_ = buttons[1];
    cancel_ = NewButton(this, QStringLiteral("TBXButton1"), u"キャンセル");
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(columns, 1);
    layout->addLayout(bottom);
    // Neither candidate is the likelier one: Enter picks nothing.
    cancel_->setFocus();
}

// reset() clears each pointer before it deletes the editor, so a scroll notice raised during the
// teardown finds a null pointer in FollowScroll and does nothing.
TFrmWorryEncode::~TFrmWorryEncode() {
    // The editors leave their windows before the windows go with the dialog.
    for (auto& editor : editors_) editor.reset();
}

// Index 0 is the first preview; every other value gives the second.
editorctl::TKestoEditorSP& TFrmWorryEncode::EncodeEditor(int index) const {
    return *editors_[index == 0 ? 0 : 1];
}

platform::TControlHost* TFrmWorryEncode::EncodeHost(int index) const {
    return hosts_[index == 0 ? 0 : 1];
}

bool TFrmWorryEncode::eventFilter(QObject* watched, QEvent* e) {
    // The wheel scrolls the preview under the pointer by the editor windows' measure; the
    // other follows as it follows the scroll bars.
    if (e->type() == QEvent::Wheel && (watched == hosts_[0] || watched == hosts_[1])) {
        const int delta = static_cast<QWheelEvent*>(e)->angleDelta().y();
        // The remainder is a member because it has to last from one wheel event to the next; both
        // previews share it.
        const int notches = platform::TakeWheelNotches(wheelRemainder_, delta);
        editorctl::TKestoEditorSP& editor = *editors_[watched == hosts_[0] ? 0 : 1];
        // The sign gives the direction and the size gives the count: -3 notches scroll three times
        // with false as the direction.
        for (int n = 0; n < std::abs(notches); ++n)
            ScrollByWheelAmount(editor, notches > 0, AppSettings());
        // Qt goes on to offer a wheel event to the parent widgets unless it is accepted, even when
        // a filter has handled it.
        e->accept();
        return true;
    }
    return TEncodingChoiceForm::eventFilter(watched, e);
}

// Copies the top row and column of the preview that moved to the other one. The flag stops the
// echo: say the source is at row 10, column 4 and the other at 0, 0. Setting the other's row can
// raise its own change event, and an unguarded nested call would copy column 0 back to the source
// before the column had been carried over.
void TFrmWorryEncode::FollowScroll(int from) {
    if (following_ || !editors_[0] || !editors_[1]) return;
    following_ = true;
    const editorctl::TKestoEditorSP& source = *editors_[from];
    editorctl::TKestoEditorSP& other = *editors_[1 - from];
    other.SetTopRow(source.TopRow());
    other.SetTopCol(source.TopCol());
    following_ = false;
}

// --- the encoding of the next save ---

TFormChgEncode::TFormChgEncode(QWidget* owner, fnd::TConvCode code, fnd::TLineBreakCode lineBreak)
    : uikit::TFormOwnedForm(owner, platform::kNoWindow, false), code_(code), lineBreak_(lineBreak) {
    setObjectName(QStringLiteral("FormChgEncode"));
    setWindowTitle(Q(u"文字コード変換"));
    encodings_ = new QComboBox(this);
    encodings_->setObjectName(QStringLiteral("Cmb"));
    // Rows are added in index order, and the row number is later passed to ChangeEncodingCodeAt,
    // so the list must not be sorted or given extra rows in front.
    for (int i = 0; i < fnd::kEncodingNameCount; ++i)
        encodings_->addItem(Q(fnd::SJISToWide(fnd::EncodingLongName(i))));
    // An encoding without a row shows Shift-JIS, and Run() then stores that if the user leaves the
    // list alone.
    encodings_->setCurrentIndex(ChangeEncodingIndexOf(code));
    lineBreaks_ = new QComboBox(this);
    lineBreaks_->setObjectName(QStringLiteral("Cmb2"));
    for (int i = 0; i < fnd::kLineBreakNameCount; ++i)
        lineBreaks_->addItem(QString::fromLatin1(fnd::LineBreakLongName(i).c_str()));
    lineBreaks_->setCurrentIndex(LineBreakIndexOf(lineBreak));

    run_ = NewButton(this, QStringLiteral("CoolFlatButton2"), u"実行");
    // Enter runs the change from either list, as this is the one default button.
    run_->setDefault(true);
    connect(run_, &QPushButton::clicked, this, [this] { Run(); });
    close_ = NewButton(this, QStringLiteral("CoolFlatButton1"), u"閉じる");
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(NewLabel(this, QStringLiteral("Label1"), u"文字コード"), 0, 0);
    grid->addWidget(encodings_, 0, 1);
    grid->addWidget(NewLabel(this, QStringLiteral("Label2"), u"改行コード"), 1, 0);
    grid->addWidget(lineBreaks_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(run_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void TFormChgEncode::Run() {
    // The old code_ goes in as the current encoding before it is overwritten; that is how a JIS
    // document keeps its run ending.
    code_ = ChangeEncodingChoice(encodings_->currentIndex(), code_);
    // Reverses LineBreakIndexOf: row 0 gives lbCRLF and row 2 gives lbCRLF + 2.
    lineBreak_ = lineBreaks_->currentIndex() + fnd::lbCRLF;
    accept();
}

void ExchangeEncodeCommand(TBasicEditorForm& window) {
    TWindowEditor& editor = *window.MainEditor();
    if (window.Loading || editor.IsLoading()) return;
    // The dialog runs a nested event loop in which the window can be destroyed; the QPointer turns
    // null when that happens.
    const QPointer<TBasicEditorForm> alive(&window);
    // Both values are copied out of the dialog as a pair while it can still be read. Closing
    // without running gives nullopt, which leaves the document untouched.
    const auto answer = uikit::ExecAndRead(
        new TFormChgEncode(&window, fnd::CharCodeToConvCode(editor.CharCode()), editor.LineBreak()),
        Qt::WindowModal, [](TFormChgEncode& dialog, bool accepted) {
            return accepted
                       ? std::optional(std::pair(dialog.EncodingCode(), dialog.LineBreakCode()))
                       : std::nullopt;
        });
    // alive has to be tested before Destroying(), because the window reference dangles once the
    // window is gone; editor belongs to that window and is used only after this line.
    if (!answer || !alive || window.Destroying()) return;
    editor.SetCharCode(fnd::ConvCodeToCharCode(answer->first));
    editor.SetLineBreak(answer->second);
    // Even an unchanged choice counts: the user asked for the document to be saved so.
    editor.SetModified(true);
    // The refreshes follow the three setters so that they work from the new state.
    window.UpdateEditorCommands();
    window.RefreshWindowCaption();
}

// --- asking ---

std::optional<fnd::TCharCode> RunEncodingDialog(QWidget* owner, const TEncodingQuestion& question) {
    TEncodingChoiceForm* dialog;
    if (question.kind == TEncodingQuestionKind::ReopenAnother)
        dialog =
            new TFrmReOpenEncode(owner, question.detected, question.requested, question.reportText);
    else
        dialog = new TFrmWorryEncode(owner, question);
    // With no owner there is no window to be modal to, so the whole application is blocked
    // instead. The accepted flag can be ignored: Choice() stays empty unless a code button was
    // pressed.
    return uikit::ExecAndRead(dialog, owner ? Qt::WindowModal : Qt::ApplicationModal,
                              [](TEncodingChoiceForm& d, bool) { return d.Choice(); });
}

std::optional<fnd::TCharCode> TMessageBoxPrompter::ChooseEncoding(
    const TEncodingQuestion& question) {
    return RunEncodingDialog(owner_, question);
}

}  // namespace tev::shell
