#pragma once
// Sending a text as a new mail through the desktop's mail program. xdg-email opens the
// user's mail program with a compose window filled from its arguments: recipients, copies,
// subject, body and attachments, always as an argument vector, never as a shell line. The
// user finishes and sends the mail there. Logging on and off has no counterpart and always
// succeeds. A body too long for one argument goes as an attachment, a file in a private
// folder of the user's cache that stays until the program ends, since the mail program may
// read it long after xdg-email has returned.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tev::tools {

// Error codes, numbered as the platform's mail interface numbers them.
inline constexpr int kMailSuccess = 0;
inline constexpr int kMailFailure = 2;
inline constexpr int kMailLoginFailure = 3;
inline constexpr int kMailTooManyFiles = 9;
inline constexpr int kMailTooManyRecipients = 10;
inline constexpr int kMailAttachmentNotFound = 11;
inline constexpr int kMailUnknownRecipient = 14;

// The program that hands a mail to the desktop's mail program.
inline constexpr std::string_view kMailProgram = "xdg-email";
// xdg-email passes the body on inside a mailto URL, percent-encoded, as one argument of at
// most 128 KiB; a body whose encoded form passes this goes as an attachment instead.
inline constexpr std::size_t kMailBodyArgumentLimit = 64 * 1024;

// The length of `text` once percent-encoded as a URL's query value.
std::size_t MailEncodedLength(std::string_view text);

class EMapiUnavailable : public std::runtime_error {
public:
    EMapiUnavailable() : std::runtime_error("MAPI services are not available on this system") {}
};

class TEmail {
public:
    // Entries of the lists are UTF-16; empty entries are left out.
    std::vector<std::u16string> Recipient;
    std::vector<std::u16string> CC;
    std::vector<std::u16string> Bcc;
    // Paths of files to attach; each must name an existing file.
    std::vector<std::u16string> Attachment;
    std::u16string Subject;
    std::u16string Text;
    // Kept for the settings that name them; the desktop's mail program decides these.
    bool Acknowledge = false;
    bool ShowDialog = false;

    // Called with every error code a send meets.
    std::function<void(int code)> OnMapiError;
    std::function<void()> OnBeforeSendMail;
    std::function<void()> OnAfterSendMail;

    // xdg-email is on PATH.
    bool MapiAvail() const;
    // The body as UTF-8 bytes, of any length; it replaces `Text` when set.
    void SetLongText(std::string utf8);

    // Nothing to log on to: success, after checking that mail is available.
    int Logon();
    int Logoff();
    // Starts xdg-email with the mail and waits until it returns: 0, or the error code that
    // stopped it (nothing is started after a missing attachment). Throws EMapiUnavailable
    // when there is no xdg-email. Blocks: it belongs on a worker thread.
    int SendMail();
    // What went wrong in the last failed send, for the user.
    const std::u16string& LastErrorText() const { return lastErrorText_; }

private:
    int Fail(int code, std::u16string text);

    std::string longText_;
    bool hasLongText_ = false;
    std::u16string lastErrorText_;
};

// The folder that holds the bodies sent as attachments during this run; empty while none
// was needed.
std::string MailSpoolFolder();
// Removes that folder with its files; the program calls it when it ends, and it runs by
// itself at a normal exit.
void RemoveMailSpool();

}  // namespace tev::tools
