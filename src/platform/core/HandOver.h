#pragma once
// How a second start of the editor and the launcher reach the running editor. The running
// editor holds its instance lock for as long as it runs and listens on its hand-over socket
// while it accepts files; another program connects, sends its command line as one message
// and waits for the answer, which the editor gives once it has opened what the message names.
// Locks and sockets live in a folder of the user's runtime folder that only the user may
// enter; a folder of another owner or with a wider mode is refused, never repaired, and a
// peer of another user is turned away on both ends.
//
// The socket is a local stream socket, so a QLocalServer may listen on the same path. A
// message on it:
//   kind    32 bits, little-endian (COPYDATA_TEV_COMMANDLINE for a command line)
//   length  32 bits, little-endian: the number of bytes of the block that follows
//   block   UTF-16LE text, a NUL character, zero padding
// A receiver reads the text up to its NUL. Where the sender has the user's activation (see
// Activation.h), the padding begins with it as a second text, "DESKTOP_STARTUP_ID=" and the
// token, ended by a NUL: a receiver of the plain form reads past it as padding, and a block
// without it reads as none.
// The answer is one 32-bit little-endian value: 1 when the message was handled, 0 when it
// was not (another kind, or an editor that is closing). A connection that closes before a
// whole header carries no message: a caller connects so to learn whether the editor accepts.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/SafeFile.h"

namespace tev::platform {

// The kind of a message that carries a command line to the editor.
inline constexpr std::uint32_t COPYDATA_TEV_COMMANDLINE = 0x666;
// The kind of a message that carries the editor's grep request to a grep window.
inline constexpr std::uint32_t COPYDATA_GREP_COMMANDLINE = 0x45146034;
// The smallest block: 261 UTF-16 characters, the size the receivers have always been sent.
inline constexpr std::size_t kHandOverMinBlock = 522;
// A longer block is refused by both ends (a command line of the system is far shorter).
inline constexpr std::size_t kHandOverMaxBlock = 16u << 20;
inline constexpr std::size_t kHandOverHeaderSize = 8;

// The bounded waits of a hand-over: at most `tries` polls, `interval` apart (801 polls of
// 100 ms, a little over 80 seconds). Tests pass a short interval or their own sleep.
struct THandOverTiming {
    int tries = 801;
    std::chrono::milliseconds interval{100};
    std::function<void(std::chrono::milliseconds)> sleep;  // empty: the thread sleeps

    void Pause() const { Sleep(interval); }
    void Sleep(std::chrono::milliseconds duration) const;
    // The whole wait, for messages.
    std::chrono::milliseconds Total() const { return interval * tries; }
};

// The display a program shows its windows on, as a plain file name: "wayland-" and the
// Wayland display's name when there is one (WAYLAND_DISPLAY), else "x11-" and the X display
// (DISPLAY) without its screen number, else "nodisplay". Each display of a user has its own
// editor, so a file handed over appears on the screen it was asked from: two displays never
// share a name ("/" and "%" are written out as "%2F" and "%25"; a name too long for a socket's
// path is shortened to a hash).
std::string DisplayKey(std::string_view waylandDisplay, std::string_view xDisplay);
std::string CurrentDisplayKey();

// What keeps a folder of the hand-over from being used.
enum class THandOverFolderFault {
    None,
    CannotCreate,  // missing, and it cannot be made
    NotAFolder,    // a file or a symbolic link stands under its name
    OtherUser,     // another user made it
    OpenToOthers   // other users may enter it
};
struct THandOverFolderProblem {
    THandOverFolderFault fault = THandOverFolderFault::None;
    std::string folder;  // the folder at fault; without a fault, the display's folder
    int error = 0;       // errno of the failing call
};

// The folder of the locks and sockets of this display, created (mode 0700) when missing:
// $XDG_RUNTIME_DIR/Kesto/<display key>, or /tmp/Kesto-<uid>/<display key> when there is no
// runtime folder. The user's folder above it must be the user's alone too.
THandOverFolderProblem CheckHandOverFolder();
// The same as a result: `folder` is the display's folder, or the one at fault.
TFileResult HandOverFolder(std::string& folder);
// The socket of an instance name ("TevEditor"); fails also for a name that is not a plain
// file name, or a path too long for a socket address.
TFileResult HandOverSocketPath(std::string_view name, std::string& path);
// "TevGrep-" + the process id: the name of a grep window's lock and socket.
std::string GrepSocketName(long long pid);

// The block of a text: its UTF-16LE units and a NUL, then the user's activation when there
// is one (an empty or malformed token goes as none), padded with zero bytes to at least
// `minBytes`.
std::string EncodeHandOverBlock(std::u16string_view text, std::size_t minBytes = kHandOverMinBlock,
                                std::string_view activation = {});
// The text of a block: up to its first NUL character, never past its end (an odd last
// byte is no character).
std::u16string DecodeHandOverBlock(std::string_view block);
// The user's activation the block carries after its text; empty when it carries none.
std::string DecodeHandOverActivation(std::string_view block);
std::string EncodeHandOverHeader(std::uint32_t kind, std::uint32_t length);
// False when the header is short or announces a block beyond kHandOverMaxBlock.
bool DecodeHandOverHeader(std::string_view header, std::uint32_t& kind, std::uint32_t& length);

// A lock that one process at a time holds: the editor's instance ("TevEditor") or the
// launchers' turn ("TevEditorA"). It is a file in the hand-over folder with an
// open-file-description lock, so the kernel drops it when its holder ends in any way, and a
// lock file left behind by a process that has ended is free. Children never inherit it.
class TInstanceLock {
public:
    explicit TInstanceLock(std::string name) : name_(std::move(name)) {}
    ~TInstanceLock() { Release(); }
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    const std::string& Name() const { return name_; }
    bool Held() const { return fd_ >= 0; }

    // Takes the lock when nobody holds it. False with an empty message while another holds
    // it; false with a message when the folder or the file cannot be used.
    TFileResult TryAcquire();
    // Tries once and then once per interval, up to the timing's tries.
    TFileResult Acquire(const THandOverTiming& timing);
    void Release();

    // Someone holds the lock of that name (this process too, through another object).
    static bool IsHeld(std::string_view name);

private:
    std::string name_;
    int fd_ = -1;
};

// The sending end: one connection to a running instance, one message, one answer.
class THandOverClient {
public:
    THandOverClient() = default;
    ~THandOverClient() { Close(); }
    THandOverClient(const THandOverClient&) = delete;
    THandOverClient& operator=(const THandOverClient&) = delete;

    // Connects to the instance of that name. False with an empty message when nobody
    // listens (no socket, a socket left by an instance that ended, a queue that is full);
    // false with a message for anything else (a foreign folder, a listener of another user).
    TFileResult Connect(std::string_view name);
    // Sends a message and waits for the answer. The wait has no limit of its own: `alive`
    // is asked once per `poll` while nothing arrives and ends it, with a failure, when it
    // says the receiver has gone.
    TFileResult Send(std::uint32_t kind, std::string_view block, std::uint32_t& answer,
                     const std::function<bool()>& alive, std::chrono::milliseconds poll);
    void Close();
    bool Connected() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

struct THandOverMessage {
    std::uint32_t kind = 0;
    std::string block;

    std::u16string Text() const { return DecodeHandOverBlock(block); }
    std::string Activation() const { return DecodeHandOverActivation(block); }
};

// The receiving end of one connection.
class THandOverConnection {
public:
    THandOverConnection() = default;
    explicit THandOverConnection(int fd) : fd_(fd) {}
    ~THandOverConnection() { Close(); }
    THandOverConnection(THandOverConnection&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    THandOverConnection& operator=(THandOverConnection&& other) noexcept;

    explicit operator bool() const { return fd_ >= 0; }
    // The connected socket (non-blocking), for a main loop that reads it as data comes.
    int Descriptor() const { return fd_; }

    // Reads one message within `timeout`. False with an empty message when the peer closed
    // before a whole header (a caller that only looked); false with a message for a cut,
    // oversized or late message.
    TFileResult Read(THandOverMessage& message, std::chrono::milliseconds timeout);
    TFileResult Answer(std::uint32_t result,
                       std::chrono::milliseconds timeout = std::chrono::seconds(5));
    void Close();

private:
    int fd_ = -1;
};

// The listening end, for the holder of an instance lock.
class THandOverServer {
public:
    THandOverServer() = default;
    ~THandOverServer() { Close(); }
    THandOverServer(const THandOverServer&) = delete;
    THandOverServer& operator=(const THandOverServer&) = delete;

    // Listens on the socket of the lock's name. The lock must be held: only its holder may
    // replace a socket file that an instance which has ended left behind.
    TFileResult Listen(const TInstanceLock& lock);
    // Waits up to `timeout` for a connection. Empty when none came, or when the peer was a
    // process of another user (it is turned away).
    THandOverConnection Accept(std::chrono::milliseconds timeout);
    // The listening socket, for a main loop that watches it.
    int Descriptor() const { return fd_; }
    bool Listening() const { return fd_ >= 0; }
    // Stops listening and removes the socket file unless another listener has replaced it.
    void Close();

private:
    int fd_ = -1;
    std::string path_;
    std::uint64_t device_ = 0, inode_ = 0;
};

}  // namespace tev::platform
