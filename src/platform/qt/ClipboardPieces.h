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
#include <memory>
#include <optional>
#include <string_view>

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

// The clipboard's text as the UTF8_STRING bytes another program holding it hands out;
// nothing off X, while this program holds the clipboard, when the holder does not offer
// that form, or when the transfer fails (the holder gone, or silent for five seconds).
std::optional<TUtf8Text> OtherProgramsClipboardUtf8();

}  // namespace tev::platform
