#pragma once
// The editor control of the editor windows. It loads files in the background: a worker reads
// the file, detects and converts it (ReadThread.h) while the control stays read-only, and
// the result comes back to the main thread to fill the lines and raise OnReadEnd; a control
// destroyed meanwhile cancels the worker and never sees its result. It saves in the
// document's encoding with its byte-order mark and line ends, and can hold its file against
// writers: a shared lock on the file it shows, taken over by the new file of a save before
// that file takes the name, so the name is never unlocked.
//
// Two guards keep a save from losing what the file holds: a load that decoded nothing or
// could not tell the encoding leaves its empty text unbound (only an explicit SaveAs writes
// it over that file), and a document whose load turned characters into "?" asks once before
// it is saved over the file it came from.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editorctl/document/KestoEditors2.h"
#include "editorctl/document/ReadThread.h"
#include "editorctl/import/DocumentImport.h"
#include "foundation/MessageTexts.h"
#include "platform/core/FileLock.h"
#include "platform/core/WorkerThread.h"

namespace tev::editorctl {

// The question before a document whose load turned Count characters into "?" is saved over
// the file it came from (Undecodable of them bytes that were no character of ReadCode), and
// the refusal to save an unloaded text over its file.
std::u16string LostCharsSaveMessage(std::u16string_view FileName, std::int64_t Count,
                                    std::int64_t Undecodable, TCharCode ReadCode);
std::u16string NotLoadedSaveText();

// Where a save stands when it tells OnSaveStage.
enum class TSaveStage {
    BeforeWrite,  // the bytes are encoded, nothing is written yet
    AfterRename,  // the new file has the name
    AfterSave,    // the lock, if any, is on the new file alone
};

// The names of a file drop, and who hears it.
using TOLEDropFilesEvent = std::function<void(platform::TPersistent* Sender,
                                              const std::vector<std::u16string>& AFileList)>;

class TOleDropHandler;

class TKestoEditorSP : public TKestoEditors2 {
public:
    // Going, the control cancels a load that still runs (its worker goes with it); the
    // result is dropped with its lock.
    explicit TKestoEditorSP(TCreateKey key) : TKestoEditors2(key) {}

    // ======== background loading ========
    // Starts a background load (ccAuto detects; the byte limit is not used) and answers
    // whether it started; the outcome comes with OnReadEnd. False without effect while a
    // load runs.
    bool LoadFromFile(const std::u16string& FileName, TCharCode EncodingCode,
                      std::int64_t MaxBytes = 0) override;
    // The synchronous load of the control base (the compare window's).
    bool OpenFile(const std::u16string& FileName, TCharCode EncodingCode, std::int64_t MaxBytes);
    // The file's size is above LargeFileMB megabytes: word wrap is turned off on loading.
    bool IsLargeFile() const;
    // Shift-JIS text with line breaks as the lines.
    void LoadLinesFromStream(std::string_view Stream);
    // A background load or an import runs.
    bool Reading() const { return FReading || FImport.Running(); }
    // Waits at most `limit` for a running background load and, once its worker is done, takes
    // its text in at once, as the main thread's next turn would (OnReadEnd included). True
    // when no background load runs afterwards.
    bool FinishReadWithin(std::chrono::milliseconds limit);

    int FileShareMode() const { return FFileShareMode; }
    void SetFileShareMode(int Value) { FFileShareMode = Value; }
    int LargeFileMB() const { return FLargeFileMB; }
    void SetLargeFileMB(int Value) { FLargeFileMB = Value; }
    // Files above this size are not loaded.
    std::int64_t MaxFileBytes() const { return FMaxFileBytes; }
    void SetMaxFileBytes(std::int64_t Value) { FMaxFileBytes = Value; }
    bool WorryCheck() const { return FWorryCheck; }
    void SetWorryCheck(bool Value) { FWorryCheck = Value; }

    // What the last load left for the window.
    TCharCode RequestedCharCode() const { return FRequestedCharCode; }
    bool ReadSucceeded() const { return FReadSucceeded; }
    int ReadMessageKind() const { return FReadMessageKind; }
    TCharCode FallbackCharCode() const { return FFallbackCharCode; }
    std::int64_t FileSize() const { return FFileSize; }
    bool ReadWarning() const { return FReadWarning; }
    // The file the last load read, also when the text was left unbound to it.
    const std::u16string& ReadFileName() const { return FReadFileName; }
    // Characters of the loaded file that became "?".
    std::int64_t LostCharCount() const { return FLostCharCount; }
    // The file as it stood while the last load read it, for telling a later change of it;
    // nothing when that load left no text bound to a file.
    const std::optional<platform::TFileStatus>& ReadFrom() const { return FReadFrom; }

    TNotifyEvent OnReadStart;
    TNotifyEvent OnReadEnd;

    // ======== document import ========
    // Runs the outside converter on FileName; its text fills the lines when it ends
    // (OnReadEnd, with ReadSucceeded). The control is read-only meanwhile, and the text stays
    // untitled and modified. False while a load or an import runs.
    bool StartDocumentImport(const TConverterCommand& Converter, const std::u16string& FileName);
    // The converter thread of the running import, if any.
    TXdoc2txtThread* ImportThread() const { return FImport.ImportThread(); }

    // ======== encoded saving and the file lock ========
    // Saves in Code with LineBreak (lbNone: CR LF) after expanding tabs in indentation and
    // trimming trailing blanks as asked; false with the error texts set. A held lock moves to
    // the new file before it takes the name.
    bool SaveToFile(const std::u16string& FileName, TCharCode Code, TLineBreakCode LineBreak,
                    bool ExpandTabIndent, bool TrimTrailingBlanks) override;
    // The explicit save under a name, which may also write an unbound text over its file.
    bool SaveAs(const std::u16string& FileName, TCharCode Code, TLineBreakCode LineBreak,
                bool ExpandTabIndent, bool TrimTrailingBlanks) override;
    virtual bool IsFileLocked() const;
    // Lets the file go and turns locking off.
    virtual void UnlockFile();
    // Holds FileName (empty: the editor's file) when locking is on.
    virtual void RelockFile(const std::u16string& FileName = {});
    // Holds the editor's file against writers and turns locking on, or lets it go; true when
    // the file is now held.
    bool SetFileLock(bool On);
    // The bytes the editor's text takes saved in Code (a TConvCode) with LineBreak; 0 for a
    // code without a writer.
    static std::int64_t GetSaveByteCount(const TKestoEditorBase& Editor, foundation::TConvCode Code,
                                         TLineBreakCode LineBreak);

    // The window a question is asked for.
    void SetMessageOwner(foundation::TMessageOwner Owner) { FMessageOwner = Owner; }
    // Tells where a save stands (tests watch the lock through it).
    std::function<void(TSaveStage)> OnSaveStage;

    // ======== drag and drop ========
    // The drag-and-drop editors build on these shared parts: the delayed drag start, the
    // view kept across a drag and the events of a drop.
    // Starts dragging the selection out after Delay ms if the mouse stays within the system
    // drag distance of where it is now (at once with 0).
    void StartSelectionDrag(int Delay);
    // The file names of the last file drop.
    const std::vector<std::u16string>& DropFiles() const { return FDropFiles; }
    const TEditorViewPosition& DropViewPosition() const { return FDropViewPosition; }
    // Set while this editor's own drag runs, cleared when it lands in this editor.
    bool OwnDropPending() const { return FOwnDropPending; }
    // Where a delayed drag may still start; empty when none waits.
    const platform::TRect& DragRect() const { return FDragRect; }
    platform::ITimer* DragTimer() const { return FDragTimer.get(); }

    virtual void DoOLEDragEnterTime();
    virtual void DoOLEDropFiles();
    // The caret to the row and column under a client point (the nearer column edge).
    virtual void MoveCaretToPoint(platform::TPoint Pt);
    virtual void RestoreDropViewPosition();
    virtual void SaveDropViewPosition();
    virtual void DoOutLineChange();
    // Drags the selection out; nothing in an editor that is no drag source.
    virtual void StartOleDrag() {}

    TOLEDropFilesEvent OnOLEDropFiles;
    // A drag has stayed over the editor for more than 1.5 s.
    TNotifyEvent OnOLEDragEnterTime;
    TNotifyEvent OnOutLineChange;
    // A drag of the selection out of this editor ended, wherever it went.
    TNotifyEvent OnEndDrag;

protected:
    // The end of a load, an import or a failed start: writable again, OnReadEnd.
    void ReadEnd();
    void CreateHandle() override;
    void MouseDown(const platform::TMouseEvent& e) override;
    void MouseUp(const platform::TMouseEvent& e) override;
    void SetOwnDropPending(bool Value) { FOwnDropPending = Value; }

private:
    friend class TOleDropHandler;
    void DragTimerTick();
    void ResetDragStart();

    void ReadThreadEnded(TReadResult& Result);
    // Turns wrapping off, with a warning naming Name, when the text is too large to wrap.
    void LargeFileRule(const std::u16string& Name);
    // The checks before a save writes anything; false with the error texts set.
    bool MaySaveOver(const std::u16string& FileName);
    // Nothing of the file is lost in the text (a fresh text, or one its file now holds).
    void ForgetLoss() {
        FLostCharCount = 0;
        FUndecodableCount = 0;
        FLossConfirmed = false;
    }
    void SaveStage(TSaveStage Stage) {
        if (OnSaveStage) OnSaveStage(Stage);
    }

    platform::TWorkerThread FReadThread;
    bool FReading = false;
    platform::TLockedFile FLock;
    int FFileShareMode = fmShareDenyNone;
    int FLargeFileMB = 5;
    std::int64_t FMaxFileBytes = kMaxLoadFileBytes;
    bool FWorryCheck = false;
    TCharCode FRequestedCharCode = foundation::ccSJIS;
    bool FReadSucceeded = false;
    int FReadMessageKind = kReadMessageNone;
    TCharCode FFallbackCharCode = foundation::ccSJIS;
    std::int64_t FFileSize = 0;
    bool FReadWarning = false;
    std::u16string FReadFileName;
    std::optional<platform::TFileStatus> FReadFrom;
    // The file of a load whose text may not be saved over it except by SaveAs.
    std::u16string FUnboundFileName;
    bool FExplicitSaveAs = false;
    std::int64_t FLostCharCount = 0;
    std::int64_t FUndecodableCount = 0;
    bool FLossConfirmed = false;
    foundation::TMessageOwner FMessageOwner = nullptr;
    std::vector<std::u16string> FDropFiles;
    TEditorViewPosition FDropViewPosition;
    std::uint64_t FDragEnterTick = 0;
    bool FDragEnterTimeFired = false;
    std::unique_ptr<platform::ITimer> FDragTimer;
    platform::TRect FDragRect;
    bool FOwnDropPending = false;
    // Last: a converter still running is stopped before the fields above go.
    TDocumentImport FImport{*this};
};

}  // namespace tev::editorctl
