#pragma once
// The work of a background load, apart from the control that starts it: the file read whole
// (under a shared lock when asked), its encoding detected (carefully, with two candidates
// when unsure, when asked), the text converted to Shift-JIS and checked, and what the window
// is to tell the user. A pure function of its request: it touches no control and never the
// working folder, so a worker thread runs it while the control waits read-only, and a result
// whose control has gone is dropped with the lock it holds.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "editorctl/document/TextFileLoad.h"
#include "engine/document/EditorScreenStrings.h"
#include "foundation/CharCode.h"
#include "platform/core/FileLock.h"

namespace tev::editorctl {

// What a load has to report besides plain failure.
inline constexpr int kReadMessageNone = 0;
inline constexpr int kReadMessageConvertFailed = 100;  // nothing decoded: an empty text
inline constexpr int kReadMessageDetectUnsure = 200;   // two candidates: the user chooses
inline constexpr int kReadMessageNotSjis = 300;        // characters became "?"

// How the file of a document is held: not at all, or against writers.
inline constexpr int fmShareDenyWrite = 0x20;
inline constexpr int fmShareDenyNone = 0x40;

// The preview of a candidate decodes at most this much of the file.
inline constexpr std::size_t kCandidatePreviewBytes = 0x100000;

struct TReadRequest {
    std::u16string FileName;  // as the window names it, for the messages
    std::string Path;         // the native path, made absolute before the thread starts
    foundation::TCharCode Code = foundation::ccAuto;  // ccAuto (or anything unknown): detect
    bool WorryCheck = false;  // detect carefully and leave an unsure choice to the user
    bool DetectUtf7 = false;
    bool CheckUnicode = true;  // report characters without a Shift-JIS form
    bool NulToSpace = true;    // NUL characters become spaces
    bool Lock = false;         // hold the file against writers from the moment it is opened
    std::int64_t MaxFileBytes = kMaxLoadFileBytes;
    // When given, the text is also cut into rows with these settings (no wrapping for a file
    // over WrapUpToBytes, which the window shows unwrapped), so that the window only swaps
    // them in.
    std::optional<engine::TRowCutSettings> CutRows;
    std::int64_t WrapUpToBytes = INT64_MAX;
    // Runs between the read's first look at the file and its bytes (tests change it there).
    std::function<void()> BetweenReadSteps;
};

struct TReadResult {
    bool Succeeded = false;
    std::string Text;                                 // Shift-JIS; empty once cut into Rows
    std::unique_ptr<engine::TEditorStringList> Rows;  // the text's rows, when asked for
    engine::TRowCutSettings CutWith;                  // the settings they were cut with
    std::int64_t FileSize = -1;
    foundation::TCharCode DetectedCode = foundation::ccSJIS;
    foundation::TCharCode UsedCode = foundation::ccSJIS;      // what the text was decoded from
    foundation::TCharCode FallbackCode = foundation::ccSJIS;  // the quick detector's verdict
    foundation::TLineBreakCode LineBreak = foundation::lbNone;
    foundation::TCharCode CandidateCode1 = foundation::ccSJIS;
    foundation::TCharCode CandidateCode2 = foundation::ccSJIS;
    std::u16string CandidatePreview1;
    std::u16string CandidatePreview2;
    std::int64_t NulCount = 0;              // NUL characters that became spaces
    std::int64_t LostCount = 0;             // characters without a Shift-JIS form that became "?"
    std::int64_t UndecodableCount = 0;      // of those, bytes that were no character at all
    foundation::TJisSpelling Spelling = 0;  // the file's spelling, for a save to keep
    std::u16string Message;                 // for the user; the error text of a failed load
    std::u16string ShortMessage;
    int MessageKind = kReadMessageNone;
    bool Warning = false;            // Message is a warning on a loaded text
    platform::TLockedFile Lock;      // held when asked for and the file is not empty
    platform::TFileStatus ReadFrom;  // the file as it stood while its bytes were read

    // The text stands for the file: it may be saved over it. Not so for a load that decoded
    // nothing or could not tell the encoding: its empty text would empty the file.
    bool Bindable() const {
        return Succeeded && MessageKind != kReadMessageConvertFailed &&
               MessageKind != kReadMessageDetectUnsure;
    }
};

// Reads, detects and converts. Never raises: a failure is a result with its message. Once
// `stop` turns it gives up at the next step with an unsucceeded result.
TReadResult ReadTextFile(const TReadRequest& request, std::stop_token stop = {});

}  // namespace tev::editorctl
