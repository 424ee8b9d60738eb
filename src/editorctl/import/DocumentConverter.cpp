/*
 * Turns a document into Shift-JIS text by running outside programs until one succeeds.
 * RunDocumentConverter tries the command and then its fallbacks, each through RunOneConverter,
 * which makes a private folder if the converter writes files, builds the argument vector, runs the
 * process, sorts out how it ended and decodes the text. Failures become a TConverterResult built
 * by Failure, not an exception. The `stopped` flag, shared by the attempts of one run, separates a
 * cancelled run from a failed one, so that cancelling does not start the next converter.
 */
#include "editorctl/import/DocumentConverter.h"

#include <filesystem>

#include "editorctl/document/TextFileLoad.h"
#include "foundation/CharCode.h"
#include "foundation/TextStream.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/core/Process.h"

namespace tev::editorctl {

namespace fnd = foundation;

namespace {

constexpr char16_t kCrLfText[] = u"\r\n";

// Digits and the minus sign are ASCII, so widening char by char is enough.
std::u16string Decimal(long long value) {
    const std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

// What a converter wrote to its error output, in whichever encoding it chose.
std::u16string DiagnosticText(const std::string& bytes) {
    // Decoding yields Shift-JIS, which is widened again for the message; bytes that do not decode
    // are taken as native text, so a diagnostic is not dropped for its encoding.
    TTextLoadResult r = DecodeLoadedBytes(bytes, u"", {});
    std::u16string text = r.Ok ? fnd::SJISToWide(r.Text) : platform::NativeToWide(bytes);
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' '))
        text.pop_back();
    return text;
}

TConverterResult Failure(std::u16string message, std::u16string shortMessage,
                         const std::string& errorOutput = {}) {
    TConverterResult r;
    r.Message = std::move(message);
    const std::u16string diagnostic = DiagnosticText(errorOutput);
    // A blank line sets the converter's own words apart. The short message never gets them, so it
    // stays one line.
    if (!diagnostic.empty()) r.Message.append(kCrLfText).append(kCrLfText).append(diagnostic);
    r.ShortMessage = std::move(shortMessage);
    return r;
}

// The text after the banner's closing line; all of it when that line is not there.
std::string WithoutBanner(std::string output, const std::string& bannerEnd) {
    if (bannerEnd.empty()) return output;
    // Works on raw bytes, before decoding. With the banner end "--", the output "x\r\n--\r\ntext"
    // gives the lines "x" and "--" once their '\r' is cut, and the result starts at offset 7,
    // "text".
    std::size_t line = 0;
    while (line < output.size()) {
        std::size_t end = output.find('\n', line);
        if (end == std::string::npos) end = output.size();
        std::string_view text(output.data() + line, end - line);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        // When the banner line is last and has no newline, end + 1 lies past the size and substr
        // would throw; the min makes the result empty instead.
        if (text == bannerEnd) return output.substr(std::min(end + 1, output.size()));
        line = end + 1;
    }
    return output;
}

// The file a converter that writes files makes of `fileName` in `folder`.
std::string OutputFileOf(const std::string& folder, const std::u16string& fileName,
                         const std::u16string& extension) {
    std::string name = platform::WideToNative(fileName);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    name = name.substr(name.rfind('/') + 1);
    // Only the last extension goes: "/a/report.v2.docx" with ".txt" becomes "report.v2.txt" in the
    // folder. A dot in first place belongs to the name. The result has to match the name the
    // converter picks itself, or its output is not found.
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    return folder + "/" + name + platform::WideToNative(extension);
}

// Declared ahead because RunDocumentConverter, outside the unnamed namespace, calls it before its
// definition.
TConverterResult RunOneConverter(const TConverterCommand& command, const std::u16string& fileName,
                                 std::stop_token stop, bool& stopped);

}  // namespace

// On success the vector holds at least the program, so an empty one can only mean failure.
std::vector<std::string> BuildConverterArguments(const TConverterCommand& command,
                                                 const std::u16string& fileName,
                                                 std::u16string& error,
                                                 const std::string& outputFolder) {
    error.clear();
    const std::string program = platform::WideToNative(command.Program);
    if (program.empty() || program[0] != '/') {
        error = u"変換プログラムは絶対パスで指定してください: " + command.Program;
        return {};
    }
    std::error_code ec;
    std::string file = platform::WideToNative(fileName);
    // An absolute name begins with a slash, so a document called "-x.doc" cannot be taken for an
    // option. If the path cannot be made absolute, the name is used as given.
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (!ec) file = absolute.string();

    // The template is split before the name goes in: the name is always exactly one argument
    // (or part of one), whatever quotes or blanks it holds.
    const std::string placeholder = platform::WideToNative(kConverterFilePlaceholder);
    const std::string outputPlaceholder = platform::WideToNative(kConverterOutputPlaceholder);
    std::vector<std::string> argv{program};
    bool placed = false;
    for (std::string arg : platform::SplitParameters(platform::WideToNative(command.Arguments))) {
        // The output folder goes in first: a document's name may hold "%o" itself.
        if (!outputFolder.empty())
            for (std::size_t at = arg.find(outputPlaceholder); at != std::string::npos;
                 at = arg.find(outputPlaceholder, at + outputFolder.size()))
                arg.replace(at, outputPlaceholder.size(), outputFolder);
        // The search goes on behind the inserted name; a document whose own name holds "%1" would
        // otherwise be replaced within itself without end.
        for (std::size_t at = arg.find(placeholder); at != std::string::npos;
             at = arg.find(placeholder, at + file.size())) {
            arg.replace(at, placeholder.size(), file);
            placed = true;
        }
        argv.push_back(std::move(arg));
    }
    if (!placed) argv.push_back(file);
    return argv;
}

TConverterResult RunDocumentConverter(const TConverterCommand& command,
                                      const std::u16string& fileName, std::stop_token stop) {
    bool stopped = false;
    TConverterResult result = RunOneConverter(command, fileName, stop, stopped);
    // With no fallbacks the message is returned as it is, without the converter's name in front.
    if (result.Succeeded || stopped || command.Fallbacks.empty()) return result;
    // Each converter's failure is told under its name, so the user sees what was tried.
    const auto named = [](const TConverterCommand& c, const std::u16string& text) {
        return c.Name.empty() ? text : c.Name + u": " + text;
    };
    std::u16string message = named(command, result.Message);
    // Only this one list is walked: fallbacks that a fallback carries itself are not tried.
    // Success or a stop returns that attempt's result alone and drops the messages gathered so
    // far; if all fail, the long message holds every attempt and the short one is the last
    // converter's.
    for (const TConverterCommand& next : command.Fallbacks) {
        TConverterResult r = RunOneConverter(next, fileName, stop, stopped);
        if (r.Succeeded || stopped) return r;
        message.append(kCrLfText).append(kCrLfText).append(named(next, r.Message));
        result.ShortMessage = r.ShortMessage;
    }
    result.Message = std::move(message);
    return result;
}

namespace {

// Sets `stopped` on cancellation and never clears it, so the caller must pass it in as false.
TConverterResult RunOneConverter(const TConverterCommand& command, const std::u16string& fileName,
                                 std::stop_token stop, bool& stopped) {
    const std::u16string cantStart = u"CreateProcess に失敗しました。";
    std::string outputFolder;
    try {
        // For a converter that prints its text the folder name stays empty, and the steps below
        // tell the two kinds apart by that.
        if (!command.OutputExtension.empty()) {
            if (platform::TFileResult r = platform::CreatePrivateFolder(
                    platform::TemporaryFolder(), "tev-convert-", outputFolder);
                !r)
                return Failure(ReadFailedText() + kCrLfText + platform::NativeToWide(r.message),
                               ReadFailedText());
        }
        // The folder goes with everything the converter left in it, whatever the outcome.
        struct TRemove {
            // The name is declared outside the try block and so outlives this guard, which also
            // runs when an exception leaves the block.
            const std::string& folder;
            ~TRemove() {
                if (!folder.empty()) platform::RemoveFolderTree(folder);
            }
        } remove{outputFolder};

        std::u16string error;
        const std::vector<std::string> argv =
            BuildConverterArguments(command, fileName, error, outputFolder);
        if (argv.empty()) return Failure(cantStart + kCrLfText + error, cantStart);

        platform::TCaptureLimits limits;
        limits.Timeout = command.Timeout;
        limits.MaxOutputBytes = command.MaxOutputBytes;
        platform::TCaptureResult run = platform::RunProcessCaptured(argv, limits, stop);
        if (!run.Started)
            return Failure(cantStart + kCrLfText + command.Program + kCrLfText +
                               platform::NativeToWide(run.Error),
                           cantStart);
        // Cancellation and the limits are looked at before the exit status, so a run that was cut
        // off is reported by its cause and not by the status it ended with.
        if (run.Cancelled) {
            stopped = true;
            return Failure(u"変換を中止しました。", u"変換を中止しました。");
        }
        if (run.TimedOut) {
            // The timeout is in milliseconds: 120000 is told as 120 seconds, and a fraction of a
            // second is cut off.
            const std::u16string text = u"変換プログラムが" +
                                        Decimal(command.Timeout.count() / 1000) +
                                        u"秒以内に終了しませんでした。";
            return Failure(text, text, run.ErrorOutput);
        }
        if (run.TooMuchOutput) {
            const std::u16string text = u"変換プログラムの出力が" +
                                        Decimal(static_cast<long long>(command.MaxOutputBytes)) +
                                        u"バイトを超えました。";
            return Failure(text, text, run.ErrorOutput);
        }
        if (run.ExitStatus != 0) {
            const std::u16string text =
                u"変換プログラムが終了コード " + Decimal(run.ExitStatus) + u" で終了しました。";
            return Failure(fileName + kCrLfText + kCrLfText + text, text, run.ErrorOutput);
        }
        if (!outputFolder.empty()) {
            // A converter that writes files may end well without having written one, and
            // such converters tell why on either output.
            const std::string printed = std::move(run.Output) + run.ErrorOutput;
            const std::string output =
                OutputFileOf(outputFolder, fileName, command.OutputExtension);
            // The string was moved from above, so its content is unspecified until it is cleared.
            run.Output.clear();
            // The capture limit covered only what was printed; the same number bounds the file
            // here.
            if (platform::TFileResult r = platform::ReadRegularFile(
                    output, run.Output, static_cast<std::int64_t>(command.MaxOutputBytes));
                !r) {
                const std::u16string text = u"変換プログラムが文書のテキストを出力しませんでした。";
                return Failure(fileName + kCrLfText + kCrLfText + text, text, printed);
            }
        }

        TTextLoadResult decoded = DecodeLoadedBytes(
            WithoutBanner(std::move(run.Output), command.BannerEnd), fileName, {});
        if (!decoded.Ok) return Failure(decoded.ErrorText, decoded.ShortErrorText);
        // The length is measured in the decoded Shift-JIS, not in the bytes the converter wrote.
        if (HasLineLongerThan(decoded.Text, kMaxLoadLineBytes))
            return Failure(fnd::LineTooLongMessage(fileName, kMaxLoadLineBytes + 1),
                           LineTooLongShortText());
        TConverterResult r;
        r.Succeeded = true;
        r.Text = std::move(decoded.Text);
        return r;
    } catch (const std::exception&) {
        // Out of memory or the like: the import fails rather than the thread.
        return Failure(ReadFailedText(), ReadFailedText());
    }
}

}  // namespace

}  // namespace tev::editorctl
