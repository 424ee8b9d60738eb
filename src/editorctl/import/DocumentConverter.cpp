#include "editorctl/import/DocumentConverter.h"

#include <filesystem>

#include "editorctl/document/TextFileLoad.h"
#include "foundation/CharCode.h"
#include "foundation/TextStream.h"
#include "platform/core/NativeText.h"
#include "platform/core/Process.h"

namespace tev::editorctl {

namespace fnd = foundation;

namespace {

constexpr char16_t kCrLfText[] = u"\r\n";

std::u16string Decimal(long long value) {
    const std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

// What a converter wrote to its error output, in whichever encoding it chose.
std::u16string DiagnosticText(const std::string& bytes) {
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
    if (!diagnostic.empty()) r.Message.append(kCrLfText).append(kCrLfText).append(diagnostic);
    r.ShortMessage = std::move(shortMessage);
    return r;
}

}  // namespace

std::vector<std::string> BuildConverterArguments(const TConverterCommand& command,
                                                 const std::u16string& fileName,
                                                 std::u16string& error) {
    error.clear();
    const std::string program = platform::WideToNative(command.Program);
    if (program.empty() || program[0] != '/') {
        error = u"変換プログラムは絶対パスで指定してください: " + command.Program;
        return {};
    }
    std::error_code ec;
    std::string file = platform::WideToNative(fileName);
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (!ec) file = absolute.string();

    // The template is split before the name goes in: the name is always exactly one argument
    // (or part of one), whatever quotes or blanks it holds.
    const std::string placeholder = platform::WideToNative(kConverterFilePlaceholder);
    std::vector<std::string> argv{program};
    bool placed = false;
    for (std::string arg : platform::SplitParameters(platform::WideToNative(command.Arguments))) {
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
    const std::u16string cantStart = u"CreateProcess に失敗しました。";
    try {
        std::u16string error;
        const std::vector<std::string> argv = BuildConverterArguments(command, fileName, error);
        if (argv.empty()) return Failure(cantStart + kCrLfText + error, cantStart);

        platform::TCaptureLimits limits;
        limits.Timeout = command.Timeout;
        limits.MaxOutputBytes = command.MaxOutputBytes;
        const platform::TCaptureResult run = platform::RunProcessCaptured(argv, limits, stop);
        if (!run.Started)
            return Failure(cantStart + kCrLfText + command.Program + kCrLfText +
                               platform::NativeToWide(run.Error),
                           cantStart);
        if (run.Cancelled) return Failure(u"変換を中止しました。", u"変換を中止しました。");
        if (run.TimedOut) {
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

        TTextLoadResult decoded = DecodeLoadedBytes(run.Output, fileName, {});
        if (!decoded.Ok) return Failure(decoded.ErrorText, decoded.ShortErrorText);
        if (LongestLineLength(decoded.Text) > kMaxLoadLineBytes)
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

}  // namespace tev::editorctl
