#pragma once
// The editor control of the editor windows. It loads files in the background: a worker reads
// the file, detects and converts it (ReadThread.h) while the control stays read-only, and
// the result comes back to the main thread to fill the lines and raise OnReadEnd; a control
// destroyed meanwhile cancels the worker and never sees its result. It can hold its file
// against writers with a shared lock, taken when the file is opened. A load that decoded
// nothing or could not tell the encoding leaves its empty text unbound to the file.

#include <cstdint>
#include <string>
#include <string_view>

#include "editorctl/KestoEditors2.h"
#include "editorctl/ReadThread.h"
#include "platform/core/FileLock.h"
#include "platform/core/WorkerThread.h"

namespace tev::editorctl {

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
    bool Reading() const { return FReading; }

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

    TNotifyEvent OnReadStart;
    TNotifyEvent OnReadEnd;

    // ======== the file lock ========
    virtual bool IsFileLocked() const;
    // Lets the file go and turns locking off.
    virtual void UnlockFile();
    // Holds FileName (empty: the editor's file) when locking is on.
    virtual void RelockFile(const std::u16string& FileName = {});
    // Holds the editor's file against writers and turns locking on, or lets it go; true when
    // the file is now held.
    bool SetFileLock(bool On);
protected:
    // The end of a load, an import or a failed start: writable again, OnReadEnd.
    void ReadEnd();

private:
    void ReadThreadEnded(TReadResult& Result);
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
    // The file of a load whose text may not be saved over it except by SaveAs.
    std::u16string FUnboundFileName;
    std::int64_t FLostCharCount = 0;
    bool FLossConfirmed = false;
};

}  // namespace tev::editorctl
