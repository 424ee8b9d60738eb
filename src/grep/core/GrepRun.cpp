#include "grep/core/GrepRun.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "grep/core/FindFile.h"
#include "grep/core/GrepBackup.h"
#include "grep/core/GrepEditor.h"
#include "grep/core/GrepTexts.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/core/ProgramFolders.h"
#include "platform/core/SafeFile.h"
#include "platform/core/WorkerThread.h"
#include "platform/core/WriteJournal.h"

namespace tev::grep {
namespace fnd = foundation;

namespace {

// Rows reach the main thread in batches of about this many, so that a file with a great many
// hits shows them while it is still being searched.
constexpr std::size_t kRowBatch = 4096;
// Rows found go out at least this often, and the file or folder in hand at most this often:
// many small files must not cost the main thread a call each.
constexpr std::chrono::milliseconds kSendEvery{50};
constexpr std::chrono::milliseconds kStatusEvery{100};
// A file this large is searched on the run's own thread, its rows sent while it is searched;
// the files before it are all done first and the helpers wait meanwhile, so the smaller
// ones, however many a tree has, are theirs.
constexpr std::int64_t kLargeFile = std::int64_t{8} << 20;
// Files handed to the helpers and not yet taken back, at most.
constexpr std::size_t kJobsAhead = 256;

std::u16string Number(std::int64_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// Backups written into the searched folders would be matched again by such a mask.
bool MasksMatchBackups(const std::vector<std::u16string>& masks) {
    for (const std::u16string& mask : masks)
        if (fnd::WideExtractFileExt(mask) == u".*") return true;
    return false;
}

bool IsUnicode(fnd::TCharCode code) {
    return code == fnd::ccUTF8 || code == fnd::ccUTF8N || code == fnd::ccUnicode ||
           code == fnd::ccUnicodeBE || code == fnd::ccUTF7;
}

// A row's text with the system's reason after it, as the editor's box gives it.
std::u16string WithCause(std::u16string_view text, const platform::TFileResult& failure) {
    std::u16string row(text);
    if (failure.error != 0) row += platform::NativeToWide(platform::SystemErrorText(failure.error));
    return row;
}

std::u16string_view RewriteRefusal(TRewriteCheck check) {
    switch (check) {
        // A guess the careful detection doubts is no detection to rewrite a file on.
        case TRewriteCheck::DetectFailed:
        case TRewriteCheck::Uncertain:
            return kGrepDetectFailedText;
        case TRewriteCheck::HoldsNul:
            return kGrepHoldsNulText;
        case TRewriteCheck::NoRoundTrip:
        case TRewriteCheck::MixedLineBreaks:
            return kGrepNoRoundTripText;
        default:
            return {};
    }
}

}  // namespace

std::u16string GrepLineText(std::string_view line) {
    std::string text;
    text.reserve(line.size());
    for (const char c : line) {
        if (c == '\t')
            text += "    ";
        else
            text += c;
    }
    return fnd::SJISToWide(text);
}

void TGrepFileRows::AddHit(std::int64_t line, std::int64_t column, std::string_view text) {
    TGrepRow row;
    row.Line = line;
    row.Column = column;
    if (!Rows.empty() && Rows.back().IsHit() && Rows.back().Line == line) {
        row.LineStart = Rows.back().LineStart;
        row.LineLength = Rows.back().LineLength;
    } else {
        row.LineStart = Lines.size();
        row.LineLength = text.size();
        Lines.append(text);
    }
    Rows.push_back(std::move(row));
}

std::string_view TGrepFileRows::LineOf(const TGrepRow& row) const {
    if (!row.IsHit()) return {};
    return std::string_view(Lines).substr(row.LineStart, row.LineLength);
}

std::u16string TGrepFileRows::Text(const TGrepRow& row) const {
    return row.IsHit() ? GrepLineText(LineOf(row)) : row.Message;
}

std::string GrepJournalFolder() {
    return platform::UserDataHome() + "/KestoSoft/KestoSifter/journal";
}

void RemoveWhatKilledRunsLeft(const std::string& journalFolder) {
    platform::ClearJournalsOfDeadWriters(journalFolder);
}

int DefaultGrepHelpers() {
    // The cores but two, which the walk and the window keep for themselves; no more than
    // eight, past which the disk is the limit.
    const int cores = platform::TWorkerThread::HardwareConcurrency();
    return std::clamp(cores - 2, 1, 8);
}

bool GrepModeUsesPattern(TGrepMode mode) {
    return mode == gmGrep || mode == gmReplace || mode == gmDeleteLines;
}

fnd::TCharCode EncodingListCode(int index) {
    static constexpr fnd::TCharCode kCodes[] = {fnd::ccJIS,     fnd::ccEUC,       fnd::ccSJIS,
                                                fnd::ccUnicode, fnd::ccUnicodeBE, fnd::ccUTF8,
                                                fnd::ccUTF8N,   fnd::ccUTF7,      fnd::ccAuto};
    if (index < 0 || index >= static_cast<int>(std::size(kCodes))) return fnd::ccSJIS;
    return kCodes[index];
}

// What a run needs besides the window's fields, made on the main thread before it starts.
struct TGrepRunner::TStartData {
    TGrepParams Params;
    TGrepMode Mode = gmGrep;
    std::string Root;  // native, with its final "/"
    std::string FindText;
    std::string ReplaceText;
    platform::TLocalDateTime Date;
    std::string JournalFolder;
    TGrepWriteHook WriteHook;
    int Helpers = 0;
};

// Rows on their way from the worker to the main thread, and back: the batches the sink has
// read return to the worker, which made them, to be freed there.
struct TGrepRunner::TChannel {
    std::mutex Mutex;
    std::condition_variable_any Room;
    std::size_t RowsInFlight = 0;
    std::vector<std::vector<TGrepFileRows>> Spent;

    // Waits until `rows` more may go, taking the spent batches along; false when the run was
    // stopped first.
    bool Reserve(std::size_t rows, std::stop_token stop,
                 std::vector<std::vector<TGrepFileRows>>& spent) {
        std::unique_lock lock(Mutex);
        if (!Room.wait(lock, stop, [&] {
                return RowsInFlight == 0 || RowsInFlight + rows <= kMaxRowsInFlight;
            }))
            return false;
        RowsInFlight += rows;
        spent.swap(Spent);
        return true;
    }
    void Release(std::size_t rows, std::vector<TGrepFileRows> batch) {
        {
            std::lock_guard lock(Mutex);
            RowsInFlight -= rows;
            Spent.push_back(std::move(batch));
        }
        Room.notify_all();
    }
};

namespace {

using TClock = std::chrono::steady_clock;

// How a run talks to the main thread.
struct TRunReports {
    // Rows with the status of the moment and the files of their first hits; false when the
    // run was stopped while the batch waited for room.
    std::function<bool(const std::stop_token& stop, std::vector<TGrepFileRows> rows,
                       std::size_t count, int files, std::u16string status,
                       std::vector<std::u16string> hitFiles)>
        Rows;
    std::function<void(std::u16string status)> Status;
    std::function<void(TGrepSummary summary, std::u16string status)> Finished;
};

// The worker's side of a run.
class TGrepRun {
public:
    TGrepRun(const TGrepParams& params, TGrepMode mode, std::string root, std::string replaceText,
             platform::TLocalDateTime date, std::unique_ptr<TGrepPattern> pattern,
             TRunReports reports, std::stop_token stop, TGrepWriteHook hook)
        : params_(params),
          mode_(mode),
          root_(std::move(root)),
          replaceText_(std::move(replaceText)),
          date_(date),
          pattern_(std::move(pattern)),
          reports_(std::move(reports)),
          stop_(std::move(stop)),
          hook_(std::move(hook)) {
        summary_.Mode = mode;
        lastSend_ = lastStatus_ = TClock::now();
    }

    // Rewriting runs note what they write, for a later start to clean up after a kill.
    void KeepJournal(const std::string& folder) {
        if (!folder.empty()) (void)journal_.Open(folder);
    }

    // A search also has `helpers` threads search small files side by side, each with a
    // pattern of its own from `makePattern`.
    void SearchWithHelpers(int helpers,
                           std::function<std::unique_ptr<TGrepPattern>()> makePattern) {
        helpers_ = helpers;
        makePattern_ = std::move(makePattern);
    }

    void RunGrepSearch() {
        std::u16string last;
        try {
            TKestoUnicodeFindFile find;
            find.SetFolderName(platform::NativeToWide(root_));
            find.SetFileMask(params_.Masks);
            find.SetIsFindSub(params_.IncludeSubFolders);
            find.SetMaxDepth(params_.MaxDepth);
            find.SetStopToken(stop_);
            find.OnDirChange = [this](const std::string& folder) {
                status_ = platform::NativeToWide(folder);
                statusChanged_ = true;
                SendStatusWhenDue();
            };
            if (mode_ == gmGrep && helpers_ > 0) {
                // The helpers leave however the walk ends.
                struct TStopHelpers {
                    TGrepRun& Run;
                    ~TStopHelpers() { Run.StopHelpers(); }
                } stopHelpers{*this};
                StartHelpers();
                find.OnFind = [this](const TFoundFile& file, bool& cancel) {
                    HandOver(file, cancel);
                };
                find.Execute();
                EmitJobs(true);
            } else if (mode_ == gmGrep) {
                find.OnFind = [this](const TFoundFile& file, bool& cancel) {
                    ProcessFoundFile(file, cancel);
                };
                find.Execute();
            } else {
                // Every file is known before the first one is written, so the run never
                // meets what it writes.
                std::vector<TFoundFile> files;
                find.OnFind = [&files](const TFoundFile& file, bool&) { files.push_back(file); };
                find.Execute();
                for (const TFoundFile& file : files) {
                    bool cancel = false;
                    ProcessFoundFile(file, cancel);
                    if (cancel) break;
                }
            }
            Send();
        } catch (const std::exception& e) {
            last = platform::NativeToWide(e.what());
        }
        summary_.Cancelled = stop_.stop_requested();
        if (summary_.Cancelled)
            last = kGrepCancelledText;
        else if (last.empty())
            last = kGrepFinishedText;
        reports_.Finished(summary_, std::move(last));
    }

private:
    // A small file searched by a helper; its rows wait for the files before it.
    struct TJob {
        TFoundFile File;
        TGrepFileRows Rows;
        bool Done = false;
    };

    void StartHelpers() {
        for (int i = 0; i < helpers_; ++i)
            helperThreads_.emplace_back(std::make_unique<platform::TWorkerThread>())
                ->Start([this, pattern = std::shared_ptr<TGrepPattern>(makePattern_())](
                            std::stop_token) { Help(*pattern); });
    }

    void StopHelpers() {
        {
            std::lock_guard lock(jobsMutex_);
            walkDone_ = true;
        }
        jobsReady_.notify_all();
        for (auto& helper : helperThreads_) helper->Join();
        helperThreads_.clear();
    }

    // A helper's loop: the next file not taken yet, searched with its own editor.
    void Help(const TGrepPattern& pattern) {
        TKestoEditorSpGrep editor;
        for (;;) {
            TJob* job = nullptr;
            {
                std::unique_lock lock(jobsMutex_);
                if (!jobsReady_.wait(lock, stop_, [&] {
                        return walkDone_ || nextToTake_ < firstJob_ + jobs_.size();
                    }))
                    return;
                if (nextToTake_ == firstJob_ + jobs_.size()) return;  // the walk is over
                job = jobs_[nextToTake_++ - firstJob_].get();
            }
            try {
                SearchFile(editor, pattern, *job);
            } catch (const std::exception& e) {
                TGrepRow& row = job->Rows.Rows.emplace_back();
                row.Error = true;
                row.Message = platform::NativeToWide(e.what());
            }
            {
                std::lock_guard lock(jobsMutex_);
                job->Done = true;
            }
            jobsDone_.notify_all();
        }
    }

    void SearchFile(TKestoEditorSpGrep& editor, const TGrepPattern& pattern, TJob& job) const {
        if (!editor.LoadFromFile(job.File.Path(), params_.ReadCode, params_.DetectUtf7, false,
                                 stop_))
            return;
        editor.FindAll(pattern, stop_, [&](const TGrepLineHit& hit) {
            job.Rows.AddHit(hit.Line, static_cast<std::int64_t>(hit.Column), hit.LineText);
        });
        editor.Clear();
    }

    // The walk's side: small files go to the helpers, a large one (its rows go out while it
    // is searched) after every file before it, on this thread.
    void HandOver(const TFoundFile& file, bool& cancel) {
        if (file.Status.size >= kLargeFile) {
            EmitJobs(true);
            ProcessFoundFile(file, cancel);
            return;
        }
        auto job = std::make_unique<TJob>();
        job->File = file;
        {
            std::lock_guard lock(jobsMutex_);
            jobs_.push_back(std::move(job));
        }
        jobsReady_.notify_one();
        // The files searched ahead of the one that is slow to come are bounded.
        EmitJobs(false);
        while (jobs_.size() >= kJobsAhead && !stop_.stop_requested()) EmitJobs(false, true);
        if (stop_.stop_requested()) cancel = true;
    }

    // Takes the finished files at the front, in walk order: all of them with `all` (waiting
    // for each), else those done, waiting for the first one when `waitForOne`.
    void EmitJobs(bool all, bool waitForOne = false) {
        for (;;) {
            std::unique_ptr<TJob> job;
            {
                std::unique_lock lock(jobsMutex_);
                if (jobs_.empty()) return;
                if (all || waitForOne) {
                    const auto done = [&] { return jobs_.front()->Done; };
                    // The rows found so far are shown while a file slow to search is waited
                    // for.
                    if (pendingRows_ > 0 && !jobsDone_.wait_for(lock, stop_, kSendEvery, done)) {
                        if (stop_.stop_requested()) return;
                        lock.unlock();
                        Send();
                        continue;
                    }
                    if (!jobsDone_.wait(lock, stop_, done)) return;
                } else if (!jobs_.front()->Done) {
                    return;
                }
                job = std::move(jobs_.front());
                jobs_.pop_front();
                ++firstJob_;
            }
            Emit(*job);
            if (waitForOne && !all) return;
        }
    }

    void Emit(TJob& job) {
        ++summary_.Files;
        file_ = &job.File;
        named_ = false;
        statusChanged_ = true;
        if (!job.Rows.Rows.empty()) {
            pendingRows_ += job.Rows.Rows.size();
            current_.Rows = std::move(job.Rows.Rows);
            current_.Lines = std::move(job.Rows.Lines);
            hitReported_ = false;
            EndFile();
        }
        const TClock::time_point now = TClock::now();
        if (pendingRows_ >= kRowBatch || (pendingRows_ > 0 && now - lastSend_ >= kSendEvery))
            Send();
        else
            SendStatusWhenDue(now);
        file_ = nullptr;
    }

    void ProcessFoundFile(const TFoundFile& file, bool& cancel) {
        if (stop_.stop_requested()) {
            cancel = true;
            return;
        }
        ++summary_.Files;
        file_ = &file;
        named_ = false;
        current_.Rows.clear();
        current_.Lines.clear();
        hitReported_ = false;
        statusChanged_ = true;
        // A large file takes a while: the rows found before it go out first.
        if (pendingRows_ > 0 && file.Status.size >= kLargeFile) Send();
        try {
            RunOperation(file);
        } catch (const std::exception& e) {
            // A search that grew too complex, or memory that ran out: this file only.
            AddRow(ErrorRow(platform::NativeToWide(e.what())));
        }
        EndFile();
        file_ = nullptr;
        const TClock::time_point now = TClock::now();
        if (pendingRows_ >= kRowBatch || (pendingRows_ > 0 && now - lastSend_ >= kSendEvery))
            Send();
        else
            SendStatusWhenDue(now);
    }

    // The names of the file in hand, made when a row or the status needs them: most files of
    // a search have no hit.
    const TGrepFile& Names() {
        if (!named_) {
            named_ = true;
            if (file_->Folder != folder_) {
                folder_ = file_->Folder;
                current_.File.Folder = platform::NativeToWide(folder_);
                std::string relative = folder_.substr(root_.size());
                if (!relative.empty()) relative.pop_back();
                current_.File.RelativeFolder = platform::NativeToWide(relative);
            }
            current_.File.FileName = platform::NativeToWide(file_->Name);
        }
        return current_.File;
    }

    // The status shows the file in hand, or the folder being listed.
    std::u16string StatusText() {
        if (!file_) return status_;
        return Names().Folder + Names().FileName;
    }

    void SendStatusWhenDue(TClock::time_point now = TClock::now()) {
        if (!statusChanged_ || now - lastStatus_ < kStatusEvery) return;
        reports_.Status(StatusText());
        statusChanged_ = false;
        lastStatus_ = now;
    }

    void AddRow(TGrepRow row) {
        current_.Rows.push_back(std::move(row));
        if (++pendingRows_ >= kRowBatch) Send();
    }

    // The rows of the file in hand join the batch.
    void EndFile() {
        if (current_.Rows.empty()) return;
        const TGrepFile& names = Names();
        if (mode_ == gmGrep && !hitReported_) {
            hitFiles_.push_back(names.Folder + names.FileName);
            hitReported_ = true;
        }
        TGrepFileRows piece;
        piece.File = names;
        piece.Rows = std::move(current_.Rows);
        piece.Lines = std::move(current_.Lines);
        current_.Rows.clear();
        current_.Lines.clear();
        pending_.push_back(std::move(piece));
    }

    // Hands the batch over, waiting while the main thread has not taken enough of the
    // earlier ones; a stopped run drops it.
    void Send() {
        EndFile();
        if (pending_.empty()) return;
        summary_.Rows += static_cast<std::int64_t>(pendingRows_);
        const std::size_t count = pendingRows_;
        pendingRows_ = 0;
        std::vector<TGrepFileRows> rows = std::move(pending_);
        pending_.clear();
        std::vector<std::u16string> hits = std::move(hitFiles_);
        hitFiles_.clear();
        reports_.Rows(stop_, std::move(rows), count, summary_.Files, StatusText(), std::move(hits));
        lastSend_ = lastStatus_ = TClock::now();
        statusChanged_ = false;
    }

    TGrepRow ErrorRow(std::u16string text) const {
        TGrepRow row;
        row.Error = true;
        row.Message = std::move(text);
        return row;
    }

    void RunOperation(const TFoundFile& file) {
        const std::string path = file.Path();
        if (!editor_.LoadFromFile(path, params_.ReadCode, params_.DetectUtf7, mode_ != gmGrep,
                                  stop_)) {
            // A search passes over what it cannot load, as the editor's search does; a
            // rewrite says which files it left as they were, and why.
            if (mode_ != gmGrep && !stop_.stop_requested())
                AddRow(ErrorRow(std::u16string(LoadFailureText())));
            return;
        }
        switch (mode_) {
            case gmGrep:
                editor_.FindAll(*pattern_, stop_, [&](const TGrepLineHit& hit) {
                    current_.AddHit(hit.Line, static_cast<std::int64_t>(hit.Column), hit.LineText);
                    if (++pendingRows_ >= kRowBatch) Send();
                });
                break;
            case gmReplace: {
                if (stop_.stop_requested()) return;
                const int n = editor_.ReplaceAllMatches(*pattern_, replaceText_, stop_);
                if (n > 0) SaveAndReport(file, Number(n) + std::u16string(kGrepReplacedText));
                break;
            }
            case gmDeleteLines: {
                if (stop_.stop_requested()) return;
                const int n = editor_.DeleteLines(*pattern_, params_.DeleteMatchingLines, stop_);
                if (n > 0)
                    SaveAndReport(file,
                                  Number(n) + u" " +
                                      std::u16string(fnd::AppMessageTexts[fnd::kMsgLinesDeleted]));
                break;
            }
            case gmConvertEncoding: {
                if (stop_.stop_requested()) return;
                if (editor_.CharCode() == fnd::ccUnknown) {
                    AddRow(ErrorRow(std::u16string(kGrepDetectFailedText)));
                    return;
                }
                bool changed = false;
                if (params_.TargetCode != editor_.CharCode()) {
                    editor_.SetSaveCharCode(params_.TargetCode);
                    changed = true;
                }
                if (params_.TargetLineBreak != fnd::lbNone &&
                    params_.TargetLineBreak != editor_.LineBreak()) {
                    editor_.SetSaveLineBreak(params_.TargetLineBreak);
                    changed = true;
                }
                if (changed)
                    SaveAndReport(file, fnd::CharCodeNameW(params_.TargetCode, true) +
                                            std::u16string(kGrepConvertedText));
                break;
            }
            case gmConvertIndent: {
                if (stop_.stop_requested()) return;
                const int n = editor_.ConvertIndent(params_.TabsToSpaces, params_.TabWidth);
                if (n > 0)
                    SaveAndReport(file, Number(n) + std::u16string(kGrepIndentConvertedText));
                break;
            }
            case gmTrimLineEnds: {
                if (stop_.stop_requested()) return;
                const int n = editor_.TrimLineEnds();
                if (n > 0)
                    SaveAndReport(file, Number(n) + std::u16string(kGrepLineEndsTrimmedText));
                break;
            }
        }
    }
    // The refusal of a text that `code` cannot hold, naming it.
    std::u16string LacksCharsText(fnd::TCharCode code) const {
        return fnd::CharCodeNameW(code, true) + std::u16string(mode_ == gmConvertEncoding
                                                                   ? kGrepConvertLacksCharsText
                                                                   : kGrepRewriteLacksCharsText);
    }

    std::u16string RefusalText(TRewriteCheck check) const {
        // Text is held as Shift-JIS on its way between two encodings, so what did not come
        // back is what the target lacks, or, for a Unicode target, what the way lacks.
        if (mode_ == gmConvertEncoding && check == TRewriteCheck::NoRoundTrip)
            return LacksCharsText(IsUnicode(params_.TargetCode) ? fnd::ccSJIS : params_.TargetCode);
        return std::u16string(RewriteRefusal(check));
    }

    std::u16string_view LoadFailureText() const {
        switch (editor_.LoadFailure()) {
            case TGrepLoadFailure::TooLarge:
                return kGrepTooLargeText;
            case TGrepLoadFailure::NotDecodable:
                return kGrepNotDecodableText;
            case TGrepLoadFailure::UnbrokenLine:
                return kGrepUnbrokenLineText;
            default:
                return editor_.LoadError() == EACCES || editor_.LoadError() == EPERM
                           ? kGrepNotPermittedText
                           : kGrepUnreadableText;
        }
    }

    void Step(TGrepWriteStep step, const std::string& path) const {
        if (hook_) hook_(step, path);
    }

    // Why the file may no longer be rewritten: nothing when it is still what was read (the
    // same size, time, mode and file, and, where asked, the same bytes), else the refusal.
    std::optional<std::u16string_view> ChangedSinceRead(const std::string& path,
                                                        bool compareBytes) const {
        platform::TFileStatus now;
        if (!platform::GetFileStatus(path, now)) return kGrepChangedSinceReadText;
        // A mode the user changed meanwhile is theirs: made read-only, the file is not
        // written; any other change of it is not undone by the rename either.
        if ((now.attributes & platform::faReadOnly) != 0) return kGrepReadOnlyText;
        const platform::TFileStatus& read = editor_.ReadFrom();
        if (!platform::SameFileVersion(now, read) || now.mode != read.mode)
            return kGrepChangedSinceReadText;
        // A change that kept the size and had its time put back shows only in the bytes.
        std::string bytes;
        if (compareBytes && (!platform::ReadRegularFile(path, bytes, read.size + 1) ||
                             bytes != editor_.FileBytes()))
            return kGrepChangedSinceReadText;
        return std::nullopt;
    }

    void SaveAndReport(const TFoundFile& file, std::u16string message) {
        const std::string path = file.Path();
        const int attributes = platform::FileAttributes(path);
        if (attributes == -1 || (attributes & platform::faReadOnly) != 0) {
            AddRow(ErrorRow(std::u16string(kGrepReadOnlyText)));
            return;
        }
        if (const TRewriteCheck check = editor_.CheckRewritable(); check != TRewriteCheck::Ok) {
            AddRow(ErrorRow(RefusalText(check)));
            return;
        }
        std::string bytes;
        if (!editor_.EncodeForSave(bytes)) {
            AddRow(ErrorRow(LacksCharsText(editor_.SaveCharCode())));
            return;
        }
        if (stop_.stop_requested()) return;
        Step(TGrepWriteStep::Read, path);
        // Another program's change since the read would be lost from the file and from the
        // backup alike: the file is left to it. Checked again once the new text is ready.
        if (const auto changed = ChangedSinceRead(path, false)) {
            AddRow(ErrorRow(std::u16string(*changed)));
            return;
        }
        (void)journal_.Note(path);
        std::string backup;
        if (params_.Backup) {
            TBackupSteps steps;
            steps.BeforeWrite = [this](const std::string& name) { (void)journal_.Note(name); };
            steps.BeforeNaming = [&] { Step(TGrepWriteStep::BackupBeforeNaming, path); };
            if (const platform::TFileResult made = BackupBeforeWrite(
                    path, editor_.FileBytes(), editor_.ReadFrom(), date_, &backup, steps);
                !made) {
                AddRow(ErrorRow(WithCause(kGrepBackupFailedText, made)));
                return;
            }
            Step(TGrepWriteStep::BackupWritten, path);
        }
        // A refusal after the backup was made takes that backup back: it holds nothing the
        // file does not.
        auto refuse = [&](std::u16string_view text) {
            if (!backup.empty()) std::remove(backup.c_str());
            AddRow(ErrorRow(std::u16string(text)));
        };
        platform::TAtomicFile out;
        platform::TFileResult written = out.Begin(path);
        if (written) written = out.Write(bytes);
        if (!written) {
            refuse(WithCause(fnd::AppMessageTexts[fnd::kMsgSaveFailed], written));
            return;
        }
        Step(TGrepWriteStep::NewTextWritten, path);
        if (const auto changed = ChangedSinceRead(path, true)) {
            out.Abort();
            refuse(*changed);
            return;
        }
        if (const platform::TFileResult committed = out.Commit(); !committed) {
            refuse(WithCause(fnd::AppMessageTexts[fnd::kMsgSaveFailed], committed));
            return;
        }
        TGrepRow row;
        row.Message = std::move(message);
        AddRow(std::move(row));
    }

    const TGrepParams& params_;
    TGrepMode mode_;
    std::string root_;
    std::string replaceText_;
    platform::TLocalDateTime date_;
    std::unique_ptr<TGrepPattern> pattern_;
    TRunReports reports_;
    std::stop_token stop_;
    TGrepWriteHook hook_;
    platform::TWriteJournal journal_;
    TKestoEditorSpGrep editor_;
    TGrepSummary summary_;
    // The file in hand and its rows.
    TGrepFileRows current_;
    bool hitReported_ = false;
    // The batch being gathered.
    std::vector<TGrepFileRows> pending_;
    std::size_t pendingRows_ = 0;
    std::vector<std::u16string> hitFiles_;
    TClock::time_point lastSend_, lastStatus_;
    // The helpers and the files handed to them, by walk number: jobs_[0] is file firstJob_.
    int helpers_ = 0;
    std::function<std::unique_ptr<TGrepPattern>()> makePattern_;
    std::vector<std::unique_ptr<platform::TWorkerThread>> helperThreads_;
    std::mutex jobsMutex_;
    // A job for the helpers, and one done for the walk: each wakes only those it concerns.
    std::condition_variable_any jobsReady_, jobsDone_;
    std::deque<std::unique_ptr<TJob>> jobs_;
    std::size_t firstJob_ = 0;
    std::size_t nextToTake_ = 0;
    bool walkDone_ = false;
    // The file in hand (while one is), with the native folder its names were made for.
    const TFoundFile* file_ = nullptr;
    bool named_ = false;
    std::string folder_;
    // The folder being listed, shown when no file is in hand.
    std::u16string status_;
    bool statusChanged_ = false;
};

}  // namespace

TGrepRunner::TGrepRunner(TGrepSink& sink, TGrepPrompter& prompter)
    : sink_(sink), prompter_(prompter), regexFactory_(DefaultGrepRegexFactory()) {}

TGrepRunner::~TGrepRunner() = default;

bool TGrepRunner::Prepare(const TGrepParams& params, TGrepMode mode, bool rewriting,
                          TStartData& data) {
    auto refuse = [&](std::u16string_view text) {
        if (rewriting)
            prompter_.GrepError(text);
        else
            RefuseSearch(text);
        return false;
    };
    const std::u16string folder = TrimFieldText(params.Folder);
    if (folder.empty() || !fnd::WideDirectoryExists(folder))
        return refuse(folder + std::u16string(kGrepNotExistsText));
    if (rewriting && params.Backup && MasksMatchBackups(params.Masks))
        return refuse(std::u16string(kGrepLoopRiskText) + u"\r\n" +
                      std::u16string(fnd::AppMessageTexts[fnd::kMsgCannotRun]));
    data.Params = params;
    data.Mode = mode;
    data.Root = platform::WideToNative(folder);
    if (data.Root.back() != '/') data.Root += '/';
    data.Date = platform::LocalDateTimeNow();
    data.JournalFolder = journalFolder_;
    data.WriteHook = writeHook_;
    data.Helpers = helpers_ >= 0 ? helpers_ : DefaultGrepHelpers();
    // The fields' text takes the mapping of typed text however it came: an input method's
    // wave dash finds the files' 〜, and "¥" the 0x5C that Japanese text stores for it.
    if (GrepModeUsesPattern(mode)) {
        std::optional<std::string> find = fnd::SearchTextToSJIS(params.FindText);
        if (!find) return refuse(kGrepFindTextNotSjisText);
        data.FindText = std::move(*find);
        try {
            // Compiled here once so that a refused pattern stops the run before any file is
            // read; the worker compiles its own copy.
            CreateGrepPattern(data.FindText, params.Options, regexFactory_);
        } catch (const EGrepPatternRefused& e) {
            return refuse(e.Text());
        }
    }
    if (mode == gmReplace) {
        std::optional<std::string> replacement = fnd::SearchTextToSJIS(params.ReplaceText);
        if (!replacement) return refuse(kGrepReplaceTextNotSjisText);
        data.ReplaceText = std::move(*replacement);
    }
    return true;
}

void TGrepRunner::RefuseSearch(std::u16string_view status) {
    running_ = false;
    sink_.GrepStatus(status);
    TGrepSummary summary;
    summary.Mode = mode_;
    summary.Refused = true;
    sink_.GrepFinished(summary);
}

bool TGrepRunner::StartSearch(const TGrepParams& params) {
    if (running_) return false;
    mode_ = gmGrep;
    cancelled_ = false;
    running_ = true;
    hitFiles_.clear();
    sink_.GrepStarted(gmGrep);
    TStartData data;
    if (!Prepare(params, gmGrep, false, data)) return false;
    Launch(std::move(data));
    return true;
}

bool TGrepRunner::StartRewriteOperation(std::u16string_view operationName, TGrepMode mode,
                                        const TGrepParams& params) {
    if (running_ || mode == gmGrep) return false;
    TStartData data;
    if (!Prepare(params, mode, true, data)) return false;
    if (!prompter_.GrepConfirm(std::u16string(operationName) + std::u16string(kGrepConfirmText)))
        return false;
    mode_ = mode;
    cancelled_ = false;
    running_ = true;
    hitFiles_.clear();
    sink_.GrepStarted(mode);
    Launch(std::move(data));
    return true;
}

void TGrepRunner::CancelGrep() {
    cancelled_ = true;
    worker_.Cancel();
    if (!running_ || mode_ != gmGrep) return;
    // A search ends now with what the sink has; the batches still queued are dropped, and
    // the worker, wherever it is, stops at its next look at the token.
    TGrepSummary summary = shown_;
    summary.Mode = gmGrep;
    summary.Cancelled = true;
    Finish(summary, kGrepCancelledText);
}

void TGrepRunner::Finish(TGrepSummary summary, std::u16string_view status) {
    running_ = false;
    ++runNumber_;
    sink_.GrepStatus(status);
    sink_.GrepFinished(summary);
}

void TGrepRunner::Launch(TStartData data) {
    const std::uint64_t run = ++runNumber_;
    shown_ = {};
    shown_.Mode = data.Mode;
    auto channel = std::make_shared<TChannel>();
    TRunReports reports;
    reports.Status = [this, run](std::u16string status) {
        worker_.Report([this, run, status = std::move(status)] {
            if (run == runNumber_) sink_.GrepStatus(status);
        });
    };
    reports.Rows = [this, run, channel](const std::stop_token& stop,
                                        std::vector<TGrepFileRows> rows, std::size_t count,
                                        int files, std::u16string status,
                                        std::vector<std::u16string> hitFiles) {
        std::vector<std::vector<TGrepFileRows>> spent;
        if (!channel->Reserve(count, stop, spent)) return false;
        spent.clear();
        worker_.Report([this, run, channel, count, files, rows = std::move(rows),
                        status = std::move(status), hitFiles = std::move(hitFiles)]() mutable {
            // The room goes back to the worker whatever the sink does.
            struct TGiveBack {
                TChannel& Channel;
                std::size_t Count;
                std::vector<TGrepFileRows>& Rows;
                ~TGiveBack() { Channel.Release(Count, std::move(Rows)); }
            } giveBack{*channel, count, rows};
            if (run != runNumber_) return;
            shown_.Files = files;
            shown_.Rows += static_cast<std::int64_t>(count);
            for (std::u16string& file : hitFiles) hitFiles_.push_back(std::move(file));
            if (!status.empty()) sink_.GrepStatus(status);
            sink_.GrepRows(rows);
        });
        return true;
    };
    reports.Finished = [this, run](TGrepSummary summary, std::u16string status) {
        worker_.Report([this, run, summary, status = std::move(status)] {
            if (run == runNumber_) Finish(summary, status);
        });
    };
    worker_.Start([data = std::move(data), regex = regexFactory_,
                   reports = std::move(reports)](std::stop_token stop) mutable {
        std::unique_ptr<TGrepPattern> pattern;
        try {
            pattern = GrepModeUsesPattern(data.Mode)
                          ? CreateGrepPattern(data.FindText, data.Params.Options, regex)
                          : CreateGrepPattern(std::string(), TGrepSearchOptions{});
        } catch (const std::exception& e) {
            TGrepSummary summary;
            summary.Mode = data.Mode;
            summary.Refused = true;
            reports.Finished(summary, platform::NativeToWide(e.what()));
            return;
        }
        TGrepRun run(data.Params, data.Mode, std::move(data.Root), std::move(data.ReplaceText),
                     data.Date, std::move(pattern), std::move(reports), std::move(stop),
                     std::move(data.WriteHook));
        if (data.Mode != gmGrep) run.KeepJournal(data.JournalFolder);
        if (data.Mode == gmGrep && data.Helpers > 0)
            run.SearchWithHelpers(data.Helpers, [&data, &regex] {
                return CreateGrepPattern(data.FindText, data.Params.Options, regex);
            });
        run.RunGrepSearch();
    });
}

}  // namespace tev::grep
