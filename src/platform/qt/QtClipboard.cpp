#include "platform/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/core/Cp932.h"

namespace tev::platform {

QString ClipboardMimeType(std::string_view format) {
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"")
        .arg(QString::fromUtf8(format.data(), static_cast<qsizetype>(format.size())));
}

namespace {

QString DesktopText(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

}  // namespace

bool SetClipboardWideText(std::u16string_view text) {
    if (text.empty()) return false;
    QGuiApplication::clipboard()->setText(
        DesktopText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()))));
    return true;
}

bool TQtClipboard::HasFormat(std::string_view format) const {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return false;
    return format == CF_TEXT ? mime->hasText() : mime->hasFormat(ClipboardMimeType(format));
}

std::string DesktopTextToSjis(const QString& desktop, std::size_t* unmappable,
                              TJisTwinsMet* twins) {
    QString text = desktop;
    text.truncate(text.indexOf(QChar(0)) < 0 ? text.size() : text.indexOf(QChar(0)));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const std::u16string units = text.toStdU16String();
    if (twins) *twins = Cp932TwinsMet(units);
    return Utf16ToCp932Holding(units, unmappable);
}

QString SjisToDesktopText(std::string_view sjis, TJisSpelling spelling) {
    std::u16string units = Cp932ToUtf16(sjis.substr(0, sjis.find('\0')));
    if (spelling != 0)
        for (char16_t& u : units) u = Cp932Respell(u, spelling);
    return DesktopText(QString::fromStdU16String(units));
}

std::optional<std::string> TQtClipboard::Data(std::string_view format, std::size_t* unmappable,
                                              TJisTwinsMet* twins) const {
    if (unmappable) *unmappable = 0;
    if (twins) *twins = {};
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return std::nullopt;
    if (format != CF_TEXT) {
        const QString type = ClipboardMimeType(format);
        if (!mime->hasFormat(type)) return std::nullopt;
        const QByteArray data = mime->data(type);
        return std::string(data.constData(), static_cast<size_t>(data.size()));
    }
    if (!mime->hasText()) return std::nullopt;
    return DesktopTextToSjis(mime->text(), unmappable, twins);
}

void TQtClipboard::SetData(const std::vector<TClipboardItem>& items) {
    auto* mime = new QMimeData;
    for (const TClipboardItem& item : items) {
        if (item.Format == CF_TEXT) {
            mime->setText(SjisToDesktopText(item.Data));
        } else {
            mime->setData(ClipboardMimeType(item.Format),
                          QByteArray(item.Data.data(), static_cast<qsizetype>(item.Data.size())));
        }
    }
    QGuiApplication::clipboard()->setMimeData(mime);
}

void TQtClipboard::SetText(std::string sjis, TJisSpelling spelling,
                           const std::vector<std::string_view>& markers) {
    auto* mime = new QMimeData;
    mime->setText(SjisToDesktopText(sjis, spelling));
    for (const std::string_view marker : markers)
        mime->setData(ClipboardMimeType(marker),
                      QByteArray(sjis.data(), static_cast<qsizetype>(sjis.size() + 1)));
    QGuiApplication::clipboard()->setMimeData(mime);
}

}  // namespace tev::platform
