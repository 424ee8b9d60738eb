/*
 * Decides what a double click in an editor does: open the web or mail address under the caret,
 * select that address, or select the word. EditorDoubleClick reads the settings, asks the editor
 * for the token kind at the caret and passes an address to Launch. Launch gives it to the
 * replacement set by SetAddressLauncher if there is one, and otherwise starts the program itself.
 * An address that is not launched falls through to selection.
 */
#include "shell/commands/DoubleClick.h"

#include "colouring/FountainParser.h"
#include "editorctl/base/KestoEditorBase.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/ShellThreads.h"
#include "platform/core/NativeText.h"
#include "platform/core/Process.h"
#include "shell/app/AppState.h"
#include "shell/app/SharedProcedures.h"
#include "shell/window/EditorForm.h"

namespace tev::shell {
namespace {

namespace fnd = foundation;

TAddressLauncher& Launcher() {
    static TAddressLauncher launcher;
    return launcher;
}

// One argument, whatever the URL holds: the parameter text quotes it.
std::u16string QuotedParameter(const std::u16string& text) {
    // Inner quotes are doubled, so a"b becomes "a""b".
    std::u16string quoted = u"\"";
    for (const char16_t c : text) {
        if (c == u'"') quoted += u'"';
        quoted += c;
    }
    return quoted + u"\"";
}

void Launch(const TAddressLaunch& launch) {
    // A launcher that was set replaces the whole built-in start, error message included; setting
    // an empty one brings the built-in start back.
    if (Launcher()) {
        Launcher()(launch);
        return;
    }
    if (launch.program.empty())
        ShellOpenFile(launch.target);
    else
        fnd::TExecExe::Create(launch.program, fnd::WideExtractFileDir(launch.program),
                              QuotedParameter(launch.target), [](fnd::TExecExe& self) {
                                  fnd::MsgErrorAbort(
                                      nullptr, self.FileName() + u"\r\n\r\n起動できませんでした。");
                              });
}

bool StartsWithMailto(std::string_view token) {
    constexpr std::string_view prefix = "mailto:";
    if (token.size() < prefix.size()) return false;
    // Compares without regard to case, so "MAILTO:x" matches too. The cast is needed because
    // std::tolower is undefined for negative values, which bytes above 0x7F can be in a plain
    // char.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(token[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

void SetAddressLauncher(TAddressLauncher launcher) {
    Launcher() = std::move(launcher);
}

void EditorDoubleClick(TEditorForm& /*window*/, editorctl::TKestoEditorBase& editor) {
    const prefs::TSettingsVars& s = AppSettings();
    if (!s.FKidoBrowser && !s.FKidoMailer && !s.FWordSelect) return;
    bool done = false;
    engine::TFountainTokenKind kind = 0;
    if (s.FKidoBrowser || s.FKidoMailer) {
        kind = editor.TokenKindFromCaret();
        if (kind == colouring::tkUrl && s.FKidoBrowser) {
            const std::string url = editor.TokenFromCaret();
            // Other schemes (file:, javascript: ...) never leave the editor.
            if (StartsWithMailto(url)) {
                if (s.FKidoMailer) {
                    Launch({{}, fnd::SJISToWide(url)});
                    done = true;
                }
            } else if (platform::IsOpenableUrl(url)) {
                // A browser may be named by its path or, as on Linux, by its command.
                const std::u16string& browser = s.FDblClickBrowser;
                // A browser setting that matches neither a file nor a command leaves the program
                // empty, and Launch then passes the URL to ShellOpenFile.
                const bool named =
                    !browser.empty() &&
                    (fnd::FileExistsW(browser) ||
                     !platform::FindExecutable(platform::WideToNative(browser)).empty());
                Launch({named ? browser : std::u16string(), fnd::SJISToWide(url)});
                done = true;
            }
        } else if (kind == colouring::tkMail && s.FKidoMailer) {
            const std::string address = editor.TokenFromCaret();
            if (!address.empty()) {
                Launch(
                    {{},
                     fnd::SJISToWide(StartsWithMailto(address) ? address : "mailto:" + address)});
                done = true;
            }
        }
        // Catches the addresses not launched above, such as a file: URL, or a mail address while
        // only FKidoBrowser is on: the whole token is selected, even with FWordSelect off.
        if (!done && (kind == colouring::tkUrl || kind == colouring::tkMail)) {
            editor.SelectTokenFromCaret();
            done = true;
        }
    }
    // Reached with done still false when the token is no address, or when both address settings
    // are off and the kind was never asked for.
    if (!done && s.FWordSelect) editor.SelectWordAtCaret();
}

}  // namespace tev::shell
