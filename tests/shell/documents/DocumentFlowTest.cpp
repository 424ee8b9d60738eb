// Editing and saving through a real editor window, the way the user meets them: characters
// that Shift-JIS cannot hold typed or pasted into the text.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <functional>

#include "foundation/CharCode.h"
#include "foundation/TextStream.h"
#include "shell/window/RealWindowFixture.h"

using namespace tev;
using namespace tev::shell;

namespace {

class DocumentFlowTest : public test::RealWindowFixture {};

}  // namespace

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
    };
    const Case cases[] = {
        {"committed by the input method",
         [&] {
             QInputMethodEvent commit;
             commit.setCommitString(QString::fromUtf16(u"a\u3094b"));
             QApplication::sendEvent(host, &commit);
         },
         "abz\r\n"},
        {"pasted",
         [&] {
             QApplication::clipboard()->setText(QString::fromUtf16(u"\u3094\U0001F600c"));
             Settle();
             w->Action("ActionPaste")->trigger();
         },
         "abcz\r\n"},
        {"typed by a key",
         [&] {
             QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf16(u"\u3094d"));
             QApplication::sendEvent(host, &press);
         },
         "abcdz\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        questions.clear();
        c.input();
        Settle();
        EXPECT_EQ(Text(w->MainEditor()), c.text);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], foundation::NotSjisInputMessage());
    }
    w->Action("ActionFileSave")->trigger();
    EXPECT_EQ(test::TempFolder::Read(file),
              "\xEF\xBB\xBF"
              "abcdz\r\n");
}
