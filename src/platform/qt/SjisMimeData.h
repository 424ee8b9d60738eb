#pragma once
// The data of a copy or a drag made of Shift-JIS text. Other programs get the desktop's text
// (UTF-8, the CR of each CR LF left out, the twins spelt as asked) made in one pass when one
// first asks for it, from a copy of the bytes taken with the text: the copy returns at once,
// and the document may change or close meanwhile. The box markers hold the bytes again with
// their terminating zero. A reader in this program takes the bytes as they are.

#include <QMimeData>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Cp932.h"

namespace tev::platform {

// The desktop's text of Shift-JIS text (Cp932ToDesktopUtf8), from the first zero byte on
// left out.
QByteArray SjisToDesktopUtf8(std::string_view sjis, TJisSpelling spelling);

class TSjisMimeData : public QMimeData {
public:
    TSjisMimeData(std::string sjis, TJisSpelling spelling,
                  const std::vector<std::string_view>& markers = {});

    // The text as put, to its first zero byte, and how its twins are handed out.
    std::string_view Sjis() const;
    TJisSpelling Spelling() const { return spelling_; }
    // The bytes whole, with their zero bytes: what the markers hold.
    const std::string& Bytes() const { return sjis_; }
    // The desktop's text of it, made at the first call.
    const QByteArray& Utf8() const;

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::string sjis_;
    TJisSpelling spelling_;
    QStringList markers_;
    mutable QByteArray utf8_;
    mutable bool made_ = false;
};

}  // namespace tev::platform
