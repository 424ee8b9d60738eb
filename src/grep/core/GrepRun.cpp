#include "grep/core/GrepRun.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <functional>
#include <utility>

#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "grep/core/FindFile.h"
#include "grep/core/GrepBackup.h"
#include "grep/core/GrepEditor.h"
#include "grep/core/GrepTexts.h"
#include "platform/core/NativeText.h"
#include "platform/core/ProgramFolders.h"
#include "platform/core/SafeFile.h"
#include "platform/core/WriteJournal.h"

namespace tev::grep {
namespace fnd = foundation;

namespace {

// Rows of one file reach the main thread in batches of at most this many, so that a file
// with a great many hits shows them while it is still being searched.
constexpr std::size_t kRowBatch = 4096;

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

std::u16string_view RewriteRefusal(TRewriteCheck check) {
    switch (check) {
        case TRewriteCheck::DetectFailed:
            return kGrepDetectFailedText;
        case TRewriteCheck::Uncertain:
            return kGrepUncertainText;
        case TRewriteCheck::HoldsNul:
            return kGrepHoldsNulText;
        case TRewriteCheck::NoRoundTrip:
        case TRewriteCheck::MixedLineBreaks:
            return kGrepNoRoundTripText;
        default:
            return {};
    }
}

// The row text of a hit's line: every tab four blanks.
std::u16string RowText(std::string_view line) {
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

}  // namespace

std::string GrepJournalFolder() {
    return platform::UserDataHome() + "/KestoSoft/KestoSifter/journal";
}

void RemoveWhatKilledRunsLeft(const std::string& journalFolder) {
    platform::ClearJournalsOfDeadWriters(journalFolder);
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
};

namespace {

// How a run talks to the main thread.
struct TRunReports {
    std::function<void(std::u16string status)> Status;
    std::function<void(std::u16string status, std::vector<TGrepRow> rows, std::u16string hitFile)>
        Rows;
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
    }

    // Rewriting runs note what they write, for a later start to clean up after a kill.
    void KeepJournal(const std::string& folder) {
        if (!folder.empty()) (void)journal_.Open(folder);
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
                reports_.Status(platform::NativeToWide(folder));
            };
            if (mode_ == gmGrep) {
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
    void ProcessFoundFile(const TFoundFile& file, bool& cancel) {
        if (stop_.stop_requested()) {
            cancel = true;
            return;
        }
        ++summary_.Files;
        fileName_ = platform::NativeToWide(file.Name);
        folder_ = platform::NativeToWide(file.Folder);
        std::string relative = file.Folder.substr(root_.size());
        if (!relative.empty()) relative.pop_back();
        relativeFolder_ = platform::NativeToWide(relative);
        status_ = folder_ + fileName_;
        hitReported_ = false;
        std::vector<TGrepRow> rows;
        try {
            RunOperation(file, rows);
        } catch (const std::exception& e) {
            // A search that grew too complex, or memory that ran out: this file only.
            rows.push_back(ErrorRow(platform::NativeToWide(e.what())));
        }
        Send(rows);
        if (!status_.empty()) reports_.Rows(std::move(status_), {}, {});
    }

    // Hands rows over; the status and the hit file go with the first batch.
    void Send(std::vector<TGrepRow>& rows) {
        if (rows.empty()) return;
        summary_.Rows += static_cast<std::int64_t>(rows.size());
        std::u16string hitFile;
        if (mode_ == gmGrep && !hitReported_) {
            hitFile = folder_ + fileName_;
            hitReported_ = true;
        }
        reports_.Rows(std::move(status_), std::move(rows), std::move(hitFile));
        status_.clear();
        rows.clear();
    }

    TGrepRow Row() const {
        TGrepRow row;
        row.FileName = fileName_;
        row.Folder = folder_;
        row.RelativeFolder = relativeFolder_;
        return row;
    }

    TGrepRow ErrorRow(std::u16string text) const {
        TGrepRow row = Row();
        row.Error = true;
        row.Text = std::move(text);
        return row;
    }

    void RunOperation(const TFoundFile& file, std::vector<TGrepRow>& rows) {
        const std::string path = file.Path();
        if (!editor_.LoadFromFile(path, params_.ReadCode, params_.DetectUtf7, mode_ != gmGrep,
                                  stop_)) {
            // A search passes over what it cannot load, as the editor's search does; a
            // rewrite says which files it left as they were, and why.
            if (mode_ != gmGrep && !stop_.stop_requested())
                rows.push_back(ErrorRow(std::u16string(LoadFailureText())));
            return;
        }
        switch (mode_) {
            case gmGrep:
                editor_.FindAll(*pattern_, stop_, [&](const TGrepLineHit& hit) {
                    TGrepRow row = Row();
                    row.Line = hit.Line;
                    row.Text = RowText(hit.LineText);
                    row.Column = static_cast<std::int64_t>(hit.Column);
                    rows.push_back(std::move(row));
                    if (rows.size() >= kRowBatch) Send(rows);
                });
                break;
            case gmReplace: {
                if (stop_.stop_requested()) return;
                const int n = editor_.ReplaceAllMatches(*pattern_, replaceText_, stop_);
                if (n > 0) SaveAndReport(file, Number(n) + std::u16string(kGrepReplacedText), rows);
                break;
            }
            case gmDeleteLines: {
                if (stop_.stop_requested()) return;
                const int n = editor_.DeleteLines(*pattern_, params_.DeleteMatchingLines, stop_);
                if (n > 0)
                    SaveAndReport(file,
                                  Number(n) + u" " +
                                      std::u16string(fnd::AppMessageTexts[fnd::kMsgLinesDeleted]),
                                  rows);
                break;
            }
            case gmConvertEncoding: {
                if (stop_.stop_requested()) return;
                if (editor_.CharCode() == fnd::ccUnknown) {
                    rows.push_back(ErrorRow(std::u16string(kGrepDetectFailedText)));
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
                    SaveAndReport(file,
                                  fnd::CharCodeNameW(params_.TargetCode, true) +
                                      std::u16string(kGrepConvertedText),
                                  rows);
                break;
            }
            case gmConvertIndent: {
                if (stop_.stop_requested()) return;
                const int n = editor_.ConvertIndent(params_.TabsToSpaces, params_.TabWidth);
                if (n > 0)
                    SaveAndReport(file, Number(n) + std::u16string(kGrepIndentConvertedText), rows);
                break;
            }
            case gmTrimLineEnds: {
                if (stop_.stop_requested()) return;
                const int n = editor_.TrimLineEnds();
                if (n > 0)
                    SaveAndReport(file, Number(n) + std::u16string(kGrepLineEndsTrimmedText), rows);
                break;
            }
        }
    }

    std::u16string RefusalText(TRewriteCheck check) const {
        // Text is held as Shift-JIS on its way between two encodings, so what did not come
        // back is what the target lacks, or, for a Unicode target, what the way lacks.
        if (mode_ == gmConvertEncoding && check == TRewriteCheck::NoRoundTrip)
            return (IsUnicode(params_.TargetCode) ? std::u16string(u"Shift-JIS")
                                                  : fnd::CharCodeNameW(params_.TargetCode, true)) +
                   std::u16string(kGrepConvertLacksCharsText);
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

    // The file is still what was read: the same size and time, and the same file.
    bool UnchangedSinceRead(const std::string& path) const {
        platform::TFileStatus now;
        const platform::TFileStatus& read = editor_.ReadFrom();
        return platform::GetFileStatus(path, now) && now.size == read.size &&
               now.modified.tv_sec == read.modified.tv_sec &&
               now.modified.tv_nsec == read.modified.tv_nsec && now.device == read.device &&
               now.inode == read.inode;
    }

    void SaveAndReport(const TFoundFile& file, std::u16string message,
                       std::vector<TGrepRow>& rows) {
        const std::string path = file.Path();
        const int attributes = platform::FileAttributes(path);
        if (attributes == -1 || (attributes & platform::faReadOnly) != 0) {
            rows.push_back(ErrorRow(std::u16string(kGrepReadOnlyText)));
            return;
        }
        if (const TRewriteCheck check = editor_.CheckRewritable(); check != TRewriteCheck::Ok) {
            rows.push_back(ErrorRow(RefusalText(check)));
            return;
        }
        std::string bytes;
        if (!editor_.EncodeForSave(bytes)) {
            rows.push_back(ErrorRow(std::u16string(kGrepTargetCannotHoldText)));
            return;
        }
        if (stop_.stop_requested()) return;
        Step(TGrepWriteStep::Read, path);
        // Another program's change since the read would be lost from the file and from the
        // backup alike: the file is left to it. Checked again once the new text is ready.
        if (!UnchangedSinceRead(path)) {
            rows.push_back(ErrorRow(std::u16string(kGrepChangedSinceReadText)));
            return;
        }
        (void)journal_.Note(path);
        std::string backup;
        if (params_.Backup) {
            TBackupSteps steps;
            steps.BeforeWrite = [this](const std::string& name) { (void)journal_.Note(name); };
            steps.BeforeNaming = [&] { Step(TGrepWriteStep::BackupBeforeNaming, path); };
            if (!BackupBeforeWrite(path, editor_.FileBytes(), editor_.ReadFrom(), date_, &backup,
                                   steps)) {
                rows.push_back(ErrorRow(std::u16string(kGrepBackupFailedText)));
                return;
            }
            Step(TGrepWriteStep::BackupWritten, path);
        }
        // A refusal after the backup was made takes that backup back: it holds nothing the
        // file does not.
        auto refuse = [&](std::u16string_view text) {
            if (!backup.empty()) std::remove(backup.c_str());
            rows.push_back(ErrorRow(std::u16string(text)));
        };
        platform::TAtomicFile out;
        if (!out.Begin(path) || !out.Write(bytes)) {
            refuse(fnd::AppMessageTexts[fnd::kMsgSaveFailed]);
            return;
        }
        Step(TGrepWriteStep::NewTextWritten, path);
        if (!UnchangedSinceRead(path)) {
            out.Abort();
            refuse(kGrepChangedSinceReadText);
            return;
        }
        if (!out.Commit()) {
            refuse(fnd::AppMessageTexts[fnd::kMsgSaveFailed]);
            return;
        }
        TGrepRow row = Row();
        row.Text = std::move(message);
        rows.push_back(std::move(row));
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
    // The file in hand.
    std::u16string fileName_, folder_, relativeFolder_, status_;
    bool hitReported_ = false;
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
    if (GrepModeUsesPattern(mode)) {
        if (fnd::HasUnmappableChars(params.FindText)) return refuse(kGrepFindTextNotSjisText);
        data.FindText = fnd::WideToSJIS(params.FindText);
        try {
            // Compiled here once so that a refused pattern stops the run before any file is
            // read; the worker compiles its own copy.
            CreateGrepPattern(data.FindText, params.Options, regexFactory_);
        } catch (const EGrepPatternRefused& e) {
            return refuse(e.Text());
        }
    }
    if (mode == gmReplace) {
        if (fnd::HasUnmappableChars(params.ReplaceText)) return refuse(kGrepReplaceTextNotSjisText);
        data.ReplaceText = fnd::WideToSJIS(params.ReplaceText);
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
}

void TGrepRunner::Launch(TStartData data) {
    TRunReports reports;
    reports.Status = [this](std::u16string status) {
        worker_.Report([this, status = std::move(status)] { sink_.GrepStatus(status); });
    };
    reports.Rows = [this](std::u16string status, std::vector<TGrepRow> rows,
                          std::u16string hitFile) {
        worker_.Report([this, status = std::move(status), rows = std::move(rows),
                        hitFile = std::move(hitFile)]() mutable {
            if (!status.empty()) sink_.GrepStatus(status);
            if (!hitFile.empty()) hitFiles_.push_back(std::move(hitFile));
            if (!rows.empty()) sink_.GrepRows(std::move(rows));
        });
    };
    reports.Finished = [this](TGrepSummary summary, std::u16string status) {
        worker_.Report([this, summary, status = std::move(status)] {
            running_ = false;
            sink_.GrepStatus(status);
            sink_.GrepFinished(summary);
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
        run.RunGrepSearch();
    });
}

}  // namespace tev::grep
