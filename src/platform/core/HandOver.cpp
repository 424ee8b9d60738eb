/*
 * Passes one message at a time between processes of the same user, over a local stream socket
 * whose name is guarded by a lock file. A receiver takes a TInstanceLock, hands it to
 * THandOverServer::Listen and gets a THandOverConnection from Accept, which reads the message and
 * sends back a 32-bit answer. A sender connects by the same name and blocks in Send until that
 * answer arrives or its callback gives up. Every send and receive runs through Transfer, and
 * Outcome turns its end state into a result worded for that side. A failed result with an empty
 * message means "not now", the one failure that TInstanceLock::Acquire retries.
 */
#include "platform/core/HandOver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/core/Activation.h"
#include "platform/core/ProgramFolders.h"

namespace tev::platform {
namespace {

using std::chrono::milliseconds;
using TClock = std::chrono::steady_clock;

// Shifts instead of copying memory, so the byte order does not depend on the machine: 0x666 is
// written as 66 06 00 00.
void PutLe32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Needs at least four bytes and does not check for them; the callers do. The cast through unsigned
// char matters: a byte of 0xFF would otherwise be sign-extended and set all the higher bits.
std::uint32_t GetLe32(std::string_view in) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(in[i])) << (8 * i);
    return v;
}

// A failure without a message: not now (a lock held by another, nobody listening, a peer
// that only looked), as opposed to a fault.
TFileResult NotNow() {
    TFileResult r;
    r.ok = false;
    return r;
}

// Keeps a name from leading out of the folder. The set of forbidden characters is given with its
// length, 2, because a bare literal would end at its NUL and leave only the slash.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// Asking for the path also creates the folder when it is missing. The suffix keeps the lock apart
// from the socket, which has the bare name in the same folder.
TFileResult LockPath(std::string_view name, std::string& path) {
    if (!IsPlainName(name))
        return TFileResult::Failure(EINVAL, "はロックの名前として使えません", name);
    std::string folder;
    if (TFileResult r = HandOverFolder(folder); !r) return r;
    path = folder + "/" + std::string(name) + ".lock";
    return TFileResult::Success();
}

// The kernel records these credentials itself, so they do not depend on anything the peer sends.
// If they cannot be read, the peer counts as another user.
bool PeerIsThisUser(int fd) {
    ucred cred{};
    socklen_t size = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == geteuid();
}

// Waits for `events` on a socket; false on a failure of poll itself.
bool WaitFor(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = poll(&p, 1, ms);
        // A wait that ran out (0) is true as well: Transfer and Accept then repeat their call, and
        // their slice decides whether to go on.
        if (r >= 0) return true;
        if (errno != EINTR) return false;
    }
}

// Closed means the peer ended the connection, Late that the slice gave up, Failed that a system
// call failed and errno holds the reason.
enum class TIo { Done, Closed, Late, Failed };

// Moves all `n` bytes through a non-blocking socket. Whenever it would block, `slice` gives
// how long to wait next, or a negative number to give up.
template <typename Slice>
TIo Transfer(int fd, bool reading, char* p, std::size_t n, std::size_t& done, Slice slice) {
    done = 0;
    while (done < n) {
        // A call may move only a part, so each round goes on at `done`. Without MSG_NOSIGNAL,
        // writing to a closed peer would raise SIGPIPE, which ends the process by default.
        const ssize_t r =
            reading ? recv(fd, p + done, n - done, 0) : send(fd, p + done, n - done, MSG_NOSIGNAL);
        if (r > 0) {
            done += static_cast<std::size_t>(r);
            continue;
        }
        // The loop asks for at least one byte, so zero from recv can only mean that the peer has
        // closed.
        if (r == 0 && reading) return TIo::Closed;
        if (r < 0 && errno == EINTR) continue;
        // EPIPE is how a send learns that the peer has closed, so it becomes Closed; other errors,
        // and any error while reading, are Failed.
        if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return reading || errno != EPIPE ? TIo::Failed : TIo::Closed;
        // The slice is asked only when the socket would block, so bytes that are already waiting
        // are still taken after a deadline, and a timeout of zero still gets one attempt.
        const int ms = slice();
        if (ms < 0) return TIo::Late;
        if (!WaitFor(fd, reading ? POLLIN : POLLOUT, ms)) return TIo::Failed;
    }
    return TIo::Done;
}

// What a transfer that did not finish means, in the words of the side that ran it.
struct TIoTexts {
    const char* closed;
    const char* late;
    int lateError;  // 0 where the text says it all
    const char* failed;
};

// The two sending sets have no error number for "late", since there it means that `alive` said no,
// not that time ran out. The two receiving sets work against a deadline and use ETIMEDOUT.
constexpr TIoTexts kSending{"受け取り側が応答せずに接続を閉じました",
                            "受け取り側がメッセージを受け取る前に終了しました", 0,
                            "受け渡すメッセージを送れません"};
constexpr TIoTexts kAwaitingAnswer{"受け取り側が応答せずに接続を閉じました",
                                   "受け取り側が応答する前に終了しました", 0,
                                   "受け取り側の応答を読み込めません"};
constexpr TIoTexts kReceiving{"受け渡されたメッセージが途中で切れています",
                              "受け渡されるメッセージが届きませんでした", ETIMEDOUT,
                              "受け渡されたメッセージを読み込めません"};
constexpr TIoTexts kAnswering{"送り側が応答を待たずに終了しました",
                              "送り側が応答を受け取りませんでした", ETIMEDOUT,
                              "送り側に応答できません"};

// Called at once after Transfer, while errno still tells why it failed.
TFileResult Outcome(TIo io, const TIoTexts& texts) {
    switch (io) {
        case TIo::Done:
            return TFileResult::Success();
        case TIo::Closed:
            // A close seen by recv sets no errno, so a fixed number stands in for it.
            return TFileResult::Failure(ECONNRESET, texts.closed, "");
        case TIo::Late:
            return TFileResult::Failure(texts.lateError, texts.late, "");
        case TIo::Failed:
            break;
    }
    return TFileResult::Failure(errno, texts.failed, "");
}

// A wait that ends at a fixed time.
auto Until(TClock::time_point deadline) {
    // The deadline is captured by value, so one slice can serve several transfers that share the
    // same time budget.
    return [deadline] {
        const auto left =
            std::chrono::duration_cast<milliseconds>(deadline - TClock::now()).count();
        // Less than a whole millisecond rounds down to 0 and counts as over. The cap keeps the
        // value within an int; with 90 seconds left the first wait is 60 seconds, and the next
        // call gives the rest.
        return left > 0 ? static_cast<int>(std::min<long long>(left, 60000)) : -1;
    };
}

// Resetting to -1 makes a second close do nothing; otherwise it could close a descriptor that has
// since been given the same number.
void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

void THandOverTiming::Sleep(milliseconds duration) const {
    if (sleep)
        sleep(duration);
    else
        std::this_thread::sleep_for(duration);
}

namespace {

// A folder of the hand-over, made for the user alone; anything else there is refused.
THandOverFolderProblem UserOnlyFolder(const std::string& folder) {
    const auto fault = [&](THandOverFolderFault f, int error) {
        return THandOverFolderProblem{f, folder, error};
    };
    // EEXIST goes on to the checks below, so a folder that was already there is judged just like
    // one made now.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fault(THandOverFolderFault::CannotCreate, errno);
    struct stat st {};
    // lstat does not follow a symbolic link, so even a link to a proper folder ends as NotAFolder.
    if (lstat(folder.c_str(), &st) != 0) return fault(THandOverFolderFault::CannotCreate, errno);
    if (!S_ISDIR(st.st_mode)) return fault(THandOverFolderFault::NotAFolder, ENOTDIR);
    if (st.st_uid != geteuid()) return fault(THandOverFolderFault::OtherUser, EPERM);
    // The mask covers every permission of group and others: 0750 leaves 050 and is refused, 0700
    // leaves 0 and passes.
    if ((st.st_mode & 077) != 0) return fault(THandOverFolderFault::OpenToOthers, EPERM);
    return fault(THandOverFolderFault::None, 0);
}

// The texts are worded to follow the folder's path, which HandOverFolder passes along with them.
const char* FaultText(THandOverFolderFault fault) {
    switch (fault) {
        case THandOverFolderFault::CannotCreate:
            return "をファイル受け渡し用のフォルダとして作成できません";
        case THandOverFolderFault::NotAFolder:
            return "（ファイル受け渡し用のフォルダ）はフォルダではありません";
        case THandOverFolderFault::OtherUser:
            return "（ファイル受け渡し用のフォルダ）は他のユーザーのものです";
        case THandOverFolderFault::OpenToOthers:
            return "（ファイル受け渡し用のフォルダ）には他のユーザーも入れます";
        case THandOverFolderFault::None:
            break;
    }
    return "";
}

// Longer names are shortened to a hash, so that every socket path fits its address.
constexpr std::size_t kMaxDisplayName = 40;

// One name for each display: what a file name cannot hold is written as "%" and two hex
// digits (and so is "%" itself), and a shortened name begins "%%", which no written-out
// name does.
std::string PlainDisplayName(std::string_view prefix, std::string_view name) {
    std::string out(prefix);
    if (name.size() > kMaxDisplayName) {
        std::uint64_t h = 14695981039346656037ull;  // FNV-1a: the same in every process
        // The cast makes the hash the same whether char is signed or not; both ends must arrive at
        // the same folder name.
        for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        // Sixteen hex digits for 64 bits, and the closing NUL.
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
        return out + "%%" + hex;
    }
    // For example, the prefix "wayland-" and the name "/tmp/w" give "wayland-%2Ftmp%2Fw", which
    // stays a single folder level.
    for (const char c : name) {
        if (c == '/' || c == '\0' || c == '%') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string DisplayKey(std::string_view waylandDisplay, std::string_view xDisplay) {
    if (!waylandDisplay.empty()) return PlainDisplayName("wayland-", waylandDisplay);
    if (xDisplay.empty()) return "nodisplay";
    // "host:number.screen": the screens of one display belong to one session.
    std::string_view display = xDisplay;
    // The last colon is the one before the display number, and the dot is looked for only after
    // it, so dots in a host name stay: "my.host:0.1" becomes "my.host:0". "unix:0" and ":0.0" both
    // become ":0".
    const std::size_t colon = display.rfind(':');
    if (colon != std::string_view::npos) {
        const std::size_t dot = display.find('.', colon);
        if (dot != std::string_view::npos) display = display.substr(0, dot);
        if (display.substr(0, colon) == "unix") display = display.substr(colon);
    }
    return PlainDisplayName("x11-", display);
}

// getenv gives null for an unset variable, which a string_view must not be built from; unset and
// empty are thus treated alike.
std::string CurrentDisplayKey() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x = std::getenv("DISPLAY");
    return DisplayKey(wayland ? wayland : "", x ? x : "");
}

// The outer folder comes first, because mkdir makes one level only and whoever can write to the
// outer folder could swap the inner one. /tmp is shared by all users, so the name there carries
// the user id.
THandOverFolderProblem CheckHandOverFolder() {
    const std::string runtime = UserRuntimeHome();
    const std::string user =
        runtime.empty() ? "/tmp/Kesto-" + std::to_string(geteuid()) : runtime + "/Kesto";
    if (THandOverFolderProblem p = UserOnlyFolder(user); p.fault != THandOverFolderFault::None)
        return p;
    return UserOnlyFolder(user + "/" + CurrentDisplayKey());
}

TFileResult HandOverFolder(std::string& folder) {
    const THandOverFolderProblem p = CheckHandOverFolder();
    folder = p.folder;
    if (p.fault == THandOverFolderFault::None) return TFileResult::Success();
    return TFileResult::Failure(p.error, FaultText(p.fault), p.folder);
}

std::string GrepSocketName(long long pid) {
    return "TevGrep-" + std::to_string(pid);
}

TFileResult HandOverSocketPath(std::string_view name, std::string& path) {
    if (!IsPlainName(name))
        return TFileResult::Failure(EINVAL, "はインスタンスの名前として使えません", name);
    std::string folder;
    if (TFileResult r = HandOverFolder(folder); !r) return r;
    path = folder + "/" + std::string(name);
    // The `>=` leaves room for the closing NUL. Connect and Listen copy the path into the address
    // without a check of their own and rely on this one.
    if (path.size() >= sizeof(sockaddr_un{}.sun_path))
        return TFileResult::Failure(ENAMETOOLONG,
                                    "はファイル受け渡し用ソケットのパスとして長すぎます", path);
    return TFileResult::Success();
}

namespace {

// The name before the token in the block, as an environment setting names it.
constexpr std::string_view kActivationEntry = "DESKTOP_STARTUP_ID=";
// Ties the entry to the variable's name in Activation.h, compared without the "=", so that a
// change of one alone does not compile.
static_assert(kActivationEntry.substr(0, kActivationEntry.size() - 1) == kActivationVariable);

// Low byte first: U+3042 is written as 42 30.
void AppendUtf16Le(std::string& block, char16_t c) {
    block += static_cast<char>(c & 0xFF);
    block += static_cast<char>(c >> 8);
}

// The UTF-16LE characters of `block` from byte `from` up to a NUL or its end; `end` is where
// the NUL is, or npos when there is none.
std::u16string Utf16LeText(std::string_view block, std::size_t from, std::size_t& end) {
    std::u16string text;
    end = std::string_view::npos;
    // Asking for `i + 1` keeps the pair inside the block: with 5 bytes, pairs are read at 0 and 2
    // and the last byte is left out. A start at or past the end gives an empty text and no NUL.
    for (std::size_t i = from; i + 1 < block.size(); i += 2) {
        const auto c = static_cast<char16_t>(static_cast<unsigned char>(block[i]) |
                                             static_cast<unsigned char>(block[i + 1]) << 8);
        if (c == 0) {
            end = i;
            break;
        }
        text += c;
    }
    return text;
}

}  // namespace

std::string EncodeHandOverBlock(std::u16string_view text, std::size_t minBytes,
                                std::string_view activation) {
    const bool activated = IsActivationToken(activation);
    std::string block;
    // The exact size before padding: the text "ab" takes 2 * 2 + 2 = 6 bytes, and a token of 10
    // characters adds 2 * (19 + 10) + 2 = 60. These 66 bytes are then padded to the default
    // minimum of 522.
    block.reserve(
        std::max(2 * text.size() + 2 +
                     (activated ? 2 * (kActivationEntry.size() + activation.size()) + 2 : 0),
                 minBytes));
    // The text must hold no NUL of its own: the decoders would end it there and look for the
    // activation in what follows.
    for (const char16_t c : text) AppendUtf16Le(block, c);
    block.append(2, '\0');
    if (activated) {
        for (const char c : kActivationEntry) AppendUtf16Le(block, static_cast<char16_t>(c));
        for (const char c : activation) AppendUtf16Le(block, static_cast<char16_t>(c));
        block.append(2, '\0');
    }
    if (block.size() < minBytes) block.resize(minBytes, '\0');
    return block;
}

// A block that runs out before a NUL still gives its text; only the activation insists on an ended
// one.
std::u16string DecodeHandOverBlock(std::string_view block) {
    std::size_t end = 0;
    return Utf16LeText(block, 0, end);
}

std::string DecodeHandOverActivation(std::string_view block) {
    std::size_t end = 0;
    Utf16LeText(block, 0, end);
    if (end == std::string_view::npos) return {};
    std::size_t after = 0;
    // Two bytes past `end` skip the NUL of the first text. In plain zero padding the second text
    // is empty at once and fails the size check below.
    const std::u16string entry = Utf16LeText(block, end + 2, after);
    // Only a whole entry counts: a cut one, or padding of another kind, is none.
    if (after == std::string_view::npos || entry.size() <= kActivationEntry.size()) return {};
    std::string token;
    for (std::size_t i = 0; i < entry.size(); ++i) {
        // Tested before the narrowing cast, which would drop the high byte: 0x0144 would turn into
        // 0x44, a "D", and pass as the start of the entry.
        if (entry[i] > 0x7F) return {};
        const char c = static_cast<char>(entry[i]);
        if (i < kActivationEntry.size()) {
            if (c != kActivationEntry[i]) return {};
        } else {
            token += c;
        }
    }
    // The token is checked here again, since the block comes from another process and need not
    // have been made by EncodeHandOverBlock.
    return IsActivationToken(token) ? token : std::string();
}

// Kind 0x666 with 522 bytes gives 66 06 00 00 0A 02 00 00.
std::string EncodeHandOverHeader(std::uint32_t kind, std::uint32_t length) {
    std::string header;
    PutLe32(header, kind);
    PutLe32(header, length);
    return header;
}

// A length of exactly kHandOverMaxBlock passes. For a longer one both values are already set when
// this returns false, so a caller must look at the result first. Read relies on the limit before
// it allocates the block.
bool DecodeHandOverHeader(std::string_view header, std::uint32_t& kind, std::uint32_t& length) {
    if (header.size() < kHandOverHeaderSize) return false;
    kind = GetLe32(header);
    length = GetLe32(header.substr(4));
    return length <= kHandOverMaxBlock;
}

// --- TInstanceLock ---

TFileResult TInstanceLock::TryAcquire() {
    // Opening the file again would give a second open file description, and its lock would
    // conflict with the one this object already holds.
    if (Held()) return TFileResult::Success();
    std::string path;
    if (TFileResult r = LockPath(name_, path); !r) return r;
    // O_RDWR, because a write lock needs a descriptor open for writing. O_CLOEXEC matters for the
    // lock itself: a child started with the descriptor would keep the lock alive after this
    // process has ended.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return TFileResult::Failure(errno, "をロックファイルとして開けません", path);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return TFileResult::Failure(EINVAL,
                                    "はファイルではないため、ロックファイルとして使えません", path);
    }
    // The zeroed fields count: start 0 and length 0 cover the whole file, and the
    // open-file-description commands require l_pid to be 0.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        // Saved first, because close may change errno.
        const int error = errno;
        ::close(fd);
        // Either number may report that another holder has the lock.
        if (error == EAGAIN || error == EACCES) return NotNow();
        return TFileResult::Failure(error, "をロックできません", path);
    }
    fd_ = fd;
    return TFileResult::Success();
}

TFileResult TInstanceLock::Acquire(const THandOverTiming& timing) {
    for (int attempt = 0;; ++attempt) {
        TFileResult r = TryAcquire();
        // Only the empty message is worth another try; a real fault ends the loop at once. With
        // tries = 2 there are three attempts and two pauses between them.
        if (r || !r.message.empty() || attempt >= timing.tries) return r;
        timing.Pause();
    }
}

// The lock file stays in the folder. If it were removed, one process could hold a lock on the
// deleted file while another locks a new file of the same name.
void TInstanceLock::Release() {
    // Closing the only descriptor of the open file description drops its lock.
    CloseFd(fd_);
}

bool TInstanceLock::IsHeld(std::string_view name) {
    std::string path;
    if (!LockPath(name, path)) return false;
    // Without O_CREAT a missing file simply means that nobody holds the lock, and O_NONBLOCK keeps
    // the open from hanging on a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // F_OFD_GETLK places no lock: it reports what would stand in the way of this one, or sets the
    // type to F_UNLCK when nothing does. The answer holds only for this moment, and any failure
    // counts as not held.
    const bool held = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// --- THandOverClient ---

TFileResult THandOverClient::Connect(std::string_view name) {
    // An earlier connection ends first, so a failure below leaves the client unconnected.
    Close();
    std::string path;
    if (TFileResult r = HandOverSocketPath(name, path); !r) return r;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return TFileResult::Failure(errno, "ファイル受け渡し用のソケットを作成できません", "");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed, so the byte after the copied path is its closing NUL.
    path.copy(address.sun_path, path.size());
    int rc;
    // A local socket has no EINPROGRESS to wait out: even in non-blocking mode, connect succeeds
    // or fails at once.
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        // Nobody listens yet, any more, or just now: the caller may try again.
        if (error == ENOENT || error == ECONNREFUSED || error == EAGAIN) return NotNow();
        return TFileResult::Failure(error, "に接続できません", path);
    }
    // Checked before the first byte is sent, so a process of another user does not get to see the
    // message.
    if (!PeerIsThisUser(fd)) {
        ::close(fd);
        return TFileResult::Failure(EPERM, "で待ち受けているのは他のユーザーのプロセスです", path);
    }
    fd_ = fd;
    return TFileResult::Success();
}

TFileResult THandOverClient::Send(std::uint32_t kind, std::string_view block, std::uint32_t& answer,
                                  const std::function<bool()>& alive, milliseconds poll) {
    // Zero is also the answer for "not handled", so the result must be looked at before the
    // answer.
    answer = 0;
    if (!Connected()) return TFileResult::Failure(ENOTCONN, "受け渡し先に接続していません", "");
    if (block.size() > kHandOverMaxBlock)
        return TFileResult::Failure(EMSGSIZE, "受け渡すメッセージが長すぎます", "");
    // `poll` must be positive: a negative value would read as giving up, and zero would spin
    // without waiting.
    const auto slice = [&] { return alive() ? static_cast<int>(poll.count()) : -1; };
    std::string frame = EncodeHandOverHeader(kind, static_cast<std::uint32_t>(block.size()));
    frame.append(block);
    std::size_t done = 0;
    // A failure leaves the socket open with the frame perhaps half sent, so it is no use for
    // another message; Connect starts afresh.
    if (TIo io = Transfer(fd_, false, frame.data(), frame.size(), done, slice); io != TIo::Done)
        return Outcome(io, kSending);
    char buf[4];
    if (TIo io = Transfer(fd_, true, buf, sizeof buf, done, slice); io != TIo::Done)
        return Outcome(io, kAwaitingAnswer);
    answer = GetLe32(std::string_view(buf, sizeof buf));
    return TFileResult::Success();
}

void THandOverClient::Close() {
    CloseFd(fd_);
}

// --- THandOverConnection ---

THandOverConnection& THandOverConnection::operator=(THandOverConnection&& other) noexcept {
    // Without this test, moving a connection onto itself would close its own socket.
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

TFileResult THandOverConnection::Read(THandOverMessage& message, milliseconds timeout) {
    // Filled again only after the whole block has come, so a failed read leaves an empty message
    // and no partial one.
    message = {};
    if (fd_ < 0) return TFileResult::Failure(ENOTCONN, "受け渡し先に接続していません", "");
    // One deadline for header and block together: with a timeout of 5 seconds, a header that takes
    // 3 leaves 2 for the block.
    const auto slice = Until(TClock::now() + timeout);
    char header[kHandOverHeaderSize];
    std::size_t done = 0;
    // Only a close before the first byte is "not now"; a peer that closes after 3 of the 8 header
    // bytes gives the error of a cut message.
    if (TIo io = Transfer(fd_, true, header, sizeof header, done, slice); io != TIo::Done)
        return io == TIo::Closed && done == 0 ? NotNow() : Outcome(io, kReceiving);
    std::uint32_t kind = 0, length = 0;
    if (!DecodeHandOverHeader(std::string_view(header, sizeof header), kind, length))
        return TFileResult::Failure(EMSGSIZE, "受け渡すメッセージが長すぎます", "");
    // A length of 0 is valid: the transfer below is then done at once, without touching the
    // socket.
    std::string block(length, '\0');
    if (TIo io = Transfer(fd_, true, block.data(), block.size(), done, slice); io != TIo::Done)
        return Outcome(io, kReceiving);
    message.kind = kind;
    message.block = std::move(block);
    return TFileResult::Success();
}

TFileResult THandOverConnection::Answer(std::uint32_t result, milliseconds timeout) {
    if (fd_ < 0) return TFileResult::Failure(ENOTCONN, "受け渡し先に接続していません", "");
    std::string bytes;
    PutLe32(bytes, result);
    std::size_t done = 0;
    // Transfer's result goes straight into Outcome, with no call in between that could change
    // errno. The connection stays open afterwards; closing it is up to its owner.
    return Outcome(
        Transfer(fd_, false, bytes.data(), bytes.size(), done, Until(TClock::now() + timeout)),
        kAnswering);
}

void THandOverConnection::Close() {
    CloseFd(fd_);
}

// --- THandOverServer ---

TFileResult THandOverServer::Listen(const TInstanceLock& lock) {
    Close();
    if (!lock.Held())
        return TFileResult::Failure(
            EPERM, "として待ち受けられるのは、インスタンスのロックを持つプロセスだけです",
            lock.Name());
    std::string path;
    if (TFileResult r = HandOverSocketPath(lock.Name(), path); !r) return r;
    // A socket file that is still there belongs to an instance that has ended: the lock
    // says that no other runs.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return TFileResult::Failure(errno, "（以前のファイル受け渡し用ソケット）を削除できません",
                                    path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return TFileResult::Failure(errno, "ファイル受け渡し用のソケットを作成できません", "");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    struct stat st {};
    // The chain stops at the first failure, so errno belongs to that call. stat has to follow
    // bind, which makes the file, and goes by the path because fstat on the socket would describe
    // a different inode.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, SOMAXCONN) != 0 || ::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        ::close(fd);
        return TFileResult::Failure(error, "でファイルの受け渡しを待ち受けられません", path);
    }
    // The members are set only once everything has succeeded, so Close does not remove a file that
    // this object has not recorded.
    fd_ = fd;
    path_ = path;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return TFileResult::Success();
}

THandOverConnection THandOverServer::Accept(milliseconds timeout) {
    if (fd_ < 0) return {};
    const auto slice = Until(TClock::now() + timeout);
    for (;;) {
        // Accepting comes before waiting, so a connection already queued is returned even with a
        // timeout of zero. The flags are needed here because on Linux the new socket does not take
        // them over from the listening one, and Transfer counts on a non-blocking socket.
        const int fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            if (PeerIsThisUser(fd)) return THandOverConnection(fd);
            ::close(fd);
            // Ends the call even if time is left, so an empty connection does not mean that the
            // whole timeout has passed.
            return {};
        }
        // ECONNABORTED is a peer that left before it was accepted; the next one in the queue may
        // be fine.
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return {};
        const int ms = slice();
        if (ms < 0 || !WaitFor(fd_, POLLIN, ms)) return {};
    }
}

void THandOverServer::Close() {
    if (fd_ < 0) return;
    struct stat st {};
    // Device and inode tell whether the path still leads to the file that Listen made. The
    // instance lock should be released only after this: a new holder could otherwise put its own
    // socket there between the stat and the unlink.
    if (::stat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_)
        ::unlink(path_.c_str());
    CloseFd(fd_);
    path_.clear();
}

}  // namespace tev::platform
