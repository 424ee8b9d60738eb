/*
 * Finds the picture for a command by name, in the desktop's icon theme or among the program's own
 * SVG files, and hands out icons that are mostly loaded at their first use. The folder of own
 * files is looked at once, on a worker thread if that was started early, otherwise on first need.
 * ActionIcon() reads the table, takes the own icon as the fallback and wraps the theme search
 * around it. The look ahead has to be started before the first icon is asked for, because the
 * shared result is read without a lock after the join.
 */
#include "shell/actions/ActionIcons.h"

#include <QDir>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/core/ProgramFolders.h"
#include "platform/core/WorkerThread.h"

namespace tev::shell {
namespace {

// A row holds the command's name, the icon's name in the desktop theme and the name of the own
// file without its extension. A null theme name means that only the own picture is used. Own names
// may repeat, as cursor-move does for the four cursor commands, but ActionIcon() stops at the
// first row for a command and would not reach a second one.
constexpr TActionIconDef kIcons[] = {
    {"ActionFileNew", "document-new", "file-new"},
    {"ActionFileOpen", "document-open", "file-open"},
    {"ActionFileSave", "document-save", "file-save"},
    {"ActionFileSaveAs", "document-save-as", "file-save-as"},
    {"ActionPrint", "document-print", "print"},
    {"ActionCloseOpen", nullptr, "file-close-open"},
    {"ActionCopyFileName", "document-properties", "file-properties"},
    {"ActionCopyFilePath", nullptr, "file-copy-path"},
    {"ActionClose", "window-close", "file-exit"},
    {"ExitAll1", "application-exit", "file-exit-all"},
    {"ActionReadOnly", nullptr, "file-read-only"},
    {"ActionPreview", "document-print-preview", "print-preview"},
    {"ActionPrinterSetup", "document-page-setup", "print-setup"},
    {"ActionOpenCursor", nullptr, "file-read-at-cursor"},
    {"ActionShiteiOpen", nullptr, "file-same-folder"},
    {"ActionReadDoc", nullptr, "file-import"},
    {"ActionReadXLS", nullptr, "file-import-excel"},
    {"ActionShowPropMenu", "document-properties", "file-properties"},
    {"ActionCopyFilePathMenu", nullptr, "file-copy-path"},
    {"ActionReadRTF", nullptr, "file-import-rtf"},
    {"ActionReadHTML", nullptr, "file-import-html"},
    {"ActionSendMail", "mail-send", "mail-send"},
    {"ActionFileSaveAll", nullptr, "file-save-all"},
    {"ActionPrintSelect", nullptr, "print-selection"},
    {"ActionPreviewSelect", nullptr, "print-preview"},
    {"ActionBackupFileSave", nullptr, "file-backup"},
    {"ActionBackupFileSaveToolbar", nullptr, "file-backup"},
    {"ActionGyoWordCopy", nullptr, "edit-copy"},
    {"ActionGyoSelect", nullptr, "line-select"},
    {"ActionGyoCopy", nullptr, "edit-copy"},
    {"ActionGyoDelete", nullptr, "line-delete"},
    {"ActionCaretWordSelect", nullptr, "edit-select-all"},
    {"ActionOtherEditorToBottomScroll", nullptr, "other-editor-scroll"},
    {"ActionOtherEditorToTopScroll", nullptr, "other-editor-scroll"},
    {"ActionUpperEditor", nullptr, "editor-up"},
    {"ActionDownerEditor", nullptr, "editor-down"},
    {"ActionReOpenNowEncode", "view-refresh", "file-reopen"},
    {"ActionCursorUp", nullptr, "cursor-move"},
    {"ActionCursorDown", nullptr, "cursor-move"},
    {"ActionCursorLeft", nullptr, "cursor-move"},
    {"ActionCursorRight", nullptr, "cursor-move"},
    {"ActionCasCade", nullptr, "window-cascade"},
    {"ActionHORIZONTAL", nullptr, "window-tile-vertical"},
    {"ActionVERTICAL", nullptr, "window-tile-horizontal"},
    {"ActionAllMax", nullptr, "window-maximize"},
    {"ActionAllNormal", nullptr, "window-restore"},
    {"ActionAllMin", nullptr, "window-minimize"},
    {"ActionSeparateWindow", nullptr, "split"},
    {"ActionSetTopMost", nullptr, "topmost"},
    {"ActionStrong", nullptr, "highlight"},
    {"ActionAddFavoriteFile", "bookmark-new", "favourite-file"},
    {"ActionUndo", "edit-undo", "edit-undo"},
    {"ActionRedo", "edit-redo", "edit-redo"},
    {"ActionCut", "edit-cut", "edit-cut"},
    {"ActionCopy", "edit-copy", "edit-copy"},
    {"ActionPaste", "edit-paste", "edit-paste"},
    {"ActionConcatiGyoEndN", nullptr, "edit-paste-line-ends"},
    {"ActionConcatiGyoEndS", nullptr, "edit-paste-line-ends"},
    {"ActionConcatiGyoEndT", nullptr, "edit-paste-line-ends"},
    {"ActionConcatiGyoEndO", nullptr, "edit-paste-line-ends"},
    {"ActionKukei", nullptr, "edit-paste-box"},
    {"ActionSelectAll", "edit-select-all", "edit-select-all"},
    {"ActionPrefs", "preferences-system", "settings"},
    {"ActionRightCut", "edit-cut", "edit-cut"},
    {"ActionRightCopy", "edit-copy", "edit-copy"},
    {"ActionExchangeSeltextAndClipboard", nullptr, "edit-exchange"},
    {"ActionRightPaste", "edit-paste", "edit-paste"},
    {"ActionWriteToIni", nullptr, "settings-export"},
    {"ActionReadFromIni", nullptr, "settings-import"},
    {"ActionInyoPaste", nullptr, "edit-paste-quoted"},
    {"ActionExecFountain", nullptr, "settings-highlight"},
    {"ActionCopyPlus", nullptr, "edit-copy-add"},
    {"ActionToolbar", nullptr, "settings-toolbar"},
    {"ActionSelDelete", "edit-delete", "edit-delete"},
    {"ActionTheme", nullptr, "settings-theme"},
    {"ActionUserFountain", nullptr, "settings-user-highlight"},
    {"ActionAllUndo", nullptr, "edit-undo-all"},
    {"ActionExtPrefs", nullptr, "settings-extension"},
    {"ActionStatusbar", nullptr, "settings-statusbar"},
    {"ActionFavoriteFromIni", nullptr, "settings-import"},
    {"ActionFavoriteToIni", nullptr, "settings-export"},
    {"ActionUnComment", nullptr, "uncomment"},
    {"ActionUpper", nullptr, "case-upper"},
    {"ActionLower", nullptr, "case-lower"},
    {"ActionDouble", nullptr, "width-full"},
    {"ActionSingle", nullptr, "width-half"},
    {"ActionKata", nullptr, "kana-katakana"},
    {"ActionHira", nullptr, "kana-hiragana"},
    {"ActionTabtoSP", nullptr, "tabs-to-spaces"},
    {"ActionSPtoTab", nullptr, "spaces-to-tabs"},
    {"ActionDSPtoSP", nullptr, "space-full-to-half"},
    {"Action2SPtoSP", nullptr, "space-collapse"},
    {"ActionSort", "view-sort-ascending", "sort-ascending"},
    {"ActionSort2", "view-sort-descending", "sort-descending"},
    {"ActionComment", nullptr, "comment"},
    {"ActionDelDup", nullptr, "lines-delete-duplicates"},
    {"ActionShiteiCRLF", nullptr, "break-at-bytes"},
    {"ActionTabIndentToSP", nullptr, "indent-convert"},
    {"ActionDoubleTrim", nullptr, "lines-trim-end"},
    {"ActionDeleteCRLF", nullptr, "lines-delete-breaks"},
    {"ActionDeleteCRLFCRLF", nullptr, "lines-delete-empty"},
    {"ActionDateTime", nullptr, "date-time"},
    {"ActionGyoLastDelete", nullptr, "delete-to-line-end"},
    {"ActionGyoLastBS", nullptr, "delete-to-line-start"},
    {"ActionDeleteTabSpaceFromCaretPrev", nullptr, "delete-blanks-before"},
    {"ActionDeleteTabSpaceFromCaretNext", nullptr, "delete-blanks-after"},
    {"ActionShowSpace", nullptr, "show-space"},
    {"ActionFrontTrim", nullptr, "lines-trim-start"},
    {"ActionShowKakko", nullptr, "bracket-highlight"},
    {"ActionZenkaku", nullptr, "width-full-kinds"},
    {"ActionHankaku", nullptr, "width-half-kinds"},
    {"ActionWraptoCRLF", nullptr, "wrap-to-breaks"},
    {"ActionExchangeEncode", nullptr, "encoding-convert"},
    {"ActionSingleCotation", nullptr, "quote-single"},
    {"ActionDoubleCotation", nullptr, "quote-double"},
    {"ActionEditConvToSpace", nullptr, "tabs-to-spaces"},
    {"ActionEditConvToTab", nullptr, "spaces-to-tabs"},
    {"ActionDelGyoTop", nullptr, "delete-at"},
    {"ActionInsertGyoTop", nullptr, "insert-at"},
    {"ActionSPIndentToTab", nullptr, "indent-convert"},
    {"ActionRowTopUppercase", nullptr, "line-initial-case"},
    {"ActionRowTopLowercase", nullptr, "line-initial-case"},
    {"ActionFind", "edit-find", "find"},
    {"ActionFindNext", "go-down", "find-next"},
    {"ActionFindPrev", "go-up", "find-previous"},
    {"ActionReplace", "edit-find-replace", "find-replace"},
    {"ActionGyo", "go-jump", "goto-line"},
    {"ActionGotoTextStart", "go-top", "goto-start"},
    {"ActionGotoTextEnd", "go-bottom", "goto-end"},
    {"ActionFindSp", nullptr, "find-selection"},
    {"ActionFindClip", nullptr, "find-clipboard"},
    {"ActionGoKakko", nullptr, "goto-bracket"},
    {"ActionFindErase", "edit-clear", "find-erase"},
    {"ActionNoNumShiori", nullptr, "bookmark"},
    {"ActionGotoNextRowmark", nullptr, "bookmark-next"},
    {"ActionGotoPrevRowmark", nullptr, "bookmark-previous"},
    {"ActionSearchALL", nullptr, "grep-this-file"},
    {"ActionKidoGrep", "system-search", "grep"},
    {"ActionSingleKidoGrep", nullptr, "grep-reuse"},
    {"ActionShioriView", nullptr, "bookmark-list"},
    {"ActionClearShiori", nullptr, "bookmark-clear"},
    {"ActionRecMacro", "media-record", "macro-record"},
    {"ActionExecMacro", "media-playback-start", "macro-play"},
    {"ActionExecMacros", nullptr, "macro-play-times"},
    {"ActionSaveMacro", nullptr, "macro-save"},
    {"ActionReadMacro", nullptr, "macro-load"},
    {"ActionBoxLeft", nullptr, "box-select"},
    {"ActionBoxRight", nullptr, "box-select"},
    {"ActionBoxUp", nullptr, "box-select"},
    {"ActionBoxDown", nullptr, "box-select"},
    {"ActionMenuIndent", "format-indent-more", "indent-more"},
    {"ActionMenuUnIndent", "format-indent-less", "indent-less"},
    {"ActionWrapNone", nullptr, "wrap-none"},
    {"ActionWrapAuto", nullptr, "wrap-auto"},
    {"ActionWrapShitei", nullptr, "wrap-width"},
    {"Action1", nullptr, "phrase-insert"},
    {"Action2", nullptr, "phrase-insert"},
    {"Action3", nullptr, "phrase-insert"},
    {"Action4", nullptr, "phrase-insert"},
    {"Action5", nullptr, "phrase-insert"},
    {"Action6", nullptr, "phrase-insert"},
    {"Action7", nullptr, "phrase-insert"},
    {"Action8", nullptr, "phrase-insert"},
    {"Action9", nullptr, "phrase-insert"},
    {"Action10", nullptr, "phrase-insert"},
    {"ActionTeikeiSettei", nullptr, "phrase-settings"},
    {"ActionPopCopy", "edit-copy", "edit-copy"},
    {"ActionPopCut", "edit-cut", "edit-cut"},
    {"ActionPopPaste", "edit-paste", "edit-paste"},
    {"ActionPopCopyPlus", nullptr, "edit-copy-add"},
    {"ActionPopKukei", nullptr, "edit-paste-box"},
    {"ActionPopSelDelete", "edit-delete", "edit-delete"},
    {"ActionPopUrlCopy", nullptr, "file-copy-path"},
    {"ActionGFile", nullptr, "external-files"},
    {"ActionTextDiff", nullptr, "compare"},
    {"ActionWideCount", nullptr, "count-chars"},
    {"ActionFileBytes", nullptr, "file-size"},
    {"ActionWordCount", nullptr, "count-words"},
    {"ActionKeyAssign", nullptr, "settings-keys"},
    {"ActionDiffNext", nullptr, "compare-next"},
    {"ActionDiffPrev", nullptr, "compare-previous"},
    {"ActionDiffJoge", nullptr, "window-tile-horizontal"},
    {"ActionDiffSayu", nullptr, "window-tile-vertical"},
    {"ActionRecompare", "view-refresh", "compare"},
    {"ActionDiffSub", nullptr, "compare-line"},
    {"ActionTabClose", "window-close", "window-close"},
    {"ActionTabMax", nullptr, "window-maximize"},
    {"ActionTabMin", nullptr, "window-minimize"},
    {"ActionTabNormal", nullptr, "window-restore"},
    {"ActionTabNext", "go-next", "window-next"},
    {"ActionTabPrev", "go-previous", "window-previous"},
    {"ActionFileFoldertab", "folder-open", "folder-document"},
    {"ActionTabCloseRight", nullptr, "window-close-others"},
    {"ActionTabCloseLeft", nullptr, "window-close-others"},
    {"ActionTabCloseNonActive", nullptr, "window-close-others"},
    {"ActionSJIS", nullptr, "file-reopen"},
    {"ActionUTF8", nullptr, "file-reopen"},
    {"ActionUNICODE", nullptr, "file-reopen"},
    {"ActionUNICODEBE", nullptr, "file-reopen"},
    {"ActionJIS", nullptr, "file-reopen"},
    {"ActionEUC", nullptr, "file-reopen"},
    {"ActionUTF7", nullptr, "file-reopen"},
    {"ActionAuto", nullptr, "file-reopen"},
    {"ActionUTF8N", nullptr, "file-reopen"},
    {"ActionTabSJIS", nullptr, "file-reopen"},
    {"ActionTabUTF8", nullptr, "file-reopen"},
    {"ActionTabUnicode", nullptr, "file-reopen"},
    {"ActionTabUnicodeBE", nullptr, "file-reopen"},
    {"ActionTabJIS", nullptr, "file-reopen"},
    {"ActionTabEUC", nullptr, "file-reopen"},
    {"ActionTabUTF7", nullptr, "file-reopen"},
    {"ActionTabUTF8N", nullptr, "file-reopen"},
    {"ActionFileFolder", "folder-open", "folder-document"},
    {"ActionVirticalLine", nullptr, "vertical-line"},
    {"ShowModal1", "help-about", "help-about"},
    {"ActionFavoritePrefs", nullptr, "favourite-folder"},
    {"mnuFavoriteFilePrefs", nullptr, "favourite-file"},
    {"mnuOpenWithPrefs", nullptr, "open-with"},
    {"ActionFixStr", nullptr, "highlight-fixed"},
    {"ActionOpenFileExec", nullptr, "open-associated"},
    // The toolbar's own item and the folder menu's built items.
    {"TBXItem15", "edit-find", "find"},
    {"mnuFileSearch", "system-search", "file-search"},
    {"mnuDesktop", "user-desktop", "folder-open"},
    {"mnuMyDocuments", "folder-documents", "folder-open"},
    {"mnuSelectFolder", "folder-open", "folder-open"},
    {"mnuDosPrompt", "utilities-terminal", "terminal"},
};

// The program's own icons folder: the names of its pictures, and whether the system draws
// them (without the desktop's SVG support they give no picture; the first file tells).
struct TOwnIcons {
    // Ends in a slash, so a file name can be appended directly. It is empty only until the look
    // has run, which OwnIcons() uses as its test.
    QString folder;
    QSet<QString> names;
    bool drawable = false;
};

TOwnIcons LookAtOwnIcons() {
    TOwnIcons own;
    own.folder = QString::fromStdString(platform::ExecutableFolder()) + QStringLiteral("/icons/");
    // A missing folder gives an empty list: the result then has no names and is not drawable, but
    // its folder is still set.
    const QStringList files = QDir(own.folder).entryList({QStringLiteral("*.svg")}, QDir::Files);
    // Cuts off the four characters of the extension: print.svg is stored as print, the form the
    // table uses.
    for (const QString& file : files) own.names.insert(file.chopped(4));
    // canRead() asks whether a handler accepts the file, so the look does not load any picture in
    // full.
    own.drawable = !files.isEmpty() && QImageReader(own.folder + files.first()).canRead();
    return own;
}

platform::TWorkerThread& OwnIconsLook() {
    static platform::TWorkerThread look;
    return look;
}

// Written by the look ahead alone until it has been joined.
TOwnIcons& OwnIconsStore() {
    // Initialised by whichever thread calls first; the language makes another one wait, so both
    // get the same object.
    static TOwnIcons own;
    return own;
}

// The result of the look, made ready on the first call and only read afterwards. The flag is a
// plain bool, so calls belong on one thread.
const TOwnIcons& OwnIcons() {
    static bool looked = false;
    if (!std::exchange(looked, true)) {
        // Joining comes first because the worker may still be writing the store; testing the
        // folder before that would race with it.
        OwnIconsLook().Join();
        // Still empty after the join means that no look ahead has run, so the look is done now on
        // the calling thread.
        if (OwnIconsStore().folder.isEmpty()) OwnIconsStore() = LookAtOwnIcons();
    }
    return OwnIconsStore();
}

}  // namespace

// Takes the folder listing and the SVG test off the caller's thread, so they can overlap with the
// rest of the start. OwnIcons() waits only for what is unfinished at the first request.
void LookAtOwnIconsAhead() {
    static bool started = false;
    // A second run would write the same store again, possibly while it is being read, so later
    // calls return at once.
    if (std::exchange(started, true)) return;
    // The stop token is ignored: the look runs to its end, so a stop request does not leave the
    // store unfilled.
    OwnIconsLook().Start([](std::stop_token) { OwnIconsStore() = LookAtOwnIcons(); });
}

std::span<const TActionIconDef> ActionIconTable() {
    return kIcons;
}

namespace {

// An icon made when it is first drawn: a window makes every command's icon but shows few of
// them at first, and reading and parsing every file, or searching the desktop's icon theme
// for every name, would hold up its start.
class TDeferredIconEngine final : public QIconEngine {
public:
    explicit TDeferredIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}

    // The made icon does the drawing, so its own choice of picture for the size, mode and state
    // applies. The alignment matters when that picture is smaller than the rectangle.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    // Asking for a size also makes the icon, since only the loaded picture knows which sizes it
    // offers.
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    // The size is divided because QIcon::pixmap() multiplies it by the ratio again: 64 by 64 at
    // scale 2 becomes a request for 32 by 32 at ratio 2, which stands for 64 by 64 device pixels.
    // Passing the size unchanged would ask for 128 by 128.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // `size` is in device pixels.
        return Icon().pixmap(size / scale, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    // Answers without making the icon, as a null test would otherwise trigger the loading that is
    // being put off. The answer therefore says nothing about whether the maker will find a
    // picture, and code that needs to know has to check before it wraps an icon in this engine.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("TDeferredIconEngine"); }
    // The copy carries the current state: before the first use it holds the maker and will run it
    // for itself, afterwards it holds the finished icon.
    QIconEngine* clone() const override { return new TDeferredIconEngine(*this); }

private:
    // All drawing and size queries come through here. The first call runs the maker and keeps its
    // result, even a null one; later calls return the stored icon.
    const QIcon& Icon() {
        // The exchange empties make_ before the maker is called, so it runs once, and what it
        // captured is released afterwards.
        if (make_) icon_ = std::exchange(make_, nullptr)();
        return icon_;
    }

    std::function<QIcon()> make_;
    QIcon icon_;
};

}  // namespace

QIcon OwnIcon(const char* name) {
    // A missing file gives a null icon, and the item shows its text.
    static QHash<QString, QIcon> cache;
    const QString key = QString::fromLatin1(name);
    // A cached null icon counts as found too, so a name without a picture is not looked for again.
    if (const auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    const TOwnIcons& own = OwnIcons();
    QIcon icon;
    // Both tests run before an engine is made, because the engine never reports null. A name
    // without a file, or a system that cannot draw SVG, thus leaves a truly null QIcon, and
    // ActionIcon() relies on that to choose its path.
    if (own.drawable && own.names.contains(key)) {
        const QString file = own.folder + key + QStringLiteral(".svg");
        // The path is captured by value, since the maker runs after this function has returned.
        // The QIcon owns the engine and copies from the cache share it, so one load serves all
        // commands with this picture.
        icon = QIcon(new TDeferredIconEngine([file] { return QIcon(file); }));
    }
    cache.insert(key, icon);
    return icon;
}

// A command that is not in the table gets a null icon. For one that is, the theme comes before the
// own picture: ActionFileOpen tries document-open and falls back on file-open.svg, while
// ActionCloseOpen has no theme name and takes file-close-open.svg alone.
QIcon ActionIcon(std::string_view action) {
    const auto it = std::ranges::find(kIcons, action, &TActionIconDef::Action);
    if (it == std::end(kIcons)) return {};
    // One icon for the command in every window: it is looked for and read once.
    static std::map<std::string_view, QIcon> made;
    // The key is the table's own string, which lives as long as the map; the text behind the
    // caller's view may not.
    if (const auto found = made.find(it->Action); found != made.end()) return found->second;
    const QIcon own = OwnIcon(it->OwnIcon);
    QIcon icon = own;
    if (it->ThemeName && own.isNull())
        // Nothing to fall back on: whether the theme has the icon decides whether there is one.
        icon = QIcon::fromTheme(QString::fromLatin1(it->ThemeName), own);
    else if (it->ThemeName)
        icon = QIcon(new TDeferredIconEngine([theme = QString::fromLatin1(it->ThemeName), own] {
            // Runs at the first use, so the theme is not searched before then. A name the theme
            // lacks gives the own icon, whose file is also read only when that icon is used.
            return QIcon::fromTheme(theme, own);
        }));
    return made.emplace(it->Action, icon).first->second;
}

}  // namespace tev::shell
