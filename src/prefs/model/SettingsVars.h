#pragma once
// The live values of every user setting of the editor program, one field per setting and
// named after it, read by every window, dialog and command. The initial values are the
// values before the first load; the settings table (SettingsTable.h) says where each one is
// stored, its registered default and its built-in default.

#include <string>

#include "platform/core/Graphics.h"
#include "platform/core/StringList.h"

namespace tev::prefs {

using platform::TColor;

// File share modes of opened files.
inline constexpr int kShareDenyWrite = 0x20;
inline constexpr int kShareDenyNone = 0x40;

struct TSettingsVars {
    // Registered by the hidden form.
    int FDefParser = 18;
    std::string FStrExtention = "txt";
    platform::TStringList FVisibleBtnList;

    // Recent lists, most recent first (Main\RECENTDOC, Main\RECENTDIR).
    platform::TWideStringList RecentDocs;
    platform::TWideStringList RecentDirs;

    // Window placement and start-up values.
    int ChildLeft = 0;
    int ChildTop = 0;
    int ChildWidth = 800;
    int ChildHeight = 600;
    int ChildState = 0;
    std::u16string StdDir;
    platform::TWideStringList FFavoriteList;
    platform::TWideStringList FSpecialDocList2;
    bool FLmhosts = true;
    bool FHosts = true;
    bool UserDefFlgEx = false;
    bool UserDefFlgFountain = false;

    // Editing, preview, encodings, backup.
    int FShiteiByte = 100;
    bool FAutoWrap = false;
    bool FPreView = true;
    int FPreSize = 5120;
    bool FPreLeftbar = false;
    bool FPreRuler = false;
    bool FPreFountain = true;
    std::string FDefaultMoji = "Shift-JIS";
    std::string FOpenDefMoji;  // "自動判別" once loaded
    std::string FDefaultCr = "CR + LF";
    bool FTabSP = false;
    int FLessSysRes = 10;
    int FRowMargin = 0;
    bool FBoolExtention = false;
    TColor FCobolColor = 0x00C0C0C0;
    bool FWatch = false;
    bool FAllForward = false;
    int FPreFontSize = 9;
    bool FBackUpFile = false;
    bool FBackupExtBak = false;
    bool FBackupDateTimeName = false;
    std::u16string FBackupDir;
    bool FBackUpRecycleBin = false;
    bool FAfterCopyClear = true;
    bool FWrap = true;
    int FCaption = 1;
    bool FDefaultDirectory = false;
    bool FDefaultShortName = true;
    std::u16string FDefaultDirectoryPath;

    // Brackets and window control.
    bool FKakko = true;
    TColor FKakkoColor = 0x000000FF;
    bool FKakkoBold = true;
    bool FClientControlAll = false;
    bool FClientControlAllMin = false;
    bool FClientControlAllReturn = false;

    platform::TWideStringList FGFILE;

    // Compare colours.
    TColor colorAdd = platform::clLime;
    TColor colorMod = platform::clYellow;
    TColor colorDel = platform::clSkyBlue;
    TColor GcolorChg = platform::clSilver;
    TColor GDiffMark = platform::clSilver;

    // Files, histories, quoting, dialogs.
    int ShareMode = kShareDenyNone;
    bool FSystemRecentDoc = false;
    platform::TStringList FFindStrList;
    platform::TStringList FReplaceStrList;
    bool FCopyIndent = true;
    std::string FBeforeMacro;  // the last recorded key macro, as its stream
    bool FSmartHome = true;
    std::string FInyohu = ">";
    bool FInyoCRLF = true;
    int FInyoByte = 80;
    int FFocusedIME = 0;
    TColor FHintColor = platform::clGreen;
    int FMaxWrapSize = 3;
    platform::TWideStringList FDialogExtList;
    platform::TWideStringList FDialogExtList2;
    int FDialogExtSelect = 0;
    bool FFixReplaceDialog = true;
    int FFixReplaceTop = 0;
    int FFixReplaceLeft = 0;
    TColor FSplSpaceColor = platform::clRed;
    int FSplSpaceValue = 2;
    int FDiffMax = 1;

    // Window mode and placement.
    bool FNeoSDI = true;
    bool FTabEditor = false;
    bool FFixIchi = false;
    bool FFixSize = false;
    int FIchiTate = 0;
    int FichiYoko = 0;
    int FSizeTate = 600;
    int FSizeYoko = 800;
    int FWindowState = 0;
    bool FWatchAcitive = false;

    // Display colours.
    TColor FZebraColor = platform::clYellow;
    TColor FShiftCode = platform::clAqua;
    TColor FShiftCodeBack = platform::clBlack;
    TColor FZenkaku = platform::clRed;
    TColor FHankaku = platform::clRed;
    int FUndoMax = 1024;
    bool FFindErrorDialog = false;

    // Tab bar and the rest of the main table.
    bool FTabStrong = false;
    TColor FTabFontColor = platform::clWhite;
    TColor FTabBackColor = 0x00008000;
    bool FSearchRowAjustCenter = false;
    bool FDiffRowAjustCenter = false;
    bool FTabButton = true;
    bool FGrepClose = true;
    bool FTabIcon = true;
    bool FTrayIcon = false;
    std::string FThemeString;
    std::string FThemeString2 = "Dream";
    bool FSpritJoge = true;
    bool FReadNullChange = true;
    int FTabByte = 12;
    TColor FHintFontColor = platform::clWhite;
    std::u16string FDblClickBrowser;
    std::string FDblClickMailer;
    bool FTabTopMoto = false;
    bool FDiffSave = true;
    bool FGrepDup = true;
    bool FWideCountNow = false;
    bool FFileGrepUseGrep = false;
    bool FThemeHint = true;
    int FFileInt = 0;
    std::u16string FSaveName = u"無題";
    bool FClearHistoryOnExit = false;
    bool FScrollEOF = false;
    bool FSaiHenkan = true;
    int FSpaceIndentCol = 0;
    bool FSmartIndent = false;
    bool FDrawHitUnderLine = true;
    bool FDrawHitColor = true;
    platform::TWideStringList FOtherProcessList;
    bool FIgnoreCase = false;
    bool FIgnoreBlank = true;
    bool FParenComment = false;
    TColor FPlatformDependent = platform::clLime;
    bool FShioriShortcut = true;
    bool FKidoBrowser = true;
    bool FKidoMailer = false;
    bool FWordSelect = true;
    std::u16string FFirstName = u"無題";
    bool FShowMainToolbar = true;
    TColor FStandardLineColor = platform::clSilver;
    int FStandardLinePosition = 80;
    bool FStandardLineVisible = true;
    bool FWindowShade = true;
    bool FWindowShadeOnly = false;
    bool FWindowShadeBtn = false;
    std::u16string FXdoc2txtExe;

    // Fountain extension lists are the fountain loader's; only its switch lives here.
    bool FFountainLoader = false;
    // Not stored: the SQL fountain's Delimitter as the loader last saw it, for the dialogs.
    bool SqlDelimiterFlag = false;

    // Status bar, customisation, folders.
    platform::TStringList FStatusBtnList;
    int FMonitorNo = 0;
    bool FCustomToolbar2 = false;
    bool FCustomShortCut = false;
    bool FClipboardHook = true;
    bool FKidoExplorer = false;
    bool FWorryCheck = false;
    bool FSameFileDialog = true;
    int FExitStyle = 0;
    int FExitStyleDefault = 0;
    bool FDialogComponentColor = false;
    int FTemplateDirIchi = 1;
    int FKeywordDirIchi = 1;
    int FMacroDirIchi = 1;
    bool FClicktatesen = true;

    // Search and mouse.
    int FDefFirstFindString = 1;
    int FDefFirstReplaceString = 0;
    int FSetHistory = 0;
    int FDefGrepFindString = 1;
    int FMouseWheelScroll = 0;
    int FMouseWheelGyo = 3;
    int FMouseWheelPage = 0;
    bool FSaveRowCol = false;
    bool FSaveShiori = false;
    bool FUseRestrictMouseDown = false;
    bool FShareSearch = false;
    bool FShareSearchNewEditor = false;
    int FHandBackup = 0;
    bool FDialogBeep = false;
    bool FAsPossibleCenter = true;
    bool FZeroTopLine = false;
    bool FAutoUTF7 = false;
    bool FCheckUnicode = true;
    bool FNoIndentEmptyRow = true;
    int FTripleClickEvent = 0;
    int FUSerDragTime = 1;
    int FDropFileCount = 10;
    bool FIncFileNo = false;
    int FRegExpRange = 5;
    bool FOverlayIcon = true;
    bool FTaskbarWindows = false;
    bool FCreateJumpListFalse = false;
    bool FSearchComboSelect = false;
    std::string FUserColorList = "ColorA = F0FBFF";
    std::u16string FLastDialogDir;

    // HTML tools.
    bool FRelativePath = false;
    std::string FKihonHTML;
    int FShowHTMLMenu = 0;
    int FDropImage = 1;
    std::string FIEPath;
    std::string FNNPath;
    bool FLittleTag = true;
    std::u16string FDosFolder;
    int FDosFolderSelect = 0;
    bool FDiffEmptyRow = false;
};

}  // namespace tev::prefs
