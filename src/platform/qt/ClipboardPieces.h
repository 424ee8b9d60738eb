#pragma once
// A large text this program holds on the clipboard goes to another program in pieces of a
// megabyte: where the text needs the X server's incremental transfer (larger than one request
// holds), Qt hands it out in pieces as large as a request, and the server copies what remains
// of each such piece again for every part the reader's socket takes, which made a 64 MiB copy
// three times slower to read than the same text held by xclip. Smaller texts, other formats
// and other selections stay Qt's.

namespace tev::platform {

class TSjisMimeData;

// `mime`, just put on the clipboard, is handed out in pieces while it stays there. Does
// nothing off X.
void ServeClipboardInPieces(TSjisMimeData* mime);

}  // namespace tev::platform
