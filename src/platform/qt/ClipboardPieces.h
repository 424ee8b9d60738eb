#pragma once
// A large text this program holds on the clipboard goes to another program in pieces of a
// megabyte: where the text needs the X server's incremental transfer (larger than one request
// holds), Qt hands it out in pieces as large as a request, and the server copies what remains
// of each such piece again for every part the reader's socket takes, which made a 64 MiB copy
// three times slower to read than the same text held by xclip. Smaller texts, other formats
// and other selections stay Qt's.

//
// The other way, another program's text is read straight from the X server as the UTF-8
// bytes it offers: Qt gives it only decoded to UTF-16 on the window's thread, which for a
// large text took longer than its conversion to Shift-JIS.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tev::platform {

// Text bytes in a buffer left uninitialised until written.
class TUtf8Text {
public:
    explicit TUtf8Text(std::size_t size)
        : bytes_(std::make_unique_for_overwrite<char[]>(size)), size_(size) {}
    explicit TUtf8Text(std::string_view text) : TUtf8Text(text.size()) {
        std::copy(text.begin(), text.end(), bytes_.get());
    }
    char* Data() { return bytes_.get(); }
    std::string_view View() const { return {bytes_.get(), size_}; }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_;
};

class TSjisMimeData;

// `mime`, just put on the clipboard, is handed out in pieces while it stays there. Does
// nothing off X.
void ServeClipboardInPieces(TSjisMimeData* mime);

// The clipboard as another program holds it, to be read on any thread.
class TOtherProgramsClipboard {
public:
    TOtherProgramsClipboard(std::string display, std::uint32_t holder)
        : display_(std::move(display)), holder_(holder) {}
    // The text as the UTF8_STRING bytes the holder hands out; nothing when it does not offer
    // that form, has given the clipboard up, or the transfer fails (the holder gone, or
    // silent for five seconds).
    std::optional<TUtf8Text> Read() const;

private:
    std::string display_;
    std::uint32_t holder_;
};

// The clipboard where another program holds it; nothing off X or while this program does.
// On the main thread.
std::optional<TOtherProgramsClipboard> OtherProgramsClipboard();

// OtherProgramsClipboard, read.
std::optional<TUtf8Text> OtherProgramsClipboardUtf8();

}  // namespace tev::platform
