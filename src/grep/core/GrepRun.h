#pragma once
// A grep run from the start button to the last row: the walk over the files, each file
// loaded into the hidden editor, the operation of the run's mode on it, and what it
// reports. A run takes a snapshot of its parameters, works on a worker thread (never
// changing the working folder), and hands its rows and status texts to a sink on the main
// thread in walk order: rows in batches, the status at most every tenth of a second. The
// worker waits while the main thread has not yet taken a few batches, so a flood of hits
// never buries the main thread's queue. One run at a time; a cancel reaches the walk, the
// file and the match loop, and ends a search at once: what the sink has is kept, what is
// still on its way is dropped.
//
// A rewriting run takes its list of files before it writes anything, so that neither the
// files it writes nor their backups are processed again; a file is rewritten only when it
// reads back the same after loading and its encoding is known for sure, and always
// through the saving rule.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CharCode.h"
#include "grep/core/GrepPattern.h"
#include "platform/core/SystemInfo.h"
#include "platform/core/WorkerThread.h"

namespace tev::grep {

enum TGrepMode : int {
    gmGrep = 0,
    gmReplace = 1,
    gmDeleteLines = 2,
    gmConvertEncoding = 3,
    gmConvertIndent = 4,
    gmTrimLineEnds = 5,
};

// The helpers a search uses unless told otherwise: one for each core but two, at most eight.
int DefaultGrepHelpers();

// Whether a run of the mode searches for the find text (the other modes convert every file).
bool GrepModeUsesPattern(TGrepMode mode);

// The character codes of the encoding lists by index: 0-7 the eight encodings of the
// shared list, 8 (read list only) "自動判別". ccSJIS for an index outside.
foundation::TCharCode EncodingListCode(int index);

// What the window's fields say when a run starts.
struct TGrepParams {
    std::u16string Folder;              // the folder field, trimmed by the run
    std::vector<std::u16string> Masks;  // SplitFileMasks of the mask field
    bool IncludeSubFolders = true;
    int MaxDepth = -1;  // GetMaxDepth
    std::u16string FindText;
    std::u16string ReplaceText;
    TGrepSearchOptions Options;
    foundation::TCharCode ReadCode = foundation::ccAuto;
    bool DetectUtf7 = false;
    bool Backup = false;
    bool DeleteMatchingLines = true;  // false: delete the lines without a match
    foundation::TCharCode TargetCode = foundation::ccSJIS;
    foundation::TLineBreakCode TargetLineBreak = foundation::lbNone;  // lbNone: unchanged
    bool TabsToSpaces = true;
    int TabWidth = 3;
};

// A hit's line as the grid shows it: Shift-JIS made UTF-16, every tab four blanks.
std::u16string GrepLineText(std::string_view line);

// The file a run's rows belong to.
struct TGrepFile {
    std::u16string FileName;
    std::u16string Folder;          // with its final "/"
    std::u16string RelativeFolder;  // below the search folder, without a final "/"
};

// One row of the result grid: a hit (its line and column), a report of a rewritten file
// (Message, Line -1, Column 0) or an error (Error set, Message, Line -1, Column 0).
struct TGrepRow {
    bool Error = false;
    std::int64_t Line = -1;
    std::int64_t Column = 0;  // 1-based byte column of a hit
    // Where a hit's line lies in its rows' Lines; the hits of one line share it.
    std::size_t LineStart = 0;
    std::size_t LineLength = 0;
    std::u16string Message;
    bool IsHit() const { return Line >= 1; }
};

// Rows of one file, in order, with the text of their hits' lines.
struct TGrepFileRows {
    TGrepFile File;
    std::vector<TGrepRow> Rows;
    // The hits' lines as read, in Shift-JIS with their tabs, one after another.
    std::string Lines;

    // Adds a hit; `line` is kept once for the hits on it in a row.
    void AddHit(std::int64_t line, std::int64_t column, std::string_view text);
    // A hit's line as read; empty for a report or an error.
    std::string_view LineOf(const TGrepRow& row) const;
    // What the grid shows: the line with each tab as four blanks, or the message.
    std::u16string Text(const TGrepRow& row) const;
};

struct TGrepSummary {
    TGrepMode Mode = gmGrep;
    bool Refused = false;  // stopped before the walk
    bool Cancelled = false;
    int Files = 0;  // files the walk found
    std::int64_t Rows = 0;
};

// The steps of a file's rewrite at which a test may step in (change the file, end the
// process): the file has been read and is about to be written; the backup's copy is whole
// under its temporary name; the backup is written; the new text is whole in its temporary
// file, which is about to replace the file.
enum class TGrepWriteStep { Read, BackupBeforeNaming, BackupWritten, NewTextWritten };
using TGrepWriteHook = std::function<void(TGrepWriteStep step, const std::string& path)>;

// The folder of the journals of rewriting runs (WriteJournal.h), in the user's data folder.
std::string GrepJournalFolder();
// What a start of the tool does first: removes the temporaries that killed rewriting runs
// left beside the files they were writing.
void RemoveWhatKilledRunsLeft(const std::string& journalFolder = GrepJournalFolder());

// Where a run's results go; called on the main thread only.
class TGrepSink {
public:
    virtual ~TGrepSink() = default;
    virtual void GrepStarted(TGrepMode mode) {}
    // Progress (a folder or file path) and the final words.
    virtual void GrepStatus(std::u16string_view text) {}
    // Rows of one file or of several, in walk order; a file with many rows may come in
    // several pieces. A sink may take over what it keeps (a file's lines); the rest goes
    // back to the run.
    virtual void GrepRows(std::vector<TGrepFileRows>& rows) = 0;
    virtual void GrepFinished(const TGrepSummary& summary) {}
};

// The questions a rewriting run asks before it starts; the window shows them with the
// program's message form. Main thread.
class TGrepPrompter {
public:
    virtual ~TGrepPrompter() = default;
    virtual void GrepError(std::u16string_view text) = 0;
    // OK / Cancel; true for OK.
    virtual bool GrepConfirm(std::u16string_view text) = 0;
};

class TGrepRunner {
public:
    TGrepRunner(TGrepSink& sink, TGrepPrompter& prompter);
    ~TGrepRunner();
    TGrepRunner(const TGrepRunner&) = delete;
    TGrepRunner& operator=(const TGrepRunner&) = delete;

    // How regular expressions are searched: Oniguruma's when its library is bound
    // (DefaultGrepRegexFactory) unless set; empty for the built-in engine.
    void SetRegexFactory(TGrepRegexFactory factory) { regexFactory_ = std::move(factory); }
    // Threads that search small files side by side besides the walk: DefaultGrepHelpers()
    // unless set; 0 searches every file on the run's own thread.
    void SetHelpers(int helpers) { helpers_ = helpers; }
    // Where rewriting runs keep their journal; none when empty (the default).
    void SetJournalFolder(std::string folder) { journalFolder_ = std::move(folder); }
    // Runs on the worker at each step of a rewrite.
    void SetWriteHook(TGrepWriteHook hook) { writeHook_ = std::move(hook); }

    // The search button. False when no run started (one is running, or it was refused:
    // the sink then has the reason as its status and a finished run).
    bool StartSearch(const TGrepParams& params);
    // A rewriting button: `operationName` ("置換", "削除", "変換") goes into the question.
    // False when a run is going, the prompter was shown a refusal, or Cancel was chosen.
    bool StartRewriteOperation(std::u16string_view operationName, TGrepMode mode,
                               const TGrepParams& params);
    // The stop button, a new request and closing the window. A search ends here and now,
    // with "キャンセルされました。" and a finished run; a rewrite ends once the file in hand
    // is done, so that no file is written without its row.
    void CancelGrep();
    bool GrepCancelled() const { return cancelled_; }
    // From a start until the sink has had GrepFinished.
    bool Running() const { return running_; }
    // The last run's worker is still at work: after a Stop it leaves at its next look at
    // the cancel.
    bool WorkerBusy() const { return worker_.Running(); }
    TGrepMode Mode() const { return mode_; }
    // Rows handed to the main thread and not yet to the sink, at most, before the worker
    // waits.
    static constexpr std::size_t kMaxRowsInFlight = 16384;

    // The full paths of the files in which the last search found something, in order.
    const std::vector<std::u16string>& HitFiles() const { return hitFiles_; }

private:
    struct TStartData;
    struct TChannel;
    bool Prepare(const TGrepParams& params, TGrepMode mode, bool rewriting, TStartData& data);
    void Launch(TStartData data);
    void RefuseSearch(std::u16string_view status);
    void Finish(TGrepSummary summary, std::u16string_view status);

    TGrepSink& sink_;
    TGrepPrompter& prompter_;
    TGrepRegexFactory regexFactory_;
    std::string journalFolder_;
    TGrepWriteHook writeHook_;
    int helpers_ = -1;
    bool running_ = false;
    bool cancelled_ = false;
    TGrepMode mode_ = gmGrep;
    // Reports of a run that has ended or been left carry an older number and are dropped.
    std::uint64_t runNumber_ = 0;
    TGrepSummary shown_;  // what the sink has had of the run in hand
    std::vector<std::u16string> hitFiles_;
    // Last: it goes first, so no report of the run reaches a runner being destroyed.
    platform::TWorkerThread worker_;
};

}  // namespace tev::grep
