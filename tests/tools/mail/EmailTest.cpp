/*
 * Sends mail through a shell script that takes the place of xdg-email on PATH, so the arguments
 * and attachments the mail code hands over can be read back from files in a temporary folder. The
 * Email tests call SendMail directly and compare its return code, the OnMapiError calls and the
 * recorded arguments. The death test sends from a child process, because the spooled body has to
 * exist during the send and be gone once the sender has exited. The ExecSendMail tests start a
 * send whose report arrives through the main thread's pending calls, so they run those calls
 * themselves while they wait.
 */
#include "tools/mail/Email.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "platform/core/MainThread.h"
#include "platform/core/NativeText.h"
#include "tools/mail/ExecSendMail.h"

namespace tev::tools {
namespace {

using tev::test::TempFolder;

// A stand-in xdg-email first on PATH: it records its arguments (NUL after each) and a copy
// of every attached file, then exits with the given status.
class FakeMailProgram {
public:
    explicit FakeMailProgram(int exitStatus = 0) : path_(PathValue(folder_.Path())) {
        const std::string script = folder_ / "xdg-email";
        // The script first empties the record file with ": >", so the file exists even if no
        // argument follows. It copies the file named after each --attach at once, because the
        // sender may delete it as soon as the script ends. Several attachments would end up joined
        // in the one copy.
        TempFolder::Write(script,
                          "#!/bin/sh\n"
                          ": > '" +
                              Record() +
                              "'\n"
                              "prev=\n"
                              "for a in \"$@\"; do\n"
                              "  printf '%s\\0' \"$a\" >> '" +
                              Record() +
                              "'\n"
                              "  [ \"$prev\" = --attach ] && cat \"$a\" >> '" +
                              Attached() +
                              "'\n"
                              "  prev=$a\n"
                              "done\n"
                              "exit " +
                              std::to_string(exitStatus) + "\n");
        // The search along PATH takes only executable files, so without this bit the script would
        // be passed over.
        chmod(script.c_str(), 0700);
    }

    std::string Record() const { return folder_ / "argv"; }
    std::string Attached() const { return folder_ / "attached"; }
    // True as soon as the script has started, since creating the record is its first step; tests
    // use it to prove that a refused mail started nothing.
    bool Ran() const { return std::filesystem::exists(Record()); }
    // The recorded arguments after the program's own name.
    std::vector<std::string> Arguments() const {
        std::vector<std::string> args;
        const std::string bytes = TempFolder::Read(Record());
        // Splits at the NUL that closes each argument, so an empty argument in the middle is kept:
        // the bytes "a", NUL, NUL, "b", NUL give "a", "" and "b".
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t end = bytes.find('\0', at);
            args.push_back(bytes.substr(at, end - at));
            at = end + 1;
        }
        return args;
    }

private:
    static std::string PathValue(const std::string& folder) {
        // The old value stays behind the fake folder because the script itself needs cat from the
        // system folders; with PATH unset, the usual two folders stand in.
        const char* old = std::getenv("PATH");
        return folder + ":" + (old ? old : "/usr/bin:/bin");
    }

    // The order of these three members matters: path_ is built from folder_, and pathEnv_ takes
    // its pointer from path_. Destruction runs the other way, so the PATH override goes before the
    // folder it names.
    TempFolder folder_;
    std::string path_;
    tev::test::ScopedEnv pathEnv_{"PATH", path_.c_str()};
};

using tev::test::Sjis;

TEST(Email, BodyLinesEndInCrLfAndTheMailPartsBecomeArguments) {
    FakeMailProgram fake;
    TEmail mail;
    // The empty entry between the two addresses must vanish: the expected arguments below name
    // only a and b.
    mail.Recipient = {u"a@example.org", u"", u"b@example.org"};
    mail.CC = {u"c@example.org"};
    mail.Bcc = {u"d@example.org"};
    mail.Subject = u"件名";
    // The lines go in as Shift-JIS and come out as UTF-8, each closed by CR LF. The last, empty
    // line therefore still adds a bare CR LF, which is why the expected body ends in two of them.
    const std::string body = MailBodyFromLines({"abc", Sjis(u"日本語"), ""});
    EXPECT_EQ(body, "abc\r\n\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\n\r\n");
    mail.SetLongText(body);

    ASSERT_EQ(mail.SendMail(), kMailSuccess);
    // The options come first and the plain recipients last, without an option name of their own.
    // Non-ASCII text is compared as UTF-8 bytes, in line with --utf8.
    const std::vector<std::string> expected{"--utf8",
                                            "--cc",
                                            "c@example.org",
                                            "--bcc",
                                            "d@example.org",
                                            "--subject",
                                            "\xE4\xBB\xB6\xE5\x90\x8D",
                                            "--body",
                                            body,
                                            "a@example.org",
                                            "b@example.org"};
    EXPECT_EQ(fake.Arguments(), expected);
}

TEST(Email, AnEntryThatWouldReadAsAnOptionRefusesTheMailAndStartsNothing) {
    for (const int list : {0, 1, 2}) {
        // A new fake for each list gives an empty folder, so Ran() can't see a record from an
        // earlier round.
        FakeMailProgram fake;
        TEmail mail;
        std::vector<int> errors;
        mail.OnMapiError = [&](int code) { errors.push_back(code); };
        // A usable recipient is present in each round, so the refusal can come only from the entry
        // added next to Recipient, CC or Bcc.
        mail.Recipient = {u"a@example.org"};
        (list == 0   ? mail.Recipient
         : list == 1 ? mail.CC
                     : mail.Bcc)
            .push_back(u"--attach=/etc/passwd");
        EXPECT_EQ(mail.SendMail(), kMailUnknownRecipient) << list;
        EXPECT_FALSE(fake.Ran()) << list;
        // Comparing the whole vector also checks that the error is reported once, not once per
        // entry.
        EXPECT_EQ(errors, std::vector<int>{kMailUnknownRecipient}) << list;
        EXPECT_EQ(mail.LastErrorText(), u"宛先として使えません: --attach=/etc/passwd") << list;
    }
}

TEST(Email, AMissingAttachmentGivesElevenAndStartsNothing) {
    FakeMailProgram fake;
    TempFolder folder;
    TempFolder::Write(folder / "there.txt", "x");
    TEmail mail;
    std::vector<int> errors;
    mail.OnMapiError = [&](int code) { errors.push_back(code); };
    // The first file exists and the second doesn't, so one good attachment must not be enough to
    // start the program.
    mail.Attachment = {platform::NativeToWide(folder / "there.txt"),
                       platform::NativeToWide(folder / "gone.txt")};
    mail.SetLongText("body");
    EXPECT_EQ(mail.SendMail(), kMailAttachmentNotFound);
    EXPECT_EQ(errors, std::vector<int>{kMailAttachmentNotFound});
    EXPECT_FALSE(fake.Ran());
}

TEST(Email, AttachmentsFollowTheBodyAsAbsolutePaths) {
    FakeMailProgram fake;
    TempFolder folder;
    TempFolder::Write(folder / "a.txt", "attached");
    TEmail mail;
    mail.Attachment = {platform::NativeToWide(folder / "a.txt")};
    ASSERT_EQ(mail.SendMail(), kMailSuccess);
    // An empty subject and body leave out their options altogether instead of passing empty
    // values.
    EXPECT_EQ(fake.Arguments(), (std::vector<std::string>{"--utf8", "--attach", folder / "a.txt"}));
}

TEST(Email, EncodedLengthCountsThreeForEveryByteOutsideTheUnreservedSet) {
    EXPECT_EQ(MailEncodedLength("aZ09-._~"), 8u);
    // Letters count one and the space, CR and LF three each, so the sum is 11. The count goes by
    // bytes, not characters: the single kanji in the next check is three UTF-8 bytes and gives 9.
    EXPECT_EQ(MailEncodedLength("a b\r\n"), 1u + 3 + 1 + 3 + 3);
    EXPECT_EQ(MailEncodedLength("\xE6\x97\xA5"), 9u);
}

// The sending child ends like the program does; the body's folder must go with it, after
// the mail program had the whole body.
TEST(EmailDeathTest, ABodyOverTheLimitGoesAsAPrivateAttachmentThatIsGoneAfterTheProgramEnds) {
    // The fast style forks right at the statement, so the child works with this same fake, cache
    // folder and body. The threadsafe style would run the test again from its start in the child,
    // with other temporary folders than the ones the parent looks into afterwards.
    GTEST_FLAG_SET(death_test_style, "fast");
    FakeMailProgram fake;
    TempFolder cache;
    tev::test::ScopedEnv cacheEnv("XDG_CACHE_HOME", cache.Path().c_str());
    // Japanese text encodes to nine bytes a character: well past the limit, far below 128 KiB.
    std::string body;
    while (MailEncodedLength(body) <= kMailBodyArgumentLimit) body += "\xE6\x97\xA5\r\n";

    // What the child finds out can't reach the parent's variables, so it returns as the exit code:
    // 0 only if the send succeeded and the spool folder exists with mode 0700 below the redirected
    // cache. These checks must run in the child, since the folder is gone once it has ended.
    EXPECT_EXIT(
        {
            TEmail mail;
            mail.SetLongText(body);
            const int code = mail.SendMail();
            struct stat st {};
            const std::string folder = MailSpoolFolder();
            const bool privateFolder = !folder.empty() && stat(folder.c_str(), &st) == 0 &&
                                       (st.st_mode & 0777) == 0700 &&
                                       folder.rfind(cache.Path() + "/TevEditor/", 0) == 0;
            std::exit(code == kMailSuccess && privateFolder ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");

    const std::vector<std::string> args = fake.Arguments();
    // Three arguments mean that no --body was passed beside the attachment.
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], "--utf8");
    EXPECT_EQ(args[1], "--attach");
    EXPECT_EQ(args[2].rfind(cache.Path() + "/TevEditor/mail-", 0), 0u) << args[2];
    // The script's own copy shows that the file was complete while the program ran; the original
    // can no longer be read, as the next check requires it to be gone.
    EXPECT_EQ(TempFolder::Read(fake.Attached()), body);
    EXPECT_FALSE(std::filesystem::exists(args[2]));
    EXPECT_TRUE(std::filesystem::is_empty(cache.Path() + "/TevEditor"));
}

// Waits until the worker's report has run on this (the main) thread.
std::vector<std::u16string> FailuresOfOneSend() {
    std::vector<std::u16string> messages;
    TExecSendMail::Start({"line"}, [&](const std::u16string& m) { messages.push_back(m); });
    // The limit turns a report that never comes into an empty list, which the callers' size check
    // catches, instead of a hanging test.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (messages.empty() && std::chrono::steady_clock::now() < until) {
        // The report is queued for this thread and runs only inside this call, so sleeping alone
        // would never fill the vector. It also means that the vector needs no lock.
        platform::ProcessPendingCalls();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A second report would come right after the first.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    platform::ProcessPendingCalls();
    return messages;
}

TEST(ExecSendMail, AMailThatCannotBeSentGivesOneMessage) {
    const std::u16string failed(foundation::AppMessageTexts[foundation::kMsgMailSendFailed]);
    {
        SCOPED_TRACE("a failing mail program");
        FakeMailProgram fake(4);
        const std::vector<std::u16string> messages = FailuresOfOneSend();
        ASSERT_EQ(messages.size(), 1u);
        // rfind with position 0 looks only at the start, so this asks whether the message begins
        // with the general failure text; the detail, such as the exit code 4, comes after it.
        EXPECT_EQ(messages[0].rfind(failed, 0), 0u);
        EXPECT_NE(messages[0].find(u"xdg-email の終了コード: 4"), std::u16string::npos);
        EXPECT_TRUE(fake.Ran());
    }
    {
        SCOPED_TRACE("no xdg-email");
        TempFolder empty;
        // PATH holds nothing but an empty folder, so the lookup fails even on a machine where a
        // real xdg-email is installed.
        tev::test::ScopedEnv path("PATH", empty.Path().c_str());
        const std::vector<std::u16string> messages = FailuresOfOneSend();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind(failed, 0), 0u);
    }
}

TEST(ExecSendMail, ASentMailSaysNothing) {
    FakeMailProgram fake;
    std::vector<std::u16string> messages;
    TExecSendMail::Start({"line"}, [&](const std::u16string& m) { messages.push_back(m); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Success gives no message to wait for, so the record is polled until the complete argument
    // list is there.
    while (fake.Arguments() != std::vector<std::string>{"--utf8", "--body", "line\r\n"} &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A wrong report could only follow the program's end, so it gets time to be queued before the
    // pending calls run and the list is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    platform::ProcessPendingCalls();
    EXPECT_EQ(fake.Arguments(), (std::vector<std::string>{"--utf8", "--body", "line\r\n"}));
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace tev::tools
