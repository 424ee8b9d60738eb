#pragma once
// The desktop clipboard in the engine's form. CF_TEXT is the desktop's Unicode text
// converted through code page 932, with CR LF line breaks on the engine's side and LF on
// the desktop's. Other formats are named MIME types in Qt's form for named formats
// (application/x-qt-windows-mime;value="TEditor Box Type"), holding the bytes unchanged.

#include <QString>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "platform/ui/Clipboard.h"

namespace tev::platform {

QString ClipboardMimeType(std::string_view format);

// The desktop's text as the engine reads it: Shift-JIS with CR LF line breaks, ending at a
// zero character; a character without a Shift-JIS form is left out and counted in
// `unmappable`, the forms the twins came in go to `twins`. And back, the twins of
// `spelling` in their JIS-table form.
std::string DesktopTextToSjis(const QString& text, std::size_t* unmappable = nullptr,
                              TJisTwinsMet* twins = nullptr);
QString SjisToDesktopText(std::string_view sjis, TJisSpelling spelling = 0);
// DesktopTextToSjis of the desktop's text as UTF-8 bytes, decoded as Qt decodes them, in
// pieces of about `pieceSize` bytes on several threads. Once `stop` turns, the pieces not yet
// converted are left out: the result is then of no use.
std::string DesktopUtf8ToSjis(std::string_view utf8, std::size_t* unmappable = nullptr,
                              TJisTwinsMet* twins = nullptr, std::size_t pieceSize = 1 << 20,
                              std::stop_token stop = {});

// Puts UTF-16 text on the desktop clipboard as it is, CR LF line breaks made LF; false for
// an empty text.
bool SetClipboardWideText(std::u16string_view text);

// Why a paste of another program's text was given up, for the program to tell the user.
enum class TPasteGivenUp {
    Silent,    // the program that holds the clipboard stopped answering
    Broken,    // it went away, or the transfer failed
    TooLarge,  // it sent more than a paste takes
    Escape,    // the user pressed Esc while it was waited for
};
// Sets what the program does then: called on the main thread once the paste has returned and
// the keys typed while it waited have gone in, with the name of the command that read the
// text (empty for a paste).
void SetPasteGivenUpNotice(std::function<void(TPasteGivenUp, std::u16string_view)> notice);
// While it lives, another program's text is read for the command `name` (追加コピー, say): a
// read given up meanwhile is told as that command's.
class TClipboardReadFor {
public:
    explicit TClipboardReadFor(std::u16string name);
    ~TClipboardReadFor();
    TClipboardReadFor(const TClipboardReadFor&) = delete;
    TClipboardReadFor& operator=(const TClipboardReadFor&) = delete;

private:
    std::u16string before_;
};

class TQtClipboard : public IClipboard {
public:
    bool HasFormat(std::string_view format) const override;
    std::optional<std::string> Data(std::string_view format, std::size_t* unmappable = nullptr,
                                    TJisTwinsMet* twins = nullptr) const override;
    void SetData(const std::vector<TClipboardItem>& items) override;
    using IClipboard::SetText;
    void SetText(std::string sjis, TJisSpelling spelling,
                 const std::vector<std::string_view>& markers) override;
    TClipboardFacts Facts(const std::vector<std::string_view>& markers,
                          std::function<void()> whenKnown) const override;
};

}  // namespace tev::platform
