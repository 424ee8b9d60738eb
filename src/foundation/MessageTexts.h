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
inline std::u16string AppMessageText(int index) {
    return std::u16string(AppMessageTexts[static_cast<std::size_t>(index)]);
}

// Indexes of AppMessageTexts, named after what each text says; a fragment that is joined to a
// name or to its neighbours is named after its own words.

// Compiling PL/SQL and the Oracle connection.
inline constexpr int kMsgTooManyCompileErrors = 0;
inline constexpr int kMsgCompileUnexpectedError = 1;
inline constexpr int kMsgOracleClientLoadFailed = 2;
inline constexpr int kMsgCheckInstalled = 3;
inline constexpr int kMsgOracleClientNotInstalled = 4;
inline constexpr int kMsgTnsNamesError = 5;
inline constexpr int kMsgOracleClientVersionIs = 6;
inline constexpr int kMsgTooOldToLogIn = 7;
inline constexpr int kMsgOracleLoginFailed = 8;
inline constexpr int kMsgNoErrors = 9;
inline constexpr int kMsgCompileStarts = 10;
inline constexpr int kMsgCompileChangesObjects = 11;
inline constexpr int kMsgConfirmCompile = 12;
inline constexpr int kMsgSaveBeforeCompileQuestion = 13;
inline constexpr int kMsgCompileNotRun = 14;
inline constexpr int kMsgCheckPlSqlSource = 15;
inline constexpr int kMsgReadOnlyConnection = 16;

// Stopping a load or preview, staying resident, quitting.
inline constexpr int kMsgStopLoadingQuestion = 17;
inline constexpr int kMsgStopPreviewQuestion = 18;
inline constexpr int kMsgSemiResidentOn = 19;
inline constexpr int kMsgQuitFromTrayIcon = 20;
inline constexpr int kMsgQuitQuestion = 21;
inline constexpr int kMsgMinimizeToTrayQuestion = 22;

// Width checks, screen size, toolbar order.
inline constexpr int kMsgWrapWidthRange = 23;
inline constexpr int kMsgGuideLineRange = 24;
inline constexpr int kMsgScreenSizeUnknown = 25;
inline constexpr int kMsgWillQuit = 26;
inline constexpr int kMsgDropOntoToolbar = 27;
inline constexpr int kMsgOrderCanChange = 28;

// Compare window.
inline constexpr int kMsgFileLoading = 29;
inline constexpr int kMsgTargetEditorNotFound = 30;

// Settings dialog: extensions, window placement, restart, defaults, registry, backup.
inline constexpr int kMsgBadExtensionChars = 31;
inline constexpr int kMsgBadWindowPosition = 32;
inline constexpr int kMsgWindowOffScreen = 33;
inline constexpr int kMsgBadWindowSize = 34;
inline constexpr int kMsgWindowSizeOutOfRange = 35;
inline constexpr int kMsgTaskbarFormTabSettings = 36;
inline constexpr int kMsgEffectiveNextStart = 37;
inline constexpr int kMsgResizeOptionsDisabled = 38;
inline constexpr int kMsgResetToDefaults = 39;
inline constexpr int kMsgChangesDiscardedNoRedo = 40;
inline constexpr int kMsgDefaultNextStart = 41;
inline constexpr int kMsgSettingsChangeFailed = 42;
inline constexpr int kMsgRegistryWriteFailed = 43;
inline constexpr int kMsgRegistryReadFailed = 44;
inline constexpr int kMsgBackupSameAsFile = 45;
inline constexpr int kMsgChangeBackupSettings = 46;
inline constexpr int kMsgFixBackupSettings = 47;
inline constexpr int kMsgBackupFolderSetting = 48;
inline constexpr int kMsgSettingsEffectiveNextStart = 49;

// A file already open; the highlight after a background colour change.
inline constexpr int kMsgFileAlreadyOpen = 50;
inline constexpr int kMsgBackColorChanged = 51;
inline constexpr int kMsgHighlightMayHideText = 52;
inline constexpr int kMsgHighlightExample = 53;

// Deleting, going on, undoing.
inline constexpr int kMsgOpenQuote = 54;
inline constexpr int kMsgCloseQuoteWillDelete = 55;
inline constexpr int kMsgConfirmDelete = 56;
inline constexpr int kMsgContinueQuestion = 57;
inline constexpr int kMsgCannotContinue = 58;
inline constexpr int kMsgIrreversibleRunQuestion = 59;
inline constexpr int kMsgRunsImmediatelyNoUndo = 60;

// Files and folders: existence, locks, write protection.
inline constexpr int kMsgFileNotFound = 61;
inline constexpr int kMsgFolderNotFound = 62;
inline constexpr int kMsgDoesNotExist = 63;
inline constexpr int kMsgFolderOpenFailed = 64;
inline constexpr int kMsgWriteLockedByOther = 65;
inline constexpr int kMsgReadLockedByOther = 66;
inline constexpr int kMsgLockFailed = 67;
inline constexpr int kMsgFileReadOnly = 68;
inline constexpr int kMsgCannotLeaveNoOverwrite = 69;
inline constexpr int kMsgWriteProtectFailed = 70;

// Saving.
inline constexpr int kMsgSaveChangesQuestion = 71;
inline constexpr int kMsgModifiedInNoOverwrite = 72;
inline constexpr int kMsgSaveAsQuestion = 73;
inline constexpr int kMsgOpenInNoOverwrite = 74;
inline constexpr int kMsgAlreadyExists = 75;
inline constexpr int kMsgOverwriteQuestion = 76;
inline constexpr int kMsgSaveUnexpectedError = 77;
inline constexpr int kMsgSaveFailed = 78;
inline constexpr int kMsgCodeUndetermined = 79;
inline constexpr int kMsgSaveMayFail = 80;

// Opening and reloading.
inline constexpr int kMsgLoadReadOnlyUnlocked = 81;
inline constexpr int kMsgLoadingStopped = 82;
inline constexpr int kMsgDiscardAndReloadQuestion = 83;
inline constexpr int kMsgFileModifiedCaption = 84;
inline constexpr int kMsgFileOverSizeSetting = 85;
inline constexpr int kMsgWordWrapTurnedOff = 86;
inline constexpr int kMsgWordWrapOnIsSlow = 87;
inline constexpr int kMsgDetectedAs = 88;
inline constexpr int kMsgFileReadFailed = 89;
inline constexpr int kMsgFileSizeAbout = 90;
inline constexpr int kMsgMegabytes = 91;
inline constexpr int kMsgLoadMayTakeLong = 92;
inline constexpr int kMsgBadReadSize = 93;
inline constexpr int kMsgLoadingLargeFile = 94;
inline constexpr int kMsgLoadingTooManyFiles = 95;

// Search, replace and line deletion.
inline constexpr int kMsgSearchNotFound = 96;
inline constexpr int kMsgSearchedAllWindows = 97;
inline constexpr int kMsgReplacedCount = 98;
inline constexpr int kMsgBadRegexCombination = 99;
inline constexpr int kMsgEmptyMatchUnsupported = 100;
inline constexpr int kMsgReplaceDone = 101;
inline constexpr int kMsgDeleteQuestion = 102;
inline constexpr int kMsgLinesDeleted = 103;
inline constexpr int kMsgWillClear = 104;
inline constexpr int kMsgLineDeleteDone = 105;

// Mail.
inline constexpr int kMsgMailSendFailed = 106;
inline constexpr int kMsgMailCancelAlsoShown = 107;

// Leaving a read-only mode to save.
inline constexpr int kMsgIsModified = 108;
inline constexpr int kMsgSaveNeedsNormalMode = 109;
inline constexpr int kMsgSwitchToNormalModeQuestion = 110;
inline constexpr int kMsgNoDiscardsChanges = 111;

// Choosing the file to compare.
inline constexpr int kMsgSelectCompareSource = 112;
inline constexpr int kMsgSelectOneCompareSource = 113;

// Saving into a dropped folder.
inline constexpr int kMsgDropFolderNameFailed = 114;
inline constexpr int kMsgFolderOptionsViewTab = 115;
inline constexpr int kMsgShowPathInTitleBar = 116;
inline constexpr int kMsgShowPathInAddressBar = 117;
inline constexpr int kMsgActsAsCopyNotSave = 118;

// Preview scripts, user definitions.
inline constexpr int kMsgScriptCloseDone = 119;
inline constexpr int kMsgPreviewScriptCloseUnsupported = 120;
inline constexpr int kMsgUserDefinitionExists = 121;

// A file changed by another program.
inline constexpr int kMsgMayBeChangedElsewhere = 122;
inline constexpr int kMsgStopSaveAndDiscard = 123;
inline constexpr int kMsgReloadFileQuestion = 124;
inline constexpr int kMsgDiscardEditsAndReloadQuestion = 125;
inline constexpr int kMsgYesDiscardsEditsNoUndo = 126;
inline constexpr int kMsgUncheckWriteProtect = 127;

// Settings export and import, and other single messages.
inline constexpr int kMsgSettingsLoaded = 128;
inline constexpr int kMsgSettingsLoadFailed = 129;
inline constexpr int kMsgSettingsSaved = 130;
inline constexpr int kMsgSettingsSaveFailed = 131;
inline constexpr int kMsgAddFolderToFavourites = 132;
inline constexpr int kMsgMacroFolderCreateFailed = 133;
inline constexpr int kMsgCannotQuitDuringIo = 134;
inline constexpr int kMsgSelectionTooLong = 135;
inline constexpr int kMsgImportFailed = 136;
inline constexpr int kMsgPhraseKeywords = 137;
inline constexpr int kMsgNoPrinter = 138;
inline constexpr int kMsgCannotRun = 139;
inline constexpr int kMsgAboutToDelete = 140;
inline constexpr int kMsgRelatedSettingsChange = 141;
inline constexpr int kMsgAboutToChangeOracleObjects = 142;
inline constexpr int kMsgSameNameFileExists = 143;
inline constexpr int kMsgFileModified = 144;
inline constexpr int kMsgNonFatalError = 145;
inline constexpr int kMsgWriteSucceeded = 146;
inline constexpr int kMsgWriteFailed = 147;
inline constexpr int kMsgReadSucceeded = 148;

// Opening many files, the same file twice, rich text, start-up.
inline constexpr int kMsgOpeningFileCount = 149;
inline constexpr int kMsgReopeningOpenFile = 150;
inline constexpr int kMsgCannotShowFileTwice = 151;
inline constexpr int kMsgBringToFrontQuestion = 152;
inline constexpr int kMsgRichTextNotWord = 153;
inline constexpr int kMsgLoadAsRichTextQuestion = 154;
inline constexpr int kMsgRestoreFilesNextStartQuestion = 155;
inline constexpr int kMsgStartedWithDefaults = 156;

// Going on into the next editor or tab.
inline constexpr int kMsgSearchedToEnd = 157;
inline constexpr int kMsgSearchNextEditorQuestion = 158;
inline constexpr int kMsgSearchNextTabQuestion = 159;
inline constexpr int kMsgReplacedToEnd = 160;
inline constexpr int kMsgReplaceNextEditorQuestion = 161;
inline constexpr int kMsgReplaceNextTabQuestion = 162;
inline constexpr int kMsgReplacedAllFiles = 163;
inline constexpr int kMsgReplacedAllTabs = 164;
inline constexpr int kMsgContinueNextEditorOption = 165;
inline constexpr int kMsgSomeFilesModified = 166;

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
// Why a name opens no document: a folder is no file to read, a folder on the way may refuse
// the user, or the name names nothing.
std::u16string NoDocumentReason(std::u16string_view fileName);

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
// The same with the box's caption; an empty caption is the type's.
using TShowCaptionedMessageFunc =
    std::function<TModalResult(TMessageOwner owner, std::u16string_view text, TMsgDlgType type,
                               TMsgDlgButtons buttons, std::u16string_view caption)>;

// Installs the program's message form; an empty function puts the console fallback back.
// Main thread only, like the boxes themselves. A form installed without captions shows every
// box with its type's.
void SetShowOwnedMessage(TShowOwnedMessageFunc show);
void SetShowCaptionedMessage(TShowCaptionedMessageFunc show);
TModalResult ShowOwnedMessage(TMessageOwner owner, std::u16string_view text, TMsgDlgType type,
                              TMsgDlgButtons buttons, std::u16string_view caption = {});
// The button a box answers with when nobody can press one: the first of Yes, No, OK,
// Cancel, Abort in the set.
TModalResult DefaultButtonResult(TMsgDlgButtons buttons);

TModalResult MsgWarnYesCancel(TMessageOwner owner, std::u16string_view text);
// A warning whose caption says more than the type's "警告".
TModalResult MsgWarnYesCancel(TMessageOwner owner, std::u16string_view text,
                              std::u16string_view caption);
TModalResult MsgWarnYesNoCancel(TMessageOwner owner, std::u16string_view text);
TModalResult MsgInfoCancel(TMessageOwner owner, std::u16string_view text);
TModalResult MsgInfoOK(TMessageOwner owner, std::u16string_view text);
TModalResult MsgErrorAbort(TMessageOwner owner, std::u16string_view text);
TModalResult MsgConfirmOKCancel(TMessageOwner owner, std::u16string_view text);

}  // namespace tev::foundation
