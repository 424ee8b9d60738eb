#include "foundation/MessageTexts.h"

#include <cstdio>

#include "foundation/CharCode.h"
#include "platform/core/NativeText.h"

namespace tev::foundation {

// clang-format off
const std::array<std::u16string_view, kAppMessageCount> AppMessageTexts = {
    u"コンパイルエラー数が多いため、エラー行にジャンプできません。",  // 0
    u"予測できないエラーが発生し、コンパイルに失敗しました。",  // 1
    u"オラクル接続ソフトの読込に失敗しました。",  // 2
    u"インストールされているか確認してください。",  // 3
    u"オラクル接続ソフトがインストールされていません。",  // 4
    u"TNSNames.oraにエラーがあります。",  // 5
    u"オラクル接続ソフトのバージョンが ",  // 6
    u" と古いのでログインできません。",  // 7
    u"オラクルへのログインに失敗しました。",  // 8
    u"エラーはありません。",  // 9
    u"コンパイルを実行します。",  // 10
    u"コンパイルを行うと、オラクル内部のオブジェクトが変更されます。",  // 11
    u"よろしいですか？",  // 12
    u"ファイルが変更されています。コンパイルする前に保存しますか？",  // 13
    u"コンパイルの実行ができませんでした。",  // 14
    u"正しいPL/SQLのソースであるか、文末の'/'があるかなど確認してください。",  // 15
    u"リードオンリーで接続しているため、実行できません。",  // 16
    u"読み込み中です。読み込みを中止しますか？",  // 17
    u"プレビュー準備中です。プレビューを中止しますか？",  // 18
    u"セミ常駐モードがOnになっています。",  // 19
    u"タスクトレイアイコンの右クリックで「プロセスの終了」をクリックしないと終了しません。",  // 20
    u"を終了しますか？",  // 21
    u"タスクトレイに格納しますか？",  // 22
    u"行折り返しは、20～2000バイトまでで設定してください。",  // 23
    u"基準線は、20～1000バイトまでで設定してください。",  // 24
    u"画面サイズが不明です。",  // 25
    u"を終了します。",  // 26
    u"ツールバーにドラッグ＆ドロップしてください。",  // 27
    u"順番も変更できます。",  // 28
    u"ファイル読み込み中です。",  // 29
    u"対象のエディタが見つかりません。",  // 30
    u"'\\/:､;*?<>|'は拡張子に使用できません。",  // 31
    u"ウインドウ位置の設定が不正です。",  // 32
    u"ウインドウが、画面からはみ出します。",  // 33
    u"ウインドウサイズの設定が不正です。",  // 34
    u"ウインドウサイズが小さすぎるか、画面サイズを超えています。",  // 35
    u"タスクバーの設定・フォームの設定・画面切替タブの位置、新規ファイル名は、",  // 36
    u"の次回起動時より有効になります。",  // 37
    u"「文字列比較画面の最大化」、「すべての画面をリサイズ」、「WindowShade」が無効になります。",  // 38
    u"設定を、デフォルトに戻します。",  // 39
    u"変更はすべて破棄され、やり直しできません。",  // 40
    u"の次回起動時よりデフォルトになります。",  // 41
    u"設定の変更に失敗しました。",  // 42
    u"レジストリの書込に失敗しました。",  // 43
    u"レジストリの読込に失敗しました。",  // 44
    u"バックアップファイルと保存ファイルが同一になる設定になっています。",  // 45
    u"バックアップの設定を変更してください。",  // 46
    u"バックアップの設定を修正してください。",  // 47
    u"バックアップフォルダの設定",  // 48
    u"次回起動時に設定が有効になります。",  // 49
    u"すでに開いているファイルです。",  // 50
    u"テキストエディタの背景色が変更されました。",  // 51
    u"強調表示の設定によって文字が見えにくくなることがありますので、必要に応じて、強調表示の設定を変更してください。",  // 52
    u"(例)背景色が黒で、強調表示色が黒など",  // 53
    u"「",  // 54
    u"」を削除します。",  // 55
    u"よろしいですか？",  // 56
    u"処理を継続しますか?",  // 57
    u"処理を継続できません。",  // 58
    u"この操作は取消できません。実行しますか？",  // 59
    u"この処理は即時実行されます。キャンセルを押下してもアンドゥできません。",  // 60
    u"ファイルが存在しません。",  // 61
    u"フォルダが存在しません。",  // 62
    u"が存在しません。",  // 63
    u"フォルダのオープンに失敗しました。",  // 64
    u"他のアプリケーションによって、書き込みが禁止されています。",  // 65
    u"他のアプリケーションによって、読み込みが禁止されています。",  // 66
    u"排他制御に失敗しました。",  // 67
    u"このファイルは、読み取り専用に設定されています。",  // 68
    u"上書き禁止モードを解除できません。",  // 69
    u"書き込み禁止処理に失敗しました。",  // 70
    u"ファイルは変更されています。保存しますか？",  // 71
    u"変更されていますが、上書き禁止モードで開かれています。",  // 72
    u"名前を付けて保存しますか？",  // 73
    u"上書き禁止モードでファイルを開いています。",  // 74
    u" は既に存在します。",  // 75
    u"上書き保存しますか？",  // 76
    u"予測できないエラーが発生し、保存に失敗しました。",  // 77
    u"保存に失敗しました。",  // 78
    u"文字コードが判定ができていません。",  // 79
    u"保存に失敗する可能性があります。",  // 80
    u"リードオンリー＆排他制御無しで読み込みます。",  // 81
    u"読み込み処理を中止します。",  // 82
    u"ファイルは変更されています。変更を破棄し、読み直しますか？",  // 83
    u"ファイルは変更されています",  // 84
    u"このファイルは、設定を超えるファイルサイズです。",  // 85
    u"処理高速化のため、ワードラップをOFFにしました。",  // 86
    u"手動で、ワードラップをONにすることも可能ですが、かなり時間を要します。",  // 87
    u" と判断しています。",  // 88
    u"ファイルの読み込みに失敗しました。",  // 89
    u"このファイルは、サイズが約 ",  // 90
    u"MBです。",  // 91
    u"読み込み処理に時間がかかる可能性があります。",  // 92
    u"読み込みサイズが不正です。",  // 93
    u"大きなサイズのファイルを読み込もうとしています。",  // 94
    u"設定数以上のファイルを読み込もうとしています。",  // 95
    u"で検索しましたが、見つかりませんでした。",  // 96
    u"ですべての画面を検索しました。",  // 97
    u"個の置き換えを実行しました。",  // 98
    u"使用できない正規表現の組み合わせです。",  // 99
    u"検索結果が0バイトになる検索はサポートされていません。",  // 100
    u"置換処理が完了しました。",  // 101
    u"を削除しますか？ ",  // 102
    u"行削除しました。",  // 103
    u"をクリアします。",  // 104
    u"行削除処理が完了しました。",  // 105
    u"メールソフトへの文字列送信に失敗しました。",  // 106
    u"Outlookをお使いの場合、送信キャンセルでも表示されます。",  // 107
    u"は変更されています。",  // 108
    u"保存は通常モードに切り替える必要があります。",  // 109
    u"通常モードに切り替えますか？",  // 110
    u"＊「いいえ」をクリックすると、変更は破棄されます。",  // 111
    u"比較元ファイルを選択してください",  // 112
    u"比較元ファイルを1つ選択してください",  // 113
    u"ドラッグ＆ドロップ先のフォルダ名取得に失敗しました。",  // 114
    u"コントロールパネルの「フォルダオプション」で、「表示」タブをクリックし、",  // 115
    u"「タイトルバーにファイルのパス名を表示する」もしくは、",  // 116
    u"「アドレスバーにファイルのパス名を表示する」を選んで頂くとフォルダ名の取得ができます。",  // 117
    u"「ファイル保存」ではなく、「コピーファイルの作成」として動作します。",  // 118
    u"JavaScriptのCloseメソッドが正常に実行されました。\n\n",  // 119
    u"のプレビュー画面は、JavaScriptによるCloseはできません。\n",  // 120
    u"すでに同名のユーザー定義があります。",  // 121
    u"他のアプリケーションで変更されている可能性があります。",  // 122
    u"保存作業を中止し、編集中の内容をすべて破棄して、",  // 123
    u"再度ファイルを読み直しますか？",  // 124
    u"編集中の内容をすべて破棄して、再度ファイルを読み直しますか？",  // 125
    u"　＊「はい」を選択すると、編集中の内容はすべて破棄され、UNDOできません。",  // 126
    u"解除するには、ファイルメニューから「書込禁止」のチェックをはずしてください",  // 127
    u"設定の読み込みに成功しました。",  // 128
    u"設定の読み込みに失敗しました。",  // 129
    u"設定の書き込みに成功しました。",  // 130
    u"設定の書き込みに失敗しました。",  // 131
    u"フォルダは、お気に入りフォルダに登録してください。",  // 132
    u"Macroフォルダ作成に失敗しました。",  // 133
    u"ファイルI/O中のため、終了できません。",  // 134
    u"選択文字列が長すぎます。",  // 135
    u"インポートに失敗しました。",  // 136
    u"定型句に利用出来るキーワードは以下の通りです。",  // 137
    u"使用できるプリンターがありません。",  // 138
    u"処理を実行できません。",  // 139
    u"削除を実行しようとしています。",  // 140
    u"関連する一部の設定が自動的に変更されます。",  // 141
    u"オラクルオブジェクトの変更を伴う処理を実行しようとしています。",  // 142
    u"同じ名前のファイルが存在しています。",  // 143
    u"ファイルは変更されています。",  // 144
    u"致命的でないエラーが発生しています。",  // 145
    u"書込処理が成功しました。",  // 146
    u"書込処理が失敗しました。",  // 147
    u"読込処理が成功しました。",  // 148
    u"個のファイルを開こうとしてます。",  // 149
    u"開いているファイルを再度開こうとしています。",  // 150
    u"は同じファイルを複数表示できません。",  // 151
    u"前面に表示しますか？",  // 152
    u"ワードファイルではなく、リッチテキストファイルのようです。",  // 153
    u"リッチテキストファイルとして読み込みますか？",  // 154
    u"次回起動時に、今開いているファイルを再現しますか？",  // 155
    u"設定の読み込みに失敗しました。デフォルト設定で起動しました。",  // 156
    u"ファイルの最後まで検索しました。",  // 157
    u"次のエディタも検索しますか？",  // 158
    u"次のタブも検索しますか？",  // 159
    u"ファイルの最後まで置換しました。",  // 160
    u"次のエディタも置換しますか？",  // 161
    u"次のタブも置換しますか？",  // 162
    u"すべてのファイルを置換しました。",  // 163
    u"すべてのタブを置換しました。",  // 164
    u"「次のエディタも続けて・・・」検索オプション",  // 165
    u"変更されているファイルがあります。",  // 166

};
// clang-format on

namespace {

constexpr std::u16string_view CRLF = u"\r\n";

std::u16string_view M(int index) {
    return AppMessageTexts[static_cast<std::size_t>(index)];
}

std::u16string Decimal(std::int64_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// Joins the pieces; a piece may be a table text, a fixed text or a line break.
template <typename... Parts>
std::u16string Join(const Parts&... parts) {
    std::u16string out;
    (out.append(parts), ...);
    return out;
}

TShowOwnedMessageFunc& Installed() {
    static TShowOwnedMessageFunc show;
    return show;
}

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

std::u16string LargeFileMessage(std::int64_t sizeMB) {
    return Join(CRLF, CRLF, M(90), Decimal(sizeMB), M(91), CRLF, M(92), CRLF, CRLF, M(57));
}

std::u16string WordWrapOffMessage(std::u16string_view fileName) {
    return Join(fileName, CRLF, CRLF, M(85), CRLF, M(86), CRLF, CRLF, M(87));
}

std::u16string ReopenSameFileMessage() {
    return Join(M(150), CRLF, std::u16string_view(u"TevEditor"), M(151));
}

std::u16string RichTextNotWordMessage(std::u16string_view fileName) {
    return Join(fileName, CRLF, CRLF, M(153), CRLF, M(154));
}

std::u16string UndeterminedCodeSaveMessage() {
    return Join(M(79), CRLF, M(80), CRLF, CRLF, M(57));
}

std::u16string BackColorChangedMessage() {
    return Join(M(51), CRLF, M(52), CRLF, M(53), CRLF);
}

std::string DropFolderNameMessage() {
    return WideToSJIS(
        Join(M(114), CRLF, M(115), CRLF, M(116), CRLF, M(117), CRLF, CRLF, M(118), CRLF, M(57)));
}

std::u16string ManyFilesMessage(std::int64_t count) {
    return Join(Decimal(count), M(149), M(92), CRLF, CRLF, M(57));
}

std::u16string ClearConfirmMessage(std::u16string_view what) {
    return Join(what, M(104), CRLF, M(59));
}

std::u16string ReplacedCountMessage(std::int64_t count) {
    return Join(Decimal(count), M(98));
}

std::u16string ReplacedNextEditorMessage(std::int64_t count) {
    return Join(ReplacedCountMessage(count), CRLF, M(161));
}

std::u16string ReplacedAllFilesMessage(std::int64_t count, std::int64_t total) {
    return Join(ReplacedCountMessage(count), CRLF, CRLF, M(163), CRLF,
                std::u16string_view(u"トータルで"), Decimal(total), M(98));
}

void SetShowOwnedMessage(TShowOwnedMessageFunc show) {
    Installed() = std::move(show);
}

TModalResult DefaultButtonResult(TMsgDlgButtons buttons) {
    if (buttons & mbYes) return mrYes;
    if (buttons & mbNo) return mrNo;
    if (buttons & mbOK) return mrOk;
    if (buttons & mbCancel) return mrCancel;
    if (buttons & mbAbort) return mrAbort;
    return mrNone;
}

TModalResult ShowOwnedMessage(TMessageOwner owner, std::u16string_view text, TMsgDlgType type,
                              TMsgDlgButtons buttons) {
    if (const TShowOwnedMessageFunc& show = Installed()) return show(owner, text, type, buttons);
    const std::string native = platform::WideToNative(text);
    std::fprintf(stderr, "[%s] %s\n", TypeLabel(type), native.c_str());
    return DefaultButtonResult(buttons);
}

TModalResult MsgWarnYesCancel(TMessageOwner owner, std::u16string_view text) {
    return ShowOwnedMessage(owner, text, mtWarning, mbYes | mbCancel);
}

TModalResult MsgWarnYesNoCancel(TMessageOwner owner, std::u16string_view text) {
    return ShowOwnedMessage(owner, text, mtWarning, mbYes | mbNo | mbCancel);
}

TModalResult MsgInfoCancel(TMessageOwner owner, std::u16string_view text) {
    return ShowOwnedMessage(owner, text, mtInformation, mbCancel);
}

TModalResult MsgInfoOK(TMessageOwner owner, std::u16string_view text) {
    return ShowOwnedMessage(owner, text, mtInformation, mbOK);
}

TModalResult MsgErrorAbort(TMessageOwner owner, std::u16string_view text) {
    return ShowOwnedMessage(owner, text, mtError, mbAbort);
}

TModalResult MsgConfirmOKCancel(TMessageOwner owner, std::u16string_view text) {
    return ShowOwnedMessage(owner, text, mtConfirmation, mbOK | mbCancel);
}

}  // namespace tev::foundation
