#include "platform/qt/QtClipboard.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <vector>

#include "platform/core/Cp932.h"
#include "platform/core/WorkerThread.h"
#include "platform/qt/ClipboardPieces.h"
#include "platform/qt/SjisMimeData.h"

namespace tev::platform {

QString ClipboardMimeType(std::string_view format) {
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"")
        .arg(QString::fromUtf8(format.data(), static_cast<qsizetype>(format.size())));
}

namespace {

// A paste from another program that takes longer than this waits with the windows painting.
constexpr std::chrono::milliseconds kBriefly{100};

// While a paste waits for another program's text, a window asked to close closes once the
// paste is done, not under it.
class TClosesHeld final : public QObject {
public:
    TClosesHeld() { qApp->installEventFilter(this); }
    ~TClosesHeld() override {
        for (const QPointer<QObject>& held : held_)
            if (held)
                QTimer::singleShot(0, held, [held] {
                    if (auto* widget = qobject_cast<QWidget*>(held))
                        widget->close();
                    else if (auto* window = qobject_cast<QWindow*>(held))
                        window->close();
                });
    }
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() != QEvent::Close) return false;
        if (std::find(held_.begin(), held_.end(), target) == held_.end()) held_.push_back(target);
        event->ignore();
        return true;
    }

private:
    std::vector<QPointer<QObject>> held_;
};

// Another program's text read and converted on a worker; a large one is waited for with the
// windows painting and the user's keys and clicks kept until it is in, in their order.
std::optional<std::string> ConvertedWhilePainting(const TOtherProgramsClipboard& other,
                                                  std::size_t* unmappable, TJisTwinsMet* twins) {
    std::optional<std::string> text;
    std::size_t leftOut = 0;
    TJisTwinsMet met;
    std::exception_ptr error;
    QEventLoop loop;
    TWorkerThread worker;
    worker.Start([&](std::stop_token) {
        try {
            if (const std::optional<TUtf8Text> utf8 = other.Read())
                text = DesktopUtf8ToSjis(utf8->View(), &leftOut, &met);
        } catch (...) {
            error = std::current_exception();
        }
        // Dropped if the wait ended before it came.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    if (!worker.WaitFor(kBriefly)) {
        const TClosesHeld held;
        loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    }
    worker.Join();
    if (error) std::rethrow_exception(error);
    if (text) {
        if (unmappable) *unmappable = leftOut;
        if (twins) *twins = met;
    }
    return text;
}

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
    return DesktopTextToCp932(
        std::u16string_view(reinterpret_cast<const char16_t*>(desktop.utf16()),
                            static_cast<std::size_t>(desktop.size())),
        unmappable, twins);
}

std::string DesktopUtf8ToSjis(std::string_view utf8, std::size_t* unmappable, TJisTwinsMet* twins,
                              std::size_t pieceSize) {
    // Decoded as Qt decodes the desktop's text, a piece at a time on the conversion's
    // threads: a piece starts after a line break, where no sequence can be open.
    const std::vector<std::string_view> pieces =
        CutAfterLineBreaks(utf8.substr(0, utf8.find('\0')), pieceSize);
    return DesktopPiecesToCp932(
        static_cast<int>(pieces.size()),
        [&](int k, const std::function<void(std::u16string_view)>& sink) {
            const std::string_view piece = pieces[static_cast<std::size_t>(k)];
            QString text = QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
            // Qt leaves out a byte-order mark that starts the text, not one after a break.
            if (k > 0 && piece.starts_with("\xEF\xBB\xBF")) text.prepend(QChar(0xFEFF));
            sink(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                     static_cast<std::size_t>(text.size())));
        },
        unmappable, twins);
}

QString SjisToDesktopText(std::string_view sjis, TJisSpelling spelling) {
    return QString::fromUtf8(SjisToDesktopUtf8(sjis.substr(0, sjis.find('\0')), spelling));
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
    // This program's own text is taken as it was put, its twins as it hands them out.
    if (const auto* own = dynamic_cast<const TSjisMimeData*>(mime)) {
        std::string text(own->Sjis());
        if (twins) {
            const TJisSpelling held = Cp932TwinsHeld(text, 0x7F);
            const auto jisTable = static_cast<TJisSpelling>(held & own->Spelling());
            *twins = {jisTable, static_cast<TJisSpelling>(held & ~own->Spelling()), jisTable};
        }
        return text;
    }
    if (const std::optional<TOtherProgramsClipboard> other = OtherProgramsClipboard())
        if (std::optional<std::string> text = ConvertedWhilePainting(*other, unmappable, twins))
            return text;
    return DesktopTextToSjis(mime->text(), unmappable, twins);
}

bool TQtClipboard::TextHasLineBreak() const {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText()) return false;
    if (const auto* own = dynamic_cast<const TSjisMimeData*>(mime))
        return own->Sjis().find_first_of("\r\n") != std::string_view::npos;
    if (const std::optional<TUtf8Text> utf8 = OtherProgramsClipboardUtf8()) {
        const std::string_view text = utf8->View();
        return text.substr(0, text.find('\0')).find_first_of("\r\n") != std::string_view::npos;
    }
    const QString text = mime->text();
    const QStringView view =
        QStringView(text).left(text.indexOf(QChar(0)) < 0 ? text.size() : text.indexOf(QChar(0)));
    return view.contains(QLatin1Char('\n')) || view.contains(QLatin1Char('\r'));
}

void TQtClipboard::SetData(const std::vector<TClipboardItem>& items) {
    QMimeData* mime = nullptr;
    for (const TClipboardItem& item : items)
        if (item.Format == CF_TEXT) mime = new TSjisMimeData(item.Data, 0);
    if (!mime) mime = new QMimeData;
    for (const TClipboardItem& item : items)
        if (item.Format != CF_TEXT)
            mime->setData(ClipboardMimeType(item.Format),
                          QByteArray(item.Data.data(), static_cast<qsizetype>(item.Data.size())));
    QGuiApplication::clipboard()->setMimeData(mime);
    ServeClipboardInPieces(dynamic_cast<TSjisMimeData*>(mime));
}

void TQtClipboard::SetText(std::string sjis, TJisSpelling spelling,
                           const std::vector<std::string_view>& markers) {
    auto* mime = new TSjisMimeData(std::move(sjis), spelling, markers);
    QGuiApplication::clipboard()->setMimeData(mime);
    ServeClipboardInPieces(mime);
}

}  // namespace tev::platform
