/*
 * Checks how a second start of the editor hands its command line to the one already running, over
 * a local socket in a folder kept per user and display. The block and header formats and the
 * display key are tested alone first. The fixture then puts both sides into one process: the
 * receiver takes the instance lock, listens, accepts and answers, while the client connects, sends
 * and waits. The lock comes before listening, and its loss tells a waiting sender that the
 * receiver has gone.
 */
#include "platform/core/HandOver.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "common/LocalSocket.h"
#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "platform/core/Process.h"

using namespace tev::platform;
using namespace std::chrono_literals;
using tev::test::LeaveDeadSocket;
using tev::test::RawConnect;
using tev::test::ScopedEnv;
using tev::test::TempFolder;

namespace {

// A runtime folder of the test's own.
class HandOverTest : public ::testing::Test {
protected:
    // The order of the members matters: the folder must exist before the variable that names it,
    // and destruction in reverse closes the server before its lock and the lock before the folder.
    TempFolder dir_;
    ScopedEnv runtime_{"XDG_RUNTIME_DIR", dir_.Path().c_str()};
    // With no Wayland display named, DISPLAY decides, which gives the x11-:91 that Folder()
    // expects.
    ScopedEnv wayland_{"WAYLAND_DISPLAY", nullptr};
    ScopedEnv display_{"DISPLAY", ":91"};

    TInstanceLock lock_{"TevEditor"};
    THandOverServer server_;

    std::string Folder() const { return dir_ / "Kesto/x11-:91"; }
    // Plays the running editor: holds its lock and listens.
    void Listen() {
        // A failed ASSERT leaves this helper only; the calling test would go on.
        ASSERT_TRUE(lock_.TryAcquire());
        ASSERT_TRUE(server_.Listen(lock_));
    }
};

// Takes numbers so that zero bytes and bytes above 0x7F can be written; a string literal would end
// at the first NUL.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

}  // namespace

TEST(HandOverBlock, HoldsTheTextANulAndZeroPaddingOfAtLeast522Bytes) {
    struct Case {
        std::size_t length;
        std::size_t bytes;
    } cases[] = {{0, 522}, {10, 522}, {259, 522}, {260, 522}, {261, 524}, {300, 602}};
    // The size is twice the length plus one, but at least 522: 260 characters fill it exactly, 261
    // need 524 and 300 need 602.
    for (const Case& c : cases) {
        std::u16string text(c.length, u'\x3042');  // あ: a high byte that must not be lost
        const std::string block = EncodeHandOverBlock(text);
        ASSERT_EQ(block.size(), c.bytes) << c.length;
        if (c.length > 0) {
            // U+3042 is stored low byte first, as 42 30.
            EXPECT_EQ(block.substr(0, 2), Bytes({0x42, 0x30})) << c.length;
        }
        // Everything after the text must be zero, which covers both its NUL and the padding.
        EXPECT_EQ(block.find_first_not_of('\0', 2 * c.length), std::string::npos) << c.length;
        EXPECT_EQ(DecodeHandOverBlock(block), text) << c.length;
    }
    // A minimum of 0 leaves just the text and its NUL, three characters in 6 bytes.
    EXPECT_EQ(EncodeHandOverBlock(u"ab", 0), Bytes({'a', 0, 'b', 0, 0, 0}));
}

TEST(HandOverBlock, ReadsUpToTheFirstNulAndNeverPastTheBlock) {
    // The NUL that ends the text is a whole zero character. In the fourth case a single 00 byte
    // belongs to DE00, which together with D83D makes U+1F600, so the text does not end there.
    struct Case {
        std::string block;
        std::u16string text;
    } cases[] = {
        {Bytes({'a', 0, 0, 0, 'b', 0}), u"a"},  // what follows the NUL is not text
        {Bytes({'a', 0, 'b', 0}), u"ab"},       // no NUL: the whole block
        {Bytes({'a', 0, 'b'}), u"a"},           // an odd last byte is no character
        {Bytes({0x3D, 0xD8, 0x00, 0xDE}), u"\U0001F600"},
        {"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeHandOverBlock(c.block), c.text);
}

// The user's activation rides after the text's NUL: a receiver of the plain form reads the
// same text, a plain block carries none, and only a whole entry of the right name counts.
TEST(HandOverBlock, CarriesTheUserActivationWhereAPlainReceiverReadsPadding) {
    const std::string token = "TevGrep-42-1_TIME123456";
    const std::string block = EncodeHandOverBlock(u"/G=a.txt*?\\?*", kHandOverMinBlock, token);
    // The text with its NUL takes 28 bytes and the activation entry 86, so both fit into the
    // padding and the size does not give the entry away.
    EXPECT_EQ(block.size(), kHandOverMinBlock);
    EXPECT_EQ(DecodeHandOverBlock(block), u"/G=a.txt*?\\?*");
    EXPECT_EQ(DecodeHandOverActivation(block), token);
    // Past the smallest block, the block grows to hold both.
    const std::u16string longText(300, u'x');
    const std::string grown = EncodeHandOverBlock(longText, kHandOverMinBlock, token);
    // 19 is the length of "DESKTOP_STARTUP_ID=", and each part ends in a NUL: 602 bytes for the
    // text and 86 for the entry make 688.
    EXPECT_EQ(grown.size(), 2 * (300 + 1) + 2 * (19 + token.size() + 1));
    EXPECT_EQ(DecodeHandOverBlock(grown), longText);
    EXPECT_EQ(DecodeHandOverActivation(grown), token);

    // Widens ASCII to two bytes per character and adds no ending, so the cases can put a NUL in or
    // leave it out.
    auto Utf16 = [](std::string_view ascii) {
        std::string bytes;
        for (const char c : ascii) bytes += std::string{c, '\0'};
        return bytes;
    };
    const std::string nul(2, '\0');
    struct Case {
        const char* what;
        std::string block;
    } none[] = {
        {"the plain form", EncodeHandOverBlock(u"a.txt")},
        {"a token that is none", EncodeHandOverBlock(u"a.txt", kHandOverMinBlock, "a b")},
        {"an empty token", EncodeHandOverBlock(u"a.txt", 0, "")},
        {"no NUL after the text", Utf16("a.txt")},
        {"another name", Utf16("a") + nul + Utf16("XDG_ACTIVATION_TOKEN=abc") + nul},
        {"no token after the name", Utf16("a") + nul + Utf16("DESKTOP_STARTUP_ID=") + nul},
        {"cut before its NUL", Utf16("a") + nul + Utf16("DESKTOP_STARTUP_ID=abc")},
        {"beyond ASCII", Utf16("a") + nul + Utf16("DESKTOP_STARTUP_ID=a") + "\x42\x30" + nul},
    };
    for (const Case& c : none) EXPECT_EQ(DecodeHandOverActivation(c.block), "") << c.what;
    // A token with a space is dropped at encoding, and the block is byte for byte the plain one.
    EXPECT_EQ(EncodeHandOverBlock(u"a.txt", kHandOverMinBlock, "a b"),
              EncodeHandOverBlock(u"a.txt"));
}

TEST(HandOverBlock, HeadersAreLittleEndianAndRefuseOversizedBlocks) {
    // The kind comes first and the length second, four bytes each: 602 is 0x25A and is stored as
    // 5A 02 00 00.
    EXPECT_EQ(EncodeHandOverHeader(0x666, 602), Bytes({0x66, 0x06, 0, 0, 0x5A, 0x02, 0, 0}));
    std::uint32_t kind = 0, length = 0;
    ASSERT_TRUE(DecodeHandOverHeader(EncodeHandOverHeader(0x45146034, 522), kind, length));
    EXPECT_EQ(kind, 0x45146034u);
    EXPECT_EQ(length, 522u);
    EXPECT_FALSE(
        DecodeHandOverHeader(EncodeHandOverHeader(1, kHandOverMaxBlock + 1), kind, length));
    // Seven bytes are one short of a header.
    EXPECT_FALSE(DecodeHandOverHeader("1234567", kind, length));
}

TEST(HandOverDisplay, TheKeyNamesTheWaylandOrElseTheXDisplayAsAPlainFileName) {
    // Wayland wins when both are set. A slash would make a subfolder and is written %2F, and the
    // percent sign itself is written %25, so a/b and a%2Fb remain two displays. The screen number
    // is dropped, so :91.1 and :91 share one editor, as do unix:3 and :3.
    struct Case {
        const char* wayland;
        const char* x;
        const char* key;
    } cases[] = {
        {"wayland-0", ":0", "wayland-wayland-0"},
        {"/run/user/1000/wayland-1", "", "wayland-%2Frun%2Fuser%2F1000%2Fwayland-1"},
        {"", "a/b:0", "x11-a%2Fb:0"},
        {"", "a_b:0", "x11-a_b:0"},
        {"", "a%2Fb:0", "x11-a%252Fb:0"},
        {"", ":91", "x11-:91"},
        {"", ":91.1", "x11-:91"},
        {"", "unix:3", "x11-:3"},
        {"", "localhost:10.0", "x11-localhost:10"},
        {"", "", "nodisplay"},
    };
    for (const Case& c : cases) EXPECT_EQ(DisplayKey(c.wayland, c.x), c.key) << c.wayland << c.x;
    // A name too long for a socket's path is shortened, still one per display.
    const std::string a = DisplayKey("", std::string(200, 'a') + ":1");
    // Differs from the first name in its last character only, which plain cutting would lose.
    const std::string b = DisplayKey("", std::string(200, 'a') + ":2");
    EXPECT_LE(a.size(), 24u);
    EXPECT_NE(a, b);
    // The text passed on below is the shortened key without its leading x11-, used as if it were a
    // display name.
    EXPECT_EQ(a.find('/'), std::string::npos);
    // and never the name of a display whose name looks like the shortened one.
    EXPECT_NE(DisplayKey("", a.substr(4)), a);
}

TEST_F(HandOverTest, AnEditorOnOneDisplayIsNotReachedFromAnother) {
    Listen();
    {
        ScopedEnv other("DISPLAY", ":92");
        EXPECT_FALSE(TInstanceLock::IsHeld("TevEditor"));
        THandOverClient client;
        const TFileResult r = client.Connect("TevEditor");
        EXPECT_FALSE(r);
        // Nobody listening is a normal outcome, so the call fails without a message to show.
        EXPECT_TRUE(r.message.empty()) << r.message;
        TInstanceLock second("TevEditor");
        // The same name can be locked twice at once, because each display has a folder, and so a
        // lock file, of its own.
        EXPECT_TRUE(second.TryAcquire());
    }
    EXPECT_TRUE(TInstanceLock::IsHeld("TevEditor"));
    THandOverClient client;
    EXPECT_TRUE(client.Connect("TevEditor"));
}

TEST_F(HandOverTest, TheFolderIsMadeForTheUserAloneAndAnyOtherIsRefused) {
    // The user's folder above the displays' folders is checked as well.
    std::string folder;
    ASSERT_TRUE(HandOverFolder(folder));
    // Only the parent is opened to others here; the display's folder below it is still 0700, yet
    // the call must refuse.
    chmod((dir_ / "Kesto").c_str(), 0755);
    EXPECT_FALSE(HandOverFolder(folder));
    chmod((dir_ / "Kesto").c_str(), 0700);
    // Removed so that the next call has to make it again, and its mode can be checked on a new
    // folder.
    rmdir(Folder().c_str());

    ASSERT_TRUE(HandOverFolder(folder)) << HandOverFolder(folder).message;
    EXPECT_EQ(folder, Folder());
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    chmod(folder.c_str(), 0755);
    TFileResult r = HandOverFolder(folder);
    EXPECT_FALSE(r);
    EXPECT_NE(r.message.find("他のユーザーも入れます"), std::string::npos) << r.message;
    EXPECT_EQ(CheckHandOverFolder().fault, THandOverFolderFault::OpenToOthers);
    chmod(folder.c_str(), 0700);

    if (geteuid() == 0) {
        // Giving the folder away needs root. The mode is back at 0700, so the owner is the only
        // thing left to refuse.
        ASSERT_EQ(chown(folder.c_str(), 12345, 12345), 0);
        r = HandOverFolder(folder);
        EXPECT_FALSE(r);
        EXPECT_NE(r.message.find("他のユーザーのものです"), std::string::npos) << r.message;
        EXPECT_EQ(CheckHandOverFolder().fault, THandOverFolderFault::OtherUser);
    }
    rmdir(folder.c_str());

    // A link is not followed, even to a folder that would pass.
    mkdir((dir_ / "elsewhere").c_str(), 0700);
    ASSERT_EQ(symlink((dir_ / "elsewhere").c_str(), folder.c_str()), 0);
    EXPECT_FALSE(HandOverFolder(folder));
    EXPECT_EQ(CheckHandOverFolder().fault, THandOverFolderFault::NotAFolder);
    // The path is reported along with the fault, so a message can name the folder in question.
    EXPECT_EQ(CheckHandOverFolder().folder, Folder());
    unlink(folder.c_str());
    TempFolder::Write(folder, "x");
    EXPECT_FALSE(HandOverFolder(folder));
}

TEST_F(HandOverTest, NamesThatAreNoPlainFileNameOrTooLongForASocketAreRefused) {
    std::string path;
    EXPECT_TRUE(HandOverSocketPath("TevEditor", path));
    EXPECT_EQ(path, Folder() + "/TevEditor");
    for (const char* name : {"", ".", "..", "a/b", "../TevEditor"})
        EXPECT_FALSE(HandOverSocketPath(name, path)) << name;
    // A socket address on Linux has room for 108 bytes of path, so 120 characters cannot fit in
    // any folder.
    TFileResult r = HandOverSocketPath(std::string(120, 'x'), path);
    EXPECT_FALSE(r);
    EXPECT_NE(r.message.find("長すぎます"), std::string::npos) << r.message;
    EXPECT_FALSE(TInstanceLock("a/b").TryAcquire());
}

TEST_F(HandOverTest, OneHolderAtATimeAndALeftOverLockFileIsFree) {
    // A lock file from an instance that has ended.
    std::string folder;
    ASSERT_TRUE(HandOverFolder(folder));
    // What counts is the lock on the file, not that the file exists, so an instance that crashed
    // does not block the next one.
    TempFolder::Write(Folder() + "/TevEditor.lock", "");
    EXPECT_FALSE(TInstanceLock::IsHeld("TevEditor"));

    TInstanceLock first("TevEditor"), second("TevEditor");
    ASSERT_TRUE(first.TryAcquire());
    EXPECT_TRUE(TInstanceLock::IsHeld("TevEditor"));
    TFileResult busy = second.TryAcquire();
    EXPECT_FALSE(busy);
    // Another holder is an expected state, told by the failure with an empty message.
    EXPECT_EQ(busy.message, "");
    EXPECT_FALSE(TInstanceLock::IsHeld("TevEditorA"));

    int sleeps = 0;
    // Three tries, with a sleep function that only counts, so the retries are checked without real
    // waiting.
    THandOverTiming timing{3, 1ms, [&](std::chrono::milliseconds) { ++sleeps; }};
    EXPECT_FALSE(second.Acquire(timing));
    EXPECT_EQ(sleeps, 3);

    first.Release();
    EXPECT_FALSE(TInstanceLock::IsHeld("TevEditor"));
    EXPECT_TRUE(second.Acquire(timing));
    EXPECT_TRUE(second.Held());
}

TEST_F(HandOverTest, AChildStartedWhileTheLockIsHeldDoesNotKeepIt) {
    TInstanceLock lock("TevEditorA");
    ASSERT_TRUE(lock.TryAcquire());
    int pid = -1;
    // The child is still running when the lock is released. Had it inherited the lock's
    // descriptor, the lock would stay held until the child ended.
    ASSERT_TRUE(SpawnProcess({"sleep", "0.3"}, "", pid));
    lock.Release();
    EXPECT_FALSE(TInstanceLock::IsHeld("TevEditorA"));
    EXPECT_EQ(WaitProcess(pid), 0);
}

TEST_F(HandOverTest, AMessageTravelsWholeAndTheSenderGetsTheAnswer) {
    Listen();

    THandOverMessage received;
    // Runs on its own thread because Send returns only when the answer is there. The received
    // message is looked at after the join.
    std::thread receiver([&] {
        THandOverConnection c = server_.Accept(5s);
        ASSERT_TRUE(c);
        ASSERT_TRUE(c.Read(received, 5s));
        EXPECT_TRUE(c.Answer(7));
    });
    THandOverClient client;
    ASSERT_TRUE(client.Connect("TevEditor"));
    const std::u16string text = u"/home/u/\x8868.txt*?\\?*";
    std::uint32_t answer = 0;
    // The function is asked while waiting whether the receiver is still alive, and 100ms is the
    // pause between the questions. Here it says yes throughout.
    TFileResult r = client.Send(
        COPYDATA_TEV_COMMANDLINE, EncodeHandOverBlock(text), answer, [] { return true; }, 100ms);
    receiver.join();
    ASSERT_TRUE(r) << r.message;
    EXPECT_EQ(answer, 7u);
    EXPECT_EQ(received.kind, COPYDATA_TEV_COMMANDLINE);
    EXPECT_EQ(received.block.size(), 522u);
    EXPECT_EQ(received.Text(), text);
}

TEST_F(HandOverTest, NobodyListeningIsNotAnErrorAndAStaleSocketIsReplaced) {
    THandOverClient client;
    TFileResult r = client.Connect("TevEditor");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.message, "");

    // An editor that ended without removing its socket.
    std::string path;
    ASSERT_TRUE(HandOverSocketPath("TevEditor", path));
    // Leaves a socket file with no listener behind it; to the client this must look the same as no
    // editor at all.
    LeaveDeadSocket(path);
    r = client.Connect("TevEditor");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.message, "");

    TInstanceLock lock("TevEditor");
    THandOverServer server;
    EXPECT_FALSE(server.Listen(lock));  // not without the lock
    ASSERT_TRUE(lock.TryAcquire());
    // The dead file still occupies the name, so Listen has to clear it away. Holding the lock
    // shows that no live editor owns it.
    ASSERT_TRUE(server.Listen(lock));
    EXPECT_TRUE(client.Connect("TevEditor"));
    server.Close();
    // Closing removes the socket file, so nothing stale is left for the next start.
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST_F(HandOverTest, TheSenderStopsWaitingWhenTheReceiverHasGone) {
    Listen();
    THandOverClient client;
    ASSERT_TRUE(client.Connect("TevEditor"));
    // The receiver took the connection and hangs without answering; then its lock goes.
    THandOverConnection held = server_.Accept(5s);
    ASSERT_TRUE(held);
    std::atomic<int> polls = 0;
    std::uint32_t answer = 99;
    TFileResult r = client.Send(
        COPYDATA_TEV_COMMANDLINE, EncodeHandOverBlock(u"a"), answer,
        [&] {
            // Send calls this between its waits. The third call gives up the lock, so the function
            // turns false and the wait ends, although the connection itself is still open.
            if (++polls == 3) lock_.Release();
            return TInstanceLock::IsHeld("TevEditor");
        },
        5ms);
    EXPECT_FALSE(r);
    EXPECT_NE(r.message, "");
    // Set to 99 beforehand to show that a failed send resets the answer.
    EXPECT_EQ(answer, 0u);

    // A receiver that closes without answering fails the send at once.
    ASSERT_TRUE(lock_.TryAcquire());
    ASSERT_TRUE(client.Connect("TevEditor"));
    held = server_.Accept(5s);
    // Closing is noticed on the connection itself, as the alive function below keeps saying yes.
    held.Close();
    r = client.Send(
        COPYDATA_TEV_COMMANDLINE, EncodeHandOverBlock(u"a"), answer, [] { return true; }, 5ms);
    EXPECT_FALSE(r);
    EXPECT_NE(r.message.find("応答せずに"), std::string::npos) << r.message;
}

TEST_F(HandOverTest, TheReceiverRefusesCutOversizedAndLateMessages) {
    Listen();
    std::string path;
    ASSERT_TRUE(HandOverSocketPath("TevEditor", path));

    // Without closeAfter the peer stays connected: the oversized block must be refused by its
    // header alone, and the stalled one when the time limit of Read runs out.
    struct Case {
        const char* what;
        std::string bytes;
        bool closeAfter;
        bool isMessage;  // empty failure message: nothing was sent at all
    } cases[] = {
        {"a look only", "", true, false},
        {"half a header", "\x66\x06", true, true},
        {"a cut block", EncodeHandOverHeader(0x666, 522) + "abc", true, true},
        {"an oversized block", EncodeHandOverHeader(0x666, kHandOverMaxBlock + 2), false, true},
        {"a stalled block", EncodeHandOverHeader(0x666, 522) + "abc", false, true},
    };
    for (const Case& c : cases) {
        // A bare connection can send bytes that the client would not produce. They wait in the
        // socket until Accept, so one thread is enough.
        const int peer = RawConnect(path);
        ASSERT_EQ(write(peer, c.bytes.data(), c.bytes.size()),
                  static_cast<ssize_t>(c.bytes.size()));
        // Ends only the sending side: the receiver reads what was sent and then meets the end of
        // the data.
        if (c.closeAfter) shutdown(peer, SHUT_WR);
        THandOverConnection conn = server_.Accept(5s);
        ASSERT_TRUE(conn) << c.what;
        THandOverMessage m;
        TFileResult r = conn.Read(m, 50ms);
        EXPECT_FALSE(r) << c.what;
        EXPECT_EQ(!r.message.empty(), c.isMessage) << c.what << ": " << r.message;
        // The part of a block that did arrive must not be handed out as a message.
        EXPECT_EQ(m.block, "") << c.what;
        close(peer);
    }
}
