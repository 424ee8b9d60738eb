// Background loading: the request is made on the main thread, the worker reads, converts and
// cuts the text into rows, and the main thread swaps those rows in.

#include "editorctl/document/KestoEditorSP.h"

#include <exception>
#include <memory>
#include <utility>

#include "foundation/TextStream.h"
#include "platform/core/FileAccess.h"
#include "platform/core/MainThread.h"
#include "platform/core/NativeText.h"
#include "platform/core/PairedCallGuard.h"
#include "platform/ui/Cursor.h"

namespace tev::editorctl {

namespace fnd = foundation;

bool TKestoEditorSP::LoadFromFile(const std::u16string& FileName, TCharCode EncodingCode,
                                  std::int64_t) {
    if (Reading()) return false;
    FFileSize = 0;
    FReadWarning = false;
    SetLoading(true);
    SetReadOnly(true);
    FReadSucceeded = false;
    FRequestedCharCode = EncodingCode;
    FReadFileName = FileName;
    ClearErrorText();
    try {
        TReadRequest request;
        request.FileName = FileName;
        // Resolved here, once: the worker never depends on the working folder.
        request.Path = platform::AbsolutePath(platform::WideToNative(FileName));
        request.Code = EncodingCode;
        request.WorryCheck = FWorryCheck;
        request.DetectUtf7 = DetectUtf7();
        request.CheckUnicode = CheckUnicode();
        request.NulToSpace = NulltoSpace();
        request.Lock = FFileShareMode != fmShareDenyNone;
        request.MaxFileBytes = FMaxFileBytes;
        request.CutRows = Lines().List().CutSettings();
        request.WrapUpToBytes = static_cast<std::int64_t>(FLargeFileMB) * 1048576;
        // The body touches nothing of the control. Its report runs on the main thread, and
        // only while the worker, a member of the control, is alive.
        FReadThread.Start([this, request = std::move(request)](std::stop_token stop) {
            auto result = std::make_shared<TReadResult>(ReadTextFile(request, stop));
            if (stop.stop_requested()) return;
            FReadThread.Report([this, result] { ReadThreadEnded(*result); });
        });
        FReading = true;
    } catch (const std::exception&) {
        FErrorText = fnd::ReadFailedMessage(FileName, 0);
        FShortErrorText = ReadFailedText();
        ReadEnd();
        return false;
    }
    if (HandleAllocated()) Surface()->SetCursor(platform::crHourGlass);
    if (OnReadStart) OnReadStart(this);
    return true;
}

bool TKestoEditorSP::FinishReadWithin(std::chrono::milliseconds limit) {
    if (!FReading) return true;
    if (!FReadThread.WaitFor(limit)) return false;
    // The worker's report is queued by now, with whatever was queued before it.
    platform::ProcessPendingCalls();
    return !FReading;
}

void TKestoEditorSP::ReadThreadEnded(TReadResult& Result) {
    FReading = false;
    // The worker has reported its last: joined now, its thread's memory serves the next read
    // instead of staying with the control until it goes.
    FReadThread.Join();
    const bool bind = Result.Bindable();
    FFileSize = Result.FileSize;
    FReadWarning = Result.Warning;
    FErrorText = std::move(Result.Message);
    FShortErrorText = std::move(Result.ShortMessage);
    FReadMessageKind = Result.MessageKind;
    ForgetLoss();
    FLostCharCount = Result.LostCount;
    FUndecodableCount = Result.UndecodableCount;
    // The lock stays only with a text that stands for its file.
    if (bind && FFileShareMode != fmShareDenyNone)
        FLock = std::move(Result.Lock);
    else
        FLock.Close();
    SetFileName(bind ? FReadFileName : std::u16string());
    FReadFrom = bind ? std::optional(Result.ReadFrom) : std::nullopt;
    FUnboundFileName = Result.Succeeded && !bind ? FReadFileName : std::u16string();
    if (Result.Succeeded) {
        LargeFileRule(FReadFileName);
        SetCharCode(Result.UsedCode);
        SetJisSpelling(Result.Spelling);
        SetDetectedCode(Result.DetectedCode);
        SetLineBreak(Result.LineBreak);
        FFallbackCharCode = Result.FallbackCode;
        CandidateCode1 = Result.CandidateCode1;
        CandidateCode2 = Result.CandidateCode2;
        CandidatePreview1 = std::move(Result.CandidatePreview1);
        CandidatePreview2 = std::move(Result.CandidatePreview2);
    }
    {
        platform::TUpdateGuard<engine::TEditorStrings> update(Lines());
        if (Result.Rows)
            Lines().TakeRows(*Result.Rows, Result.CutWith);
        else
            AssignText(Result.Text);
    }
    // The text now lives in the rows only.
    std::string().swap(Result.Text);
    SetLineCountAfterLoad(Lines().Count());
    FReadSucceeded = Result.Succeeded;
    ReadEnd();
}

void TKestoEditorSP::LargeFileRule(const std::u16string& Name) {
    if (IsLargeFile() && (WordWrap() || AutoWrap())) {
        // Wrapping a text this large takes long: the user may turn it on again.
        SetAutoWrap(false);
        SetWordWrap(false);
        FReadWarning = true;
        FErrorText = fnd::FileTooLargeMessage(Name);
    }
}

bool TKestoEditorSP::StartDocumentImport(const TConverterCommand& Converter,
                                         const std::u16string& FileName) {
    if (Reading()) return false;
    ClearErrorText();
    FImport.OnTextArrived = [this, FileName](std::size_t Bytes) {
        // The size of the text, not of the last file loaded, decides whether it is wrapped.
        FFileSize = static_cast<std::int64_t>(Bytes);
        FReadWarning = false;
        LargeFileRule(FileName);
    };
    FImport.OnReadEnd = [this](bool Succeeded) {
        // The text stands for no file: nothing is held or bound, nothing was lost.
        FLock.Close();
        FReadFrom.reset();
        FUnboundFileName.clear();
        ForgetLoss();
        FReadMessageKind = kReadMessageNone;
        FReadSucceeded = Succeeded;
        ReadEnd();
    };
    // A thread that cannot start has told its end already.
    if (!FImport.StartDocumentImport(Converter, FileName)) return false;
    if (HandleAllocated()) Surface()->SetCursor(platform::crHourGlass);
    return true;
}

void TKestoEditorSP::ReadEnd() {
    SetLoading(false);
    SetReadOnly(false);
    if (HandleAllocated()) Surface()->SetCursor(Caret().Cursors().DefaultCursor());
    // A copy: the owner may let the control go from its handler (a window closed on a failed
    // open), and with it the handler.
    if (TNotifyEvent handler = OnReadEnd) handler(this);
}

bool TKestoEditorSP::OpenFile(const std::u16string& FileName, TCharCode EncodingCode,
                              std::int64_t MaxBytes) {
    FRequestedCharCode = EncodingCode;
    if (!TKestoEditorBase::LoadFromFile(FileName, EncodingCode, MaxBytes)) return false;
    FLock.Close();
    FUnboundFileName.clear();
    ForgetLoss();
    return true;
}

bool TKestoEditorSP::IsLargeFile() const {
    return FFileSize > static_cast<std::int64_t>(FLargeFileMB) * 1048576;
}

void TKestoEditorSP::LoadLinesFromStream(std::string_view Stream) {
    AssignText(Stream);
}

}  // namespace tev::editorctl
