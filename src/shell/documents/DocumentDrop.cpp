#include "shell/documents/DocumentDrop.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QUrl>
#include <mutex>

#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/StringUtils.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/core/ProgramFolders.h"
#include "platform/core/SafeFile.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/FirstPaint.h"
#include "prefs/model/EditorText.h"
#include "prefs/model/SettingsVars.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"
#include "shell/app/SharedProcedures.h"
#include "shell/documents/FileDialogs.h"
#include "shell/window/EditorForm.h"
#include "uikit/forms/ModalRunner.h"

namespace tev::shell {
namespace {

namespace fnd = foundation;

constexpr qint64 kRaiseAfterMs = 1000;
constexpr char16_t kCopyNameTitle[] = u"ファイル名の入力。- コピー作成";

TCopyNameQuery& CopyNameQuery() {
    static TCopyNameQuery query;
    return query;
}

// The private folders of this run's copies; they go with the program.
class TDragCopies {
public:
    ~TDragCopies() { Remove(); }
    platform::TFileResult NewFolder(std::string& folder) {
        std::lock_guard lock(mutex_);
        const platform::TFileResult r = platform::CreatePrivateFolder(
            platform::UserCacheHome() + "/TevEditor", "drag-", folder);
        if (r) folders_.push_back(folder);
        return r;
    }
    std::string Last() {
        std::lock_guard lock(mutex_);
        return folders_.empty() ? std::string() : folders_.back();
    }
    void Remove() {
        std::lock_guard lock(mutex_);
        for (const std::string& folder : folders_) platform::RemoveFolderTree(folder);
        folders_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::string> folders_;
};

TDragCopies& Copies() {
    static TDragCopies copies;
    return copies;
}

TDragRunner& DragRunner() {
    static TDragRunner runner;
    return runner;
}

// A document icon's drag carries a copy that lives only until the program ends: an editor
// window that opened it would have the user's edits saved into that copy and lost with it.
// So no editor window takes it, from whichever window it comes; it is for file managers.
bool IsIconDrag(const QMimeData* data) {
    return data && data->hasFormat(QString::fromLatin1(kIconDragFormat));
}

bool IsDropEvent(QEvent::Type type) {
    return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
}

// The window's drop target for everything but its editors, which have their own; on the
// editors it only turns the document icons' drags away.
class TWindowDropTarget : public QObject {
public:
    explicit TWindowDropTarget(TEditorForm& window) : QObject(&window), window_(window) {
        setObjectName(QLatin1String(kName));
    }
    static TWindowDropTarget* Of(TEditorForm& window) {
        return static_cast<TWindowDropTarget*>(
            window.findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
    }

    void WatchEditor(QWidget* host) {
        if (host) host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (!IsDropEvent(type)) return false;
        // Enter and move events are drop events too.
        auto* d = static_cast<QDropEvent*>(e);
        if (watched != &window_) {
            if (!IsIconDrag(d->mimeData())) return false;
            d->ignore();
            return true;
        }
        if (!Acceptable(d->mimeData())) {
            d->ignore();
            return true;
        }
        if (type == QEvent::DragEnter) {
            entered_.start();
            raised_ = false;
        } else if (type == QEvent::DragMove) {
            window_.setFocus();
            if (!raised_ && entered_.isValid() && entered_.elapsed() > kRaiseAfterMs &&
                !window_.isActiveWindow()) {
                BringWindowToFront(&window_, true);
                raised_ = true;
            }
        } else {
            EditorDropFiles(window_, DroppedFileNames(*d->mimeData()));
        }
        d->acceptProposedAction();
        return true;
    }

private:
    static constexpr char kName[] = "DocumentDropTarget";

    bool Acceptable(const QMimeData* data) const {
        return data && data->hasUrls() && !BusyInFileDialog(&window_) && !IsIconDrag(data);
    }

    TEditorForm& window_;
    QElapsedTimer entered_;
    bool raised_ = false;
};

// The document icon: a press and a move past the drag distance drag the document out.
class TDocumentIcon : public QLabel {
public:
    explicit TDocumentIcon(TEditorForm& window) : QLabel(&window), window_(window) {
        setObjectName(QStringLiteral("Image1"));
        setToolTip(QStringLiteral("Drag&Dropで保存できます"));
        setContentsMargins(4, 0, 4, 0);
        setCursor(Qt::OpenHandCursor);
        // The first look into the desktop's icon theme would hold up the first window: the
        // picture comes once it has painted, into the room kept for it.
        setMinimumSize(kSide + 8, kSide);
        if (platform::FirstPaintDone())
            ShowPicture();
        else
            platform::AfterFirstPaint([self = QPointer<TDocumentIcon>(this)] {
                if (self) self->ShowPicture();
            });
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        dragging_ = false;
        if (e->button() == Qt::LeftButton) pressedAt_ = e->position().toPoint();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!(e->buttons() & Qt::LeftButton) || dragging_) return;
        if ((e->position().toPoint() - pressedAt_).manhattanLength() <
            QApplication::startDragDistance())
            return;
        dragging_ = true;
        DragDocumentOut(window_, this);
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }

private:
    static constexpr int kSide = 16;

    void ShowPicture() {
        // Every window shows the same picture: the style reads its icon's files once, not
        // once for each window (kept past the application, as a pixmap may not outlive it).
        static QPointer<QStyle> madeBy;
        static auto* picture = new QPixmap;
        if (madeBy != style() || picture->isNull()) {
            madeBy = style();
            *picture = style()->standardIcon(QStyle::SP_FileIcon).pixmap(kSide);
        }
        setPixmap(*picture);
    }

    TEditorForm& window_;
    QPoint pressedAt_;
    bool dragging_ = false;
};

// The width a dialog needs for its whole caption beside the frame's icon and buttons; the
// frame's font is the desktop's, taken as a bold, larger one of the program's.
int CaptionRoom(const QString& caption) {
    QFont font = QApplication::font();
    font.setBold(true);
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 1.2);
    constexpr int kFrameRoom = 160;
    return QFontMetrics(font).horizontalAdvance(caption) + kFrameRoom;
}

std::u16string AskCopyName(TEditorForm& window) {
    const prefs::TSettingsVars& s = AppSettings();
    std::u16string proposed = window.FileName();
    const std::u16string ext = fnd::SJISToWide(s.FStrExtention);
    if (!ext.empty()) proposed += (ext.front() == u'.' ? u"" : u".") + ext;
    if (CopyNameQuery()) return CopyNameQuery()(window, proposed).value_or(std::u16string());
    BringWindowToFront(&window, true);
    auto* box = new QInputDialog(&window);
    box->setObjectName(QStringLiteral("CopyNameQuery"));
    box->setWindowTitle(QString::fromUtf16(kCopyNameTitle));
    box->setLabelText(QStringLiteral("ファイル名"));
    box->setTextValue(QString::fromStdU16String(proposed));
    box->setOkButtonText(QStringLiteral("OK"));
    box->setCancelButtonText(QStringLiteral("キャンセル"));
    // The box sizes itself to its field, so the field is made as wide as the caption needs.
    if (auto* field = box->findChild<QLineEdit*>())
        field->setMinimumWidth(CaptionRoom(box->windowTitle()));
    return uikit::ExecAndRead(box, Qt::WindowModal, [](QInputDialog& done, bool accepted) {
        return accepted ? done.textValue().trimmed().toStdU16String() : std::u16string();
    });
}

}  // namespace

std::vector<std::u16string> DroppedFilesToOpen(const std::vector<std::u16string>& names) {
    std::vector<std::u16string> open;
    for (const std::u16string& name : names) {
        std::u16string ext = fnd::WideExtractFileExt(name);
        for (char16_t& c : ext) c = fnd::WideUpperChar(c);
        if (ext == u".JPG" || ext == u".JPEG" || ext == u".GIF") continue;
        open.push_back(name);
    }
    return open;
}

void OpenDroppedFileList(TEditorForm& window, const std::vector<std::u16string>& names) {
    std::vector<std::u16string> open = DroppedFilesToOpen(names);
    const int limit = AppSettings().FDropFileCount;
    if (static_cast<std::int64_t>(open.size()) > limit &&
        fnd::MsgWarnYesCancel(
            &window, fnd::ManyFilesMessage(static_cast<std::int64_t>(open.size()))) != fnd::mrYes)
        return;
    if (open.empty()) return;
    if (TFormHidden* hidden = TFormHidden::Instance()) hidden->OpenFileList(open, true);
    RefreshTabBars();
}

void EditorDropFiles(TEditorForm& window, const std::vector<std::u16string>& names) {
    if (BusyInFileDialog(&window)) return;
    // The source's drag returns before the files open.
    const QPointer<TEditorForm> alive(&window);
    QMetaObject::invokeMethod(
        &window,
        [alive, names] {
            if (alive) OpenDroppedFileList(*alive, names);
        },
        Qt::QueuedConnection);
}

std::vector<std::u16string> DroppedFileNames(const QMimeData& data) {
    std::vector<std::u16string> names;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) names.push_back(url.toLocalFile().toStdU16String());
    return names;
}

int SelectionDragDelay(int setting) {
    switch (setting) {
        case 0:
            return 100;
        case 2:
            return 700;
        case 3:
            return 0;
        default:
            return 300;
    }
}

void StartDelayedSelectionDrag(TEditorForm&, editorctl::TKestoEditorSP& editor) {
    editor.StartSelectionDrag(SelectionDragDelay(AppSettings().FUSerDragTime));
}

void ConnectEditorDrop(TEditorForm& window, editorctl::TKestoEditorSP& editor) {
    // The window's own editors are made before its drop target, which then connects them.
    if (TWindowDropTarget* target = TWindowDropTarget::Of(window))
        target->WatchEditor(window.HostOf(&editor));
    const QPointer<TEditorForm> alive(&window);
    editor.OnOLEDropFiles = [alive](platform::TPersistent*,
                                    const std::vector<std::u16string>& names) {
        if (alive) EditorDropFiles(*alive, names);
    };
    // The press that starts dragging the selection is the editor events' (EditorMouseDown).
    editor.OnOLEDragEnterTime = [alive](platform::TPersistent*) {
        if (alive && !alive->isActiveWindow()) BringWindowToFront(alive, true);
    };
}

void InstallDocumentDrop(TEditorForm& window) {
    window.setAcceptDrops(true);
    window.installEventFilter(new TWindowDropTarget(window));
    if (TWindowEditor* editor = window.MainEditor()) ConnectEditorDrop(window, *editor);
    if (QMenuBar* bar = window.menuBar())
        bar->setCornerWidget(new TDocumentIcon(window), Qt::TopLeftCorner);
}

void SetDragRunner(TDragRunner runner) {
    DragRunner() = std::move(runner);
}

void SetCopyNameQuery(TCopyNameQuery query) {
    CopyNameQuery() = std::move(query);
}

std::u16string WriteDocumentCopyForDrag(TEditorForm& window) {
    TWindowEditor* editor = window.MainEditor();
    if (!editor) return {};
    std::u16string name = window.WindowHasRealFileName()
                              ? fnd::WideExtractFileName(window.FileName())
                              : AskCopyName(window);
    // Only a name inside the copy's folder: a typed path goes no further than its last part.
    name = fnd::WideExtractFileName(name);
    if (name.empty() || name == u"." || name == u"..") return {};
    const prefs::TSettingsVars& s = AppSettings();
    fnd::TCharCode code = editor->CharCode();
    if (code == fnd::ccAuto || code == fnd::ccUnknown) code = fnd::ccSJIS;
    std::string bytes;
    if (!editor->EncodeForSave(name, code, editor->LineBreak(), s.FTabSP, bytes)) {
        fnd::MsgErrorAbort(&window, editor->ErrorText());
        return {};
    }
    std::string folder;
    platform::TFileResult r = Copies().NewFolder(folder);
    const std::string path = folder + "/" + platform::WideToNative(name);
    if (r) r = platform::WriteFileAtomically(path, bytes);
    // The copy is read by as few as the file is; inside the private folder until then.
    platform::TFileStatus source;
    if (r && window.WindowHasRealFileName() &&
        platform::GetFileStatus(platform::WideToNative(window.FileName()), source))
        r = platform::SetFilePermissions(path, source.mode);
    if (!r) {
        fnd::MsgErrorAbort(&window, name + u"\r\n\r\n" + platform::NativeToWide(r.message));
        return {};
    }
    return platform::NativeToWide(path);
}

QMimeData* DocumentDragData(TEditorForm& window, const std::u16string& copy) {
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QString::fromStdU16String(copy))});
    data->setData(QString::fromLatin1(kIconDragFormat), QByteArray::number(window.Id()));
    return data;
}

void DragDocumentOut(TEditorForm& window, QWidget* source) {
    const std::u16string copy = WriteDocumentCopyForDrag(window);
    if (copy.empty()) return;
    const QPointer<TEditorForm> alive(&window);
    auto* drag = new QDrag(source ? static_cast<QObject*>(source) : &window);
    drag->setMimeData(DocumentDragData(window, copy));
    drag->setPixmap(window.style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32));
    if (DragRunner()) {
        DragRunner()(*drag);
        drag->deleteLater();
    } else {
        drag->exec(Qt::CopyAction, Qt::CopyAction);
    }
    if (alive) alive->UpdateEditorCommands();
}

std::string DragCopyFolder() {
    return Copies().Last();
}

void RemoveDragCopies() {
    Copies().Remove();
}

}  // namespace tev::shell
