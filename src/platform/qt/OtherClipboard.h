#pragma once
// The clipboard where another program holds it, read straight from the X server over a
// connection of our own, on any thread but the window's: asking another program is waiting on
// it, and a program that stops answering must not hold the windows. A read never waits more
// than kSilentLimit for the holder's next answer, and ends soon after its stop token turns.
// A transfer in pieces is always taken to its end, a piece at a time, even by a read that was
// stopped: a holder whose reader leaves in the middle may wait on it for ever, and the
// clipboard with it.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The longest a read waits for the holder's next answer.
inline constexpr std::chrono::milliseconds kSilentLimit{2000};
// The most a text sent in pieces may hold: a holder that sends more does not come to an end.
inline constexpr std::size_t kLargestText = std::size_t{1} << 30;

// How a read of another program's clipboard ended.
enum class TClipboardReadEnd {
    Done,       // as asked
    NoText,     // the holder offers no text, or refused to give it
    Silent,     // the holder did not answer within kSilentLimit
    Broken,     // the holder went away, or the transfer failed
    TooLarge,   // the holder sent more than a text may hold
    Cancelled,  // the stop token turned
};

struct TOtherClipboardRead {
    TClipboardReadEnd end = TClipboardReadEnd::Broken;
    // The forms the holder offers, by name; empty when it did not say.
    std::vector<std::string> forms;
    // The text as UTF-8 (Latin-1 forms converted), when it was asked for.
    std::optional<TUtf8Text> text;
};

class TOtherProgramsClipboard {
public:
    enum class TWhat {
        Forms,  // only the forms offered
        Text,   // the forms and the whole text
    };

    TOtherProgramsClipboard(std::string display, std::uint32_t holder)
        : display_(std::move(display)), holder_(holder) {}

    std::uint32_t Holder() const { return holder_; }
    // The most a text may hold, kLargestText unless said.
    void SetLargest(std::size_t bytes) { largest_ = bytes; }

    // Asks the holder. `forms`, when given, are the forms it was found to offer before: they
    // are not asked again. `answered`, when given, is called at each answer of the holder.
    TOtherClipboardRead Read(TWhat what, std::stop_token stop,
                             const std::vector<std::string>* forms = nullptr,
                             std::function<void()> answered = {}) const;

private:
    std::string display_;
    std::uint32_t holder_;
    std::size_t largest_ = kLargestText;
};

// The clipboard where another program holds it; nothing off X or while this program does, or
// when nobody does. On the main thread: one question to the X server, none to the holder.
std::optional<TOtherProgramsClipboard> OtherProgramsClipboard();

}  // namespace tev::platform
