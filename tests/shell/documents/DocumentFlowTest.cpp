// Opening, reading again and saving through a real editor window, the way the user meets
// them: reading the file again in another encoding, a result list handed over by the grep
// tool, saving a read-only document, Unicode files that spell characters by the JIS table,
// and text typed, committed, pasted or dropped into the document: characters that
// Shift-JIS cannot hold, kana with combining sound marks and the JIS table's code points.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "colouring/FountainLoader.h"
#include "colouring/languages/KestoHTMLFountain.h"
#include "common/UnicodeFiles.h"
#include "foundation/CharCode.h"
#include "foundation/EncodingConvert.h"
#include "foundation/TextStream.h"
#include "shell/commands/EditorCommands.h"
#include "shell/documents/CaretHistory.h"
#include "shell/window/Highlighter.h"
#include "shell/window/RealWindowFixture.h"
#include "uikit/forms/KestoMessageForm.h"

using namespace tev;
using namespace tev::shell;
namespace fnd = tev::foundation;

namespace {

class DocumentFlowTest : public test::RealWindowFixture {
protected:
    DocumentFlowTest() {
        SetFileNameQuery([this](TBasicEditorForm&, TFileNameQueryKind) {
            ++namesAsked;
            return fileAnswer;
        });
    }
    ~DocumentFlowTest() override { SetFileNameQuery({}); }

    static std::string Lines(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\r\n";
        return text;
    }

    // Text from outside, the ways it reaches the document.
    void Paste(TEditorForm* w, std::u16string_view text) {
        QApplication::clipboard()->setText(
            QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
        Settle();
        w->Action("ActionPaste")->trigger();
    }
    static void Commit(TEditorForm* w, std::u16string_view text) {
        QInputMethodEvent commit;
        commit.setCommitString(
            QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
        QApplication::sendEvent(w->HostOf(w->MainEditor()), &commit);
    }
    static void PressWithText(TEditorForm* w, std::u16string_view text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier,
                        QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
        QApplication::sendEvent(w->HostOf(w->MainEditor()), &press);
    }
    // Each way in, one after the other, and none of them tells of anything left out.
    void TakenInWithoutANotice(
        std::initializer_list<std::pair<const char*, std::function<void()>>> ways) {
        for (const auto& [what, input] : ways) {
            SCOPED_TRACE(what);
            questions.clear();
            input();
            Settle();
            EXPECT_TRUE(questions.empty());
        }
    }

    std::u16string fileAnswer;
    int namesAsked = 0;
};

}  // namespace

TEST_F(DocumentFlowTest, ReadingAgainInAnotherEncodingKeepsTheUsersPlaceHighlighterAndBookmarks) {
    const std::string file = File("long.txt", Lines(200));
    TEditorForm* w = OpenForm(file);
    ASSERT_NE(w, nullptr);
    TWindowEditor* e = w->MainEditor();
    e->SetTopRow(e->LineToRow(100));
    e->SetRowColFromOffset(e->LineToRow(110), 3);
    e->PutRowMark(e->LineToRow(10), 1);
    e->PutRowMark(e->LineToRow(150), 2);
    colouring::TFountain& html = Hidden().Fountains().FountainLoader()->GetHTMLFountain();
    w->SetFountainByIndex(FountainIndex(&html));
    const TCaretPlace place = CaretPlaceOf(*e);
    ASSERT_EQ(place.Line, 110);
    ASSERT_EQ(place.TopLine, 100);
    // Another program shortened the file meanwhile: the bookmark past its end goes.
    test::TempFolder::Write(file, Lines(130));

    for (const char* action : {"ActionSJIS", "ActionAuto"}) {
        SCOPED_TRACE(action);
        w->Action(action)->trigger();
        Settle();
        EXPECT_EQ(e->Lines().Count(), 130);
        EXPECT_EQ(CaretPlaceOf(*e), place);
        TBookmarkLines marks = kNoBookmarks;
        marks[1] = 10;
        EXPECT_EQ(BookmarkLinesOf(*e), marks);
        EXPECT_TRUE(w->FixedHighlighter);
        EXPECT_EQ(w->DocumentFountain(), &html);
        EXPECT_EQ(w->DocumentName(), W(file));
    }
}

// A file opened again while the window made for it still reads it: the same-file question is
// asked, and "close and open again" leaves the file in that one window, read once, instead of
// emptying a window whose read then fills it again beside a new window of the file.
TEST_F(DocumentFlowTest, AFileOpenedAgainWhileItsWindowReadsItStaysInThatWindow) {
    std::string text;
    while (text.size() < (3u << 20)) text += std::string(98, 'a') + "\r\n";
    const std::u16string file = W(File("large.txt", text));
    int asked = 0;
    SetSameFileDialog([&](auto*, auto*, const std::u16string&) {
        ++asked;
        return 1;
    });
    OpenFileInEditorWindow(nullptr, file, false);
    ASSERT_EQ(EditorWindowCount(), 1);
    auto* w = dynamic_cast<TEditorForm*>(FirstEditorWindow());
    ASSERT_TRUE(w && w->Loading) << "the read takes a while";
    OpenFileInEditorWindow(nullptr, file, false);
    Settle();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(EditorWindowCount(), 1);
    EXPECT_EQ(w->DocumentName(), file);
    EXPECT_TRUE(Text(w->MainEditor()) == text);
}

TEST_F(DocumentFlowTest, AResultListHandedOverOpensUntitledSoThatASaveAsksForAName) {
    const std::string list = File("kgr123.tmp", "a.txt(3): hit\r\n");
    TEditorForm* w = NewForm();
    ASSERT_TRUE(Hidden().ReceiveHandOverText(u"/S=" + W(list) + u"*?\\?*"));
    Settle();
    EXPECT_EQ(Text(w->MainEditor()), "a.txt(3): hit\r\n");
    EXPECT_TRUE(w->DocumentName().empty());
    EXPECT_EQ(w->windowTitle().left(2), QStringLiteral("無題"));
    EXPECT_FALSE(AppSettings().RecentDocs.IndexOf(W(list)) >= 0);
    // The grep tool deletes the list once its launcher has ended; the user notes something.
    std::filesystem::remove(list);
    Type(w, QStringLiteral("# "));

    fileAnswer = W(box_ / "hits.txt");
    w->Action("ActionFileSave")->trigger();
    EXPECT_EQ(namesAsked, 1);
    EXPECT_FALSE(std::filesystem::exists(list)) << "the temporary file is never written again";
    EXPECT_EQ(test::TempFolder::Read(box_ / "hits.txt"), "# a.txt(3): hit\r\n");
    EXPECT_EQ(w->DocumentName(), fileAnswer);
}

TEST_F(DocumentFlowTest, SavingAReadOnlyDocumentUnderANewNameLeavesItWritable) {
    const std::string file = File("locked.txt", "old\r\n");
    TEditorForm* w = NewForm();
    TOpenRequest request;
    request.fileName = W(file);
    request.readOnly = true;
    w->OpenDocumentFile(request);
    Settle();
    ASSERT_TRUE(w->ReadOnly());

    fileAnswer = W(box_ / "copy.txt");
    w->Action("ActionFileSaveAs")->trigger();
    EXPECT_EQ(namesAsked, 1);
    EXPECT_EQ(test::TempFolder::Read(box_ / "copy.txt"), "old\r\n");
    EXPECT_EQ(w->DocumentName(), fileAnswer);
    EXPECT_FALSE(w->ReadOnly());
    EXPECT_FALSE(w->Action("ActionReadOnly")->isChecked());
    Type(w, QStringLiteral("new "));
    EXPECT_EQ(Text(w->MainEditor()), "new old\r\n");
}

TEST_F(DocumentFlowTest, CharactersShiftJisCannotHoldAreRefusedWithANoticeAndTheRestGoesIn) {
    // A UTF-8 document: the text is still held in Shift-JIS while it is edited.
    const std::string file = File("u8.txt",
                                  "\xEF\xBB\xBF"
                                  "z\r\n");
    TEditorForm* w = OpenForm(file);
    ASSERT_NE(w, nullptr);
    QWidget* host = w->HostOf(w->MainEditor());
    struct Case {
        const char* what;
        std::function<void()> input;
        std::string text;
        bool given;  // a text given whole, whose notice takes the keyboard from the typing
        bool nothingEntered = false;
    };
    const Case cases[] = {
        {"committed by the input method",
         [&] {
             QInputMethodEvent commit;
             commit.setCommitString(QString::fromUtf16(u"a\u3094b"));
             QApplication::sendEvent(host, &commit);
         },
         "abz\r\n", false},
        {"pasted",
         [&] {
             QApplication::clipboard()->setText(QString::fromUtf16(u"\u3094\U0001F600c"));
             Settle();
             w->Action("ActionPaste")->trigger();
         },
         "abcz\r\n", true},
        {"pasted, none of it held",
         [&] {
             QApplication::clipboard()->setText(QString::fromUtf16(u"\U0001F600\uD55C"));
             Settle();
             w->Action("ActionPaste")->trigger();
         },
         "abcz\r\n", true, true},
        {"typed by a key",
         [&] {
             QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf16(u"\u3094d"));
             QApplication::sendEvent(host, &press);
         },
         "abcdz\r\n", false},
        {"dropped from another program at the start of the text",
         [&] {
             QMimeData data;
             data.setText(QString::fromUtf16(u"e\U0001F600"));
             const QPoint at(1, 1);
             QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(host, &enter);
             QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(host, &drop);
         },
         "eabcdz\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        questions.clear();
        c.input();
        Settle();
        EXPECT_EQ(Text(w->MainEditor()), c.text);
        EXPECT_TRUE(questions.empty());
        auto* notice = w->findChild<uikit::TKestoMessageForm*>("UnmappableInputNotice");
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->Text(), foundation::NotSjisInputMessage(c.nothingEntered));
        EXPECT_EQ(notice->isModal(), c.given);
        EXPECT_EQ(notice->DefaultButton()->focusPolicy() != Qt::NoFocus, c.given);
        notice->DefaultButton()->click();
        Settle();
        EXPECT_EQ(w->findChild<uikit::TKestoMessageForm*>("UnmappableInputNotice"), nullptr);
    }
    w->Action("ActionFileSave")->trigger();
    EXPECT_EQ(test::TempFolder::Read(file),
              "\xEF\xBB\xBF"
              "eabcdz\r\n");
}

// Text that Linux's converters wrote from EUC-JP or Shift_JIS spells seven characters by the
// JIS table, where the code page gives other code points. A file spelling one of them either
// way opens editable without a notice; saved under a new name as it stands, its bytes are
// the file's own, and saved after a character typed elsewhere, the file's own beside that
// character, in every Unicode encoding.
TEST_F(DocumentFlowTest, UnicodeFilesOfEitherSpellingOpenEditableAndSaveBackByteForByte) {
    int n = 0;
    for (const test::TUnicodeCodeCase& encoding : test::kUnicodeCodeCases) {
        for (const test::TJisTwinCase& twin : test::kJisTwinCases) {
            for (const bool jis : {true, false}) {
                const char16_t c = jis ? twin.jisTable : twin.codePage;
                SCOPED_TRACE(::testing::Message() << encoding.name << " U+" << std::hex << int(c));
                const std::u16string text =
                    u"会議は10時" + std::u16string(1, c) + u"12時です。\r\n";
                const std::string file = File("twin" + std::to_string(++n) + ".txt",
                                              test::UnicodeFileBytes(text, encoding.code));
                questions.clear();
                TEditorForm* w = OpenForm(file);
                ASSERT_NE(w, nullptr);
                EXPECT_TRUE(questions.empty());
                EXPECT_FALSE(w->ReadOnly());
                const std::string copy = file + ".copy";
                fileAnswer = W(copy);
                w->Action("ActionFileSaveAs")->trigger();
                EXPECT_EQ(test::TempFolder::Read(copy),
                          test::UnicodeFileBytes(text, encoding.code));
                Type(w, QStringLiteral("x"));
                w->Action("ActionFileSave")->trigger();
                EXPECT_TRUE(questions.empty());
                EXPECT_EQ(test::TempFolder::Read(copy),
                          test::UnicodeFileBytes(u"x" + text, encoding.code));
                delete w;
                Settle();
            }
        }
    }
}

// A file that spells 〜 both ways cannot be saved without changing one of them: it opens
// read-only with a notice naming the two spellings, as a file holding characters Shift-JIS
// lacks does with its own, whichever way it spells the seven.
TEST_F(DocumentFlowTest, AFileSpellingACharacterBothWaysOpensReadOnlyWithTheNotice) {
    const std::string file = File("both.txt", "");
    const std::u16string twins =
        W(file) + u"\r\n\r\n同じ文字を2通りの書き方で含んでいます: 〜(U+301C) と ～(U+FF5E)。\r\n" +
        u"Shift-JISでは1つの文字になり、保存すると片方の書き方にそろうため、"
        u"ReadOnlyモードで表示します。";
    const struct {
        const char16_t* text;
        std::u16string notice;
    } cases[] = {
        {u"\u301C\uFF5E\r\n", twins},
        {u"\u301C\U0001F600\r\n", fnd::NotSjisMessage(W(file))},
        {u"\u2212\uD55C\uAE00\r\n", fnd::NotSjisMessage(W(file))},
        {u"\uFF5E\U00020BB7\r\n", fnd::NotSjisMessage(W(file))},
    };
    for (const auto& c : cases) {
        File("both.txt", test::UnicodeFileBytes(c.text, fnd::ccUTF8N));
        questions.clear();
        TEditorForm* w = OpenForm(file);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->ReadOnly());
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], c.notice);
        delete w;
        Settle();
    }
}

// Bytes that decode to no character stand as "?" in the text: a file holding them opens
// read-only with the notice in every encoding, typing leaves it as it is, and a save asks
// before it writes the "?" over them; answered Cancel, the file keeps every byte.
TEST_F(DocumentFlowTest,
       AFileWithBytesThatDecodeToNoCharacterOpensReadOnlyAndNoSaveWritesQuestionMarks) {
    const std::string sentence = fnd::WideToSJIS(u"日本語の文章です。漢字とかなを含みます。");
    const auto encoded = [&](fnd::TConvCode code) {
        return fnd::ConvertText(sentence, fnd::cvSJIS, code).text;
    };
    const struct {
        const char* what;
        std::string bytes;
        fnd::TCharCode code = fnd::ccAuto;  // chosen in the open dialog; ccAuto: detected
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + encoded(fnd::cvUTF8) + "\xFF\xFE\x80\r\n"},
        {"UTF-8 without a mark", encoded(fnd::cvUTF8) + "\xFF\xFE\x80\r\n"},
        {"UTF-16 LE, a lone high surrogate",
         encoded(fnd::cvUTF16LE) + std::string("\x00\xD8\r\0\n\0", 6)},
        {"UTF-16 BE, a lone low surrogate",
         encoded(fnd::cvUTF16BE) + std::string("\xDC\x00\0\r\0\n", 6)},
        {"EUC-JP", encoded(fnd::cvEUC) + "\x80\xA1\r\n", fnd::ccEUC},
        {"JIS, a kanji cut in half", encoded(fnd::cvJIS) + "\x1B$B4A4\x1B(B\r\n", fnd::ccJIS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = File("bad.txt", c.bytes);
        questions.clear();
        TEditorForm* w = NewForm();
        TOpenRequest request;
        request.fileName = W(file);
        request.encoding = c.code;
        w->OpenDocumentFile(request);
        Settle();
        EXPECT_TRUE(w->ReadOnly());
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_NE(questions[0].find(u"ReadOnlyモードで表示します。"), std::u16string::npos);
        const std::string shown = Text(w->MainEditor());
        EXPECT_NE(shown.find('?'), std::string::npos);
        Type(w, QStringLiteral("x"));
        EXPECT_EQ(Text(w->MainEditor()), shown);

        // Made writable by the user, edited and saved: the save asks first.
        w->Action("ActionReadOnly")->trigger();
        ASSERT_FALSE(w->ReadOnly());
        Type(w, QStringLiteral("x"));
        questions.clear();
        answers = {fnd::mrCancel};
        w->Action("ActionFileSave")->trigger();
        Settle();
        ASSERT_FALSE(questions.empty());
        EXPECT_NE(questions[0].find(u"\"?\"になっています"), std::u16string::npos);
        EXPECT_EQ(test::TempFolder::Read(file), c.bytes);
        EXPECT_TRUE(w->MainEditor()->Modified());
        answers.clear();
        delete w;
        Settle();
    }
}

// Kana with combining sound marks, as text copied from many PDFs arrives, go in as the
// composed kana Shift-JIS holds, so that ガイド stays ガイド and not カイト; a compatibility
// ideograph of the NEC and IBM rows keeps its own code, which a normalisation would change.
// Nothing is refused, and the UTF-8 file gets back what came in.
TEST_F(DocumentFlowTest, DecomposedKanaGoInComposedAndCompatibilityIdeographsAsTheyAre) {
    const std::string file = File("kana.txt", "\r\n");
    TEditorForm* w = OpenForm(file);
    ASSERT_NE(w, nullptr);
    w->MainEditor()->SetCharCode(fnd::ccUTF8N);
    TakenInWithoutANotice({
        {"pasted", [&] { Paste(w, u"\u30AB\u3099\u30A4\u30C8\u3099\uF929"); }},
        {"committed by the input method", [&] { Commit(w, u"\u3072\u3099\u30D8\u309A"); }},
        {"typed by a key", [&] { PressWithText(w, u"\u306F\u309A"); }},
    });
    EXPECT_EQ(Text(w->MainEditor()), fnd::WideToSJIS(u"ガイド\uF929びペぱ\r\n"));
    w->Action("ActionFileSave")->trigger();
    EXPECT_EQ(test::TempFolder::Read(file),
              QString::fromUtf16(u"ガイド\uF929びペぱ\r\n").toUtf8().toStdString());
}

// The code points of the JIS table that an input method commits (fcitx5 and IBus give U+301C
// for 〜) go in as their Shift-JIS characters without a notice. The document keeps its
// file's spelling: its 〜 and − go back the JIS-table way, whichever way they came in, and
// the ‖ it never spelt the code page's way.
TEST_F(DocumentFlowTest, TheJisTablesCodePointsGoInAsTheirCharactersAndSaveInTheFilesSpelling) {
    const std::string file =
        File("in.txt", test::UnicodeFileBytes(u"\u301C\u2212\r\n", fnd::ccUTF8N));
    TEditorForm* w = OpenForm(file);
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->ReadOnly());
    TakenInWithoutANotice({
        {"committed by the input method", [&] { Commit(w, u"\u301C\u2016"); }},
        {"pasted", [&] { Paste(w, u"\u2212\uFF5E\uFF0D"); }},
        {"typed by a key", [&] { PressWithText(w, u"\u00AC"); }},
    });
    EXPECT_EQ(Text(w->MainEditor()),
              "\x81\x60\x81\x61\x81\x7C\x81\x60\x81\x7C\x81\xCA"
              "\x81\x60\x81\x7C\r\n");
    w->Action("ActionFileSave")->trigger();
    EXPECT_EQ(test::TempFolder::Read(file),
              test::UnicodeFileBytes(u"\u301C\u2225\u2212\u301C\u2212\uFFE2\u301C\u2212\r\n",
                                     fnd::ccUTF8N));
}

// A document from a Shift-JIS file spells the seven the code page's way: saved as UTF-8 it
// takes the code page's code points, as it always did, the 〜 an input method committed too.
TEST_F(DocumentFlowTest, AShiftJisDocumentSavedAsUtf8TakesTheCodePagesCodePoints) {
    const std::u16string text = u"会議は10時\uFF5E12時\u2015\uFF0Dです。\r\n";
    const std::string file = File("sjis.txt", fnd::WideToSJIS(text));
    TEditorForm* w = OpenForm(file);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->MainEditor()->CharCode(), fnd::ccSJIS);
    Commit(w, u"\u301C");
    w->MainEditor()->SetCharCode(fnd::ccUTF8N);
    w->Action("ActionFileSave")->trigger();
    EXPECT_EQ(test::TempFolder::Read(file), test::UnicodeFileBytes(u"\uFF5E" + text, fnd::ccUTF8N));
}
