#include "platform/qt/QtClipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Cp932.h"
#include "platform/core/TerminationSignals.h"
#include "platform/core/WorkerThread.h"
#include "platform/qt/ClipboardPieces.h"
#include "platform/qt/OtherClipboard.h"
#include "platform/qt/SjisMimeData.h"
#include "platform/qt/WaitOnOtherProgram.h"

#if QT_CONFIG(xcb)
#include "platform/qt/XcbReplies.h"
#endif

namespace tev::platform {

QString ClipboardMimeType(std::string_view format) {
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"")
        .arg(QString::fromUtf8(format.data(), static_cast<qsizetype>(format.size())));
}

namespace {

std::function<void(TPasteGivenUp, std::u16string_view)>& PasteGivenUpNotice() {
    static std::function<void(TPasteGivenUp, std::u16string_view)> notice;
    return notice;
}

// The command that reads another program's text now; empty for a paste.
std::u16string& ReadingCommand() {
    static std::u16string name;
    return name;
}

void TellPasteGivenUp(TPasteGivenUp why) {
    if (!PasteGivenUpNotice()) return;
    // After the paste has returned, as its own message would come, and behind the keys typed
    // while it waited: they go into the document, not to the notice.
    AfterWaitingOnOtherProgram(qApp, [why, command = ReadingCommand()] {
        if (PasteGivenUpNotice()) PasteGivenUpNotice()(why, command);
    });
}

// Why a read of another program's clipboard that ended so gives up a paste.
TPasteGivenUp GivenUp(TClipboardReadEnd end) {
    switch (end) {
        case TClipboardReadEnd::Silent:
            return TPasteGivenUp::Silent;
        case TClipboardReadEnd::TooLarge:
            return TPasteGivenUp::TooLarge;
        default:
            return TPasteGivenUp::Broken;
    }
}

// Whether the clipboard is the X server's, where another program's is read over a connection
// of our own.
bool OnX() {
#if QT_CONFIG(xcb)
    return xcb::QtConnection() != nullptr;
#else
    return false;
#endif
}

// What is known of another program's clipboard while it holds it: the forms it offers, asked
// on a worker the first time the commands want them, and what a paste found of its text; kept
// until the clipboard changes. The text itself is never read to set a command's state: a large
// text would be read whole for it, and the holder kept busy meanwhile.
class TOtherClipboardKnown final : public QObject {
public:
    static TOtherClipboardKnown& Instance() {
        // One per application: a later application (tests make several) is watched afresh.
        static QPointer<TOtherClipboardKnown> known;
        if (!known) known = new TOtherClipboardKnown;
        return *known;
    }

    struct TKnown {
        std::uint32_t holder = 0;
        std::vector<std::string> forms;
        bool formsKnown = false;
        // The holder offers no text.
        bool noText = false;
        // The holder did not answer, or its transfer failed: it is not asked again.
        bool unanswered = false;
        TPasteGivenUp why = TPasteGivenUp::Silent;
        // What a paste found.
        bool lineBreakKnown = false;
        bool lineBreak = false;

        bool Offers(const std::string& form) const {
            return std::find(forms.begin(), forms.end(), form) != forms.end();
        }
    };

    // What is known of the clipboard while `holder` holds it; nothing after a change.
    const TKnown* Of(std::uint32_t holder) const {
        return known_ && known_->holder == holder ? &*known_ : nullptr;
    }

    TClipboardFacts Facts(const TOtherProgramsClipboard& other,
                          const std::vector<std::string_view>& markers,
                          std::function<void()> whenKnown) {
        if (whenKnown) refresh_ = whenKnown;
        const TKnown* known = Of(other.Holder());
        TClipboardFacts facts;
        if (known && known->noText) return facts;
        // A holder that did not answer is not asked again; a paste tells why it gets nothing.
        if (!known || (!known->formsKnown && !known->unanswered)) {
            Ask(other);
            if (whenKnown) waiting_.push_back(std::move(whenKnown));
            facts.known = false;
        }
        // Someone holds the clipboard: text, most likely, read when it is pasted. Its line
        // breaks are known once it was: a box paste is offered until then.
        facts.hasText = true;
        for (const std::string_view marker : markers)
            facts.hasMarker = facts.hasMarker ||
                              (known && known->Offers(ClipboardMimeType(marker).toStdString()));
        facts.textHasLineBreak = !known || !known->lineBreakKnown || known->lineBreak;
        return facts;
    }

    // What a read of the holder's clipboard found.
    void Learned(std::uint32_t holder, const TOtherClipboardRead& read) {
        TKnown& known = Known(holder);
        switch (read.end) {
            case TClipboardReadEnd::Silent:
            case TClipboardReadEnd::Broken:
            case TClipboardReadEnd::TooLarge:
                known.unanswered = true;
                known.why = GivenUp(read.end);
                return;
            case TClipboardReadEnd::NoText:
                known.noText = true;
                break;
            case TClipboardReadEnd::Done:
                if (read.text) {
                    const std::string_view text = read.text->View();
                    known.lineBreak = text.substr(0, text.find('\0')).find_first_of("\r\n") !=
                                      std::string_view::npos;
                    known.lineBreakKnown = true;
                }
                break;
            case TClipboardReadEnd::Cancelled:
                return;
        }
        if (!read.forms.empty() || read.end == TClipboardReadEnd::Done) {
            known.forms = read.forms;
            known.formsKnown = true;
        }
    }

private:
    TOtherClipboardKnown() : QObject(QCoreApplication::instance()) {
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
            // Commands turned off for a holder that offered no text come back for the next.
            if (known_ && known_->noText && refresh_) refresh_();
            known_.reset();
            asking_.reset();
            // A question to the holder before is of no use now.
            worker_.Cancel();
        });
    }

    TKnown& Known(std::uint32_t holder) {
        if (!known_ || known_->holder != holder) known_.emplace().holder = holder;
        return *known_;
    }

    // Asks the forms on the worker, once for each holder.
    void Ask(const TOtherProgramsClipboard& other) {
        if (asking_ == other.Holder() && worker_.Running()) return;
        asking_ = other.Holder();
        worker_.Start([this, other](std::stop_token stop) {
            TOtherClipboardRead read = other.Read(TOtherProgramsClipboard::TWhat::Forms, stop);
            if (read.end == TClipboardReadEnd::Cancelled) return;
            worker_.Report([this, holder = other.Holder(),
                            read = std::make_shared<TOtherClipboardRead>(std::move(read))] {
                asking_.reset();
                // The clipboard changed meanwhile: the next question asks the new holder.
                const std::optional<TOtherProgramsClipboard> now = OtherProgramsClipboard();
                if (!now || now->Holder() != holder) return;
                Learned(holder, *read);
                for (const std::function<void()>& tell : std::exchange(waiting_, {})) tell();
            });
        });
    }

    std::optional<TKnown> known_;
    std::optional<std::uint32_t> asking_;
    std::vector<std::function<void()>> waiting_;
    // What brings the commands up to date.
    std::function<void()> refresh_;
    TWorkerThread worker_;
};

// What is made of the clipboard once for each change of it that the toolkit hears of.
template <typename T>
class TKeptUntilClipboardChanges {
public:
    template <typename Make>
    const T& Get(Make&& make) {
        if (!watch_) {
            watch_ = new QObject(QCoreApplication::instance());
            QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, watch_,
                             [this] { kept_.reset(); });
            kept_.reset();
        }
        if (!kept_) kept_ = make();
        return *kept_;
    }

private:
    QPointer<QObject> watch_;
    std::optional<T> kept_;
};

// The holder as the commands' states take it: asked of the X server once for each change of
// the clipboard, not at each update of each window's commands (a hundred windows opening
// update theirs several times each). A paste asks afresh.
std::optional<TOtherProgramsClipboard> HolderForStates() {
    static TKeptUntilClipboardChanges<std::optional<TOtherProgramsClipboard>> kept;
    return kept.Get([] { return OtherProgramsClipboard(); });
}

// Another program's text read and converted on a worker, waited for as its holder is waited
// for: nothing when it offers none or the paste was given up, the user told why.
std::optional<std::string> PasteFromOtherProgram(const TOtherProgramsClipboard& other,
                                                 std::size_t* unmappable, TJisTwinsMet* twins) {
    TOtherClipboardKnown& known = TOtherClipboardKnown::Instance();
    if (const auto* k = known.Of(other.Holder()); k && k->unanswered) {
        // A holder that did not answer is not waited for again.
        TellPasteGivenUp(k->why);
        return std::nullopt;
    }
    std::optional<std::vector<std::string>> forms;
    if (const auto* k = known.Of(other.Holder()); k && k->formsKnown) forms = k->forms;
    TOtherClipboardRead read;
    std::optional<std::string> text;
    std::size_t leftOut = 0;
    TJisTwinsMet met;
    std::exception_ptr error;
    const TWaitEnd why = WaitOnOtherProgram([&](std::stop_token stop, TWaitProgress& progress) {
        try {
            read = other.Read(TOtherProgramsClipboard::TWhat::Text, stop, forms ? &*forms : nullptr,
                              [&progress] { progress.Answered(); });
            if (read.text && !stop.stop_requested())
                text = DesktopUtf8ToSjis(read.text->View(), &leftOut, &met, 1 << 20, stop);
            // Converted for a wait that was given up meanwhile: not pasted.
            if (stop.stop_requested()) text.reset();
        } catch (...) {
            error = std::current_exception();
        }
    });
    if (error) std::rethrow_exception(error);
    known.Learned(other.Holder(), read);
    // The program ends: nothing is pasted, and nothing told.
    if (why == TWaitEnd::EndSignal || TerminationSignalArrived()) return std::nullopt;
    if (!text) {
        if (why == TWaitEnd::Escape)
            TellPasteGivenUp(TPasteGivenUp::Escape);
        else if (read.end != TClipboardReadEnd::Cancelled && read.end != TClipboardReadEnd::NoText)
            TellPasteGivenUp(GivenUp(read.end));
        return std::nullopt;
    }
    if (unmappable) *unmappable = leftOut;
    if (twins) *twins = met;
    return text;
}

QString DesktopText(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

}  // namespace

void SetPasteGivenUpNotice(std::function<void(TPasteGivenUp, std::u16string_view)> notice) {
    PasteGivenUpNotice() = std::move(notice);
}

TClipboardReadFor::TClipboardReadFor(std::u16string name)
    : before_(std::exchange(ReadingCommand(), std::move(name))) {}

TClipboardReadFor::~TClipboardReadFor() {
    ReadingCommand() = std::move(before_);
}

bool SetClipboardWideText(std::u16string_view text) {
    if (text.empty()) return false;
    QGuiApplication::clipboard()->setText(
        DesktopText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()))));
    return true;
}

bool TQtClipboard::HasFormat(std::string_view format) const {
    if (OnX() && !QGuiApplication::clipboard()->ownsClipboard()) {
        const std::optional<TOtherProgramsClipboard> other = OtherProgramsClipboard();
        if (!other) return false;
        const auto* known = TOtherClipboardKnown::Instance().Of(other->Holder());
        // Text is found out by reading it; another form only where the holder said it has it. A
        // holder that did not answer may hold text: what reads it is told that it got none.
        if (format == CF_TEXT) return !known || !known->noText;
        const std::string type = ClipboardMimeType(format).toStdString();
        return known &&
               std::find(known->forms.begin(), known->forms.end(), type) != known->forms.end();
    }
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
                              std::size_t pieceSize, std::stop_token stop) {
    // Decoded as Qt decodes the desktop's text, a piece at a time on the conversion's
    // threads: a piece starts after a line break, where no sequence can be open.
    const std::vector<std::string_view> pieces =
        CutAfterLineBreaks(utf8.substr(0, utf8.find('\0')), pieceSize);
    // A character comes to no more bytes than it took in UTF-8, but a LF, which gets its CR.
    std::vector<std::size_t> rooms(pieces.size());
    TWorkerThread::RunShared(static_cast<int>(pieces.size()), [&](int k) {
        const std::string_view piece = pieces[static_cast<std::size_t>(k)];
        rooms[static_cast<std::size_t>(k)] =
            piece.size() + static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
    });
    return DesktopPiecesToCp932(
        static_cast<int>(pieces.size()),
        [&](int k, const std::function<void(std::u16string_view)>& sink) {
            // What is asked to stop gives up the pieces it has not converted yet.
            if (stop.stop_requested()) return;
            const std::string_view piece = pieces[static_cast<std::size_t>(k)];
            QString text = QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
            // Qt leaves out a byte-order mark that starts the text, not one after a break.
            if (k > 0 && piece.starts_with("\xEF\xBB\xBF")) text.prepend(QChar(0xFEFF));
            sink(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                     static_cast<std::size_t>(text.size())));
        },
        rooms, unmappable, twins);
}

QString SjisToDesktopText(std::string_view sjis, TJisSpelling spelling) {
    return QString::fromUtf8(SjisToDesktopUtf8(sjis.substr(0, sjis.find('\0')), spelling));
}

std::optional<std::string> TQtClipboard::Data(std::string_view format, std::size_t* unmappable,
                                              TJisTwinsMet* twins) const {
    if (unmappable) *unmappable = 0;
    if (twins) *twins = {};
    // Another program's clipboard is asked off the window's thread; Qt would wait on it here.
    if (OnX() && !QGuiApplication::clipboard()->ownsClipboard()) {
        const std::optional<TOtherProgramsClipboard> other = OtherProgramsClipboard();
        if (!other || format != CF_TEXT) return std::nullopt;
        return PasteFromOtherProgram(*other, unmappable, twins);
    }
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
    return DesktopTextToSjis(mime->text(), unmappable, twins);
}

TClipboardFacts TQtClipboard::Facts(const std::vector<std::string_view>& markers,
                                    std::function<void()> whenKnown) const {
    if (OnX() && !QGuiApplication::clipboard()->ownsClipboard()) {
        const std::optional<TOtherProgramsClipboard> other = HolderForStates();
        if (!other) return {};
        return TOtherClipboardKnown::Instance().Facts(*other, markers, std::move(whenKnown));
    }
    // This program's own text is looked at where it lies, not copied.
    if (const auto* own =
            dynamic_cast<const TSjisMimeData*>(QGuiApplication::clipboard()->mimeData())) {
        TClipboardFacts facts;
        facts.hasText = true;
        for (const std::string_view marker : markers)
            facts.hasMarker = facts.hasMarker || own->hasFormat(ClipboardMimeType(marker));
        facts.textHasLineBreak = own->Sjis().find_first_of("\r\n") != std::string_view::npos;
        return facts;
    }
    // Elsewhere Qt holds the text in this process: read once for each change.
    static TKeptUntilClipboardChanges<TClipboardFacts> kept;
    return kept.Get([&] { return IClipboard::Facts(markers, std::move(whenKnown)); });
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
