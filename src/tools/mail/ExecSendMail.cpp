/*
 * Runs one mail send on a detached thread and reports back only when it fails. The worker joins
 * the lines into a UTF-8 body, sends it through TEmail and posts any failure message to the main
 * thread.
 */
#include "tools/mail/ExecSendMail.h"

#include <exception>
#include <memory>

#include "foundation/EncodingConvert.h"
#include "foundation/MessageTexts.h"
#include "platform/core/MainThread.h"
#include "platform/core/WorkerThread.h"
#include "tools/mail/Email.h"

namespace tev::tools {
namespace {

std::u16string FailureMessage(std::u16string_view reason) {
    std::u16string text(foundation::AppMessageTexts[foundation::kMsgMailSendFailed]);
    if (!reason.empty()) text += u"\r\n" + std::u16string(reason);
    return text;
}

}  // namespace

// Lines are joined before the conversion, so it runs once. "a" and "b" give "a\r\nb\r\n"; no lines
// give an empty text.
std::string MailBodyFromLines(const std::vector<std::string>& lines) {
    std::string sjis;
    for (const std::string& line : lines) {
        sjis += line;
        sjis += "\r\n";
    }
    return foundation::SjisToUtf8(sjis, 0);
}

void TExecSendMail::Start(std::vector<std::string> lines, TFailure onFailure) {
    // Shared, so copying the closure does not copy the document's lines.
    auto job = std::make_shared<std::vector<std::string>>(std::move(lines));
    // Detached: the mail program may keep xdg-email waiting, and the editor must be free to
    // end meanwhile.
    platform::TWorkerThread::StartDetached([job, onFailure = std::move(onFailure)] {
        std::u16string failure;
        TEmail mail;
        try {
            mail.Logon();
            mail.ShowDialog = true;
            mail.SetLongText(MailBodyFromLines(*job));
            if (mail.SendMail() != kMailSuccess) failure = FailureMessage(mail.LastErrorText());
        } catch (const EMapiUnavailable&) {
            failure = FailureMessage(u"xdg-email が見つかりません。");
        } catch (const std::exception&) {
            failure = FailureMessage({});
        }
        // An empty text stands for success, so a good send posts nothing.
        if (!failure.empty() && onFailure)
            platform::PostToMainThread([onFailure, failure] { onFailure(failure); });
    });
}

}  // namespace tev::tools
