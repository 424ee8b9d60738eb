/*
 * Holds the fixed message texts as a table checked at compile time, builds the longer messages
 * from its rows, and shows messages through one replaceable function. A builder looks up rows by
 * constant, joins them with names, numbers and line breaks, and returns the text without showing
 * it. The Msg helpers fix the kind and buttons of a box and all go through ShowOwnedMessage, which
 * calls the installed function or, when none is set, prints to stderr and answers by itself. The
 * two setters share one slot, so the later call decides who shows messages.
 */
#include "foundation/MessageTexts.h"

#include <cstdio>

#include "foundation/CharCode.h"
#include "foundation/PathHelpers.h"
#include "foundation/StringUtils.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"

namespace tev::foundation {

namespace {

// Pairs a text with its constant for the compile-time check only; the table that the program reads
// at run time keeps just the texts.
struct TMessageEntry {
    int index;
    // Views a string literal, which lives as long as the program, so copies of the view stay
    // valid.
    std::u16string_view text;
};

// Each row names its constant, so that a constant out of place, repeated or missing stops the
// build instead of showing another text.
// clang-format off
constexpr TMessageEntry kMessageEntries[] = {
    {kMsgTooManyCompileErrors, u"コンパイルエラー数が多いため、エラー行にジャンプできません。"},  // 0
    {kMsgCompileUnexpectedError, u"予測できないエラーが発生し、コンパイルに失敗しました。"},  // 1
    {kMsgOracleClientLoadFailed, u"オラクル接続ソフトの読込に失敗しました。"},  // 2
    {kMsgCheckInstalled, u"インストールされているか確認してください。"},  // 3
    {kMsgOracleClientNotInstalled, u"オラクル接続ソフトがインストールされていません。"},  // 4
    {kMsgTnsNamesError, u"TNSNames.oraにエラーがあります。"},  // 5
    {kMsgOracleClientVersionIs, u"オラクル接続ソフトのバージョンが "},  // 6
    {kMsgTooOldToLogIn, u" と古いのでログインできません。"},  // 7
    {kMsgOracleLoginFailed, u"オラクルへのログインに失敗しました。"},  // 8
    {kMsgNoErrors, u"エラーはありません。"},  // 9
    {kMsgCompileStarts, u"コンパイルを実行します。"},  // 10
    {kMsgCompileChangesObjects, u"コンパイルを行うと、オラクル内部のオブジェクトが変更されます。"},  // 11
    {kMsgConfirmCompile, u"よろしいですか？"},  // 12
    {kMsgSaveBeforeCompileQuestion, u"ファイルが変更されています。コンパイルする前に保存しますか？"},  // 13
    {kMsgCompileNotRun, u"コンパイルの実行ができませんでした。"},  // 14
    {kMsgCheckPlSqlSource, u"正しいPL/SQLのソースであるか、文末の'/'があるかなど確認してください。"},  // 15
    {kMsgReadOnlyConnection, u"リードオンリーで接続しているため、実行できません。"},  // 16
    {kMsgStopLoadingQuestion, u"読み込み中です。読み込みを中止しますか？"},  // 17
    {kMsgStopPreviewQuestion, u"プレビュー準備中です。プレビューを中止しますか？"},  // 18
    {kMsgSemiResidentOn, u"セミ常駐モードがOnになっています。"},  // 19
    {kMsgQuitFromTrayIcon, u"タスクトレイアイコンの右クリックで「プロセスの終了」をクリックしないと終了しません。"},  // 20
    {kMsgQuitQuestion, u"を終了しますか？"},  // 21
    {kMsgMinimizeToTrayQuestion, u"タスクトレイに格納しますか？"},  // 22
    {kMsgWrapWidthRange, u"行折り返しは、20～2000バイトまでで設定してください。"},  // 23
    {kMsgGuideLineRange, u"基準線は、20～1000バイトまでで設定してください。"},  // 24
    {kMsgScreenSizeUnknown, u"画面サイズが不明です。"},  // 25
    {kMsgWillQuit, u"を終了します。"},  // 26
    {kMsgDropOntoToolbar, u"ツールバーにドラッグ＆ドロップしてください。"},  // 27
    {kMsgOrderCanChange, u"順番も変更できます。"},  // 28
    {kMsgFileLoading, u"ファイル読み込み中です。"},  // 29
    {kMsgTargetEditorNotFound, u"対象のエディタが見つかりません。"},  // 30
    {kMsgBadExtensionChars, u"'\\/:､;*?<>|'は拡張子に使用できません。"},  // 31
    {kMsgBadWindowPosition, u"ウインドウ位置の設定が不正です。"},  // 32
    {kMsgWindowOffScreen, u"ウインドウが、画面からはみ出します。"},  // 33
    {kMsgBadWindowSize, u"ウインドウサイズの設定が不正です。"},  // 34
    {kMsgWindowSizeOutOfRange, u"ウインドウサイズが小さすぎるか、画面サイズを超えています。"},  // 35
    {kMsgTaskbarFormTabSettings, u"タスクバーの設定・フォームの設定・画面切替タブの位置、新規ファイル名は、"},  // 36
    {kMsgEffectiveNextStart, u"の次回起動時より有効になります。"},  // 37
    {kMsgResizeOptionsDisabled, u"「文字列比較画面の最大化」、「すべての画面をリサイズ」、「WindowShade」が無効になります。"},  // 38
    {kMsgResetToDefaults, u"設定を、デフォルトに戻します。"},  // 39
    {kMsgChangesDiscardedNoRedo, u"変更はすべて破棄され、やり直しできません。"},  // 40
    {kMsgDefaultNextStart, u"の次回起動時よりデフォルトになります。"},  // 41
    {kMsgSettingsChangeFailed, u"設定の変更に失敗しました。"},  // 42
    {kMsgRegistryWriteFailed, u"レジストリの書込に失敗しました。"},  // 43
    {kMsgRegistryReadFailed, u"レジストリの読込に失敗しました。"},  // 44
    {kMsgBackupSameAsFile, u"バックアップファイルと保存ファイルが同一になる設定になっています。"},  // 45
    {kMsgChangeBackupSettings, u"バックアップの設定を変更してください。"},  // 46
    {kMsgFixBackupSettings, u"バックアップの設定を修正してください。"},  // 47
    {kMsgBackupFolderSetting, u"バックアップフォルダの設定"},  // 48
    {kMsgSettingsEffectiveNextStart, u"次回起動時に設定が有効になります。"},  // 49
    {kMsgFileAlreadyOpen, u"すでに開いているファイルです。"},  // 50
    {kMsgBackColorChanged, u"テキストエディタの背景色が変更されました。"},  // 51
    {kMsgHighlightMayHideText, u"強調表示の設定によって文字が見えにくくなることがありますので、必要に応じて、強調表示の設定を変更してください。"},  // 52
    {kMsgHighlightExample, u"(例)背景色が黒で、強調表示色が黒など"},  // 53
    {kMsgOpenQuote, u"「"},  // 54
    {kMsgCloseQuoteWillDelete, u"」を削除します。"},  // 55
    {kMsgConfirmDelete, u"よろしいですか？"},  // 56
    {kMsgContinueQuestion, u"処理を継続しますか?"},  // 57
    {kMsgCannotContinue, u"処理を継続できません。"},  // 58
    {kMsgIrreversibleRunQuestion, u"この操作は取消できません。実行しますか？"},  // 59
    {kMsgRunsImmediatelyNoUndo, u"この処理は即時実行されます。キャンセルを押下してもアンドゥできません。"},  // 60
    {kMsgFileNotFound, u"ファイルが存在しません。"},  // 61
    {kMsgFolderNotFound, u"フォルダが存在しません。"},  // 62
    {kMsgDoesNotExist, u"が存在しません。"},  // 63
    {kMsgFolderOpenFailed, u"フォルダのオープンに失敗しました。"},  // 64
    {kMsgWriteLockedByOther, u"他のアプリケーションによって、書き込みが禁止されています。"},  // 65
    {kMsgReadLockedByOther, u"他のアプリケーションによって、読み込みが禁止されています。"},  // 66
    {kMsgLockFailed, u"排他制御に失敗しました。"},  // 67
    {kMsgFileReadOnly, u"このファイルは、読み取り専用に設定されています。"},  // 68
    {kMsgCannotLeaveNoOverwrite, u"上書き禁止モードを解除できません。"},  // 69
    {kMsgWriteProtectFailed, u"書き込み禁止処理に失敗しました。"},  // 70
    {kMsgSaveChangesQuestion, u"ファイルは変更されています。保存しますか？"},  // 71
    {kMsgModifiedInNoOverwrite, u"変更されていますが、上書き禁止モードで開かれています。"},  // 72
    {kMsgSaveAsQuestion, u"名前を付けて保存しますか？"},  // 73
    {kMsgOpenInNoOverwrite, u"上書き禁止モードでファイルを開いています。"},  // 74
    {kMsgAlreadyExists, u" は既に存在します。"},  // 75
    {kMsgOverwriteQuestion, u"上書き保存しますか？"},  // 76
    {kMsgSaveUnexpectedError, u"予測できないエラーが発生し、保存に失敗しました。"},  // 77
    {kMsgSaveFailed, u"保存に失敗しました。"},  // 78
    {kMsgCodeUndetermined, u"文字コードが判定ができていません。"},  // 79
    {kMsgSaveMayFail, u"保存に失敗する可能性があります。"},  // 80
    {kMsgLoadReadOnlyUnlocked, u"リードオンリー＆排他制御無しで読み込みます。"},  // 81
    {kMsgLoadingStopped, u"読み込み処理を中止します。"},  // 82
    {kMsgDiscardAndReloadQuestion, u"ファイルは変更されています。変更を破棄し、読み直しますか？"},  // 83
    {kMsgFileModifiedCaption, u"ファイルは変更されています"},  // 84
    {kMsgFileOverSizeSetting, u"このファイルは、設定を超えるファイルサイズです。"},  // 85
    {kMsgWordWrapTurnedOff, u"処理高速化のため、ワードラップをOFFにしました。"},  // 86
    {kMsgWordWrapOnIsSlow, u"手動で、ワードラップをONにすることも可能ですが、かなり時間を要します。"},  // 87
    {kMsgDetectedAs, u" と判断しています。"},  // 88
    {kMsgFileReadFailed, u"ファイルの読み込みに失敗しました。"},  // 89
    {kMsgFileSizeAbout, u"このファイルは、サイズが約 "},  // 90
    {kMsgMegabytes, u"MBです。"},  // 91
    {kMsgLoadMayTakeLong, u"読み込み処理に時間がかかる可能性があります。"},  // 92
    {kMsgBadReadSize, u"読み込みサイズが不正です。"},  // 93
    {kMsgLoadingLargeFile, u"大きなサイズのファイルを読み込もうとしています。"},  // 94
    {kMsgLoadingTooManyFiles, u"設定数以上のファイルを読み込もうとしています。"},  // 95
    {kMsgSearchNotFound, u"で検索しましたが、見つかりませんでした。"},  // 96
    {kMsgSearchedAllWindows, u"ですべての画面を検索しました。"},  // 97
    {kMsgReplacedCount, u"個の置き換えを実行しました。"},  // 98
    {kMsgBadRegexCombination, u"使用できない正規表現の組み合わせです。"},  // 99
    {kMsgEmptyMatchUnsupported, u"検索結果が0バイトになる検索はサポートされていません。"},  // 100
    {kMsgReplaceDone, u"置換処理が完了しました。"},  // 101
    {kMsgDeleteQuestion, u"を削除しますか？ "},  // 102
    {kMsgLinesDeleted, u"行削除しました。"},  // 103
    {kMsgWillClear, u"をクリアします。"},  // 104
    {kMsgLineDeleteDone, u"行削除処理が完了しました。"},  // 105
    {kMsgMailSendFailed, u"メールソフトへの文字列送信に失敗しました。"},  // 106
    {kMsgMailCancelAlsoShown, u"Outlookをお使いの場合、送信キャンセルでも表示されます。"},  // 107
    {kMsgIsModified, u"は変更されています。"},  // 108
    {kMsgSaveNeedsNormalMode, u"保存は通常モードに切り替える必要があります。"},  // 109
    {kMsgSwitchToNormalModeQuestion, u"通常モードに切り替えますか？"},  // 110
    {kMsgNoDiscardsChanges, u"＊「いいえ」をクリックすると、変更は破棄されます。"},  // 111
    {kMsgSelectCompareSource, u"比較元ファイルを選択してください"},  // 112
    {kMsgSelectOneCompareSource, u"比較元ファイルを1つ選択してください"},  // 113
    {kMsgDropFolderNameFailed, u"ドラッグ＆ドロップ先のフォルダ名取得に失敗しました。"},  // 114
    {kMsgFolderOptionsViewTab, u"コントロールパネルの「フォルダオプション」で、「表示」タブをクリックし、"},  // 115
    {kMsgShowPathInTitleBar, u"「タイトルバーにファイルのパス名を表示する」もしくは、"},  // 116
    {kMsgShowPathInAddressBar, u"「アドレスバーにファイルのパス名を表示する」を選んで頂くとフォルダ名の取得ができます。"},  // 117
    {kMsgActsAsCopyNotSave, u"「ファイル保存」ではなく、「コピーファイルの作成」として動作します。"},  // 118
    {kMsgScriptCloseDone, u"JavaScriptのCloseメソッドが正常に実行されました。\n\n"},  // 119
    {kMsgPreviewScriptCloseUnsupported, u"のプレビュー画面は、JavaScriptによるCloseはできません。\n"},  // 120
    {kMsgUserDefinitionExists, u"すでに同名のユーザー定義があります。"},  // 121
    {kMsgMayBeChangedElsewhere, u"他のアプリケーションで変更されている可能性があります。"},  // 122
    {kMsgStopSaveAndDiscard, u"保存作業を中止し、編集中の内容をすべて破棄して、"},  // 123
    {kMsgReloadFileQuestion, u"再度ファイルを読み直しますか？"},  // 124
    {kMsgDiscardEditsAndReloadQuestion, u"編集中の内容をすべて破棄して、再度ファイルを読み直しますか？"},  // 125
    {kMsgYesDiscardsEditsNoUndo, u"　＊「はい」を選択すると、編集中の内容はすべて破棄され、UNDOできません。"},  // 126
    {kMsgUncheckWriteProtect, u"解除するには、ファイルメニューから「書込禁止」のチェックをはずしてください"},  // 127
    {kMsgSettingsLoaded, u"設定の読み込みに成功しました。"},  // 128
    {kMsgSettingsLoadFailed, u"設定の読み込みに失敗しました。"},  // 129
    {kMsgSettingsSaved, u"設定の書き込みに成功しました。"},  // 130
    {kMsgSettingsSaveFailed, u"設定の書き込みに失敗しました。"},  // 131
    {kMsgAddFolderToFavourites, u"フォルダは、お気に入りフォルダに登録してください。"},  // 132
    {kMsgMacroFolderCreateFailed, u"Macroフォルダ作成に失敗しました。"},  // 133
    {kMsgCannotQuitDuringIo, u"ファイルI/O中のため、終了できません。"},  // 134
    {kMsgSelectionTooLong, u"選択文字列が長すぎます。"},  // 135
    {kMsgImportFailed, u"インポートに失敗しました。"},  // 136
    {kMsgPhraseKeywords, u"定型句に利用出来るキーワードは以下の通りです。"},  // 137
    {kMsgNoPrinter, u"使用できるプリンターがありません。"},  // 138
    {kMsgCannotRun, u"処理を実行できません。"},  // 139
    {kMsgAboutToDelete, u"削除を実行しようとしています。"},  // 140
    {kMsgRelatedSettingsChange, u"関連する一部の設定が自動的に変更されます。"},  // 141
    {kMsgAboutToChangeOracleObjects, u"オラクルオブジェクトの変更を伴う処理を実行しようとしています。"},  // 142
    {kMsgSameNameFileExists, u"同じ名前のファイルが存在しています。"},  // 143
    {kMsgFileModified, u"ファイルは変更されています。"},  // 144
    {kMsgNonFatalError, u"致命的でないエラーが発生しています。"},  // 145
    {kMsgWriteSucceeded, u"書込処理が成功しました。"},  // 146
    {kMsgWriteFailed, u"書込処理が失敗しました。"},  // 147
    {kMsgReadSucceeded, u"読込処理が成功しました。"},  // 148
    {kMsgOpeningFileCount, u"個のファイルを開こうとしてます。"},  // 149
    {kMsgReopeningOpenFile, u"開いているファイルを再度開こうとしています。"},  // 150
    {kMsgCannotShowFileTwice, u"は同じファイルを複数表示できません。"},  // 151
    {kMsgBringToFrontQuestion, u"前面に表示しますか？"},  // 152
    {kMsgRichTextNotWord, u"ワードファイルではなく、リッチテキストファイルのようです。"},  // 153
    {kMsgLoadAsRichTextQuestion, u"リッチテキストファイルとして読み込みますか？"},  // 154
    {kMsgRestoreFilesNextStartQuestion, u"次回起動時に、今開いているファイルを再現しますか？"},  // 155
    {kMsgStartedWithDefaults, u"設定の読み込みに失敗しました。デフォルト設定で起動しました。"},  // 156
    {kMsgSearchedToEnd, u"ファイルの最後まで検索しました。"},  // 157
    {kMsgSearchNextEditorQuestion, u"次のエディタも検索しますか？"},  // 158
    {kMsgSearchNextTabQuestion, u"次のタブも検索しますか？"},  // 159
    {kMsgReplacedToEnd, u"ファイルの最後まで置換しました。"},  // 160
    {kMsgReplaceNextEditorQuestion, u"次のエディタも置換しますか？"},  // 161
    {kMsgReplaceNextTabQuestion, u"次のタブも置換しますか？"},  // 162
    {kMsgReplacedAllFiles, u"すべてのファイルを置換しました。"},  // 163
    {kMsgReplacedAllTabs, u"すべてのタブを置換しました。"},  // 164
    {kMsgContinueNextEditorOption, u"「次のエディタも続けて・・・」検索オプション"},  // 165
    {kMsgSomeFilesModified, u"変更されているファイルがあります。"},  // 166
};
// clang-format on

static_assert(std::size(kMessageEntries) == kAppMessageCount);

// Compares the constant of each row with the row's position. If rows 9 and 10 changed places, the
// test at i = 9 would meet index 10 and return false. It compares numbers alone, so a text put
// beside the wrong constant has to be noticed by reading the row.
consteval bool EntriesInIndexOrder() {
    for (int i = 0; i < kAppMessageCount; ++i)
        if (kMessageEntries[i].index != i) return false;
    return true;
}
// To add a message, its constant, kAppMessageCount and the row have to change together; this check
// and the size check above it stop the build otherwise.
static_assert(EntriesInIndexOrder(), "a message constant does not match its row");

// The array is taken by reference with its length in the type, so a table with another number of
// rows does not even bind to the parameter.
constexpr std::array<std::u16string_view, kAppMessageCount> TextsOf(
    const TMessageEntry (&entries)[kAppMessageCount]) {
    std::array<std::u16string_view, kAppMessageCount> texts{};
    for (int i = 0; i < kAppMessageCount; ++i) texts[i] = entries[i].text;
    return texts;
}

}  // namespace

// constinit makes the compiler refuse any initialisation at run time, so the texts are already
// there for code that runs while other static objects are being constructed.
constinit const std::array<std::u16string_view, kAppMessageCount> AppMessageTexts =
    TextsOf(kMessageEntries);

namespace {

// The index is not checked, so it has to be one of the kMsg constants, from 0 to kAppMessageCount
// - 1. Several rows are only parts of a sentence, starting with a particle or ending in a blank,
// and read properly only when joined to a name or number.
std::u16string_view M(int index) {
    return AppMessageTexts[static_cast<std::size_t>(index)];
}

// Joins the pieces; a piece may be a table text, a fixed text or a line break.
template <typename... Parts>
std::u16string Join(const Parts&... parts) {
    // The fold below appends the pieces strictly from left to right, with nothing put between
    // them, so each blank or line break has to be passed as a piece. A number has to go through
    // DecimalW first, since append takes no bare integer.
    std::u16string out;
    (out.append(parts), ...);
    return out;
}

// The one slot that both setters write and ShowOwnedMessage reads; empty means the stderr
// fallback. As a local static it is constructed on first use, so a setter may be called before
// main. Nothing locks the slot itself, so set it before other threads show messages.
TShowCaptionedMessageFunc& Installed() {
    static TShowCaptionedMessageFunc show;
    return show;
}

// The word in brackets on the stderr line. Confirmations have no case of their own and share the
// default with any other type.
const char* TypeLabel(TMsgDlgType type) {
    switch (type) {
        case mtWarning:
            return "warning";
        case mtError:
            return "error";
        case mtInformation:
            return "information";
        default:
            return "confirmation";
    }
}

}  // namespace

// For 250 the middle reads "サイズが約 250MBです。", the blank coming from the end of the first row. The
// text opens with two line breaks, unlike the other builders here, which leaves an empty line
// after whatever is put in front of it.
std::u16string LargeFileMessage(std::int64_t sizeMB) {
    return Join(kCrLfW, kCrLfW, M(kMsgFileSizeAbout), DecimalW(sizeMB), M(kMsgMegabytes), kCrLfW,
                M(kMsgLoadMayTakeLong), kCrLfW, kCrLfW, M(kMsgContinueQuestion));
}

// The name stands on its own line, followed by an empty line, then what was switched off, and last
// the note on switching it back on by hand. It asks nothing, so a single button is enough to
// answer it.
std::u16string WordWrapOffMessage(std::u16string_view fileName) {
    return Join(fileName, kCrLfW, kCrLfW, M(kMsgFileOverSizeSetting), kCrLfW,
                M(kMsgWordWrapTurnedOff), kCrLfW, kCrLfW, M(kMsgWordWrapOnIsSlow));
}

// The row after the program name begins with the particle は, so the name has to stand directly
// before it, without a line break.
std::u16string ReopenSameFileMessage() {
    return Join(M(kMsgReopeningOpenFile), kCrLfW, std::u16string_view(u"TevEditor"),
                M(kMsgCannotShowFileTwice));
}

// Ends in a question whose "yes" means loading the file as rich text, so the box that shows it
// needs a button for agreeing and one for refusing.
std::u16string RichTextNotWordMessage(std::u16string_view fileName) {
    return Join(fileName, kCrLfW, kCrLfW, M(kMsgRichTextNotWord), kCrLfW,
                M(kMsgLoadAsRichTextQuestion));
}

// Two lines of warning, an empty line and the question whether to go on; the caller has to act on
// the answer, as nothing is decided here.
std::u16string UndeterminedCodeSaveMessage() {
    return Join(M(kMsgCodeUndetermined), kCrLfW, M(kMsgSaveMayFail), kCrLfW, kCrLfW,
                M(kMsgContinueQuestion));
}

// Ends with a line break after the example, so text added behind it starts on a new line.
std::u16string BackColorChangedMessage() {
    return Join(M(kMsgBackColorChanged), kCrLfW, M(kMsgHighlightMayHideText), kCrLfW,
                M(kMsgHighlightExample), kCrLfW);
}

// Returned as Shift-JIS bytes, while the other builders return UTF-16. The three rows about the
// folder options form one sentence that runs over three lines, so they have to stay together and
// in this order.
std::string DropFolderNameMessage() {
    return WideToSJIS(Join(M(kMsgDropFolderNameFailed), kCrLfW, M(kMsgFolderOptionsViewTab), kCrLfW,
                           M(kMsgShowPathInTitleBar), kCrLfW, M(kMsgShowPathInAddressBar), kCrLfW,
                           kCrLfW, M(kMsgActsAsCopyNotSave), kCrLfW, M(kMsgContinueQuestion)));
}

// Finds the reason in steps, the most telling first: a folder, then the failure that the status of
// the path reports, then the plain "file does not exist".
std::u16string NoDocumentReason(std::u16string_view fileName) {
    // Tested before the status, because a folder can have a perfectly good status and would then
    // be reported as a file that does not exist.
    if (WideDirectoryExists(fileName)) return u"フォルダのため、ファイルとして読み込めません。";
    // An empty name has no path to ask about, so it skips the status and reaches the last return.
    const std::string why = fileName.empty()
                                ? std::string()
                                : platform::StatusFailureText(platform::WideToNative(fileName));
    // The reason comes in the platform's native encoding, like the path that was handed over, and
    // has to be converted back for a UTF-16 message.
    if (!why.empty()) return platform::NativeToWide(why);
    return std::u16string(AppMessageTexts[kMsgFileNotFound]);
}

// The count comes first because its row begins with the counter word: 12 gives
// "12個のファイルを開こうとしてます。". The note on loading time follows on the same line, and the question after
// an empty line.
std::u16string ManyFilesMessage(std::int64_t count) {
    return Join(DecimalW(count), M(kMsgOpeningFileCount), M(kMsgLoadMayTakeLong), kCrLfW, kCrLfW,
                M(kMsgContinueQuestion));
}

// `what` is a bare noun, since the row after it begins with the particle を. The second line warns
// that the step cannot be undone and asks whether to run it.
std::u16string ClearConfirmMessage(std::u16string_view what) {
    return Join(what, M(kMsgWillClear), kCrLfW, M(kMsgIrreversibleRunQuestion));
}

// A count of 3 gives "3個の置き換えを実行しました。"; a count of 0 is written out in the same way. The two
// builders below start with this line, so a change here shows in them too.
std::u16string ReplacedCountMessage(std::int64_t count) {
    return Join(DecimalW(count), M(kMsgReplacedCount));
}

// The count line, then the question whether to replace in the next editor as well.
std::u16string ReplacedNextEditorMessage(std::int64_t count) {
    return Join(ReplacedCountMessage(count), kCrLfW, M(kMsgReplaceNextEditorQuestion));
}

// `count` fills the first line and `total` the last: 2 and 9 give "2個の…" at the top and
// "トータルで9個の…" at the end. Both are printed as passed, without a check that the total covers the
// count. The same row serves both lines, so a new wording has to suit each of them.
std::u16string ReplacedAllFilesMessage(std::int64_t count, std::int64_t total) {
    return Join(ReplacedCountMessage(count), kCrLfW, kCrLfW, M(kMsgReplacedAllFiles), kCrLfW,
                std::u16string_view(u"トータルで"), DecimalW(total), M(kMsgReplacedCount));
}

// Installs a function that takes no caption, by wrapping it in one that does. It replaces whatever
// SetShowCaptionedMessage installed before.
void SetShowOwnedMessage(TShowOwnedMessageFunc show) {
    // An empty function has to clear the slot here. Wrapped in the lambda it would make the slot
    // look filled, and ShowOwnedMessage would call the empty function instead of printing to
    // stderr.
    if (!show) {
        Installed() = nullptr;
        return;
    }
    // The function is moved into the lambda, which keeps it for as long as it is installed. The
    // unnamed last parameter is the caption, which is dropped.
    Installed() = [show = std::move(show)](TMessageOwner owner, std::u16string_view text,
                                           TMsgDlgType type, TMsgDlgButtons buttons,
                                           std::u16string_view) {
        return show(owner, text, type, buttons);
    };
}

// Takes the function as it is, caption included; an empty one brings back the stderr fallback.
void SetShowCaptionedMessage(TShowCaptionedMessageFunc show) {
    Installed() = std::move(show);
}

// The answer given when nobody can be asked: the first button present in the order Yes, No, OK,
// Cancel, Abort. mbYes | mbCancel gives mrYes and mbOK | mbCancel gives mrOk, so a question is
// agreed to, not cancelled, when no function is installed. A set with none of these five gives
// mrNone.
TModalResult DefaultButtonResult(TMsgDlgButtons buttons) {
    if (buttons & mbYes) return mrYes;
    if (buttons & mbNo) return mrNo;
    if (buttons & mbOK) return mrOk;
    if (buttons & mbCancel) return mrCancel;
    if (buttons & mbAbort) return mrAbort;
    return mrNone;
}

// The single way out for all the Msg helpers. The fallback has no use for the owner or the
// caption, and it returns at once without waiting for input.
TModalResult ShowOwnedMessage(TMessageOwner owner, std::u16string_view text, TMsgDlgType type,
                              TMsgDlgButtons buttons, std::u16string_view caption) {
    // This refers to the slot itself, not to a copy, so an installed function must not set another
    // one while it is running.
    if (const TShowCaptionedMessageFunc& show = Installed())
        return show(owner, text, type, buttons, caption);
    const std::string native = platform::WideToNative(text);
    // The text is passed as an argument and not as the format, so a percent sign in a file name is
    // printed as it stands.
    std::fprintf(stderr, "[%s] %s\n", TypeLabel(type), native.c_str());
    return DefaultButtonResult(buttons);
}

// For a step that needs consent: go on only when the result is mrYes. With no function installed
// the result is mrYes.
TModalResult MsgWarnYesCancel(TMessageOwner owner, std::u16string_view text) {
    return ShowOwnedMessage(owner, text, mtWarning, mbYes | mbCancel);
}

// The same box with a caption of its own; the caption is lost when the installed function came
// through SetShowOwnedMessage.
TModalResult MsgWarnYesCancel(TMessageOwner owner, std::u16string_view text,
                              std::u16string_view caption) {
    return ShowOwnedMessage(owner, text, mtWarning, mbYes | mbCancel, caption);
}

// Separates "no" from "cancel", so the caller has three results to handle; the stderr fallback
// answers mrYes.
TModalResult MsgWarnYesNoCancel(TMessageOwner owner, std::u16string_view text) {
    return ShowOwnedMessage(owner, text, mtWarning, mbYes | mbNo | mbCancel);
}

// Its only button is Cancel, so the fallback returns mrCancel and the result is no sign that the
// user refused something.
TModalResult MsgInfoCancel(TMessageOwner owner, std::u16string_view text) {
    return ShowOwnedMessage(owner, text, mtInformation, mbCancel);
}

// A plain notice; the fallback returns mrOk.
TModalResult MsgInfoOK(TMessageOwner owner, std::u16string_view text) {
    return ShowOwnedMessage(owner, text, mtInformation, mbOK);
}

// Its only button is Abort, so the fallback returns mrAbort, which DefaultButtonResult tests last.
TModalResult MsgErrorAbort(TMessageOwner owner, std::u16string_view text) {
    return ShowOwnedMessage(owner, text, mtError, mbAbort);
}

// Agreement comes back as mrOk here, not as mrYes as in the warning boxes, so the two kinds cannot
// be exchanged without changing the caller's test. The fallback also returns mrOk.
TModalResult MsgConfirmOKCancel(TMessageOwner owner, std::u16string_view text) {
    return ShowOwnedMessage(owner, text, mtConfirmation, mbOK | mbCancel);
}

}  // namespace tev::foundation
