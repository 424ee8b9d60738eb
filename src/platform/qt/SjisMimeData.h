#pragma once
// The data of a copy or a drag made of Shift-JIS text. Other programs get the desktop's text
// (UTF-8, the CR of each CR LF left out, the twins spelt as asked) made in one pass when one
// first asks for it, from a copy of the bytes taken with the text: the copy returns at once,
// and the document may change or close meanwhile. The box markers hold the bytes again with
// their terminating zero. A reader in this program takes the bytes as they are.

#include <QMimeData>
#include <QStringList>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Cp932.h"

namespace tev::platform {

// The desktop's text of Shift-JIS text (Cp932ToDesktopUtf8), from the first zero byte on
// left out.
QByteArray SjisToDesktopUtf8(std::string_view sjis, TJisSpelling spelling);

// The bytes of a copy and their desktop's text, made once by the first thread that asks: a large
// text another program reads is made on the thread that serves it (ClipboardPieces.h), so that
// the window's thread goes on meanwhile; the data may go from the clipboard while it is made.
class TSjisText {
public:
    TSjisText(std::string sjis, TJisSpelling spelling)
        : sjis_(std::move(sjis)),
          text_(std::string_view(sjis_).substr(0, sjis_.find('\0'))),
          spelling_(spelling) {}
    TSjisText(const TSjisText&) = delete;
    TSjisText& operator=(const TSjisText&) = delete;

    // To the first zero byte: found once, not at each request of a reader or each update of
    // the commands, over megabytes.
    std::string_view Sjis() const { return text_; }
    const std::string& Bytes() const { return sjis_; }
    TJisSpelling Spelling() const { return spelling_; }
    // On any thread; a second caller waits for the first.
    const QByteArray& Utf8() const;

private:
    const std::string sjis_;
    const std::string_view text_;
    const TJisSpelling spelling_;
    mutable std::once_flag made_;
    mutable QByteArray utf8_;
};

class TSjisMimeData : public QMimeData {
public:
    TSjisMimeData(std::string sjis, TJisSpelling spelling,
                  const std::vector<std::string_view>& markers = {});

    // The text as put, to its first zero byte, and how its twins are handed out.
    std::string_view Sjis() const { return text_->Sjis(); }
    TJisSpelling Spelling() const { return text_->Spelling(); }
    // The bytes whole, with their zero bytes: what the markers hold.
    const std::string& Bytes() const { return text_->Bytes(); }
    // The desktop's text of it, made at the first call.
    const QByteArray& Utf8() const { return text_->Utf8(); }
    // The text for a thread that may outlive this data.
    const std::shared_ptr<const TSjisText>& Text() const { return text_; }

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::shared_ptr<const TSjisText> text_;
    QStringList markers_;
};

}  // namespace tev::platform
