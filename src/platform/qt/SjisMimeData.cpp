#include "platform/qt/SjisMimeData.h"

#include <algorithm>
#include <vector>

#include "platform/core/MemoryPages.h"
#include "platform/core/WorkerThread.h"
#include "platform/qt/QtClipboard.h"

namespace tev::platform {

namespace {

const QString kTextType = QStringLiteral("text/plain");

// Text of more bytes is converted in pieces of about so many, on several threads.
constexpr std::size_t kPieceBytes = 4u << 20;

}  // namespace

QByteArray SjisToDesktopUtf8(std::string_view sjis, TJisSpelling spelling) {
    sjis = sjis.substr(0, sjis.find('\0'));
    if (sjis.size() < kPieceBytes) {
        // At most three bytes for each byte; the room never written is never touched.
        QByteArray utf8(static_cast<qsizetype>(sjis.size() * 3), Qt::Uninitialized);
        utf8.truncate(Cp932ToDesktopUtf8(sjis, spelling, utf8.data()) - utf8.data());
        return utf8;
    }
    // A large text in pieces, each ending after a LF (no CR LF nor character is split),
    // converted on threads of their own straight into their place, found by counting first:
    // the memory of the text is first touched by all of them at once, which is as dear as
    // the conversion where the system maps each page as it is first touched.
    std::vector<std::string_view> pieces;
    for (std::size_t from = 0; from < sjis.size();) {
        std::size_t to = from + kPieceBytes >= sjis.size() ? sjis.size()
                                                           : sjis.find('\n', from + kPieceBytes);
        to = to == std::string_view::npos ? sjis.size() : std::min(to + 1, sjis.size());
        pieces.push_back(sjis.substr(from, to - from));
        from = to;
    }
    const int count = static_cast<int>(pieces.size());
    std::vector<std::size_t> at(pieces.size() + 1, 0);
    TWorkerThread::RunShared(count, [&](int i) {
        at[static_cast<std::size_t>(i) + 1] =
            Cp932DesktopUtf8Length(pieces[static_cast<std::size_t>(i)], spelling);
    });
    for (std::size_t i = 0; i < pieces.size(); ++i) at[i + 1] += at[i];
    QByteArray utf8(static_cast<qsizetype>(at.back()), Qt::Uninitialized);
    char* const out = utf8.data();
    PreferLargePages(out, out + utf8.size());
    TWorkerThread::RunShared(count, [&](int i) {
        const auto k = static_cast<std::size_t>(i);
        Cp932ToDesktopUtf8(pieces[k], spelling, out + at[k]);
    });
    return utf8;
}

const QByteArray& TSjisText::Utf8() const {
    std::call_once(made_, [this] { utf8_ = SjisToDesktopUtf8(sjis_, spelling_); });
    return utf8_;
}

TSjisMimeData::TSjisMimeData(std::string sjis, TJisSpelling spelling,
                             const std::vector<std::string_view>& markers)
    : text_(std::make_shared<const TSjisText>(std::move(sjis), spelling)) {
    for (const std::string_view marker : markers) markers_.push_back(ClipboardMimeType(marker));
}

QStringList TSjisMimeData::formats() const {
    QStringList list = QMimeData::formats();
    list.prepend(kTextType);
    list += markers_;
    return list;
}

bool TSjisMimeData::hasFormat(const QString& mimeType) const {
    return mimeType == kTextType || markers_.contains(mimeType) || QMimeData::hasFormat(mimeType);
}

QVariant TSjisMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    if (mimeType == kTextType) {
        if (type.id() == QMetaType::QString) return QString::fromUtf8(Utf8());
        return Utf8();
    }
    if (markers_.contains(mimeType))
        return QByteArray(Bytes().data(), static_cast<qsizetype>(Bytes().size() + 1));
    return QMimeData::retrieveData(mimeType, type);
}

}  // namespace tev::platform
