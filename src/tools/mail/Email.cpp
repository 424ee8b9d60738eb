/*
 * Sends a mail by building an argument vector for an external program, starting it and waiting for
 * its exit status. SendMail checks counts, attachments and recipients first, then turns the fields
 * into arguments, so a refused mail leaves no file and no process behind. A long body is written
 * through a single spool shared by the whole process and guarded by a mutex. Most errors pass
 * through Fail, while a missing program is thrown as EMapiUnavailable.
 */
#include "tools/mail/Email.h"

#include <mutex>

#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/core/Process.h"
#include "platform/core/ProgramFolders.h"

namespace tev::tools {
namespace {

// Beyond these counts the platform's recipient and attachment arrays would pass 2 GB.
constexpr std::size_t kMaxMailEntries = 89478486;

std::string Utf8(std::u16string_view text) {
    return platform::WideToNative(text);
}

std::u16string Wide(std::string_view bytes) {
    return platform::NativeToWide(bytes);
}

// The bodies sent as attachments of this run, in one folder that only the user may enter.
class TMailSpool {
public:
    ~TMailSpool() { Remove(); }

    // The folder is made at the first long body and reused afterwards. The lock covers both steps,
    // so two sends cannot each create a folder and Remove cannot take it away in between.
    platform::TFileResult Write(std::string_view body, std::string& path) {
        std::lock_guard lock(mutex_);
        if (folder_.empty()) {
            const platform::TFileResult r = platform::CreatePrivateFolder(
                platform::UserCacheHome() + "/TevEditor", "mail-", folder_);
            if (!r) return r;
        }
        return platform::WritePrivateFile(folder_, "body-", ".txt", body, path);
    }
    std::string Folder() {
        std::lock_guard lock(mutex_);
        return folder_;
    }
    void Remove() {
        std::lock_guard lock(mutex_);
        if (!folder_.empty()) platform::RemoveFolderTree(folder_);
        // An empty name makes a second Remove do nothing and lets a later Write create a new
        // folder.
        folder_.clear();
    }

private:
    std::mutex mutex_;
    std::string folder_;
};

TMailSpool& Spool() {
    static TMailSpool spool;
    return spool;
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

// Counts bytes, not characters: "a b" gives 1 + 3 + 1 = 5, and a kana of three UTF-8 bytes gives
// 9.
std::size_t MailEncodedLength(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text) n += IsUnreserved(static_cast<unsigned char>(c)) ? 1 : 3;
    return n;
}

std::string MailSpoolFolder() {
    return Spool().Folder();
}

void RemoveMailSpool() {
    Spool().Remove();
}

bool TEmail::MapiAvail() const {
    return !platform::FindExecutable(std::string(kMailProgram)).empty();
}

// The flag, not the length, decides which body is sent, so an empty long text still replaces Text.
void TEmail::SetLongText(std::string utf8) {
    longText_ = std::move(utf8);
    hasLongText_ = true;
}

int TEmail::Logon() {
    if (!MapiAvail()) throw EMapiUnavailable();
    return kMailSuccess;
}

int TEmail::Logoff() {
    if (!MapiAvail()) throw EMapiUnavailable();
    return kMailSuccess;
}

// The text is stored before the callback runs, so a handler can already read it through
// LastErrorText.
int TEmail::Fail(int code, std::u16string text) {
    lastErrorText_ = std::move(text);
    if (OnMapiError) OnMapiError(code);
    return code;
}

int TEmail::SendMail() {
    lastErrorText_.clear();
    const std::string program = platform::FindExecutable(std::string(kMailProgram));
    if (program.empty()) throw EMapiUnavailable();
    if (Recipient.size() + CC.size() + Bcc.size() >= kMaxMailEntries)
        return Fail(kMailTooManyRecipients, u"宛先が多すぎます。");
    if (Attachment.size() >= kMaxMailEntries)
        return Fail(kMailTooManyFiles, u"添付ファイルが多すぎます。");
    if (Logon() != kMailSuccess) return Fail(kMailLoginFailure, {});

    // Every attachment is checked before anything is written or started.
    std::vector<std::string> attachments;
    for (const std::u16string& a : Attachment) {
        const std::string path = Utf8(a);
        platform::TFileStatus status;
        if (!platform::GetFileStatus(path, status) || !status.isRegular)
            return Fail(kMailAttachmentNotFound, u"添付ファイルが見つかりません: " + a);
        // An absolute path still names the same file if the reading program works in another
        // folder.
        attachments.push_back(platform::AbsolutePath(path));
    }

    // An entry that xdg-email would take for an option is no address: the mail is not sent
    // without it.
    for (const std::vector<std::u16string>* list : {&Recipient, &CC, &Bcc})
        for (const std::u16string& entry : *list)
            if (!entry.empty() && entry.front() == u'-')
                return Fail(kMailUnknownRecipient, u"宛先として使えません: " + entry);

    std::vector<std::string> argv{program, "--utf8"};
    // Without an option the entries become plain arguments. A CC list of "a", "" and "b" gives
    // --cc a --cc b.
    auto addEntries = [&](const std::vector<std::u16string>& list, const char* option) {
        for (const std::u16string& entry : list) {
            if (entry.empty()) continue;
            if (option) argv.push_back(option);
            argv.push_back(Utf8(entry));
        }
    };
    addEntries(CC, "--cc");
    addEntries(Bcc, "--bcc");
    if (!Subject.empty()) {
        argv.push_back("--subject");
        argv.push_back(Utf8(Subject));
    }
    const std::string body = hasLongText_ ? longText_ : Utf8(Text);
    // The encoded length decides, but the body is passed unencoded. With kana of 9 encoded bytes
    // each, 7281 of them (65529) still fit the limit of 65536, while 7282 (65538) go to a file.
    if (MailEncodedLength(body) > kMailBodyArgumentLimit) {
        std::string path;
        const platform::TFileResult r = Spool().Write(body, path);
        if (!r) return Fail(kMailFailure, Wide(r.message));
        argv.push_back("--attach");
        argv.push_back(path);
    } else if (!body.empty()) {
        argv.push_back("--body");
        argv.push_back(body);
    }
    for (std::string& a : attachments) {
        argv.push_back("--attach");
        argv.push_back(std::move(a));
    }
    addEntries(Recipient, nullptr);

    // The arguments are complete here, so changes the handler makes to the fields do not reach
    // this mail.
    if (OnBeforeSendMail) OnBeforeSendMail();
    // Only xdg-email is waited for, not the mail program it starts, and nothing of the mail
    // program is caught or stopped: its window may stay open for as long as the user likes.
    int pid = 0;
    std::string error;
    if (!platform::SpawnProcess(argv, {}, pid, &error)) return Fail(kMailFailure, Wide(error));
    if (const int status = platform::WaitProcess(pid); status != 0)
        return Fail(kMailFailure,
                    Wide(kMailProgram) + u" の終了コード: " + Wide(std::to_string(status)));
    if (OnAfterSendMail) OnAfterSendMail();
    Logoff();
    return kMailSuccess;
}

}  // namespace tev::tools
