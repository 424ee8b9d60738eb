/*
 * Hands a command line to the running editor, or starts the editor first when its instance lock is
 * not held. Run lets one launcher act at a time and picks HandOffToEditor or StartEditorProcess,
 * and both end in PollEditor, which repeats a send or a probe until it succeeds, fails or runs out
 * of tries. Fail stores the reason of a failure, and Report prints it once the launcher's turn is
 * over. Relative file names are made absolute before sending, as the editor may run in another
 * folder.
 */
#include "launcher/Launcher.h"

#include "platform/core/Activation.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/core/Process.h"

namespace tev::launcher {
namespace {

using platform::TFileResult;
using platform::TInstanceLock;

// `name` made absolute against `folder`, "." and ".." resolved; a relative name stays as it
// is when the folder is not known (the launcher's folder may have been removed).
std::string Absolute(const std::string& name, const std::string& folder) {
    if (!name.empty() && name[0] == '/') return platform::AbsolutePath(name);
    if (name.empty() || folder.empty()) return name;
    return platform::AbsolutePath(folder + "/" + name);
}

bool IsExistingFile(const std::string& path) {
    platform::TFileStatus status;
    return platform::GetFileStatus(path, status) && !status.isDirectory;
}

bool IsEditorRunning() {
    return TInstanceLock::IsHeld(kEditorInstanceName);
}

// A name as it can stand in one line of a log.
std::string Printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

std::string Seconds(std::chrono::milliseconds duration) {
    // Rounds to the nearest second: 1499 ms gives 1 and 1500 ms gives 2.
    return std::to_string((duration.count() + 500) / 1000) + " seconds";
}

class TLauncher {
public:
    explicit TLauncher(const TLauncherContext& context)
        : c_(context), hasArguments_(!context.arguments.empty()) {}

    int Run();

private:
    // NotYet asks PollEditor for another try. Failed ends the polling at once, and whoever returns
    // it must have called Fail first, or the report has no reason.
    enum class TAttempt { Done, NotYet, Failed };
    using TAttemptFn = TAttempt (TLauncher::*)();

    bool HandOffToEditor(bool restartAllowed) {
        return PollEditor(&TLauncher::SendCommandLineToEditor, restartAllowed);
    }
    bool StartEditorProcess();
    bool PollEditor(TAttemptFn attempt, bool restartAllowed);
    TAttempt SendCommandLineToEditor();
    // The stand-in for "until the new editor is idle": until its socket accepts.
    TAttempt ProbeEditor();
    TAttempt Connect(platform::THandOverClient& client);
    bool StartedEditorEnded();
    bool Fail(std::string reason) {
        reason_ = std::move(reason);
        return false;
    }
    void Report() const;

    // Held by reference, so the context must outlive the launcher object.
    const TLauncherContext& c_;
    const bool hasArguments_;
    std::string editorPath_;
    // Stays -1 until this launcher has started an editor itself, which StartedEditorEnded relies
    // on.
    int editorPid_ = -1;
    std::string reason_;
};

int TLauncher::Run() {
    bool ok;
    {
        // The inner block gives the turn back before the report and the final sleep, so the next
        // launcher need not wait for them.
        TInstanceLock turn(kLauncherLockName);
        if (TFileResult r = turn.Acquire(c_.timing); !r) {
            ok = Fail(r.message.empty() ? "another launcher kept its turn for more than " +
                                              Seconds(c_.timing.Total())
                                        : r.message);
        } else {
            // Looked up only while holding the turn. Otherwise two launchers could both find no
            // editor and each start one.
            ok = IsEditorRunning() ? HandOffToEditor(true) : StartEditorProcess();
        }
    }
    if (!ok) {
        Report();
        return 1;
    }
    if (hasArguments_) c_.timing.Sleep(c_.lingerAfterHandOver);
    return 0;
}

bool TLauncher::StartEditorProcess() {
    // Joined without adding a separator, so the folder or the program name has to bring its own.
    editorPath_ = c_.programFolder + kEditorProgramName;
    std::vector<std::string> argv{editorPath_};
    // The files are not passed on the command line: the new editor gets only this switch, and the
    // polling below sends the arguments.
    if (hasArguments_) argv.emplace_back(kSilentSwitch);
    std::string error;
    if (!platform::SpawnProcess(argv, "", editorPid_, &error,
                                platform::ActivationEnvironment(c_.activation)))
        return Fail("cannot start the editor: " + error);
    // Restarting is not allowed from here, which limits one run to a single started editor and
    // keeps this method and PollEditor from calling each other endlessly.
    return PollEditor(hasArguments_ ? &TLauncher::SendCommandLineToEditor : &TLauncher::ProbeEditor,
                      false);
}

bool TLauncher::PollEditor(TAttemptFn attempt, bool restartAllowed) {
    for (int tried = 0;; ++tried) {
        switch ((this->*attempt)()) {
            case TAttempt::Done:
                return true;
            case TAttempt::Failed:
                return false;
            case TAttempt::NotYet:
                break;
        }
        // With a restart allowed, the editor seen by Run has gone and a new one takes its place.
        // Otherwise a free lock may just mean that the new editor has not taken it yet, so only
        // the end of its process counts as failure.
        if (!IsEditorRunning()) {
            if (restartAllowed) return StartEditorProcess();
            if (StartedEditorEnded())
                return Fail("the editor " + editorPath_ + " ended before it accepted files");
        }
        // Tested after the attempt, so there is one attempt more than there are pauses: with tries
        // at 3, four attempts and three pauses.
        if (tried >= c_.timing.tries) break;
        c_.timing.Pause();
    }
    return Fail(IsEditorRunning() ? "the editor runs but did not accept files within " +
                                        Seconds(c_.timing.Total())
                                  : "no editor came up within " + Seconds(c_.timing.Total()));
}

TLauncher::TAttempt TLauncher::Connect(platform::THandOverClient& client) {
    if (TFileResult r = client.Connect(kEditorInstanceName); !r) {
        // An empty message means that nobody accepts yet and is worth another try, while a message
        // is an error that ends the polling.
        if (r.message.empty()) return TAttempt::NotYet;
        Fail(r.message);
        return TAttempt::Failed;
    }
    return TAttempt::Done;
}

TLauncher::TAttempt TLauncher::ProbeEditor() {
    platform::THandOverClient client;
    return Connect(client);
}

TLauncher::TAttempt TLauncher::SendCommandLineToEditor() {
    platform::THandOverClient client;
    if (const TAttempt a = Connect(client); a != TAttempt::Done) return a;
    // The whole command line is first tried as one file name, and only if that finds no file are
    // the arguments sent as separate items.
    const std::u16string text =
        platform::NativeToWide(ResolveArgumentFile(c_.arguments, c_.currentFolder)
                                   .value_or(BuildArgumentText(c_.arguments, c_.currentFolder)));
    // Counts two bytes for each UTF-16 unit and two more, and refuses before anything is sent.
    if (2 * text.size() + 2 > platform::kHandOverMaxBlock) {
        Fail("the arguments are too long to hand over");
        return TAttempt::Failed;
    }
    std::uint32_t answer = 0;
    const TFileResult r = client.Send(
        platform::COPYDATA_TEV_COMMANDLINE,
        platform::EncodeHandOverBlock(text, platform::kHandOverMinBlock, c_.activation), answer,
        [] { return IsEditorRunning(); }, c_.timing.interval);
    // From here on a failure is final and not NotYet, so the same command line is not sent a
    // second time.
    if (!r) {
        Fail(r.message);
        return TAttempt::Failed;
    }
    // A completed send is not enough: the editor must answer 1, and the initial 0 counts as a
    // refusal.
    if (answer != 1) {
        Fail("the editor did not take them (it is closing)");
        return TAttempt::Failed;
    }
    return TAttempt::Done;
}

bool TLauncher::StartedEditorEnded() {
    int status = 0;
    return editorPid_ > 0 && platform::ProcessEnded(editorPid_, status);
}

void TLauncher::Report() const {
    // Without an error stream the failure shows only in the exit code 1 of Run.
    if (!c_.errors) return;
    *c_.errors << "TevEditor: "
               << (hasArguments_ ? "not opened: " + Printable(GetRawArgumentText(c_.arguments))
                                 : std::string("no editor window opened"))
               << ": " << Printable(reason_) << '\n';
    c_.errors->flush();
}

}  // namespace

int LauncherMain(const TLauncherContext& context) {
    return TLauncher(context).Run();
}

// Joins with single spaces, which rebuilds an unquoted file name that the shell split: "My" and
// "notes.txt" become "My notes.txt".
std::string GetRawArgumentText(const std::vector<std::string>& arguments) {
    std::string raw;
    for (const std::string& a : arguments) {
        if (!raw.empty()) raw += ' ';
        raw += a;
    }
    return raw;
}

std::optional<std::string> ResolveArgumentFile(const std::vector<std::string>& arguments,
                                               const std::string& currentFolder) {
    const std::string raw = GetRawArgumentText(arguments);
    if (raw.empty()) return std::nullopt;
    if (std::string path = Absolute(raw, currentFolder); IsExistingFile(path)) return path;
    // A switch such as "/S=" before the file.
    if (raw.size() > 3) {
        // For "/S=notes.txt" in /home/me the first three characters are set aside,
        // /home/me/notes.txt is looked up, and "/S=/home/me/notes.txt" is returned. The length
        // test makes sure a name follows the prefix.
        const std::string file = Absolute(raw.substr(3), currentFolder);
        if (IsExistingFile(file)) return raw.substr(0, 3) + file;
    }
    return std::nullopt;
}

std::string BuildArgumentText(const std::vector<std::string>& arguments,
                              const std::string& currentFolder) {
    std::string text;
    // Each item is followed by the separator, the last one too, and an empty argument stays as an
    // empty item, so positions are kept.
    for (const std::string& a : arguments) {
        // Switches and prefixed items begin with "/" and go as they are.
        text += a.empty() || a[0] == '/' ? a : Absolute(a, currentFolder);
        text += kItemSeparator;
    }
    return text;
}

}  // namespace tev::launcher
