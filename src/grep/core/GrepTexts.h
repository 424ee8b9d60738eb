#pragma once
// The grep tool's own status, report and error texts. The texts it shares with the editor
// ("保存に失敗しました。" and the refusals of a pattern) come from the message table
// (foundation/MessageTexts.h).

#include <string_view>

#include "foundation/CharCode.h"

namespace tev::grep {

// Status.
inline constexpr std::u16string_view kGrepFinishedText = u"終了しました。";
inline constexpr std::u16string_view kGrepCancelledText = u"キャンセルされました。";
inline constexpr std::u16string_view kGrepNotExistsText = u" は存在しません。";
inline constexpr std::u16string_view kGrepBadConditionText = u"検索条件が不正です。";
inline constexpr std::u16string_view kGrepFindTextNotSjisText = foundation::kFindTextNotSjisText;
inline constexpr std::u16string_view kGrepReplaceTextNotSjisText =
    foundation::kReplaceTextNotSjisText;

// Questions before a rewriting run.
// Followed by CR LF and the table's "処理を実行できません。".
inline constexpr std::u16string_view kGrepLoopRiskText =
    u"現在の設定では無限ループの可能性があります。";
inline constexpr std::u16string_view kGrepConfirmText =
    u"処理を実行します。\r\nこの処理はやり直しができません。実行しますか？\r\n";

// Report rows: a count or an encoding name comes first. Deleted lines are reported with
// the table's "行削除しました。" after the count and a blank.
inline constexpr std::u16string_view kGrepReplacedText = u" 個置き換えました。";
inline constexpr std::u16string_view kGrepConvertedText = u"変換に成功しました。";
inline constexpr std::u16string_view kGrepIndentConvertedText = u"箇所インデント変換しました。";
inline constexpr std::u16string_view kGrepLineEndsTrimmedText = u"行の行末を削除しました。";

// Error rows.
inline constexpr std::u16string_view kGrepDetectFailedText = u"文字コードの判別に失敗しました。";
inline constexpr std::u16string_view kGrepReadOnlyText = u"書込禁止に設定されています。";
inline constexpr std::u16string_view kGrepHoldsNulText = u"Nullを含むため、書き換えませんでした。";
inline constexpr std::u16string_view kGrepNoRoundTripText =
    u"読み込んだ文字コードでは元のとおりに保存できないため、書き換えませんでした。";
// Files a rewriting run could not take up.
inline constexpr std::u16string_view kGrepNotPermittedText =
    u"読み取りが許可されていないため、処理しませんでした。";
inline constexpr std::u16string_view kGrepUnreadableText =
    u"読み込めなかったため、処理しませんでした。";
inline constexpr std::u16string_view kGrepTooLargeText = u"1 GiBを超えるため、処理しませんでした。";
inline constexpr std::u16string_view kGrepNotDecodableText =
    u"文字コードの変換ができないため、処理しませんでした。";
inline constexpr std::u16string_view kGrepUnbrokenLineText =
    u"改行のない長すぎる行のため、処理しませんでした。";
// A file that another program changed after the run had read it.
inline constexpr std::u16string_view kGrepChangedSinceReadText =
    u"読み込んだ後に他のプログラムで変更されたため、書き換えませんでした。";
// A text holding characters the encoding it is to be saved in cannot hold: after the name of
// that encoding; the first for an encoding conversion, the second for the other rewrites.
inline constexpr std::u16string_view kGrepConvertLacksCharsText =
    u"で表せない文字を含むため、変換しませんでした。";
inline constexpr std::u16string_view kGrepRewriteLacksCharsText =
    u"で表せない文字を含むため、書き換えませんでした。";
inline constexpr std::u16string_view kGrepBackupFailedText =
    u"バックアップの作成に失敗したため、書き換えませんでした。";

}  // namespace tev::grep
