// Every command of the menu bar and the editor popup that rewrites the text, run the way a
// user runs it (the selection made with keys, the item chosen from its menu, a dialog
// answered) on four kinds of selection, in a Shift-JIS CR LF file and a UTF-8 LF file, and
// the bytes on disk after the window saved. The expected texts follow what each command is
// said to do; where that leaves the text open (the locale's width mappings, the clock), the
// text outside the selection is checked instead.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/UnicodeFiles.h"
#include "foundation/CharCode.h"
#include "shell/commands/FileCommands.h"
#include "shell/dialogs/InputOwnedDialog.h"
#include "shell/documents/FileDialogs.h"
#include "shell/window/RealWindowFixture.h"
#include "tools/texttools/FormDEL.h"
#include "tools/texttools/FormDup.h"
#include "tools/texttools/FormInsert.h"
#include "tools/texttools/FormJHenkan.h"
#include "tools/texttools/StrInputDlg.h"
#include "uikit/controls/KestoTBXEdit.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/controls/TBXKestoNumberEdit.h"
#include "uikit/forms/ModalRunner.h"

using namespace tev;
using namespace tev::shell;
namespace fnd = tev::foundation;

namespace {

// The document: an SQL file, so that the comment commands act. The box of the fourth state
// covers rows 1 to 4 and display columns 8 to 16 (a tab stop to the next): row 2 is empty,
// row 3 ends inside the box, and rows 1 and 4 go on to its right.
const std::vector<std::u16string> kLines = {
    u"select  Zeta  Xb;",        //
    u"  alpha\tb'　かナ  x \t",  //
    u"",                         //
    u"--dup      xy",            //
    u"\t  be\tｶﾞ end",           //
    u"--dup      xy",            //
};

// The lines as they stand, for the expectations.
const std::u16string& kL0 = kLines[0];
const std::u16string& kL1 = kLines[1];
const std::u16string& kL3 = kLines[3];
const std::u16string& kL4 = kLines[4];
const std::u16string& kL5 = kLines[5];

enum TState { kNone, kToMidLine, kToEnd, kBox, kStates };
const char* const kStateNames[] = {"no selection", "a stream ending mid-line",
                                   "a stream to the end", "a box"};

// What the saved text must be.
struct TExpect {
    enum TKind { Same, Lines, Whole, Outside } kind = Same;
    std::vector<std::pair<int, std::u16string>> lines;  // Lines: these lines replaced
    std::u16string whole;                               // Whole: the text, "\n" for breaks
};
TExpect Same() {
    return {};
}
// The document with these of its lines replaced.
TExpect Set(std::vector<std::pair<int, std::u16string>> lines) {
    return {TExpect::Lines, std::move(lines), {}};
}
// The whole text, its line breaks written "\n".
TExpect Doc(std::u16string whole) {
    return {TExpect::Whole, {}, std::move(whole)};
}
// Whatever the command writes into the selection, nothing outside it changes.
TExpect Outside() {
    return {TExpect::Outside, {}, {}};
}

std::u16string Join(const std::vector<std::u16string>& lines) {
    std::u16string text;
    for (const std::u16string& line : lines) text += line + u"\n";
    return text;
}

std::u16string ExpectedText(const TExpect& e) {
    if (e.kind == TExpect::Whole) return e.whole;
    std::vector<std::u16string> lines = kLines;
    for (const auto& [index, line] : e.lines) lines[static_cast<std::size_t>(index)] = line;
    return Join(lines);
}

std::vector<std::u16string> SplitLines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(u'\n', start)) != std::u16string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// The two files: the encoding, its line break, and its bytes for a text with "\n" breaks.
struct TFileKind {
    const char* name;
    bool sjis;
    std::string Bytes(const std::u16string& text) const {
        if (!sjis) return test::UnicodeFileBytes(text, fnd::ccUTF8N);
        std::u16string crlf;
        for (char16_t c : text) crlf += c == u'\n' ? std::u16string(u"\r\n") : std::u16string(1, c);
        return fnd::WideToSJIS(crlf);
    }
    std::u16string Text(const std::string& bytes) const {
        std::u16string text =
            sjis ? fnd::SJISToWide(bytes)
                 : QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toStdU16String();
        std::u16string lf;
        for (char16_t c : text)
            if (c != u'\r') lf += c;
        return lf;
    }
};
const TFileKind kFiles[] = {{"Shift-JIS CR LF", true}, {"UTF-8 LF", false}};

// How the user answers the dialog a command opens: before the command (a modal dialog, through
// the modal hook) or after it (a dialog that stays open).
struct TAnswer {
    std::function<void()> before;
    std::function<void(TEditorForm*)> after;
};

using TExpects = std::array<TExpect, kStates>;

struct TCommand {
    std::vector<const char16_t*> path;  // captions from the menu bar, or from "popup"
    TExpects expect;
    TAnswer answer = {};
};

// A box written back pads its empty row up to the box's column, as the box paste does.
const std::pair<int, std::u16string> kPadded = {2, u"        "};

// What several items share: a cut or a deletion, a paste, a box paste, every tab of the text
// expanded, a change of row 1 alone, the blanks at the selected lines' ends trimmed.
TExpects Deleted() {
    return {Same(), Doc(Join({u"select  \tｶﾞ end", kL5})), Doc(Join({kL0})),
            Set({{1, u"  alpha\t  x \t"}, {3, u"--dup   "}, {4, u"\tｶﾞ end"}})};
}
TExpects Pasted() {
    return {Doc(Join({kL0, kL1, u"", kL3, u"\tP1", u"P2  be\tｶﾞ end", kL5})),
            Doc(Join({u"select  P1", u"P2\tｶﾞ end", kL5})),
            // The selection took the text's final line break, the clipboard has none.
            Doc(kL0 + u"\nP1\nP2"),
            Doc(Join({kL0, u"  alpha\tP1", u"P2  x \t", u"", u"--dup   ", u"\tｶﾞ end", kL5}))};
}
TExpects BoxPasted() {
    return {
        Set({{4, u"\tP1  be\tｶﾞ end"}, {5, u"--dup   P2   xy"}}),
        Doc(Join({u"select  P1\tｶﾞ end", u"--dup   P2   xy"})), Doc(Join({kL0, u"P1", u"P2"})),
        Set({{1, u"  alpha\tP1  x \t"}, {2, u"        P2"}, {3, u"--dup   "}, {4, u"\tｶﾞ end"}})};
}
TExpects EveryTabExpanded() {
    const TExpect e = Set({{1, u"  alpha b'　かナ  x     "}, {4, u"          be    ｶﾞ end"}});
    return {e, e, e, e};
}
TExpects RowOneBecomes(const char16_t* line) {
    return {Same(), Set({{1, line}}), Set({{1, line}}), Set({{1, line}, kPadded})};
}
TExpects LineEndsTrimmed() {
    return {Same(), Set({{1, u"  alpha\tb'　かナ  x"}}), Set({{1, u"  alpha\tb'　かナ  x"}}),
            Set({kPadded, {4, u"\t  beｶﾞ end"}})};
}

// The first letter of each selected line: a stream's first line from where the selection
// starts, a box's rows inside it; nothing without a selection.
TExpects LineInitialsUpper() {
    const TExpect rowsOneAndFour = Set({{1, u"  Alpha\tb'　かナ  x \t"}, {4, u"\t  Be\tｶﾞ end"}});
    return {Same(), rowsOneAndFour, rowsOneAndFour,
            Set({{1, u"  alpha\tB'　かナ  x \t"},
                 kPadded,
                 {3, u"--dup      Xy"},
                 {4, u"\t  Be\tｶﾞ end"}})};
}

template <class TDialog, class TPlay>
TAnswer Modal(TPlay play) {
    return {[play] {
                uikit::SetModalHook([play](QDialog& d) {
                    if (auto* dialog = dynamic_cast<TDialog*>(&d)) play(*dialog);
                    return d.result();
                });
            },
            {}};
}

template <class TDialog, class TPlay>
TAnswer Modeless(TPlay play) {
    return {{}, [play](TEditorForm* w) {
                QPointer<TDialog> dialog = w->findChild<TDialog*>();
                ASSERT_TRUE(dialog);
                play(*dialog);
                test::SettleEditorForms();
                EXPECT_TRUE(dialog.isNull()) << "the dialog closed";
            }};
}

class TextCommandsOnDiskTest : public test::RealWindowFixture {
protected:
    ~TextCommandsOnDiskTest() override {
        uikit::SetModalHook({});
        SetFileListQuery({});
    }

    static void Press(TEditorForm* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                      int times = 1) {
        for (int i = 0; i < times; ++i) QTest::keyClick(w->HostOf(w->MainEditor()), key, mods);
    }

    // The selection of a state, made with the keys.
    static void MakeState(TEditorForm* w, TState state) {
        const Qt::KeyboardModifiers boxKeys = Qt::AltModifier | Qt::ShiftModifier;
        Press(w, Qt::Key_Home, Qt::ControlModifier);
        switch (state) {
            case kNone:
                // After the tab of row 4, before its blanks.
                Press(w, Qt::Key_Down, Qt::NoModifier, 4);
                Press(w, Qt::Key_Right);
                break;
            case kToMidLine:
                // From "Zeta" down to the end of "be" in row 4.
                Press(w, Qt::Key_Right, Qt::NoModifier, 8);
                Press(w, Qt::Key_Down, Qt::ShiftModifier, 4);
                Press(w, Qt::Key_Right, Qt::ShiftModifier, 4);
                break;
            case kToEnd:
                Press(w, Qt::Key_Down);
                Press(w, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
                break;
            case kBox:
                Press(w, Qt::Key_Down);
                Press(w, Qt::Key_Right, Qt::NoModifier, 8);
                // Down to row 4, then right over its blanks, "be" and the tab to column 16.
                Press(w, Qt::Key_Down, boxKeys, 3);
                Press(w, Qt::Key_Right, boxKeys, 5);
                break;
            default:
                break;
        }
    }

    // The text before and after the selection of a state, or for the box the text left and
    // right of it on each row.
    static std::pair<std::u16string, std::u16string> AroundStream(TState state) {
        const std::u16string text = Join(kLines);
        const auto offset = [&](int line, int index) {
            std::size_t at = 0;
            for (int i = 0; i < line; ++i) at += kLines[static_cast<std::size_t>(i)].size() + 1;
            return at + static_cast<std::size_t>(index);
        };
        switch (state) {
            case kNone:
                return {text.substr(0, offset(4, 1)), text.substr(offset(4, 1))};
            case kToMidLine:
                return {text.substr(0, offset(0, 8)), text.substr(offset(4, 5))};
            default:
                return {text.substr(0, offset(1, 0)), u""};
        }
    }

    static void ExpectNothingOutsideChanged(TState state, const std::u16string& saved) {
        if (state != kBox) {
            const auto [before, after] = AroundStream(state);
            EXPECT_TRUE(saved.starts_with(before) && saved.ends_with(after) &&
                        saved.size() >= before.size() + after.size())
                << "the text around the selection changed";
            return;
        }
        const std::vector<std::u16string> lines = SplitLines(saved);
        ASSERT_EQ(lines.size(), kLines.size());
        EXPECT_EQ(lines[0], kLines[0]);
        EXPECT_EQ(lines[5], kLines[5]);
        const std::pair<std::u16string, std::u16string> sides[] = {
            {u"  alpha\t", u"  x \t"}, {u"", u""}, {u"--dup   ", u""}, {u"\t", u"ｶﾞ end"}};
        for (int row = 1; row <= 4; ++row) {
            const auto& [left, right] = sides[row - 1];
            const std::u16string& line = lines[static_cast<std::size_t>(row)];
            EXPECT_TRUE(line.starts_with(left) && line.ends_with(right) &&
                        line.size() >= left.size() + right.size())
                << "row " << row << " outside the box changed";
        }
    }

    // The item at the end of the path, each menu on the way opened as the user opens it.
    static QAction* Item(TEditorForm* w, const std::vector<const char16_t*>& path) {
        QList<QAction*> items;
        std::size_t i = 0;
        if (std::u16string_view(path[0]) == u"popup") {
            QMenu* popup = w->Menu("TBPopupMenuMemo");
            emit popup->aboutToShow();
            items = popup->actions();
            i = 1;
        } else {
            items = w->menuBar()->actions();
        }
        for (; i < path.size(); ++i) {
            const QString caption = QString::fromUtf16(path[i]);
            QAction* found = nullptr;
            for (QAction* a : items)
                if (a->text() == caption) found = a;
            if (!found || i + 1 == path.size()) return found;
            QMenu* menu = found->menu();
            if (!menu) return nullptr;
            emit menu->aboutToShow();
            items = menu->actions();
        }
        return nullptr;
    }

    void Run(const TCommand& c) {
        std::string name;
        for (const char16_t* caption : c.path)
            name += QString::fromUtf16(caption).toStdString() + " > ";
        for (const TFileKind& kind : kFiles) {
            for (int s = 0; s < kStates; ++s) {
                const auto state = static_cast<TState>(s);
                SCOPED_TRACE(name + kStateNames[s] + ", " + kind.name);
                const std::string file = File("doc.sql", kind.Bytes(Join(kLines)));
                TEditorForm* w = OpenForm(file);
                ASSERT_NE(w, nullptr);
                QApplication::clipboard()->setText(QStringLiteral("P1\r\nP2"));
                Settle();
                MakeState(w, state);
                if (c.answer.before) c.answer.before();
                QAction* item = Item(w, c.path);
                ASSERT_NE(item, nullptr);
                // An item the user cannot choose does nothing.
                if (item->isEnabled() && item->isVisible()) {
                    item->trigger();
                    Settle();
                    if (c.answer.after) c.answer.after(w);
                }
                uikit::SetModalHook({});
                w->Action("ActionFileSave")->trigger();
                Settle();
                const std::u16string saved = kind.Text(test::TempFolder::Read(file));
                const TExpect& e = c.expect[s];
                if (e.kind == TExpect::Outside)
                    ExpectNothingOutsideChanged(state, saved);
                else
                    EXPECT_EQ(test::TempFolder::Read(file), kind.Bytes(ExpectedText(e)))
                        << QString::fromStdU16String(saved).toStdString();
                delete w;
                Settle();
            }
        }
    }
};

}  // namespace

TEST_F(TextCommandsOnDiskTest, TheStatesAreTheSelectionsTheyName) {
    const std::string file = File("doc.sql", kFiles[0].Bytes(Join(kLines)));
    const std::u16string expected[] = {
        u"",
        u"Zeta  Xb;\n  alpha\tb'　かナ  x \t\n\n--dup      xy\n\t  be",
        Join({kLines.begin() + 1, kLines.end()}),
        u"b'　かナ\n\n   xy\n  be\t\n",
    };
    for (int s = 0; s < kStates; ++s) {
        SCOPED_TRACE(kStateNames[s]);
        TEditorForm* w = OpenForm(file);
        MakeState(w, static_cast<TState>(s));
        EXPECT_EQ(w->MainEditor()->GetSelText(), kFiles[0].Bytes(expected[s]));
        EXPECT_EQ(w->MainEditor()->SelectionMode(), s == kBox);
        delete w;
        Settle();
    }
}

TEST_F(TextCommandsOnDiskTest, PastesInsertionsAndDeletionsTakeABoxAsTheEditorDoes) {
    // The clipboard holds "P1", "P2" as plain text; the first fixed phrase is "PH".
    const auto atLineEnds = [](const char16_t* joint) {
        const std::u16string j = joint;
        const TExpect caretRows = Set({{4, kL4 + j + u"P1"}, {5, kL5 + j + u"P2"}});
        return TExpects{caretRows, caretRows,
                        Doc(Join({kL0, kL1, u"", kL3, kL4, kL5, j + u"P1", j + u"P2"})), caretRows};
    };
    std::vector<TCommand> commands = {
        {{u"編集(&E)", u"切り取り(&T)"}, Deleted()},
        {{u"編集(&E)", u"削除(&L)"}, Deleted()},
        {{u"編集(&E)", u"貼り付け(&P)"}, Pasted()},
        {{u"編集(&E)", u"矩形貼り付け(&K)"}, BoxPasted()},
        {{u"編集(&E)", u"引用符付貼付(&I)"},
         {Doc(Join({kL0, kL1, u"", kL3, u"\t>P1", u">P2", u"  be\tｶﾞ end", kL5})),
          Doc(Join({u"select  >P1", u">P2", u"\tｶﾞ end", kL5})), Doc(Join({kL0, u">P1", u">P2"})),
          Doc(Join(
              {kL0, u"  alpha\t>P1", u">P2", u"  x \t", u"", u"--dup   ", u"\tｶﾞ end", kL5}))}},
    };
    // The file read at the caret holds "F1".
    const std::u16string inserted = W(File("in.txt", "F1"));
    commands.push_back(
        {{u"ファイル(&F)", u"カーソル位置への読み込み(&I)"},
         {Set({{4, u"\tF1  be\tｶﾞ end"}}), Doc(Join({u"select  F1\tｶﾞ end", kL5})),
          Doc(kL0 + u"\nF1"), Set({{1, u"  alpha\tF1  x \t"}, {3, u"--dup   "}, {4, u"\tｶﾞ end"}})},
         {[inserted] {
              SetFileListQuery(
                  [inserted](TBasicEditorForm&, std::u16string_view, const TOpenDialogOptions&) {
                      TOpenDialogAnswer answer;
                      answer.names = {inserted};
                      answer.code = fnd::cvSJIS;
                      return std::optional<TOpenDialogAnswer>(answer);
                  });
          },
          {}}});
    Hidden().Prefs().Phrases[0] = "PH";
    // Text put in place of a selection goes in as a stream, a box's place at its corner.
    commands.push_back({{u"整形(&P)", u"定型句挿入(&T)", u"定型句1挿入(&1)"},
                        {Set({{4, u"\tPH  be\tｶﾞ end"}}), Doc(Join({u"select  PH\tｶﾞ end", kL5})),
                         Doc(kL0 + u"\nPH"),
                         Set({{1, u"  alpha\tPH  x \t"}, {3, u"--dup   "}, {4, u"\tｶﾞ end"}})}});
    const std::pair<const char16_t*, const char16_t*> joints[] = {
        {u"各行末(&E)", u""}, {u"各行末+スペ－ス(&S)", u" "}, {u"各行末+タブ(&T)", u"\t"}};
    for (const auto& [caption, joint] : joints)
        commands.push_back({{u"編集(&E)", u"行ごとに連結貼付(&S)", caption}, atLineEnds(joint)});
    commands.push_back({{u"編集(&E)", u"行ごとに連結貼付(&S)", u"各行末+指定文字列(&R)"},
                        atLineEnds(u" = "),
                        Modeless<tools::TStrInputDlg>([](tools::TStrInputDlg& d) {
                            d.Edit1()->setText(QStringLiteral(" = "));
                            d.CuteButton1()->click();
                        })});
    for (const TCommand& c : commands) Run(c);
}

TEST_F(TextCommandsOnDiskTest, TheConversionsRewriteTheSelectionAndABoxAsABox) {
    const TExpects tabsToSpaces = {
        Same(),
        Set({{1, u"  alpha b'　かナ  x     "}, {4, u"          be\tｶﾞ end"}}),
        Set({{1, u"  alpha b'　かナ  x     "}, {4, u"          be    ｶﾞ end"}}),
        Set({kPadded, {4, u"\t  be    ｶﾞ end"}}),
    };
    const TCommand commands[] = {
        {{u"整形(&P)", u"選択範囲を文字変換(&M)", u"大文字に変換(&U)"},
         {Same(),
          Set({{0, u"select  ZETA  XB;"},
               {1, u"  ALPHA\tB'　かナ  X \t"},
               {3, u"--DUP      XY"},
               {4, u"\t  BE\tｶﾞ end"}}),
          Set({{1, u"  ALPHA\tB'　かナ  X \t"},
               {3, u"--DUP      XY"},
               {4, u"\t  BE\tｶﾞ END"},
               {5, u"--DUP      XY"}}),
          Set({{1, u"  alpha\tB'　かナ  x \t"},
               kPadded,
               {3, u"--dup      XY"},
               {4, u"\t  BE\tｶﾞ end"}})}},
        {{u"整形(&P)", u"選択範囲を文字変換(&M)", u"小文字に変換(&L)"},
         {Same(), Set({{0, u"select  zeta  xb;"}}), Same(), Same()}},
        {{u"整形(&P)", u"選択範囲を文字変換(&M)", u"全角文字に変換(&D)"},
         {Same(), Outside(), Outside(), Outside()}},
        {{u"整形(&P)", u"選択範囲を文字変換(&M)", u"半角文字に変換(&B)"},
         {Same(), Outside(), Outside(), Outside()}},
        {{u"整形(&P)", u"選択範囲を文字変換(&M)", u"種類を指定して全角変換(&Y)"},
         {Same(),
          Set({{0, u"select  Ｚｅｔａ  Ｘｂ;"},
               {1, u"  ａｌｐｈａ\tｂ'　かナ  ｘ \t"},
               {3, u"--ｄｕｐ      ｘｙ"},
               {4, u"\t  ｂｅ\tｶﾞ end"}}),
          Set({{1, u"  ａｌｐｈａ\tｂ'　かナ  ｘ \t"},
               {3, u"--ｄｕｐ      ｘｙ"},
               {4, u"\t  ｂｅ\tｶﾞ ｅｎｄ"},
               {5, u"--ｄｕｐ      ｘｙ"}}),
          Set({{1, u"  alpha\tｂ'　かナ  x \t"},
               kPadded,
               {3, u"--dup      ｘｙ"},
               {4, u"\t  ｂｅ\tｶﾞ end"}})},
         Modeless<tools::TFormJHenkan>([](tools::TFormJHenkan& d) {
             d.CheckBox2()->click();  // "A～Z,a～z"
             d.CoolFlatButton1()->click();
         })},
        {{u"整形(&P)", u"選択範囲を文字変換(&M)", u"種類を指定して半角変換(&I)"},
         RowOneBecomes(u"  alpha\tb' かナ  x \t"),
         Modeless<tools::TFormJHenkan>([](tools::TFormJHenkan& d) {
             d.CheckBox4()->click();  // "記号": the full-width space among them
             d.CoolFlatButton1()->click();
         })},
        {{u"整形(&P)", u"選択範囲を文字変換(&M)", u"カタカナ→ひらがな(&H)"},
         RowOneBecomes(u"  alpha\tb'　かな  x \t")},
        {{u"整形(&P)", u"選択範囲を文字変換(&M)", u"ひらがな→カタカナ(&K)"},
         RowOneBecomes(u"  alpha\tb'　カナ  x \t")},
        {{u"整形(&P)", u"選択範囲を文字変換(&M)", u"タブ→スペース(&T)"}, tabsToSpaces},
        {{u"整形(&P)", u"選択範囲を文字変換(&M)", u"タブ位置でタブ→スペース(&P)"}, tabsToSpaces},
        {{u"整形(&P)", u"選択範囲を文字変換(&M)", u"スペース→タブ(&S)"},
         {Same(),
          Set({{0, u"select  Zeta\t\tXb;"},
               {1, u"\t\talpha\tb'　かナ\t\tx\t\t"},
               {3, u"--dup\t\t\t\t\t\txy"},
               {4, u"\t\t\tbe\tｶﾞ end"}}),
          Set({{1, u"\t\talpha\tb'　かナ\t\tx\t\t"},
               {3, u"--dup\t\t\t\t\t\txy"},
               {4, u"\t\t\tbe\tｶﾞ\tend"},
               {5, u"--dup\t\t\t\t\t\txy"}}),
          Set({kPadded, {3, u"--dup   \t\t\txy"}, {4, u"\t\t\tbe\tｶﾞ end"}})}},
        {{u"整形(&P)", u"選択範囲を文字変換(&M)", u"タブ位置でスペース→タブ(&A)"},
         {Same(), Set({{3, u"--dup\t   xy"}}), Set({{3, u"--dup\t   xy"}, {5, u"--dup\t   xy"}}),
          Same()}},
        {{u"整形(&P)", u"選択範囲を文字変換(&M)", u"全角スペース→半角スペース(&Z)"},
         RowOneBecomes(u"  alpha\tb' かナ  x \t")},
        {{u"整形(&P)", u"選択範囲を文字変換(&M)", u"連続するスペースを1つに(&R)"},
         {Same(),
          Set({{0, u"select  Zeta Xb;"},
               {1, u" alpha\tb'　かナ x \t"},
               {3, u"--dup xy"},
               {4, u"\t be\tｶﾞ end"}}),
          Set({{1, u" alpha\tb'　かナ x \t"},
               {3, u"--dup xy"},
               {4, u"\t be\tｶﾞ end"},
               {5, u"--dup xy"}}),
          Set({kPadded, {3, u"--dup    xy"}, {4, u"\t be\tｶﾞ end"}})}},
        {{u"整形(&P)", u"選択範囲を文字変換(&M)", u"シングルコーテーションで囲む(&Q)"},
         {Set({{4, u"\t''  be\tｶﾞ end"}}),
          Set({{0, u"select  'Zeta  Xb;"},
               {1, u"  alpha\tb''　かナ  x \t"},
               {4, u"\t  be'\tｶﾞ end"}}),
          // The selection took the final line break: the closing quote follows it.
          Doc(Join({kL0, u"'  alpha\tb''　かナ  x \t", u"", kL3, kL4, kL5}) + u"'"),
          Set({{1, u"  alpha\t'b''　かナ  x \t"}, kPadded, {4, u"\t  be\t'ｶﾞ end"}})}},
        {{u"整形(&P)", u"選択範囲を文字変換(&M)", u"ダブルコーテーションで囲む(&C)"},
         {Set({{4, u"\t\"\"  be\tｶﾞ end"}}),
          Set({{0, u"select  \"Zeta  Xb;"}, {4, u"\t  be\"\tｶﾞ end"}}),
          Doc(Join({kL0, u"\"  alpha\tb'　かナ  x \t", u"", kL3, kL4, kL5}) + u"\""),
          Set({{1, u"  alpha\t\"b'　かナ  x \t"}, kPadded, {4, u"\t  be\t\"ｶﾞ end"}})}},
    };
    for (const TCommand& c : commands) Run(c);
}

TEST_F(TextCommandsOnDiskTest, TheLineCommandsTakeWholeLinesAndKeepTheFinalLineBreak) {
    const TExpect leadingTabs = Set({{1, u"\talpha\tb'　かナ  x \t"}, {4, u"\t\tbe\tｶﾞ end"}});
    const TCommand commands[] = {
        {{u"整形(&P)", u"行をコメントにする(&C)"},
         {Set({{4, u"--" + kL4}}),
          Set({{0, u"--" + kL0}, {1, u"--" + kL1}, {2, u"--"}, {4, u"--" + kL4}}),
          Set({{1, u"--" + kL1}, {2, u"--"}, {4, u"--" + kL4}}),
          Set({{1, u"--" + kL1}, {2, u"--"}, {4, u"--" + kL4}})}},
        {{u"整形(&P)", u"行のコメント解除(&J)"},
         {Same(), Set({{3, u"dup      xy"}}), Set({{3, u"dup      xy"}, {5, u"dup      xy"}}),
          Set({{3, u"dup      xy"}})}},
        {{u"整形(&P)", u"選択範囲を文字変換(&M)", u"行先頭文字(&G)", u"大文字変換(&U)"},
         LineInitialsUpper()},
        // "Zeta" begins the selection's first line.
        {{u"整形(&P)", u"選択範囲を文字変換(&M)", u"行先頭文字(&G)", u"小文字変換(&L)"},
         {Same(), Set({{0, u"select  zeta  Xb;"}}), Same(), Same()}},
        {{u"整形(&P)", u"選択範囲で特定文字削除(&D)", u"改行を削除(&C)"},
         {Same(), Doc(Join({kL0.substr(0, 8) + u"Zeta  Xb;" + kL1 + kL3 + kL4, kL5})),
          // The text's last line break stays.
          Doc(Join({kL0, kL1 + kL3 + kL4 + kL5})),
          Set({{1, u"  alpha\tb'　かナ   xy  be\t  x \t"}, {3, u"--dup   "}, {4, u"\tｶﾞ end"}})}},
        {{u"整形(&P)", u"選択範囲で特定文字削除(&D)", u"空行を削除(&E)"},
         {Same(), Doc(Join({kL0, kL1, kL3, kL4, kL5})), Doc(Join({kL0, kL1, kL3, kL4, kL5})),
          Set({{2, u"           xy"}, {3, u"--dup     be\t"}, {4, u"\tｶﾞ end"}})}},
        {{u"整形(&P)", u"選択範囲で特定文字削除(&D)", u"行末のタブ・スペースを削除(&A)"},
         LineEndsTrimmed()},
        {{u"整形(&P)", u"選択範囲で特定文字削除(&D)", u"行頭のタブ・スペースを削除(&O)"},
         {Same(), Set({{1, u"alpha\tb'　かナ  x \t"}, {4, u"be\tｶﾞ end"}}),
          Set({{1, u"alpha\tb'　かナ  x \t"}, {4, u"be\tｶﾞ end"}}),
          Set({kPadded, {3, u"--dup   xy"}, {4, u"\tbe\tｶﾞ end"}})}},
        // Without word wrap there are no wraps to break at.
        {{u"整形(&P)", u"折返し位置で改行(&W)"}, {Same(), Same(), Same(), Same()}},
        {{u"整形(&P)", u"指定位置に文字を挿入(&S)"},
         {Same(),
          Set({{0, u"select  #Zeta  Xb;"},
               {1, u"#" + kL1},
               {2, u"#"},
               {3, u"#" + kL3},
               {4, u"#" + kL4}}),
          Set({{1, u"#" + kL1}, {2, u"#"}, {3, u"#" + kL3}, {4, u"#" + kL4}, {5, u"#" + kL5}}),
          Set({{1, u"  alpha\t#b'　かナ  x \t"},
               {2, u"        #"},
               {3, u"--dup   #   xy"},
               {4, u"\t#  be\tｶﾞ end"}})},
         Modal<tools::TFormInsert>([](tools::TFormInsert& d) {
             d.Edit1()->setText(QStringLiteral("#"));
             d.RBGyoto()->click();
             d.SetPrefsBtn()->click();
         })},
        {{u"整形(&P)", u"指定位置の文字を削除(&L)"},
         {Same(),
          Set({{0, u"select  eta  Xb;"},
               {1, kL1.substr(1)},
               {3, kL3.substr(1)},
               {4, kL4.substr(1)}}),
          Set({{1, kL1.substr(1)}, {3, kL3.substr(1)}, {4, kL4.substr(1)}, {5, kL5.substr(1)}}),
          Set({{1, u"  alpha\t'　かナ  x \t"},
               kPadded,
               {3, u"--dup     xy"},
               {4, u"\t be\tｶﾞ end"}})},
         Modal<tools::TFormDEL>([](tools::TFormDEL& d) {
             d.RBBytes()->click();
             d.NumberEdit1()->setText(QStringLiteral("1"));
             d.RBGyoto()->click();
             d.SetPrefsBtn()->click();
         })},
        // Rows each ending with a line break, none of them as long as the width.
        {{u"整形(&P)", u"指定バイト数で改行(&Y)"},
         {Same(), Doc(Join({kL0, kL1, u"", kL3, u"\t  be", u"\tｶﾞ end", kL5})), Same(), Same()},
         Modeless<TInputOwnedDialog>([](TInputOwnedDialog& d) {
             d.MemoGyo()->setText(QStringLiteral("80"));
             d.BtnIdo()->click();
         })},
        {{u"整形(&P)", u"行頭から削除(&X)"},
         {Set({{4, kL4.substr(1)}}), Set({{0, u"Zeta  Xb;"}}), Same(),
          Set({{1, u"b'　かナ  x \t"}})}},
        {{u"整形(&P)", u"行末まで削除(&Z)"},
         {Set({{4, u"\t"}}), Set({{0, u"select  "}}), Set({{1, u""}}), Set({{1, u"  alpha\t"}})}},
        {{u"整形(&P)", u"カーソル前のタブ・スペースを削除(&F)"},
         {Set({{4, kL4.substr(1)}}), Set({{0, u"selectZeta  Xb;"}}), Same(),
          Set({{1, u"  alphab'　かナ  x \t"}})}},
        {{u"整形(&P)", u"カーソル後のタブ・スペースを削除(&B)"},
         {Set({{4, u"\tbe\tｶﾞ end"}}), Same(), Set({{1, u"alpha\tb'　かナ  x \t"}}), Same()}},
        {{u"整形(&P)", u"日付と時刻(&H)"}, {Outside(), Outside(), Outside(), Outside()}},
        {{u"整形(&P)", u"昇順で並び替え(&P)"},
         {Same(), Doc(Join({u"select  ", u"\t  be", kL1, kL3, u"Zeta  Xb;\tｶﾞ end", kL5})),
          Doc(Join({kL0, u"", kL4, kL1, kL3, kL5})),
          Set({{1, u"  alpha\t  x \t"},
               {2, u"           xy"},
               {3, u"--dup     be\t"},
               {4, u"\tb'　かナｶﾞ end"}})}},
        {{u"整形(&P)", u"降順で並び替え(&R)"},
         {Same(), Doc(Join({kL0, kL3, kL1, u"\t  be", u"\tｶﾞ end", kL5})),
          Doc(Join({kL0, kL3, kL5, kL1, kL4, u""})),
          Set({{2, u"          be\t"}, {4, u"\tｶﾞ end"}})}},
        // Only of a stream over more than one row.
        {{u"整形(&P)", u"重複行の削除(&U)"},
         {Same(), Same(), Doc(Join({kL0, kL1, u"", kL3, kL4})), Same()},
         Modal<tools::TFormDup>([](tools::TFormDup& d) { d.CoolFlatButton2()->click(); })},
        {{u"整形(&P)", u"インデント(&I)"},
         {Set({{4, u"\t" + kL4}}),
          Set({{0, u"\t" + kL0}, {1, u"\t" + kL1}, {3, u"\t" + kL3}, {4, u"\t" + kL4}}),
          Set({{1, u"\t" + kL1}, {3, u"\t" + kL3}, {4, u"\t" + kL4}, {5, u"\t" + kL5}}),
          // A box: a tab at its left edge in each row that reaches it.
          Set({{1, u"  alpha\t\tb'　かナ  x \t"}, {3, u"--dup   \t   xy"}, {4, u"\t" + kL4}})}},
        {{u"整形(&P)", u"アンインデント(&N)"},
         {Set({{4, kL4.substr(1)}}), Set({{1, kL1.substr(2)}, {4, kL4.substr(1)}}),
          Set({{1, kL1.substr(2)}, {4, kL4.substr(1)}}), Same()}},
        {{u"整形(&P)", u"インデントの変換(&C)", u"タブ→スペース(&T)"}, EveryTabExpanded()},
        {{u"整形(&P)", u"インデントの変換(&C)", u"スペース→タブ(&S)"},
         {leadingTabs, leadingTabs, leadingTabs, leadingTabs}},
    };
    for (const TCommand& c : commands) Run(c);
}

TEST_F(TextCommandsOnDiskTest, ThePopupsOwnItemsDoWhatTheMenuBarsDo) {
    const TCommand commands[] = {
        {{u"popup", u"切り取り(&T)"}, Deleted()},
        {{u"popup", u"削除(&L)"}, Deleted()},
        {{u"popup", u"貼り付け(&P)"}, Pasted()},
        {{u"popup", u"矩形貼り付け"}, BoxPasted()},
        {{u"popup", u"タブインデントをスペースに変換(&M)"}, EveryTabExpanded()},
        // The popup's shaping menu holds the menu bar's items; one of the box's commands.
        {{u"popup", u"整形(&E)", u"選択範囲で特定文字削除(&D)", u"行末のタブ・スペースを削除(&A)"},
         LineEndsTrimmed()},
        {{u"popup", u"整形(&E)", u"選択範囲を文字変換(&M)", u"行先頭文字(&G)", u"大文字変換(&U)"},
         LineInitialsUpper()},
    };
    for (const TCommand& c : commands) Run(c);
}
