#include "shell/documents/DocumentDrop.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "common/Screenshot.h"
#include "common/TempFolder.h"
#include "platform/core/ProgramFolders.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/MainThreadWakeup.h"
#include "prefs/model/SettingsVars.h"
#include "shell/app/AppState.h"
#include "shell/commands/SelectionWindowFixture.h"
#include "shell/documents/FileDialogs.h"
#include "uikit/forms/ModalRunner.h"

namespace tev::test {
namespace {

using namespace shell;

class DocumentDropTest : public SelectionWindowFixture {
protected:
    DocumentDropTest() { platform::InstallMainThreadWakeup(); }
    ~DocumentDropTest() override {
        SetCopyNameQuery({});
        SetDragRunner({});
    }

    // Drags these local names onto the widget and drops them there; whether it took them.
    static bool Drop(QWidget* target, const std::vector<std::string>& names) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& n : names) urls << QUrl::fromLocalFile(QString::fromStdString(n));
        data.setUrls(urls);
        const QPoint at(5, 5);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        SettleEditorForms();
        return drop.isAccepted();
    }
    static bool Shown(const std::string& name) { return EditorWindowByFileName(W(name)); }

    // Carries a drag over the widget and lets it go there, as the desktop's drag loop does;
    // whether the widget took the drag on the way or at the drop.
    static bool CarryDrag(QDrag& drag, QWidget* target) {
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, drag.mimeData(), Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        SettleEditorForms();
        return enter.isAccepted() || move.isAccepted() || drop.isAccepted();
    }
    // The user's press on the window's document icon and a move past the drag distance.
    static void DragIcon(TEditorForm& window) {
        auto* icon = window.findChild<QLabel*>(QStringLiteral("Image1"));
        ASSERT_TRUE(icon);
        const QPointF from(icon->rect().center());
        const QPointF to = from + QPointF(QApplication::startDragDistance() + 5, 0);
        QMouseEvent press(QEvent::MouseButtonPress, from, icon->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(icon, &press);
        QMouseEvent move(QEvent::MouseMove, to, icon->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(icon, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, icon->mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(icon, &release);
        SettleEditorForms();
    }
};

TEST_F(DocumentDropTest, DroppedFilesOpenByTheirNamesAsTheyStandAndPicturesAreSkipped) {
    AppSettings().FDropFileCount = 3;
    const std::string quoted = File("\"quoted name\".txt", "q");
    const std::string blanks = File(" two  blanks .txt", "b");
    const std::string plain = File("plain.txt", "p");
    const std::string picture = File("photo.JPG", "\xff\xd8");
    const std::string option = "/H=" + std::string("no-such-file.txt");
    ASSERT_TRUE(Drop(w, {quoted, blanks, picture, option, plain}));

    // Four files besides the picture: more than three asks first, counting the files only.
    ASSERT_GE(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, foundation::ManyFilesMessage(4));
    EXPECT_TRUE(Shown(quoted));
    EXPECT_TRUE(Shown(blanks));
    EXPECT_TRUE(Shown(plain));
    EXPECT_FALSE(Shown(picture));
    // "/H=" names a file here, not an option: it is missing, and said so under its name.
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[1].text, W(option) + u"\r\nファイルが存在しません。");
    EXPECT_EQ(w->DocumentName(), W(quoted)) << "the empty window takes the first";
}

// A folder dropped among files is refused as a folder; the files open.
TEST_F(DocumentDropTest, ADroppedFolderIsRefusedSayingItIsAFolder) {
    const std::string folder = box_ / "dropped-folder";
    std::filesystem::create_directories(folder);
    const std::string plain = File("plain.txt", "p");
    ASSERT_TRUE(Drop(w, {folder, plain}));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text,
              W(folder) + u"\r\nフォルダのため、ファイルとして読み込めません。");
    EXPECT_TRUE(Shown(plain));
}

TEST_F(DocumentDropTest, CancellingTheQuestionOpensNothingAndTheLimitItselfAsksNothing) {
    AppSettings().FDropFileCount = 2;
    const std::string a = File("a.txt"), b = File("b.txt"), c = File("c.txt");
    foundation::SetShowOwnedMessage([this](foundation::TMessageOwner, std::u16string_view text,
                                           foundation::TMsgDlgType, foundation::TMsgDlgButtons) {
        boxes_.boxes.push_back({std::u16string(text), foundation::mtWarning});
        return foundation::mrCancel;
    });
    ASSERT_TRUE(Drop(w, {a, b, c}));
    EXPECT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_FALSE(Shown(a) || Shown(b) || Shown(c));
    boxes_.boxes.clear();
    ASSERT_TRUE(Drop(w, {a, b}));
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_TRUE(Shown(a) && Shown(b));
}

TEST_F(DocumentDropTest, DropsOnTheEditorOpenTooAndNothingIsTakenWhileAFileDialogIsOpen) {
    const std::string a = File("a.txt"), b = File("b.txt");
    QWidget* editor = w->HostOf(w->MainEditor());
    {
        const TFileDialogBusy busy(w);
        EXPECT_FALSE(Drop(w, {a}));
        Drop(editor, {a});
        EXPECT_FALSE(Shown(a));
    }
    EXPECT_TRUE(Drop(editor, {b}));
    EXPECT_TRUE(Shown(b));
}

TEST_F(DocumentDropTest, TheSelectionDragWaitsAsTheSettingSays) {
    const std::pair<int, int> cases[] = {{0, 100}, {1, 300}, {2, 700}, {3, 0}, {7, 300}};
    for (const auto& [setting, ms] : cases) EXPECT_EQ(SelectionDragDelay(setting), ms) << setting;
}

TEST_F(DocumentDropTest, TheIconDragCarriesACopyInTheCacheThatGoesWithTheProgram) {
    // The icon stands at the start of the menu bar.
    ASSERT_TRUE(w->findChild<QWidget*>(QStringLiteral("Image1")));
    // Every window shows the document picture, a later one the picture the first one read.
    auto* other = dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false));
    ASSERT_TRUE(other);
    SettleEditorForms();
    for (TEditorForm* form : {w, other}) {
        const auto* icon = form->findChild<QLabel*>(QStringLiteral("Image1"));
        ASSERT_TRUE(icon);
        EXPECT_FALSE(icon->pixmap().isNull());
    }
    other->close();
    SettleEditorForms();
    w->resize(640, 200);
    EXPECT_TRUE(SaveScreenshot(*w, "DocumentIcon"));
    // An untitled document asks for the copy's name; a cancel drags nothing.
    SetText("\x93\xfa\x96\x7b\r\nline 2");
    std::u16string proposed;
    SetCopyNameQuery([&](TEditorForm&, const std::u16string& p) {
        proposed = p;
        return std::optional<std::u16string>();
    });
    EXPECT_TRUE(WriteDocumentCopyForDrag(*w).empty());
    EXPECT_EQ(proposed, w->FileName() + u".txt");

    // A typed path goes no further than its last part.
    SetCopyNameQuery([](TEditorForm&, const std::u16string&) {
        return std::optional<std::u16string>(u"../../memo.txt");
    });
    const std::u16string copy = WriteDocumentCopyForDrag(*w);
    ASSERT_FALSE(copy.empty());
    const std::string path = QString::fromStdU16String(copy).toStdString();
    const std::string cache = platform::UserCacheHome() + "/TevEditor/";
    EXPECT_EQ(path.rfind(cache, 0), 0u) << path;
    EXPECT_EQ(std::filesystem::path(path).filename(), "memo.txt");
    EXPECT_EQ(TempFolder::Read(path), "\x93\xfa\x96\x7b\r\nline 2");

    std::unique_ptr<QMimeData> data(DocumentDragData(*w, copy));
    ASSERT_EQ(data->urls().size(), 1);
    EXPECT_EQ(data->urls()[0], QUrl::fromLocalFile(QString::fromStdString(path)));

    // A named document is copied under its own name, and the document keeps its file.
    const std::string doc = File("report.sql", "SELECT 1;\r\n");
    TOpenRequest request;
    request.fileName = W(doc);
    ASSERT_TRUE(w->OpenDocumentFile(request));
    SettleEditorForms();
    const std::u16string named = WriteDocumentCopyForDrag(*w);
    EXPECT_EQ(std::filesystem::path(QString::fromStdU16String(named).toStdString()).filename(),
              "report.sql");
    EXPECT_EQ(w->DocumentName(), W(doc));
    EXPECT_FALSE(w->MainEditorModified());
    // The copy keeps the mode of its file: a private file stays private.
    for (const auto mode : {std::filesystem::perms(0600), std::filesystem::perms(0640)}) {
        std::filesystem::permissions(doc, mode);
        const std::string copied =
            QString::fromStdU16String(WriteDocumentCopyForDrag(*w)).toStdString();
        EXPECT_EQ(std::filesystem::status(copied).permissions(), mode) << copied;
    }

    hidden_.reset();
    EXPECT_FALSE(std::filesystem::exists(path)) << "the copies go when the program ends";
    EXPECT_FALSE(std::filesystem::exists(QString::fromStdU16String(named).toStdString()));
    hidden_ = std::make_unique<TFormHidden>();
    hidden_->Create();
}

TEST_F(DocumentDropTest, AnUntitledCopysNameIsAskedInABoxWideEnoughForItsWholeCaption) {
    SetText("memo");
    int width = 0;
    uikit::SetModalHook([&](QDialog& dialog) {
        auto& box = dynamic_cast<QInputDialog&>(dialog);
        box.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
        EXPECT_EQ(box.windowTitle(), QString::fromUtf16(u"ファイル名の入力。- コピー作成"));
        EXPECT_EQ(box.labelText(), QString::fromUtf16(u"ファイル名"));
        EXPECT_EQ(box.textValue(), QString::fromStdU16String(w->FileName() + u".txt"));
        width = box.width();
        SaveScreenshot(box, "CopyNameQuery");
        box.setTextValue(QStringLiteral(" named.txt "));
        return int(QDialog::Accepted);
    });
    const std::u16string copy = WriteDocumentCopyForDrag(*w);
    uikit::SetModalHook({});
    EXPECT_EQ(std::filesystem::path(QString::fromStdU16String(copy).toStdString()).filename(),
              "named.txt");
    // The caption in the frame's font, which is bold and often larger, beside its buttons.
    QFont frame = QApplication::font();
    frame.setBold(true);
    EXPECT_GE(width, QFontMetrics(frame).horizontalAdvance(
                         QString::fromUtf16(u"ファイル名の入力。- コピー作成")) +
                         100);
}

TEST_F(DocumentDropTest, AnIconDroppedOnAnEditorWindowOpensNothingAndTheEditsGoToTheFile) {
    const std::string original = File("amb.txt", "before\r\n");
    const std::string other = File("other.txt", "other\r\n");
    TOpenRequest request;
    request.fileName = W(original);
    ASSERT_TRUE(w->OpenDocumentFile(request));
    auto* target = dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false));
    ASSERT_TRUE(target);
    request.fileName = W(other);
    ASSERT_TRUE(target->OpenDocumentFile(request));
    SettleEditorForms();
    E().SetRowCol(0, 0);
    E().SetSelTextBuf("edited ");
    ASSERT_TRUE(w->MainEditorModified());

    // The icon of one window carried over the other window, its editor and the window's own
    // parts: none takes it.
    std::vector<std::string> refusedBy;
    std::string carried;
    SetDragRunner([&](QDrag& drag) {
        const QList<QUrl> urls = drag.mimeData()->urls();
        if (!urls.isEmpty()) carried = urls[0].toLocalFile().toStdString();
        const std::pair<const char*, QWidget*> parts[] = {
            {"the other window", target},
            {"the other window's editor", target->HostOf(target->MainEditor())},
            {"its own window", w},
            {"its own editor", w->HostOf(w->MainEditor())},
        };
        for (const auto& [what, part] : parts)
            if (!CarryDrag(drag, part)) refusedBy.push_back(what);
    });
    DragIcon(*w);
    EXPECT_EQ(refusedBy.size(), 4u);
    const std::string cache = platform::UserCacheHome() + "/TevEditor/";
    ASSERT_EQ(carried.rfind(cache, 0), 0u) << "the drag carries the copy: " << carried;
    EXPECT_EQ(TempFolder::Read(carried), "edited before\r\n");

    // No window shows the copy: each keeps its own document.
    const std::vector<TBasicEditorTevForm*> windows = EditorWindows();
    EXPECT_EQ(windows.size(), 2u);
    for (TBasicEditorTevForm* window : windows)
        EXPECT_NE(QString::fromStdU16String(window->DocumentName()).toStdString().rfind(cache, 0),
                  0u);
    EXPECT_EQ(target->DocumentName(), W(other));
    EXPECT_EQ(target->MainEditor()->Lines().GetTextStr(), "other\r\n");

    // The edits are saved where the user's file is.
    Trigger("ActionFileSave");
    SettleEditorForms();
    EXPECT_EQ(TempFolder::Read(original), "edited before\r\n");
    EXPECT_FALSE(w->MainEditorModified());

    // A file of the file manager still opens where the icon's copy did not.
    EXPECT_TRUE(Drop(target->HostOf(target->MainEditor()), {File("dropped.txt")}));
}

}  // namespace
}  // namespace tev::test
