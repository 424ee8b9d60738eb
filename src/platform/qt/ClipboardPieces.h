#pragma once
// A large text this program holds on the clipboard goes to other programs from a thread of
// its own, over a connection of its own: whatever the windows are doing (a paste, a dialog,
// closing), a reader gets its text at the speed it reads. Above what one X request holds the
// text goes in pieces of a megabyte (Qt's pieces are as large as a request, and the server
// copies what remains of each again for every part the reader's socket takes); below, in one
// property, where Qt would go by pieces from the window's thread. So in each form of text Qt
// offers (UTF-8, text/plain, and STRING and TEXT as Latin-1, as Qt makes them); smaller texts,
// other formats and other selections stay Qt's.
//
// When the program ends, the texts other programs are still reading are taken to their end,
// for as long as their readers go on taking them, and every other request is answered: a
// reader gets the whole text or is refused, never left waiting.

#include <chrono>

namespace tev::platform {

class TSjisMimeData;

// `mime`, just put on the clipboard, is served so while it stays there. Does nothing off X.
void ServeClipboardInPieces(TSjisMimeData* mime);

// At the program's end: serves the requests that come for at most `limit`, gives up the
// selections, refuses the requests that came meanwhile, and returns once the texts under way
// are over (while their readers keep taking pieces, however long that takes).
void FinishClipboardService(std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace tev::platform
