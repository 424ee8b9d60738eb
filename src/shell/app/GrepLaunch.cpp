/*
 * Builds the text of a grep request, starts the grep program as a process of its own and passes
 * requests to one that is already running. BuildGrepText turns the inputs into quoted items;
 * StartGrepProcess launches the program and polls its socket until it accepts; SendGrepText
 * delivers a text over that socket. The start and the send meet in the process id behind
 * GrepWindow: it is 0 until a start with `remember` succeeds, and until then FindGrepWindow and
 * SendGrepText answer false without connecting.
 */
#include "shell/app/GrepLaunch.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include "editorctl/base/KestoEditorBase.h"
#include "foundation/PathHelpers.h"
#include "platform/core/HandOver.h"
#include "platform/core/NativeText.h"
#include "platform/core/Process.h"
#include "platform/core/ProgramFolders.h"
#include "platform/qt/QtText.h"
#include "platform/qt/UserActivation.h"
#include "shell/window/EditorHelpers.h"

namespace tev::shell {
namespace {

constexpr std::chrono::milliseconds kPoll{50};

// An empty item still adds its two quotes, so the text is empty only before the first item and the
// later items keep their positions. An item a"b is written as "a""b".
void AppendQuoted(std::u16string& text, std::u16string_view item) {
    if (!text.empty()) text += kGrepTextSeparator;
    text += u'"';
    for (const char16_t c : item) {
        text += c;
        if (c == u'"') text += u'"';
    }
    text += u'"';
}

std::u16string LowerAscii(std::u16string text) {
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

using platform::Q;

// Whether the socket of that process's grep window takes a connection now. An empty
// message: not yet; any other failure is kept in `error`.
bool SocketAccepts(long long pid, std::string* error = nullptr) {
    // The connection is only a probe: the client goes out of scope on return, and a request makes
    // its own connection.
    platform::THandOverClient client;
    const platform::TFileResult r = client.Connect(platform::GrepSocketName(pid));
    if (!r && error) *error = r.message;
    return bool(r);
}

}  // namespace

std::u16string BuildGrepText(const TGrepTextInputs& in) {
    std::u16string text;
    AppendQuoted(text, in.GrepProgram);
    if (in.FileName.empty()) {
        AppendQuoted(text, u"0");
    } else {
        AppendQuoted(text, foundation::WideExtractFileDir(in.FileName));
    }
    // Main.CPP gives the item Main.CPP with the option and *.cpp without it. An untitled document
    // has no name to give, so it takes the mask branch even with the option set.
    if (in.FileNameOption && !in.FileName.empty()) {
        AppendQuoted(text, foundation::WideExtractFileName(in.FileName));
    } else {
        const std::u16string ext = LowerAscii(foundation::WideExtractFileExt(in.FileName));
        AppendQuoted(text, !ext.empty() ? u"*" + ext : in.SetHistory ? u"" : u"*.*");
    }
    std::u16string search = in.SearchText;
    if (const std::size_t end = search.find_first_of(u"\r\n"); end != std::u16string::npos)
        search.resize(end);
    AppendQuoted(text, search);
    AppendQuoted(text, u"EXE=" + std::u16string(kGrepLauncherName));
    if (in.GrepOnly) AppendQuoted(text, kGrepOnlyItem);
    return text;
}

std::string GrepSearchText(editorctl::TKestoEditorBase& editor, int defGrepFindString) {
    // The same choice as a find dialog's first text, without the history.
    return InitialFindText(editor, defGrepFindString, {});
}

namespace {

// A static inside the function is made on first use, so it does not depend on the initialization
// order of other files.
std::u16string& GrepProgramOverride() {
    static std::u16string path;
    return path;
}

}  // namespace

std::u16string GrepProgramPath() {
    if (!GrepProgramOverride().empty()) return GrepProgramOverride();
    return platform::NativeToWide(platform::ExecutableFolder()) + std::u16string(kGrepProgramName);
}

void SetGrepProgramPath(std::u16string path) {
    GrepProgramOverride() = std::move(path);
}

long long& GrepWindow() {
    static long long pid = 0;
    return pid;
}

// GrepWindow changes only after the socket has accepted, so a failed start keeps the process
// remembered before. The wait runs the event loop, so other handlers can run before this returns.
long long StartGrepProcess(const std::u16string& program, bool remember, std::u16string& error,
                           std::chrono::milliseconds wait, std::string_view activation) {
    error.clear();
    if (!foundation::WideFileExists(program)) {
        error = u"ファイルが見つかりません。";
        return 0;
    }
    // Detached: a process the window owned would end with the window.
    QProcess process;
    process.setProgram(Q(program));
    process.setWorkingDirectory(Q(foundation::WideExtractFileDir(program)));
    platform::GiveActivation(process, activation);
    qint64 pid = 0;
    if (!process.startDetached(&pid) || pid <= 0) {
        error = u"起動できません。";
        return 0;
    }
    // The window listens once it is up; meanwhile the editor's windows keep painting.
    const auto end = std::chrono::steady_clock::now() + wait;
    std::string failure;
    // The probe comes before the deadline check, so even a zero `wait` tries once. An empty
    // `failure` means not yet and goes on polling; with the default wait that is at most about 300
    // rounds of 50 ms.
    while (!SocketAccepts(pid, &failure)) {
        if (!failure.empty()) {
            error = platform::NativeToWide(failure);
            return 0;
        }
        if (!platform::ProcessRuns(pid)) {
            error = u"起動しましたが、すぐに終了しました。";
            return 0;
        }
        if (std::chrono::steady_clock::now() >= end) {
            error = u"起動しましたが、応答がありません。";
            return 0;
        }
        // Clicks and keys stay queued during the wait, so the user cannot set off another command
        // from inside it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(static_cast<unsigned long>(kPoll.count()));
    }
    if (remember) GrepWindow() = pid;
    return pid;
}

bool FindGrepWindow() {
    return GrepWindow() > 0 && SocketAccepts(GrepWindow());
}

bool SendGrepText(const std::u16string& text, std::string_view activation) {
    const long long pid = GrepWindow();
    // The size is counted in bytes, two for each char16_t and two more; a text over the limit is
    // refused before connecting.
    if (pid <= 0 || 2 * text.size() + 2 > platform::kHandOverMaxBlock) return false;
    const std::string name = platform::GrepSocketName(pid);
    platform::THandOverClient client;
    if (!client.Connect(name)) return false;
    std::uint32_t answer = 0;
    const platform::TFileResult r = client.Send(
        platform::COPYDATA_GREP_COMMANDLINE,
        platform::EncodeHandOverBlock(text, platform::kHandOverMinBlock, activation), answer,
        [&name] { return platform::TInstanceLock::IsHeld(name); }, kPoll);
    // A completed send is not enough: any answer but 1 counts as not taken.
    return r && answer == 1;
}

std::u16string GrepStartErrorText(const std::u16string& program, const std::u16string& reason) {
    return u"Grepツールを起動できませんでした。\n" + program + u"\n" + reason;
}

}  // namespace tev::shell
