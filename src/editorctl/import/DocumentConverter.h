#pragma once
// The outside document converter: a program that prints a document's text, or writes it to a
// file of a private temporary folder. It is named by an absolute path and started from an
// argument vector built from a template, never through a shell, so no character of a
// document's name can turn into a command. Its standard input is empty, its run has a time
// limit and an output limit, a non-zero exit fails the import with what it wrote to its error
// output, and its output goes through the same encoding detection as a file's bytes
// (converters print Shift-JIS or UTF-8). When it fails, the converters named to stand in for
// it are tried in turn.

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <vector>

namespace tev::editorctl {

// Where the document's name goes in the argument template, and the folder a converter that
// writes files puts its output in.
inline constexpr char16_t kConverterFilePlaceholder[] = u"%1";
inline constexpr char16_t kConverterOutputPlaceholder[] = u"%o";

struct TConverterCommand {
    std::u16string Program;  // absolute path of the converter
    // Arguments as blanks and double quotes group them; each "%1" becomes the document's
    // name. Without a "%1" the name is the last argument.
    std::u16string Arguments = kConverterFilePlaceholder;
    std::chrono::milliseconds Timeout = std::chrono::seconds(60);
    std::size_t MaxOutputBytes = std::size_t{256} << 20;
    // Empty: the text is what the converter prints. Otherwise the converter writes it into
    // the folder "%o" stands for, as the document's name without its extension followed by
    // this one.
    std::u16string OutputExtension{};
    // A line that ends a banner the converter prints before the text; empty: none.
    std::string BannerEnd{};
    // How a failure names it when others were tried too.
    std::u16string Name{};
    // Tried in turn while the ones before have failed (not when the run was stopped).
    std::vector<TConverterCommand> Fallbacks{};
};

struct TConverterResult {
    bool Succeeded = false;
    std::string Text;             // Shift-JIS
    std::u16string Message;       // why it failed, with the converter's error output
    std::u16string ShortMessage;  // one line of it
};

// The argument vector for `fileName` (the program first), with `outputFolder` for "%o";
// empty with `error` set when the program is not an absolute path.
std::vector<std::string> BuildConverterArguments(const TConverterCommand& command,
                                                 const std::u16string& fileName,
                                                 std::u16string& error,
                                                 const std::string& outputFolder = {});

// Runs the converter on `fileName` and decodes what it printed. Never raises. Blocks until the
// converter ends, its time is up or `stop` turns: a worker thread runs it.
TConverterResult RunDocumentConverter(const TConverterCommand& command,
                                      const std::u16string& fileName, std::stop_token stop = {});

}  // namespace tev::editorctl
