#pragma once
// The grep tool's window: the search folder, masks, search text and options above, the six
// operations as tabs, the result grid with its toolbar and the preview of the selected hit
// below. A run goes through the headless runner, which reports back on the main thread, and
// the run model, which puts the rows in the grid's results and has the window show them a
// few times a second, so the window stays responsive however many hits come; during a run the
// inputs, the start buttons and the tabs are disabled and drops are refused. The editor's requests
// arrive on the window's socket.

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "grep/core/GrepRun.h"
#include "grep/core/GrepRunModel.h"
#include "grep/window/GrepSettings.h"
#include "grep/window/GrepStart.h"
#include "platform/core/SafeFile.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace tev::colouring {
class TEditorFountain;
}
namespace tev::editorctl {
class TKestoEditorExGrep;
}
namespace tev::platform {
class TControlHost;
class TRegistryStore;
}  // namespace tev::platform
namespace tev::uikit {
class TKestoEditableComboBox;
class TKestoSpTBXEditableComboBoxSJIS;
class TKestoTntEditableComboBox;
}  // namespace tev::uikit

namespace tev::grep {

class TKestoUnicodeStrGridGrep;
class TGrepRequestServer;

inline constexpr std::u16string_view kGrepCaption = u"KestoSifter7";

class TFormGrep2005 : public QMainWindow, private TGrepResultView, private TGrepPrompter {
public:
    // `arguments`: item 0 the program, then the command line.
    explicit TFormGrep2005(std::vector<std::u16string> arguments, QWidget* parent = nullptr);
    ~TFormGrep2005() override;

    // Start-up and requests.
    void ParseGrepParams(const std::vector<std::u16string>& items, bool takeFocus);
    void RefreshCaption();
    // A request's text (items split at "*?\?*"): cancels a run, then applies the items.
    void HandleRequest(const std::u16string& text);
    // Listens for requests on the socket of this process.
    platform::TFileResult ListenForRequests();
    void HandleDroppedFiles(const std::vector<std::u16string>& paths);

    // Tabs and buttons.
    void ApplyTabLayout(int tab);
    int CurrentTab() const;
    bool IsTabShown(int tab) const;
    bool CanStartSearch() const;
    void UpdateStartButtons();
    void ChangeTab();

    // Runs.
    void StartSearch();
    void StartRewriteOperation(std::u16string_view operationName, TGrepMode mode);
    void CancelGrep();
    bool Running() const { return running_; }
    const TGrepRunner& Runner() const { return *runner_; }
    TGrepRunner& Runner() { return *runner_; }

    // Results.
    void ShowPreview();
    void SaveResults(bool csv);
    void CopyFileName(bool fullPath);
    void CopyCommand();
    void CutCommand();
    void PasteCommand();
    // Ctrl+A: the whole text of the focused field or of the preview.
    void SelectAllCommand();
    void SetPreviewSelectionAsFind();
    void StartNewGrep();
    void ShowMaskHelp();
    void ShowRegexHelp();
    void BrowseSearchFolder();

    // Hand-over to the editor through the launcher: the current hit, and the result list as
    // a temporary file, which is deleted once the launcher that took it has ended.
    void OpenHitInEditor();
    void OutputResultsToEditor();
    // The launcher; GetEditorExePath of the program folder unless a test points elsewhere.
    const std::u16string& EditorExePath() const { return editorExePath_; }
    void SetEditorExePath(std::u16string path) { editorExePath_ = std::move(path); }
    // Result files whose launcher has not ended yet.
    std::size_t PendingOutputs() const { return pendingOutputs_.size(); }

    // Settings.
    virtual void LoadSettings();
    virtual void SaveSettings();
    void LoadWindowPlacement();
    void SaveWindowPlacement();
    void LoadMRULists();
    void SaveMRULists();
    void ClearHistory();
    void FillCombosFromMRU();
    const TGrepHistories& Histories() const { return histories_; }
    int GridFontSize() const { return gridFontSize_; }
    int PreviewFontSize() const { return previewFontSize_; }

    // Controls by the form's names. The folder and mask fields take any file name; the search
    // and replacement texts are Shift-JIS, as the search is.
    uikit::TKestoTntEditableComboBox* ComboBoxDir() const { return comboDir_; }
    uikit::TKestoSpTBXEditableComboBoxSJIS* ComboBoxFindStr() const { return comboFind_; }
    uikit::TKestoTntEditableComboBox* ComboBoxFile() const { return comboFile_; }
    uikit::TKestoSpTBXEditableComboBoxSJIS* ComboBoxReplaceStr() const { return comboReplace_; }
    TKestoUnicodeStrGridGrep* Grid() const { return grid_; }
    editorctl::TKestoEditorExGrep* PreviewEditor() const { return preview_.get(); }
    platform::TControlHost* PreviewHost() const { return previewHost_; }
    QTabBar* TabSet() const { return tabSet_; }
    QLabel* LabelMsg() const { return labelMsg_; }
    const std::u16string& ModeText() const { return modeText_; }
    // The status label's whole text (the label shows it shortened to its width).
    const std::u16string& StatusText() const { return statusText_; }
    // The field that last asked for the focus.
    TGrepField FocusRequest() const { return focusRequest_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // TGrepResultView: what the run model asks the window to show.
    void RunStarted(TGrepMode mode) override;
    void ShowRows(std::size_t rows) override;
    void ShowStatus(std::u16string_view text) override;
    void RunFinished(const TGrepSummary& summary) override;
    // TGrepPrompter
    void GrepError(std::u16string_view text) override;
    bool GrepConfirm(std::u16string_view text) override;

    void CreateControls();
    void CreateActions();
    void InitGrepView();
    void BeginGrepRun();
    void FinishGrepRun(bool refused);
    void EnableGrepControls(bool on);
    void AddRunToHistories();
    TGrepParams CurrentParams() const;
    void RequestFocus(TGrepField field);
    void SubFolderClicked();
    bool AcceptsDrop(const QDropEvent* e) const;
    void SetStatus(std::u16string_view text);
    QWidget* FocusedInput() const;
    // The history field that holds the focus, if one does.
    uikit::TKestoEditableComboBox* FocusedCombo() const;
    void CheckPendingOutputs();
    void EndPendingOutputs();

    std::unique_ptr<platform::TRegistryStore> store_;
    std::unique_ptr<TGrepRunModel> model_;
    std::unique_ptr<TGrepRunner> runner_;
    // Shows what a run brought in last while no more comes.
    QTimer* showTimer_ = nullptr;
    std::unique_ptr<TGrepRequestServer> requests_;
    std::unique_ptr<colouring::TEditorFountain> fountain_;
    std::unique_ptr<editorctl::TKestoEditorExGrep> preview_;
    struct TRunTexts {
        std::u16string Find, Folder, Mask, Replace;
    };
    TRunTexts runTexts_;
    TGrepHistories histories_;
    TGrepMainValues mainValues_;
    int gridFontSize_ = 9;
    int previewFontSize_ = 9;
    std::u16string modeText_ = u"0";
    std::u16string programFolder_;
    std::u16string statusText_;
    std::u16string previewFile_;
    int previewLine_ = -1;
    TGrepMode lastMode_ = gmGrep;
    bool running_ = false;
    bool scrollToFirst_ = false;
    bool shownOnce_ = false;
    TGrepField focusRequest_ = TGrepField::Folder;
    std::vector<bool> tabShown_;
    std::u16string editorExePath_;
    struct TPendingOutput {
        int Pid = -1;
        std::string File;
    };
    std::vector<TPendingOutput> pendingOutputs_;
    QTimer* outputTimer_ = nullptr;

    QTabBar* tabSet_ = nullptr;
    QLabel* labelVersion_ = nullptr;
    QToolButton* btnTheme_ = nullptr;
    QFrame* mainBevel_ = nullptr;
    uikit::TKestoTntEditableComboBox* comboDir_ = nullptr;
    uikit::TKestoSpTBXEditableComboBoxSJIS* comboFind_ = nullptr;
    uikit::TKestoTntEditableComboBox* comboFile_ = nullptr;
    uikit::TKestoSpTBXEditableComboBoxSJIS* comboReplace_ = nullptr;
    QLabel* labelFind_ = nullptr;
    QLabel* labelReplace_ = nullptr;
    QLabel* labelDelete_ = nullptr;
    QLabel* labelEncodeTo_ = nullptr;
    QWidget* encodeRow_ = nullptr;
    QWidget* indentRow_ = nullptr;
    QPushButton* btnBrowse_ = nullptr;
    QToolButton* btnRegHelp_ = nullptr;
    QToolButton* btnMaskHelp_ = nullptr;
    QComboBox* comboDelete_ = nullptr;
    QComboBox* comboEncodeFrom_ = nullptr;
    QComboBox* comboEncodeTo_ = nullptr;
    QComboBox* comboCRLFTo_ = nullptr;
    QRadioButton* radioTabToSP_ = nullptr;
    QRadioButton* radioSPToTab_ = nullptr;
    QComboBox* comboTabCount_ = nullptr;
    QRadioButton* radioLastTrim_ = nullptr;
    QWidget* optionPanel_ = nullptr;
    QCheckBox* checkSub_ = nullptr;
    QCheckBox* checkKaiso_ = nullptr;
    QComboBox* comboKaiso_ = nullptr;
    QCheckBox* checkKubetu_ = nullptr;
    QCheckBox* checkWord_ = nullptr;
    QCheckBox* checkRegexp_ = nullptr;
    QCheckBox* checkBackup_ = nullptr;
    QCheckBox* chkUtf7_ = nullptr;
    QPushButton* btnFind_ = nullptr;
    QPushButton* btnStop_ = nullptr;
    QPushButton* btnReplace_ = nullptr;
    QPushButton* btnDelete_ = nullptr;
    QPushButton* btnEncode_ = nullptr;
    QPushButton* btnIndent_ = nullptr;
    QPushButton* btnLastTrim_ = nullptr;
    QPushButton* btnClear_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QToolBar* resultBar_ = nullptr;
    QComboBox* comboFileType_ = nullptr;
    QLabel* labelRegexVersion_ = nullptr;
    TKestoUnicodeStrGridGrep* grid_ = nullptr;
    platform::TControlHost* previewHost_ = nullptr;
    QLabel* labelMsg_ = nullptr;
    QMenu* gridMenu_ = nullptr;
    QMenu* previewMenu_ = nullptr;
    QAction* actCopy_ = nullptr;
    QAction* actCut_ = nullptr;
    QAction* actPaste_ = nullptr;
    QAction* actSelectAll_ = nullptr;
    QAction* actCopyName_ = nullptr;
    QAction* actCopyPath_ = nullptr;
    QAction* actChangeTab_ = nullptr;
    QAction* actCSV_ = nullptr;
    QAction* actTSV_ = nullptr;
    QAction* actEditor_ = nullptr;
    QAction* actPreviewCopy_ = nullptr;
    QAction* actSetFind_ = nullptr;
    QAction* actNewGrep_ = nullptr;
};

}  // namespace tev::grep
