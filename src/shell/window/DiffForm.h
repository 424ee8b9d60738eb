#pragma once
// The compare window: the texts of two editor windows side by side (or one above the
// other), lined up row by row with their differences marked. The left pane shows the first
// text read-only, the right pane the second, which stays editable and can be saved. The two
// source windows close once their documents are in the panes; the panes come back as editor
// windows when the compare window closes in single-document mode, and are otherwise offered
// for saving, so that no edit is lost either way.
//
// The comparison runs on a worker thread. The panes change only on the main thread and only
// after a comparison succeeded; a comparison that is refused or fails leaves them as they
// were and says why in the window. Re-comparing, saving, closing and a settings change
// cancel a running comparison first.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "editorctl/compare/KestoEditorSpOLEDiff.h"
#include "platform/core/WorkerThread.h"
#include "shell/window/BasicEditorForm.h"
#include "shell/window/DocumentHandOver.h"
#include "tools/diff/CompareRows.h"
#include "tools/diff/KestoDiff.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSplitter;
class QToolBar;
class QWidget;

namespace tev::shell {

// What the window says when the comparison finds no difference.
inline constexpr std::u16string_view kIdenticalText = u"相違点はありません。";

class TDiffForm : public TBasicEditorForm {
public:
    using TDiffEditor = editorctl::TKestoEditorSpOLEDiff;

    // Opens the compare window over the editor windows `first` (left) and `second` (right):
    // shows it and posts the run, which takes their documents and closes them. Nil when
    // either is no editor window that may take commands.
    static TDiffForm* OpenCompareWindow(platform::TWindowId first, platform::TWindowId second);

    TDiffForm(platform::TWindowId first, platform::TWindowId second);
    ~TDiffForm() override;

    // The line-text command takes the key of the source window's compare command.
    void SyncDiffSubShortCut(const TBasicEditorForm& source);

    // --- the panes ---
    TDiffEditor* CodeEdit1() const { return left_.get(); }
    TDiffEditor* CodeEdit2() const { return right_.get(); }
    TWindowEditor* MainEditor() const override;
    TWindowEditor* FirstEditor() const;
    TWindowEditor* ActiveEditor() const override;
    platform::TControlHost* HostOf(const TWindowEditor* editor) const override;
    TWindowEditor* LastFocusedEditor() const override { return lastFocused_; }
    // The status bar shows the code, line ends and lock of the pane in use.
    TWindowEditor* StateEditor() const override { return ActiveEditor(); }
    // The right pane, then the left one.
    std::vector<TWindowEditor*> Editors() const override;

    // --- the window's document: the right pane's ---
    // The right pane's file, or its untitled name.
    std::u16string FileName() const override;
    // The right pane takes changes or not; the left one stays read-only.
    bool ReadOnly() const override;
    void SetReadOnly(bool on) override;
    // Reads the right pane's file again in `code` and compares it anew.
    bool ReloadDocument(foundation::TCharCode code) override;
    std::u16string ProposedSaveAsName() const override;
    // Both panes take the highlighter of the right pane's file.
    int ChooseFountain() override;

    // The hits of the find string shown or hidden in both panes; a pane that shows or hides
    // them takes the other one along.
    void ShowFindMarks(bool on) override;
    // The other pane receives the pane's find string and options.
    void CopyFindSettings(const TWindowEditor& from);
    void SyncSplitEditors(const TWindowEditor& editor) override { CopyFindSettings(editor); }
    // The find dialogs name the panes by their request keys.
    std::uint64_t RequestParam(const TWindowEditor* editor) const override {
        return PaneKey(editor);
    }
    editorctl::TKestoEditorBase* FindTargetEditor(tools::TFindEditorKey editor) override;

    // --- what the window management asks ---
    bool IsCompareWindow() const override { return true; }
    std::vector<std::u16string> ComparedFileNames() const override;
    bool MainEditorModified() const override;
    bool MainEditorEmpty() const override;
    bool QueryClose() override;
    bool QuerySaveChanges() override;
    void KeepUnsavedTexts() override;
    bool AppMessage(uikit::TAppMessage& message) override;
    void RefreshWindowCaption() override;
    bool WindowHasRealFileName() const override;
    // The file of the active pane.
    std::u16string OpenWithFileName() const override;

    // "DIFF(name 1 - name 2)"; and the tab hint with both full paths.
    std::u16string GetCaptionText() const;
    std::u16string GetDiffTabHint() const;

    // --- saving the right pane ---
    bool SaveDocument() override;
    bool SaveDocumentAs() override;
    // Where Save As asks for a name (tests answer instead of the dialog); empty cancels.
    using TSaveNameQuery = std::function<std::u16string(TDiffForm& window)>;
    static void SetSaveNameQuery(TSaveNameQuery query);
    // Runs on the worker just before the comparer starts (tests make it fail there).
    using TComparerHook = std::function<void(tools::TKestoDiff& comparer)>;
    static void SetComparerHook(TComparerHook hook);

    // --- the comparison ---
    // "再比較": each pane's real lines compared again.
    void Recompare();
    bool Comparing() const { return comparing_; }
    // Waits for a running comparison and lets its result reach the panes.
    void WaitForComparison();
    // Why the last comparison gave no result; empty after success.
    std::u16string MessageText() const;
    // The counters: rows only on the left, changed rows, rows only on the right.
    int DeletedCount() const { return counts_[0]; }
    int ChangedCount() const { return counts_[1]; }
    int AddedCount() const { return counts_[2]; }
    QCheckBox* IgnoreCaseBox() const { return mnuIgnoreCase_; }
    QCheckBox* IgnoreBlanksBox() const { return mnuIgnoreBlanks_; }
    QCheckBox* DiffSaveBox() const { return ChkDiffSave_; }
    QPushButton* RecompareButton() const { return recompareButton_; }

    // --- commands ---
    void GotoNextDifference();
    void GotoPrevDifference();
    // Panes one above the other (true) or side by side.
    void SetTopBottomSplit(bool topBottom);
    bool TopBottomSplit() const;
    // The line-text dialog for the caret row of the focused pane; true when it changed the
    // right pane.
    bool ShowLineText();
    // The jump of a go-to-line request (kind 2; other kinds are ignored) to the 1-based
    // counted line of the pane the key names, or of the active pane.
    void GotoLine(int kind, int line, std::uint64_t key);
    // The keys requests name the panes by; the right pane is the window's main editor.
    static constexpr std::uint64_t kRightPaneKey = 1;
    static constexpr std::uint64_t kLeftPaneKey = 2;
    TDiffEditor* PaneOfKey(std::uint64_t key) const;
    std::uint64_t PaneKey(const TWindowEditor* editor) const;
    // Replaces the text of a row of the right pane (Shift-JIS).
    void ReplaceRightRow(int row, const std::string& text);

protected:
    void SetupCommands() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct TSide {
        TDocumentHandOver source;  // the document but its text, which the pane holds
        bool loaded = false;
        bool textKept = false;  // kept aside at an end from outside
    };
    struct TSideText;
    struct TComparison;

    void CreatePanes();
    std::unique_ptr<TDiffEditor> CreatePane(platform::TControlHost*& host, QWidget* parent,
                                            int hideBit);
    void ConnectEvents(bool on);
    void RunDiff();
    void ApplyDisplaySettings();
    void ApplyDisplaySettings(TDiffEditor& pane);
    void StartComparison(std::shared_ptr<TComparison> job);
    // Stops a running comparison; unless the window goes, the panes take the texts of a
    // first comparison that had not given them yet.
    void CancelComparison(bool keepText = true);
    void FinishComparison(std::shared_ptr<TComparison> job);
    void ShowRows(TComparison& job);
    // The panes' real lines, to compare them again.
    std::shared_ptr<TComparison> PanesComparison();
    // On the worker: the lines, the comparison and each pane's rows.
    static void CompareSides(TComparison& job, tools::TKestoDiff& diff, const std::stop_token& stop,
                             const TComparerHook& hook);
    // Each side's lines, the two sides at once.
    static void FindLines(TComparison& job);
    static void MakePaneRows(TComparison& job, const tools::TCompareRows& rows);
    static void MakeUncomparedPanes(TComparison& job);
    void RestoreBookmarks(TDiffEditor& pane, const std::array<int, 10>& lines);
    void SetCounters(int deleted, int changed, int added);
    void SetMessage(const std::u16string& text);
    void SyncScroll(TDiffEditor* from);
    // The status labels and the read-only check of the pane in use.
    void ShowPaneState();
    void UpdateLabels();
    bool SavePane(TDiffEditor& pane, TSide& side, std::u16string name);
    bool AskSavePane(TDiffEditor& pane, TSide& side);
    void KeepPaneText(TDiffEditor& pane, TSide& side);
    void ReopenPanes();
    TDocumentHandOver PaneDocument(TDiffEditor& pane, const TSide& side) const;
    void CheckFileChanged(int which);
    // One comparison of the texts read anew (each side that has one) and what the other
    // pane holds.
    void CompareReadTexts(std::optional<std::string> (&read)[2]);
    // The caption, the keys and the toolbar layout the settings give, once shown and when
    // they change.
    void ApplyWindowSettings(bool first);
    void GiveCompareKeyToLineText();
    void DrawOverview();

    platform::TWindowId sourceIds_[2];
    TSide sides_[2];
    std::unique_ptr<TDiffEditor> left_, right_;
    platform::TControlHost* leftHost_ = nullptr;
    platform::TControlHost* rightHost_ = nullptr;
    TWindowEditor* lastFocused_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QWidget* panelLeft_ = nullptr;
    QWidget* panelRight_ = nullptr;
    QLabel* labelFile1_ = nullptr;
    QLabel* labelFile2_ = nullptr;
    QWidget* pnlDisplay_ = nullptr;
    QWidget* paintBox1_ = nullptr;
    QWidget* paintBox2_ = nullptr;
    QCheckBox* mnuIgnoreCase_ = nullptr;
    QCheckBox* mnuIgnoreBlanks_ = nullptr;
    QCheckBox* ChkDiffSave_ = nullptr;
    QPushButton* recompareButton_ = nullptr;
    QLabel* counterLabels_[3] = {};
    QLabel* labelMsg_ = nullptr;
    QToolBar* diffToolbar_ = nullptr;
    int counts_[3] = {0, 0, 0};
    // The key of the editor windows' compare command, which the line text takes here.
    std::uint16_t diffSubKey_ = 0;

    tools::TKestoDiff diff_;
    platform::TWorkerThread worker_;
    // A result is taken only by the comparison that asked for it.
    int generation_ = 0;
    std::shared_ptr<TComparison> running_;
    // The panes have held the texts since the first comparison ended.
    bool panesFilled_ = false;
    bool comparing_ = false;
    bool scrolling_ = false;
    bool cleanedUp_ = false;
    bool checkingFiles_ = false;
    // The caret of the second window goes to the right pane after the first comparison.
    bool caretPending_ = true;
};

}  // namespace tev::shell
