#pragma once
// A grep run from the start button to the last row: the walk over the files, each file
// loaded into the hidden editor, the operation of the run's mode on it, and what it
// reports. A run takes a snapshot of its parameters, works on a worker thread (never
// changing the working folder), and hands every row and status text to a sink on the main
// thread in walk order. One run at a time; a cancel reaches the walk, the file and the
// match loop.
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

// One row of the result grid: a hit, a report of a rewritten file (Line -1, Column 0) or an
// error (Error set, Line -1, Column 0).
struct TGrepRow {
    bool Error = false;
    std::u16string FileName;
    std::u16string Folder;          // with its final "/"
    std::u16string RelativeFolder;  // below the search folder, without a final "/"
    std::int64_t Line = -1;
    std::u16string Text;      // the line with each tab as four blanks, or the message
    std::int64_t Column = 0;  // 1-based byte column of a hit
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
    virtual void GrepRows(std::vector<TGrepRow> rows) = 0;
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
    // The stop button, a new request and closing the window.
    void CancelGrep();
    bool GrepCancelled() const { return cancelled_; }
    // From a start until the sink has had GrepFinished.
    bool Running() const { return running_; }
    TGrepMode Mode() const { return mode_; }
    // The full paths of the files in which the last search found something, in order.
    const std::vector<std::u16string>& HitFiles() const { return hitFiles_; }

private:
    struct TStartData;
    bool Prepare(const TGrepParams& params, TGrepMode mode, bool rewriting, TStartData& data);
    void Launch(TStartData data);
    void RefuseSearch(std::u16string_view status);

    TGrepSink& sink_;
    TGrepPrompter& prompter_;
    TGrepRegexFactory regexFactory_;
    std::string journalFolder_;
    TGrepWriteHook writeHook_;
    bool running_ = false;
    bool cancelled_ = false;
    TGrepMode mode_ = gmGrep;
    std::vector<std::u16string> hitFiles_;
    // Last: it goes first, so no report of the run reaches a runner being destroyed.
    platform::TWorkerThread worker_;
};

}  // namespace tev::grep
