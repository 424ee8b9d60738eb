#include "foundation/MessageTexts.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/CharCode.h"

using namespace tev::foundation;

namespace {
std::u16string T(int i) {
    return std::u16string(AppMessageTexts[static_cast<std::size_t>(i)]);
}

// Installs a recording message form for one test.
struct RecordingForm {
    struct Call {
        TMessageOwner owner;
        std::u16string text;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
    };
    std::vector<Call> calls;
    TModalResult answer = mrNone;
    RecordingForm() {
        SetShowOwnedMessage(
            [this](TMessageOwner o, std::u16string_view t, TMsgDlgType ty, TMsgDlgButtons b) {
                calls.push_back({o, std::u16string(t), ty, b});
                return answer;
            });
    }
    ~RecordingForm() { SetShowOwnedMessage({}); }
};
}  // namespace

TEST(MessageTexts, TableKeepsFragmentsAndOddCharactersExactly) {
    ASSERT_EQ(AppMessageTexts.size(), 167u);
    EXPECT_EQ(T(0), u"コンパイルエラー数が多いため、エラー行にジャンプできません。");
    EXPECT_EQ(T(6), u"オラクル接続ソフトのバージョンが ");  // trailing blank
    EXPECT_EQ(T(7), u" と古いのでログインできません。");    // leading blank
    EXPECT_EQ(T(31), u"'\\/:\uFF64;*?<>|'は拡張子に使用できません。");
    EXPECT_EQ(T(57), u"処理を継続しますか?");  // half-width question mark
    EXPECT_EQ(T(102), u"を削除しますか？ ");
    EXPECT_EQ(T(119), u"JavaScriptのCloseメソッドが正常に実行されました。\n\n");
    EXPECT_EQ(T(120), u"のプレビュー画面は、JavaScriptによるCloseはできません。\n");
    EXPECT_EQ(T(126),
              u"\u3000＊「はい」を選択すると、編集中の内容はすべて破棄され、UNDOできません。");
    EXPECT_EQ(T(165), u"「次のエディタも続けて・・・」検索オプション");
    EXPECT_EQ(T(166), u"変更されているファイルがあります。");
    for (std::u16string_view t : AppMessageTexts) EXPECT_FALSE(t.empty());
}

TEST(MessageTexts, BuildersJoinTextsLineBreaksAndNumbers) {
    const std::u16string crlf = u"\r\n";
    EXPECT_EQ(ReplacedAllFilesMessage(3, 10),
              std::u16string(u"3") + T(98) + crlf + crlf + T(163) + crlf + u"トータルで10" + T(98));
    EXPECT_EQ(ReplacedNextEditorMessage(2), std::u16string(u"2") + T(98) + crlf + T(161));
    EXPECT_EQ(LargeFileMessage(120),
              crlf + crlf + T(90) + u"120" + T(91) + crlf + T(92) + crlf + crlf + T(57));
    EXPECT_EQ(BackColorChangedMessage(), T(51) + crlf + T(52) + crlf + T(53) + crlf);
    EXPECT_EQ(ReopenSameFileMessage(), T(150) + crlf + u"TevEditor" + T(151));
    EXPECT_EQ(WordWrapOffMessage(u"/a/表.txt"), std::u16string(u"/a/表.txt") + crlf + crlf + T(85) +
                                                    crlf + T(86) + crlf + crlf + T(87));
    EXPECT_EQ(RichTextNotWordMessage(u"x.doc"),
              std::u16string(u"x.doc") + crlf + crlf + T(153) + crlf + T(154));
    EXPECT_EQ(UndeterminedCodeSaveMessage(), T(79) + crlf + T(80) + crlf + crlf + T(57));
    EXPECT_EQ(ManyFilesMessage(25), std::u16string(u"25") + T(149) + T(92) + crlf + crlf + T(57));
    EXPECT_EQ(ClearConfirmMessage(u"履歴"), std::u16string(u"履歴") + T(104) + crlf + T(59));
    EXPECT_EQ(ReplacedCountMessage(-1), std::u16string(u"-1") + T(98));
    EXPECT_EQ(DropFolderNameMessage(), WideToSJIS(T(114) + crlf + T(115) + crlf + T(116) + crlf +
                                                  T(117) + crlf + crlf + T(118) + crlf + T(57)));
}

TEST(MessageTexts, WrappersShowTheirTypeAndButtonsThroughTheInstalledForm) {
    struct Case {
        TModalResult (*wrapper)(TMessageOwner, std::u16string_view);
        TMsgDlgType type;
        TMsgDlgButtons buttons;
    } cases[] = {
        {MsgWarnYesCancel, mtWarning, mbYes | mbCancel},
        {MsgWarnYesNoCancel, mtWarning, mbYes | mbNo | mbCancel},
        {MsgInfoCancel, mtInformation, mbCancel},
        {MsgInfoOK, mtInformation, mbOK},
        {MsgErrorAbort, mtError, mbAbort},
        {MsgConfirmOKCancel, mtConfirmation, mbOK | mbCancel},
    };
    RecordingForm form;
    form.answer = mrNo;
    int owner = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(c.wrapper(&owner, u"本文"), mrNo);
        ASSERT_FALSE(form.calls.empty());
        EXPECT_EQ(form.calls.back().owner, &owner);
        EXPECT_EQ(form.calls.back().text, u"本文");
        EXPECT_EQ(form.calls.back().type, c.type);
        EXPECT_EQ(form.calls.back().buttons, c.buttons);
    }
    EXPECT_EQ(form.calls.size(), 6u);
    // No owner is passed on as none, for the form to centre itself on the screen.
    MsgErrorAbort(nullptr, T(61));
    EXPECT_EQ(form.calls.back().owner, nullptr);
}

TEST(MessageTexts, WithoutAFormTheBoxesAnswerTheirDefaultButton) {
    SetShowOwnedMessage({});
    EXPECT_EQ(MsgWarnYesCancel(nullptr, u"a"), mrYes);
    EXPECT_EQ(MsgWarnYesNoCancel(nullptr, u"a"), mrYes);
    EXPECT_EQ(MsgInfoCancel(nullptr, u"a"), mrCancel);
    EXPECT_EQ(MsgInfoOK(nullptr, u"a"), mrOk);
    EXPECT_EQ(MsgErrorAbort(nullptr, u"a"), mrAbort);
    EXPECT_EQ(MsgConfirmOKCancel(nullptr, u"a"), mrOk);
    EXPECT_EQ(DefaultButtonResult(0), mrNone);
}
