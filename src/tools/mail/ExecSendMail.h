#pragma once
// The send-mail command's worker: hands the lines of a document to the desktop's mail
// program as the body of a new mail, on a thread of its own so that the editor never waits
// for the mail program. A send that fails (no xdg-email, a failed start, a failing exit)
// is told to the user once, on the main thread.

#include <functional>
#include <string>
#include <vector>

namespace tev::tools {

// The body of the lines (Shift-JIS), each followed by CR LF, as UTF-8.
std::string MailBodyFromLines(const std::vector<std::string>& lines);

class TExecSendMail {
public:
    using TFailure = std::function<void(const std::u16string& message)>;

    // Copies the lines and starts at once; the worker frees itself when done. `onFailure`
    // runs on the main thread with the message for the user.
    static void Start(std::vector<std::string> lines, TFailure onFailure);
};

}  // namespace tev::tools
