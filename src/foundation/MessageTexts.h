#pragma once
// The Japanese texts that several windows share, the builders that join them into finished
// messages, and the six message boxes every part of the program shows them with. The boxes
// go through a function that the GUI layer installs; until it does (tests, tools without a
// window) a console fallback prints the text and answers with the box's default button.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tev::foundation {

inline constexpr int kAppMessageCount = 167;
extern const std::array<std::u16string_view, kAppMessageCount> AppMessageTexts;

// Message builders.
std::u16string LargeFileMessage(std::int64_t sizeMB);
std::u16string WordWrapOffMessage(std::u16string_view fileName);
std::u16string ReopenSameFileMessage();
std::u16string RichTextNotWordMessage(std::u16string_view fileName);
std::u16string UndeterminedCodeSaveMessage();
std::u16string BackColorChangedMessage();
std::string DropFolderNameMessage();  // Shift-JIS bytes
std::u16string ManyFilesMessage(std::int64_t count);
std::u16string ClearConfirmMessage(std::u16string_view what);
std::u16string ReplacedCountMessage(std::int64_t count);
std::u16string ReplacedNextEditorMessage(std::int64_t count);
std::u16string ReplacedAllFilesMessage(std::int64_t count, std::int64_t total);

// The window a box belongs to, as the GUI layer knows it; nullptr for none (the box is then
// centred on the screen).
using TMessageOwner = const void*;

enum TMsgDlgType : int { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3 };

using TMsgDlgButtons = unsigned;
inline constexpr TMsgDlgButtons mbYes = 1u << 0;
inline constexpr TMsgDlgButtons mbNo = 1u << 1;
inline constexpr TMsgDlgButtons mbOK = 1u << 2;
inline constexpr TMsgDlgButtons mbCancel = 1u << 3;
inline constexpr TMsgDlgButtons mbAbort = 1u << 4;

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;

using TShowOwnedMessageFunc = std::function<TModalResult(
    TMessageOwner owner, std::u16string_view text, TMsgDlgType type, TMsgDlgButtons buttons)>;

// Installs the program's message form; an empty function puts the console fallback back.
// Main thread only, like the boxes themselves.
void SetShowOwnedMessage(TShowOwnedMessageFunc show);
TModalResult ShowOwnedMessage(TMessageOwner owner, std::u16string_view text, TMsgDlgType type,
                              TMsgDlgButtons buttons);
// The button a box answers with when nobody can press one: the first of Yes, No, OK,
// Cancel, Abort in the set.
TModalResult DefaultButtonResult(TMsgDlgButtons buttons);

TModalResult MsgWarnYesCancel(TMessageOwner owner, std::u16string_view text);
TModalResult MsgWarnYesNoCancel(TMessageOwner owner, std::u16string_view text);
TModalResult MsgInfoCancel(TMessageOwner owner, std::u16string_view text);
TModalResult MsgInfoOK(TMessageOwner owner, std::u16string_view text);
TModalResult MsgErrorAbort(TMessageOwner owner, std::u16string_view text);
TModalResult MsgConfirmOKCancel(TMessageOwner owner, std::u16string_view text);

}  // namespace tev::foundation
