// The grep window's runs, results, preview, export and stored settings.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QToolBar>

#include "editorctl/results/KestoEditorExGrep.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "grep/core/FindFile.h"
#include "grep/window/FormGrep2005.h"
#include "grep/window/GrepDialogs.h"
#include "grep/window/GrepResultGrid.h"
#include "platform/core/NativeText.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/FormHelpers.h"
#include "platform/qt/QtText.h"
#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"
#include "uikit/controls/KestoTntEditableComboBox.h"

namespace tev::grep {

namespace {

using platform::Q;

// Turns the grid's line text into a number without throwing. On false the caller's value is left
// as it was.
bool ParseLine(const std::u16string& text, int& line) {
    // At most nine characters are taken, so the largest value is 999999999, which fits an int and
    // keeps the sum below from overflowing.
    if (text.empty() || text.size() > 9) return false;
    int v = 0;
    std::size_t i = 0;
    const bool negative = text[0] == u'-';
    if (negative) i = 1;
    // A lone "-" has no digits and is no number.
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return false;
        // "120" builds up as 1, 12, 120.
        v = v * 10 + (text[i] - u'0');
    }
    line = negative ? -v : v;
    return true;
}

// Indexed by the selection of comboCRLFTo_, so the order must match that box's items: index 1
// gives CRLF, 3 gives LF.
constexpr foundation::TLineBreakCode kLineBreakChoices[] = {foundation::lbNone, foundation::lbCRLF,
                                                            foundation::lbCR, foundation::lbLF};

}  // namespace

// --- runs ---

TGrepParams TFormGrep2005::CurrentParams() const {
    // One set of values serves the search and all rewrite operations; the mode travels separately.
    // ShowPreview uses it too, for the options and the text to mark.
    TGrepParams p;
    p.Folder = comboDir_->GetText();
    p.Masks = SplitFileMasks(comboFile_->GetText());
    p.IncludeSubFolders = checkSub_->isChecked();
    p.MaxDepth = GetMaxDepth(checkKaiso_->isChecked(), comboKaiso_->currentText().toStdU16String());
    p.FindText = comboFind_->GetText();
    p.ReplaceText = comboReplace_->GetText();
    p.Options.MatchCase = checkKubetu_->isChecked();
    p.Options.WholeWord = checkWord_->isChecked();
    p.Options.Regexp = checkRegexp_->isChecked();
    p.ReadCode = EncodingListCode(comboEncodeFrom_->currentIndex());
    p.DetectUtf7 = chkUtf7_->isChecked();
    p.Backup = checkBackup_->isChecked();
    // Index 0 deletes the matching lines; any other index, including -1 for no selection, gives
    // false.
    p.DeleteMatchingLines = comboDelete_->currentIndex() == 0;
    p.TargetCode = EncodingListCode(comboEncodeTo_->currentIndex());
    // An empty selection is -1, so the index is checked at both ends before it reaches the array.
    const int lineBreak = comboCRLFTo_->currentIndex();
    p.TargetLineBreak =
        lineBreak >= 0 && lineBreak < 4 ? kLineBreakChoices[lineBreak] : foundation::lbNone;
    p.TabsToSpaces = radioTabToSP_->isChecked();
    // toInt gives 0 for text that is not a number.
    p.TabWidth = comboTabCount_->currentText().toInt();
    return p;
}

void TFormGrep2005::StartSearch() {
    // running_ is set in BeginGrepRun once the run reports its start, and this test keeps a second
    // run from starting on top of it.
    if (running_ || !CanStartSearch()) return;
    runner_->StartSearch(CurrentParams());
}

void TFormGrep2005::StartRewriteOperation(std::u16string_view operationName, TGrepMode mode) {
    if (running_ || !CanStartSearch()) return;
    runner_->StartRewriteOperation(operationName, mode, CurrentParams());
}

void TFormGrep2005::CancelGrep() {
    // Leaves running_ and the disabled controls alone; they are put back in FinishGrepRun when
    // RunFinished arrives.
    runner_->CancelGrep();
}

void TFormGrep2005::RunStarted(TGrepMode mode) {
    // Set before BeginGrepRun, which picks the window title by it. It keeps its value after the
    // run, because the histories and the preview ask which mode ran last.
    lastMode_ = mode;
    // A request may change the fields before the run has finished; the run's own texts go
    // into the histories.
    runTexts_ = {comboFind_->GetText(), TrimFieldText(comboDir_->GetText()), comboFile_->GetText(),
                 comboReplace_->GetText()};
    BeginGrepRun();
    showTimer_->start();
}

// Puts the window into its running state: inputs off, old results and preview emptied, title
// changed. running_ comes first so that UpdateStartButtons, reached through EnableGrepControls,
// already finds the new state.
void TFormGrep2005::BeginGrepRun() {
    running_ = true;
    scrollToFirst_ = true;
    setAcceptDrops(false);
    EnableGrepControls(false);
    // Read again at every start, so sizes stored since the last run take effect with this one.
    LoadGrepFontSizes(store_.get(), gridFontSize_, previewFontSize_);
    grid_->ClearResults();
    QFont gridFont = grid_->font();
    gridFont.setPointSize(gridFontSize_);
    grid_->setFont(gridFont);
    // Follows the font change so that the rows are fitted to the new size.
    grid_->AdjustRowHeight();
    preview_->Lines().Clear();
    preview_->SetFileName({});
    // The preview is now empty, so the remembered hit is dropped too; otherwise ShowPreview would
    // take the same file and line for already shown and leave it blank.
    previewFile_.clear();
    previewLine_ = -1;
    platform::TFont font = preview_->Font();
    font.SetSize(previewFontSize_);
    preview_->SetFont(font);
    // A conversion has no search text to show: its tab's name says what runs.
    const QString subject =
        GrepModeUsesPattern(lastMode_) ? Q(comboFind_->GetText()) : tabSet_->tabText(lastMode_);
    // A search for foo gives "[foo] KestoSifter7". For a mode without a pattern the mode's value
    // serves as the tab index, so the enum and the tabs must keep the same order.
    setWindowTitle("[" + subject + "] " + Q(kGrepCaption));
}

void TFormGrep2005::ShowStatus(std::u16string_view text) {
    SetStatus(text);
}

void TFormGrep2005::ShowRows(std::size_t rows) {
    // Remembered before the row count changes, so that the user's place in the list can be
    // restored below.
    const int row = grid_->Row(), top = grid_->TopRow();
    // Held until the method returns, so that the rows, the header and the scrolling count as one
    // update.
    const uikit::TGridUpdateGuard update(*grid_);
    grid_->ShowResults(rows);
    grid_->ShowGridHeader();
    // The row count includes the header, so more than 1 means at least one hit. The first rows of
    // a run scroll to the top; later ones keep the place the user has moved to.
    if (grid_->RowCount() > 1 && scrollToFirst_) {
        scrollToFirst_ = false;
        grid_->SetTopRow(1);
    } else {
        // Moving the current row would show its hit again; only a moved one is put back.
        if (row < grid_->RowCount() && grid_->Row() != row) grid_->SetRow(row);
        if (grid_->TopRow() != top) grid_->SetTopRow(top);
    }
}

void TFormGrep2005::RunFinished(const TGrepSummary& summary) {
    // The timer is stopped before the window leaves its running state, as no more rows will come.
    showTimer_->stop();
    FinishGrepRun(summary.Refused);
}

// Uses the texts saved at the start of the run, not the fields. The replacement text is added just
// for a replace run, since the other modes do not use it. Storing is left to the caller.
void TFormGrep2005::AddRunToHistories() {
    AddToHistory(histories_.Find, runTexts_.Find, kGrepHistoryLimit);
    AddToHistory(histories_.Dir, runTexts_.Folder, kGrepHistoryLimit);
    AddToHistory(histories_.File, runTexts_.Mask, kGrepHistoryLimit);
    if (lastMode_ == gmReplace)
        AddToHistory(histories_.Replace, runTexts_.Replace, kGrepHistoryLimit);
    FillCombosFromMRU();
}

// Undoes BeginGrepRun. running_ is cleared before EnableGrepControls so that the start buttons are
// worked out for an idle window. A refused run adds nothing to the histories.
void TFormGrep2005::FinishGrepRun(bool refused) {
    running_ = false;
    setAcceptDrops(true);
    if (!refused) AddRunToHistories();
    // With the header alone there were no hits, and the grid goes back to its state without
    // results.
    if (grid_->RowCount() <= 1) {
        grid_->ClearResults();
    } else if (scrollToFirst_) {
        grid_->SetTopRow(1);
    }
    SaveMRULists();
    EnableGrepControls(true);
    if (grid_->RowCount() > 1) {
        // A row the user chose during the run stays current; otherwise the first hit is selected.
        if (grid_->Row() < 1) grid_->SetRow(1);
        grid_->setFocus();
    }
}

// The grid and btnStop_ are not in this list, so hits can be looked through during a run. The
// start buttons are left to UpdateStartButtons, which has conditions of its own.
void TFormGrep2005::EnableGrepControls(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             comboDir_, comboFile_, comboFind_, comboReplace_, comboEncodeFrom_, optionPanel_,
             btnBrowse_, chkUtf7_, resultBar_, tabSet_, comboDelete_, comboEncodeTo_, comboCRLFTo_,
             radioTabToSP_, radioSPToTab_, comboTabCount_, radioLastTrim_, btnClear_})
        w->setEnabled(on);
    actCSV_->setEnabled(on);
    actTSV_->setEnabled(on);
    UpdateStartButtons();
    if (on) SubFolderClicked();
}

void TFormGrep2005::GrepError(std::u16string_view text) {
    foundation::ShowOwnedMessage(static_cast<QWidget*>(this), text, foundation::mtError,
                                 foundation::mbOK);
}

// Answers true for OK alone; any other way of closing the message counts as a refusal.
bool TFormGrep2005::GrepConfirm(std::u16string_view text) {
    return foundation::ShowOwnedMessage(static_cast<QWidget*>(this), text, foundation::mtWarning,
                                        foundation::mbOK | foundation::mbCancel) ==
           foundation::mrOk;
}

// --- results ---

void TFormGrep2005::ShowPreview() {
    // Applies to the hits of a plain search; after another operation, on the header row or with
    // the preview hidden, nothing is loaded.
    if (!grid_->HasResults() || lastMode_ != gmGrep || grid_->Row() < 1 ||
        !previewHost_->isVisible())
        return;
    int line = 0;
    // ParseLine accepts negative numbers such as "-1", so the lower bound needs its own test.
    if (!ParseLine(grid_->CurrentLine(), line) || line < 1) return;
    const std::u16string path = grid_->CurrentFullPath();
    // The hit is already on show; loading it again would cost time and lose the user's scroll
    // position.
    if (path == previewFile_ && line == previewLine_) return;
    preview_->Leftbar().SetColumn(1);
    if (!preview_->ShowFileAtLine(path, line - 1,
                                  EncodingListCode(comboEncodeFrom_->currentIndex()))) {
        // Forgetting the file lets the next selection of this hit try again. previewLine_ may
        // stay, as both must match for a hit to count as shown.
        previewFile_.clear();
        return;
    }
    previewFile_ = path;
    previewLine_ = line;
    const TGrepParams params = CurrentParams();
    editorctl::TKestoExSearchOptions options = 0;
    if (params.Options.MatchCase) options |= editorctl::ExOption(editorctl::keMatchCase);
    if (params.Options.WholeWord) options |= editorctl::ExOption(editorctl::keWholeWord);
    if (params.Options.Regexp) options |= editorctl::ExOption(editorctl::keRegexp);
    preview_->SetExSearchOptions(options);
    // Text that no file can hold marks nothing (its "?" would mark question marks).
    preview_->SetFindString(foundation::SearchTextToSJIS(params.FindText).value_or(""));
    // An exception from resetting the columns is dropped: the file and its marks are already set,
    // and the repaint below must still happen.
    try {
        preview_->SetCol(0);
        preview_->SetTopCol(0);
    } catch (const std::exception&) {
    }
    preview_->Refresh();
}

// The flag chooses both the dialog's file type and the writer. An empty name means no file was
// chosen and ends the method quietly; a failed write is reported in a message.
void TFormGrep2005::SaveResults(bool csv) {
    if (!grid_->HasResults()) return;
    const std::u16string name = csv ? AskSaveFileName(this, u"*.csv|CSVファイル", u"csv")
                                    : AskSaveFileName(this, u"*.txt|タブ切りテキスト", u"txt");
    if (name.empty()) return;
    const std::string path = platform::WideToNative(name);
    const platform::TFileResult r = csv ? grid_->SaveToCSV(path) : grid_->SaveToTSV(path);
    if (!r)
        foundation::ShowOwnedMessage(static_cast<QWidget*>(this), platform::NativeToWide(r.message),
                                     foundation::mtError, foundation::mbOK);
}

// --- settings ---

void TFormGrep2005::LoadSettings() {
    // Lives to the end of the method and so spans all the reads below; it has to be created before
    // the first of them.
    const TGrepSettingsBatch batch(store_.get());
    LoadMRULists();
    mainValues_ = LoadGrepMainValues(store_.get());
    comboTabCount_->setCurrentIndex(mainValues_.TabCount);
    LoadGrepFontSizes(store_.get(), gridFontSize_, previewFontSize_);
}

// Only the tab width is taken from the window here; the other main values go back as mainValues_
// holds them.
void TFormGrep2005::SaveSettings() {
    const TGrepSettingsBatch batch(store_.get());
    SaveMRULists();
    SaveWindowPlacement();
    mainValues_.TabCount = comboTabCount_->currentIndex();
    SaveGrepMainValues(store_.get(), mainValues_);
}

void TFormGrep2005::LoadWindowPlacement() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen a work area of 1024 by 768 is assumed, so the stored placement can still be
    // fitted.
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Left and Top place the frame, as the desktop's window positions do, and the frame
    // around the stored client size fits the work area too: the client's room is the work
    // area less the frame's widths at the right and bottom.
    const platform::TFrameMargins frame = platform::FrameMarginsOf(this);
    // On a 1920 by 1080 work area with a frame of 4 at the left, right and bottom and 30 at the
    // top, the client gets 1912 by 1046.
    const TGrepPlacement p = grep::LoadWindowPlacement(
        store_.get(),
        platform::Bounds(work.left(), work.top(), work.width() - frame.Left - frame.Right,
                         work.height() - frame.Top - frame.Bottom));
    // Size and position are set before the maximized state, so that restoring the window later
    // brings it back to them.
    resize(p.Width, p.Height);
    move(p.Left, p.Top);
    if (p.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
    platform::KeepFrameInWorkAreaOnceFramed(this);
}

void TFormGrep2005::SaveWindowPlacement() {
    TGrepPlacement p;
    p.Maximized = isMaximized();
    const QRect normal = normalGeometry();
    // normalGeometry gives the client area without the frame, while pos includes the frame.
    // geometry minus pos is the frame's offset: a normal corner of 104, 130 with an offset of 4,
    // 30 is stored as 100, 100, the form LoadWindowPlacement passes to move.
    const QPoint corner = isMaximized() && normal.isValid()
                              ? normal.topLeft() - (geometry().topLeft() - pos())
                              : pos();
    // This is the client size in both cases, matching the resize in LoadWindowPlacement. For a
    // maximized window the size to restore is stored, not the full screen's.
    const QSize size = isMaximized() && normal.isValid() ? normal.size() : this->size();
    p.Left = corner.x();
    p.Top = corner.y();
    p.Width = size.width();
    p.Height = size.height();
    grep::SaveWindowPlacement(store_.get(), p);
}

void TFormGrep2005::LoadMRULists() {
    // Replaces the lists in memory; the boxes get them through FillCombosFromMRU.
    histories_ = grep::LoadMRULists(store_.get());
}

void TFormGrep2005::SaveMRULists() {
    grep::SaveMRULists(store_.get(), histories_);
}

void TFormGrep2005::FillCombosFromMRU() {
    comboFind_->SetItems(histories_.Find);
    comboDir_->SetItems(histories_.Dir);
    comboFile_->SetItems(histories_.File);
    comboReplace_->SetItems(histories_.Replace);
}

// Empties the histories in memory, in the boxes and in the store, in that order, once the user has
// confirmed with OK.
void TFormGrep2005::ClearHistory() {
    if (foundation::ShowOwnedMessage(
            static_cast<QWidget*>(this), u"履歴をすべて削除します。よろしいですか？",
            foundation::mtWarning, foundation::mbOK | foundation::mbCancel) != foundation::mrOk)
        return;
    histories_ = {};
    FillCombosFromMRU();
    // Stored at once: a list that drops down reads its history from the store, and the close
    // would write back whatever it read there.
    SaveMRULists();
}

}  // namespace tev::grep
