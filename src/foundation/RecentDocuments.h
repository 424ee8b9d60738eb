#pragma once
// The desktop's list of recently used documents: the freedesktop bookmark file
// recently-used.xbel in the user's data folder, which file choosers and file managers read.
// A document is recorded as a bookmark of its file URI with its MIME type and this program
// as one of the applications that used it (a second use counts up and renews the times).
// The file is shared with every other program of the desktop: it is changed under a lock
// that leaves no file behind, written by the saving rule, and left as it is when it cannot
// be read as a bookmark file or the user made it read-only.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/SafeFile.h"

namespace tev::foundation {

struct TRecentUse {
    std::string uri;       // file:// URI, escaped
    std::string mimeType;  // "text/plain" when empty
    std::string app;       // the application's name
    std::string exec;      // the command line that opens the document, with %u
    std::string when;      // ISO 8601 UTC time, "2024-05-01T10:00:00.000000Z"
};

// The file URI of a path as the desktop writes it (bytes outside the path's safe set
// percent-escaped).
std::string FileUri(std::string_view nativePath);
// The time now in the bookmark file's form.
std::string RecentUseTime();

// The bookmark file's text with `use` recorded; an empty text starts a new file. Nothing
// when the text is no bookmark file this can change safely (not well-formed, another root,
// a document type with its own declarations, too large).
std::optional<std::string> RecordRecentUse(std::string_view xbel, const TRecentUse& use);

// The bookmark file of the user's desktop.
std::string RecentDocumentsPath();
// Records the document `fileName` (an absolute path) in the bookmark file at `xbelPath`.
// A file that cannot be read as a bookmark file, or is read-only, stays as it is and the
// result fails.
platform::TFileResult AddToRecentDocs(std::u16string_view fileName, std::string_view mimeType,
                                      const std::string& xbelPath = RecentDocumentsPath());

}  // namespace tev::foundation
