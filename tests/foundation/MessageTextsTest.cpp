/*
 * Checks the application's message texts, the functions that join them into whole messages, and
 * the message-box wrappers with their replaceable form. Expected messages are built from the same
 * table through T, so the builder test covers order, line breaks and numbers, while the table test
 * pins selected wordings. The installed form is state shared between tests, so RecordingForm
 * clears it in its destructor. Without a form, a wrapper answers with the default of its buttons.
 */
#include "foundation/MessageTexts.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/CharCode.h"

using namespace tev::foundation;

namespace {
// Returns an owning string because the expected texts are joined with +, which two
// std::u16string_view values do not offer.
std::u16string T(int i) {
    return std::u16string(AppMessageTexts[static_cast<std::size_t>(i)]);
}

// Installs a recording message form for one test.
struct RecordingForm {
    struct Call {
        TMessageOwner owner;
        // Copied, since the view passed to the form need not outlive the call.
        std::u16string text;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
    };
    std::vector<Call> calls;
    TModalResult answer = mrNone;
    // The installed function holds `this`, so the object must stay where it is while calls are
    // made; destroying a copy would take the form away.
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
    // Checked first, with ASSERT, because T itself checks no bounds. Adding or removing a text
    // means changing this number.
    ASSERT_EQ(AppMessageTexts.size(), 167u);
    EXPECT_EQ(T(kMsgTooManyCompileErrors),
              u"コンパイルエラー数が多いため、エラー行にジャンプできません。");
    EXPECT_EQ(T(kMsgOracleClientVersionIs),
              u"オラクル接続ソフトのバージョンが ");                      // trailing blank
    EXPECT_EQ(T(kMsgTooOldToLogIn), u" と古いのでログインできません。");  // leading blank
    // U+FF64 is the half-width ideographic comma; the escape keeps it from being mixed up with its
    // full-width twin.
    EXPECT_EQ(T(kMsgBadExtensionChars), u"'\\/:\uFF64;*?<>|'は拡張子に使用できません。");
    EXPECT_EQ(T(kMsgContinueQuestion), u"処理を継続しますか?");  // half-width question mark
    EXPECT_EQ(T(kMsgDeleteQuestion), u"を削除しますか？ ");
    EXPECT_EQ(T(kMsgScriptCloseDone), u"JavaScriptのCloseメソッドが正常に実行されました。\n\n");
    EXPECT_EQ(T(kMsgPreviewScriptCloseUnsupported),
              u"のプレビュー画面は、JavaScriptによるCloseはできません。\n");
    EXPECT_EQ(T(kMsgYesDiscardsEditsNoUndo),
              u"\u3000＊「はい」を選択すると、編集中の内容はすべて破棄され、UNDOできません。");
    EXPECT_EQ(T(kMsgContinueNextEditorOption), u"「次のエディタも続けて・・・」検索オプション");
    EXPECT_EQ(T(kMsgSomeFilesModified), u"変更されているファイルがあります。");
    // An array element without an initialiser would be an empty view, which the size check alone
    // would miss.
    for (std::u16string_view t : AppMessageTexts) EXPECT_FALSE(t.empty());
}

TEST(MessageTexts, BuildersJoinTextsLineBreaksAndNumbers) {
    const std::u16string crlf = u"\r\n";
    EXPECT_EQ(ReplacedAllFilesMessage(3, 10), std::u16string(u"3") + T(kMsgReplacedCount) + crlf +
                                                  crlf + T(kMsgReplacedAllFiles) + crlf +
                                                  u"トータルで10" + T(kMsgReplacedCount));
    EXPECT_EQ(ReplacedNextEditorMessage(2), std::u16string(u"2") + T(kMsgReplacedCount) + crlf +
                                                T(kMsgReplaceNextEditorQuestion));
    EXPECT_EQ(LargeFileMessage(120), crlf + crlf + T(kMsgFileSizeAbout) + u"120" +
                                         T(kMsgMegabytes) + crlf + T(kMsgLoadMayTakeLong) + crlf +
                                         crlf + T(kMsgContinueQuestion));
    EXPECT_EQ(BackColorChangedMessage(), T(kMsgBackColorChanged) + crlf +
                                             T(kMsgHighlightMayHideText) + crlf +
                                             T(kMsgHighlightExample) + crlf);
    EXPECT_EQ(ReopenSameFileMessage(),
              T(kMsgReopeningOpenFile) + crlf + u"TevEditor" + T(kMsgCannotShowFileTwice));
    EXPECT_EQ(WordWrapOffMessage(u"/a/表.txt"),
              std::u16string(u"/a/表.txt") + crlf + crlf + T(kMsgFileOverSizeSetting) + crlf +
                  T(kMsgWordWrapTurnedOff) + crlf + crlf + T(kMsgWordWrapOnIsSlow));
    EXPECT_EQ(RichTextNotWordMessage(u"x.doc"), std::u16string(u"x.doc") + crlf + crlf +
                                                    T(kMsgRichTextNotWord) + crlf +
                                                    T(kMsgLoadAsRichTextQuestion));
    EXPECT_EQ(UndeterminedCodeSaveMessage(), T(kMsgCodeUndetermined) + crlf + T(kMsgSaveMayFail) +
                                                 crlf + crlf + T(kMsgContinueQuestion));
    EXPECT_EQ(ManyFilesMessage(25), std::u16string(u"25") + T(kMsgOpeningFileCount) +
                                        T(kMsgLoadMayTakeLong) + crlf + crlf +
                                        T(kMsgContinueQuestion));
    EXPECT_EQ(ClearConfirmMessage(u"履歴"),
              std::u16string(u"履歴") + T(kMsgWillClear) + crlf + T(kMsgIrreversibleRunQuestion));
    EXPECT_EQ(ReplacedCountMessage(-1), std::u16string(u"-1") + T(kMsgReplacedCount));
    // Compared as Shift-JIS bytes: this builder returns narrow text, the ones above UTF-16.
    EXPECT_EQ(DropFolderNameMessage(),
              WideToSJIS(T(kMsgDropFolderNameFailed) + crlf + T(kMsgFolderOptionsViewTab) + crlf +
                         T(kMsgShowPathInTitleBar) + crlf + T(kMsgShowPathInAddressBar) + crlf +
                         crlf + T(kMsgActsAsCopyNotSave) + crlf + T(kMsgContinueQuestion)));
}

TEST(MessageTexts, WrappersShowTheirTypeAndButtonsThroughTheInstalledForm) {
    struct Case {
        // A default argument is not part of a function's type, so MsgWarnYesCancel needs a real
        // overload without a caption to fit this pointer.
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
    // mrNo belongs to just one of the button sets and is no default in the test below, so getting
    // it back shows that the form's answer is passed on unchanged.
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
    MsgErrorAbort(nullptr, T(kMsgFileNotFound));
    EXPECT_EQ(form.calls.back().owner, nullptr);
}

TEST(MessageTexts, WithoutAFormTheBoxesAnswerTheirDefaultButton) {
    // Clears the form so that the results do not depend on which test ran before.
    SetShowOwnedMessage({});
    EXPECT_EQ(MsgWarnYesCancel(nullptr, u"a"), mrYes);
    EXPECT_EQ(MsgWarnYesNoCancel(nullptr, u"a"), mrYes);
    EXPECT_EQ(MsgInfoCancel(nullptr, u"a"), mrCancel);
    EXPECT_EQ(MsgInfoOK(nullptr, u"a"), mrOk);
    EXPECT_EQ(MsgErrorAbort(nullptr, u"a"), mrAbort);
    EXPECT_EQ(MsgConfirmOKCancel(nullptr, u"a"), mrOk);
    EXPECT_EQ(DefaultButtonResult(0), mrNone);
}

// A warning's own caption reaches a form that takes captions; a form that does not shows the
// box all the same, and without a form the box answers its default.
TEST(MessageTexts, AWarningsOwnCaptionReachesAFormThatTakesIt) {
    std::u16string caption = u"unset";
    // The function keeps a reference to `caption`, so it must be gone before this test returns.
    // Installing RecordingForm further down replaces it, and that form's destructor leaves none
    // installed.
    SetShowCaptionedMessage([&](TMessageOwner, std::u16string_view, TMsgDlgType, TMsgDlgButtons,
                                std::u16string_view c) {
        caption = c;
        return mrCancel;
    });
    EXPECT_EQ(MsgWarnYesCancel(nullptr, u"本文", u"警告が発生しました"), mrCancel);
    EXPECT_EQ(caption, u"警告が発生しました");
    EXPECT_EQ(MsgWarnYesCancel(nullptr, u"本文"), mrCancel);
    EXPECT_EQ(caption, u"") << "the type's";
    {
        RecordingForm form;
        form.answer = mrYes;
        // The answer mrYes is also the default, so it is the recorded call that proves the form
        // was used.
        EXPECT_EQ(MsgWarnYesCancel(nullptr, u"本文", u"警告が発生しました"), mrYes);
        ASSERT_EQ(form.calls.size(), 1u);
        EXPECT_EQ(form.calls.back().text, u"本文");
        EXPECT_EQ(form.calls.back().type, mtWarning);
    }
    // mrYes and not mrCancel: the captioned form does not come back once the plain one is cleared.
    EXPECT_EQ(MsgWarnYesCancel(nullptr, u"本文", u"警告が発生しました"), mrYes);
}
