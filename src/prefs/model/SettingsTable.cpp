/*
 * Moves settings between a TRegManager store and the fields of TSettingsVars, driven by one table
 * that gives an entry its key, default text, kind and field. The table is built once and handed to
 * the store by EnsureSettingsRegistered, which has to run before reading or writing, since both
 * look their item up in the store by name. ReadSetting and WriteSetting then switch on the entry's
 * kind. Number and list texts pass through SetFieldFromText on a read as well as on a reset by
 * SetDefaultSettings, so both apply the same ranges and conversions. Default texts travel as
 * Shift-JIS.
 */
#include "prefs/model/SettingsTable.h"

#include <algorithm>
#include <array>

#include "colouring/TabInfo.h"
#include "foundation/CharCode.h"
#include "foundation/IniFile.h"
#include "foundation/StringUtils.h"
#include "foundation/SystemHelpers.h"
#include "prefs/model/TextProcedures.h"

namespace tev::prefs {
namespace {

using foundation::TRegManager;
using V = TSettingsVars;
using K = TSettingKind;

// Short forms for the `use` column below. ReadSetting and WriteSetting do not look at these flags,
// so a caller that names an N entry with a field still reads or writes it; SetDefaultSettings does
// test suRead.
constexpr unsigned RW = suReadWrite;
constexpr unsigned R = suRead;
constexpr unsigned N = suNone;

// Builds the table in registration order; `section` applies to the entries that follow.
class TTableBuilder {
public:
    std::vector<TSettingEntry> entries;
    std::string_view section = "MAIN";

    // Appends a row and returns it, so that a call can be followed by `.ident`, `.computed`,
    // `.transform` or `.maxItems`. The stored key starts out equal to the name. The reference
    // points into the vector, so finish with it before adding the next entry.
    TSettingEntry& Add(std::string_view name, std::u16string_view def, K kind, unsigned use,
                       TSettingMember member) {
        TSettingEntry e;
        e.name = name;
        e.section = section;
        // Later code finds the entry by `name`, while `ident` goes to the store as the key, so a
        // row may change the key without changing the name used in code.
        e.ident = name;
        e.def = def;
        e.kind = kind;
        e.use = use;
        e.member = member;
        entries.push_back(e);
        return entries.back();
    }
    // The type of the member pointer has to suit the kind passed on here, because Field later
    // picks the variant alternative by the kind alone.
    TSettingEntry& B(std::string_view n, std::u16string_view d, bool V::*m, unsigned use = RW) {
        return Add(n, d, K::Bool, use, m);
    }
    TSettingEntry& I(std::string_view n, std::u16string_view d, int V::*m, unsigned use = RW) {
        return Add(n, d, K::Int, use, m);
    }
    // A colour kept as text: it is written with ColorToString and read with StringToColor, though
    // the field itself is an int.
    TSettingEntry& C(std::string_view n, std::u16string_view d, int V::*m, unsigned use = RW) {
        return Add(n, d, K::Colour, use, m);
    }
    // A colour kept as a number: it goes through ReadInt and WriteInt like a plain integer, with
    // no colour text in the store.
    TSettingEntry& KC(std::string_view n, std::u16string_view d, int V::*m, unsigned use) {
        return Add(n, d, K::ColourInt, use, m);
    }
    TSettingEntry& T(std::string_view n, std::u16string_view d, std::string V::*m,
                     unsigned use = RW) {
        return Add(n, d, K::Text, use, m);
    }
    TSettingEntry& W(std::string_view n, std::u16string_view d, std::u16string V::*m,
                     unsigned use = RW) {
        return Add(n, d, K::Wide, use, m);
    }
    TSettingEntry& L(std::string_view n, std::u16string_view d, platform::TStringList V::*m,
                     unsigned use = RW) {
        return Add(n, d, K::List, use, m);
    }
    // Takes no default text: these lists start out empty.
    TSettingEntry& WL(std::string_view n, platform::TWideStringList V::*m, unsigned use) {
        return Add(n, u"", K::WideList, use, m);
    }
    // Registered only: kept for stored data and export files, never read or written.
    TSettingEntry& Reg(std::string_view n, std::u16string_view d, K kind) {
        // The empty member is what makes ReadSetting and WriteSetting pass the entry by, whatever
        // its kind says; the row serves only registration.
        return Add(n, d, kind, N, std::monostate{});
    }
    // Written only, always as its default.
    TSettingEntry& Fixed(std::string_view n, std::u16string_view d) {
        return Add(n, d, K::Fixed, suWrite, std::monostate{});
    }
};

// Gives an entry a built-in default of its own.
void WithBuiltIn(TSettingEntry& entry, std::u16string_view builtIn) {
    // Only BuiltInDefault looks at this text; the registered default stays as it was. FSizeTate,
    // for example, is registered with 700 but goes to 600 when SetDefaultSettings resets it.
    entry.hasBuiltIn = true;
    entry.builtIn = builtIn;
}

// Gives an integer entry the range its settings page allows.
void Within(TSettingEntry& entry, int min, int max) {
    // Applied by SetFieldFromText, so on reading and resetting but not on writing. With 20 to 2000
    // for FShiteiByte, a stored 5000 is read as 2000. `min` must not exceed `max`, as std::clamp
    // requires.
    entry.min = min;
    entry.max = max;
}

// "DOC1" ... "DOC10": the table keeps views of these.
const std::array<std::string, 10>& NumberedNames(const char* prefix) {
    // Static because the entries only view these strings, which therefore have to live as long as
    // the table does.
    static std::array<std::array<std::string, 10>, 2> names;
    auto& list = names[prefix[1] == 'O' ? 0 : 1];
    for (int i = 0; i < 10; ++i) list[i] = prefix + std::to_string(i + 1);
    return list;
}

// Names, sections and idents are the keys under which values are stored, so a changed spelling no
// longer finds what was saved before. To add a setting, choose the method that matches the field's
// type and check which section is in force at that point.
std::vector<TSettingEntry> BuildTable() {
    TTableBuilder t;
    // Room for the whole table up front, so the vector need not grow and move its entries while
    // they are added.
    t.entries.reserve(320);

    // The hidden form's four items.
    t.I("FDefParser", u"18", &V::FDefParser);
    t.T("FStrExtention", u"txt", &V::FStrExtention);
    t.L("FVisibleBtnList",
        u"TBXItem167, TBXItem188, TBXSeparatorItem1, TBXSubmenuItem22, TBXSeparatorItem70, "
        u"TBXItem194, TBXItem195, TBXItem196, TBXItem199, TBXItem200, TBXItem212, TBXItem222, "
        u"TBXItem232, TBXItem233, TBXSubmenuItem26, TBXSubmenuItem27,TBXItem155,TTBXExecMacros2",
        &V::FVisibleBtnList, N);
    t.Reg("FVisibleBtnList8",
          u"ToolButton19,ToolButton20,ToolButton21,ToolButton43,ToolButton37,ToolButton22,"
          u"ToolButton23,ToolButton24",
          K::List);

    // The recent lists: read and written by the history steps, never one by one.
    t.section = "Main\\RECENTDOC";
    // One row per numbered key, DOC1 to DOC10, each without a field, so ReadSetting and
    // WriteSetting leave them alone.
    for (const std::string& n : NumberedNames("DOC")) t.Reg(n, u"", K::Wide);
    t.section = "Main\\RECENTDIR";
    for (const std::string& n : NumberedNames("DIR")) t.Reg(n, u"", K::Wide);

    t.section = "MAIN";
    // Window placement and start-up values (the start-up step reads these).
    t.I("ChildLeft", u"0", &V::ChildLeft, N);
    t.I("ChildTop", u"0", &V::ChildTop, N);
    t.I("ChildWidth", u"800", &V::ChildWidth, N);
    t.I("ChildHeight", u"600", &V::ChildHeight, N);
    t.I("ChildState", u"0", &V::ChildState, N);
    // The default is the folder held in the variables at the moment of registration, not the empty
    // text given here.
    t.W("StdDir", u"", &V::StdDir, N).computed = TComputedDefault::CurrentStdDir;
    t.WL("FFavoriteList", &V::FFavoriteList, N);
    t.WL("FSpecialDocList2", &V::FSpecialDocList2, N);
    t.B("FLmhosts", u"True", &V::FLmhosts, suWrite);
    t.B("FHosts", u"True", &V::FHosts, suWrite);
    t.B("UserDefFlgEx", u"False", &V::UserDefFlgEx, suWrite);
    t.B("UserDefFlgFountain", u"False", &V::UserDefFlgFountain, suWrite);

    // Editing, preview, encodings, backup.
    Within(t.I("FShiteiByte", u"100", &V::FShiteiByte), 20, 2000);
    // Stored under FAutoWrap3, while FindSetting and the store's Items still go by FAutoWrap.
    t.B("FAutoWrap", u"False", &V::FAutoWrap).ident = "FAutoWrap3";
    t.section = "WIZZARD";
    t.Fixed("READTABLES", u"True");
    // The section stays in force until it is set again; without this line FPreView and the entries
    // after it would be registered under WIZZARD.
    t.section = "MAIN";
    t.B("FPreView", u"True", &V::FPreView);
    Within(t.I("FPreSize", u"5120", &V::FPreSize), 512, 10240);
    t.B("FPreLeftbar", u"False", &V::FPreLeftbar);
    t.B("FPreRuler", u"False", &V::FPreRuler);
    t.B("FPreFountain", u"True", &V::FPreFountain);
    t.T("FDefaultMoji", u"Shift-JIS", &V::FDefaultMoji);
    t.T("FOpenDefMoji", u"自動判別", &V::FOpenDefMoji);
    // Two spellings on purpose of the table's two defaults: a missing stored value gives the text
    // without spaces, a reset gives the one with spaces.
    WithBuiltIn(t.T("FDefaultCr", u"CR+LF", &V::FDefaultCr), u"CR + LF");
    t.B("FTabSP", u"False", &V::FTabSP);
    t.I("FLessSysRes", u"10", &V::FLessSysRes);
    Within(t.I("FRowMargin", u"0", &V::FRowMargin), 0, 10);
    t.B("FBoolExtention", u"False", &V::FBoolExtention);
    // Read only with the saved highlight colours (the start-up step).
    t.KC("FCobolColor", u"clSilver", &V::FCobolColor, suWrite);
    t.B("FWatch", u"False", &V::FWatch);
    t.B("FAllForward", u"False", &V::FAllForward);
    Within(t.I("FPreFontSize", u"9", &V::FPreFontSize), 7, 100);
    t.B("FBackUpFile", u"False", &V::FBackUpFile);
    t.B("FBackupExtBak", u"False", &V::FBackupExtBak);
    t.B("FBackupDateTimeName", u"False", &V::FBackupDateTimeName);
    t.W("FBackupDir", u"", &V::FBackupDir);
    t.B("FBackUpRecycleBin", u"False", &V::FBackUpRecycleBin);
    t.B("FAfterCopyClear", u"True", &V::FAfterCopyClear).ident = "ReadBool";
    t.Reg("FCompileTabSP", u"False", K::Bool);
    t.Reg("FCompileAlert", u"False", K::Bool);
    t.Reg("FCompileSession", u"False", K::Bool);
    t.B("FWrap", u"True", &V::FWrap);
    t.I("FCaption", u"1", &V::FCaption);
    t.B("FDefaultDirectory", u"False", &V::FDefaultDirectory);
    t.B("FDefaultShortName", u"True", &V::FDefaultShortName);
    // Since the default is the field's own present value, a reset hands the folder back to itself,
    // by way of Shift-JIS text, instead of clearing it.
    t.W("FDefaultDirectoryPath", u"", &V::FDefaultDirectoryPath).computed =
        TComputedDefault::CurrentDefaultDirectoryPath;

    t.section = "WIZARG";
    t.Fixed("EditHead", u"wk_");
    t.Fixed("EditCursor", u"CURSOR1");
    t.Fixed("EditSQL", u"SQLSTRING1");
    t.Fixed("EditREC", u"REC1");

    // Brackets and window control.
    t.section = "MAIN";
    t.B("FKakko", u"True", &V::FKakko, suWrite);
    t.KC("FKakkoColor", u"clRed", &V::FKakkoColor, suWrite);
    t.B("FKakkoBold", u"True", &V::FKakkoBold, suWrite);
    t.Reg("FDelError", u"False", K::Bool);
    t.B("FClientControlAll", u"False", &V::FClientControlAll);
    t.B("FClientControlAllMin", u"False", &V::FClientControlAllMin);
    t.B("FClientControlAllReturn", u"False", &V::FClientControlAllReturn);

    t.section = "GFILE";
    // Shares its mark with FOtherProcessList, the other entry with this transform. Writing either
    // list sets the mark, and from then on both are read as wide text, so the two belong together
    // in a save.
    t.WL("FGFILE", &V::FGFILE, RW).transform = TTransform::WideWhenMarked;

    t.section = "DIFF";
    t.C("colorAdd", u"clLime", &V::colorAdd);
    t.C("colorMod", u"clYellow", &V::colorMod);
    t.C("colorDel", u"clSkyBlue", &V::colorDel);
    t.C("GcolorChg", u"clSilver", &V::GcolorChg);
    t.C("GDiffMark", u"clSilver", &V::GDiffMark);

    // Files, histories, quoting, dialogs.
    t.section = "MAIN";
    // The store holds an index and the field holds the share mode itself; ShareModeFromIndex and
    // ShareModeToIndex translate on the way in and out.
    t.I("ShareMode", u"0", &V::ShareMode).transform = TTransform::ShareMode;
    t.B("FSystemRecentDoc", u"False", &V::FSystemRecentDoc, R);
    // The limit takes effect when the text is parsed into the list. WriteSetting stores the list
    // as it stands, without trimming it.
    t.L("FFindStrList", u"", &V::FFindStrList, N).maxItems = kSearchHistoryItems;
    t.L("FReplaceStrList", u"", &V::FReplaceStrList, N).maxItems = kSearchHistoryItems;
    t.B("FCopyIndent", u"True", &V::FCopyIndent);
    t.Add("FBeforeMacro", u"", K::Stream, N, &V::FBeforeMacro);
    t.B("FSmartHome", u"True", &V::FSmartHome);
    t.T("FInyohu", u">", &V::FInyohu);
    t.B("FInyoCRLF", u"True", &V::FInyoCRLF);
    Within(t.I("FInyoByte", u"80", &V::FInyoByte), 50, 250);
    t.I("FFocusedIME", u"0", &V::FFocusedIME);
    t.C("FHintColor", u"clGreen", &V::FHintColor);
    Within(t.I("FMaxWrapSize", u"3", &V::FMaxWrapSize), 1, 100);
    // An empty default here does not mean an empty list: with this transform SetFieldFromText puts
    // in DefaultDialogFilterList whenever the text yields no items.
    t.Add("FDialogExtList", u"", K::SjisWideList, RW, &V::FDialogExtList).transform =
        TTransform::DialogFilter;
    t.Add("FDialogExtList2", u"", K::SjisWideList, RW, &V::FDialogExtList2).transform =
        TTransform::DialogFilter;
    t.I("FDialogExtSelect", u"0", &V::FDialogExtSelect);
    t.B("FFixReplaceDialog", u"True", &V::FFixReplaceDialog);
    t.I("FFixReplaceTop", u"0", &V::FFixReplaceTop, R);
    t.I("FFixReplaceLeft", u"0", &V::FFixReplaceLeft, R);
    t.C("FSplSpaceColor", u"clRed", &V::FSplSpaceColor);
    t.I("FSplSpaceValue", u"2", &V::FSplSpaceValue);
    t.I("FDiffMax", u"1", &V::FDiffMax);

    // Window mode and placement.
    t.B("FNeoSDI", u"True", &V::FNeoSDI);
    t.B("FTabEditor", u"False", &V::FTabEditor);
    t.B("FFixIchi", u"False", &V::FFixIchi);
    t.B("FFixSize", u"False", &V::FFixSize);
    t.I("FIchiTate", u"0", &V::FIchiTate);
    t.I("FichiYoko", u"0", &V::FichiYoko);
    // A window with nothing stored takes the first number, 700 by 900; a reset takes the second,
    // 600 by 800.
    WithBuiltIn(t.I("FSizeTate", u"700", &V::FSizeTate), u"600");
    WithBuiltIn(t.I("FSizeYoko", u"900", &V::FSizeYoko), u"800");
    t.I("FWindowState", u"0", &V::FWindowState);
    t.B("FWatchAcitive", u"False", &V::FWatchAcitive);

    // Display colours.
    t.C("FZebraColor", u"clYellow", &V::FZebraColor);
    t.C("FShiftCode", u"clAqua", &V::FShiftCode);
    t.C("FShiftCodeBack", u"clBlack", &V::FShiftCodeBack);
    t.C("FZenkaku", u"clRed", &V::FZenkaku);
    t.C("FHankaku", u"clRed", &V::FHankaku);
    t.I("FUndoMax", u"1024", &V::FUndoMax);
    t.B("FFindErrorDialog", u"False", &V::FFindErrorDialog);

    // Tab bar and the rest of the main table.
    t.B("FTabStrong", u"False", &V::FTabStrong);
    WithBuiltIn(t.C("FTabFontColor", u"clRed", &V::FTabFontColor), u"clWhite");
    WithBuiltIn(t.C("FTabBackColor", u"clYellow", &V::FTabBackColor), u"clGreen");
    t.B("FSearchRowAjustCenter", u"False", &V::FSearchRowAjustCenter);
    t.B("FDiffRowAjustCenter", u"False", &V::FDiffRowAjustCenter);
    t.B("FTabButton", u"True", &V::FTabButton);
    t.B("FGrepClose", u"True", &V::FGrepClose);
    t.B("FTabIcon", u"True", &V::FTabIcon);
    // "0" serves as False here, since TextIsTrue accepts only 1, TRUE and YES.
    t.B("FTrayIcon", u"0", &V::FTrayIcon);
    t.T("FThemeString", u"", &V::FThemeString, suWrite).computed = TComputedDefault::DefaultTheme;
    t.T("FThemeString2", u"Dream", &V::FThemeString2, suWrite);
    t.B("FSpritJoge", u"True", &V::FSpritJoge);
    t.B("FReadNullChange", u"True", &V::FReadNullChange);
    Within(t.I("FTabByte", u"12", &V::FTabByte), 1, 100);
    t.C("FHintFontColor", u"clWhite", &V::FHintFontColor);
    t.W("FDblClickBrowser", u"", &V::FDblClickBrowser);
    t.T("FDblClickMailer", u"", &V::FDblClickMailer);
    t.B("FTabTopMoto", u"False", &V::FTabTopMoto);
    t.B("FDiffSave", u"True", &V::FDiffSave);
    t.B("FGrepDup", u"True", &V::FGrepDup);
    t.B("FWideCountNow", u"False", &V::FWideCountNow);
    t.Fixed("FTabMouseDown", u"0");
    t.B("FFileGrepUseGrep", u"False", &V::FFileGrepUseGrep);
    t.B("FThemeHint", u"True", &V::FThemeHint);
    t.I("FFileInt", u"0", &V::FFileInt);
    t.W("FSaveName", u"無題", &V::FSaveName);
    t.B("FClearHistoryOnExit", u"False", &V::FClearHistoryOnExit);
    t.B("FScrollEOF", u"False", &V::FScrollEOF);
    t.B("FSaiHenkan", u"True", &V::FSaiHenkan);
    t.I("FSpaceIndentCol", u"0", &V::FSpaceIndentCol);
    t.B("FSmartIndent", u"False", &V::FSmartIndent);
    t.B("FDrawHitUnderLine", u"True", &V::FDrawHitUnderLine);
    t.B("FDrawHitColor", u"True", &V::FDrawHitColor);
    t.WL("FOtherProcessList", &V::FOtherProcessList, RW).transform = TTransform::WideWhenMarked;
    t.B("FIgnoreCase", u"False", &V::FIgnoreCase);
    t.B("FIgnoreBlank", u"True", &V::FIgnoreBlank);
    t.B("FParenComment", u"0", &V::FParenComment);
    t.C("FPlatformDependent", u"clLime", &V::FPlatformDependent);
    t.B("FShioriShortcut", u"True", &V::FShioriShortcut);
    t.B("FKidoBrowser", u"True", &V::FKidoBrowser);
    t.B("FKidoMailer", u"False", &V::FKidoMailer);
    t.B("FWordSelect", u"True", &V::FWordSelect);
    t.W("FFirstName", u"無題", &V::FFirstName);
    t.B("FShowMainToolbar", u"True", &V::FShowMainToolbar);
    t.C("FStandardLineColor", u"clSilver", &V::FStandardLineColor);
    Within(t.I("FStandardLinePosition", u"80", &V::FStandardLinePosition), 20, 1000);
    t.B("FStandardLineVisible", u"True", &V::FStandardLineVisible);
    t.B("FWindowShade", u"True", &V::FWindowShade);
    t.B("FWindowShadeOnly", u"False", &V::FWindowShadeOnly);
    t.B("FWindowShadeBtn", u"False", &V::FWindowShadeBtn);
    t.W("FXdoc2txtExe", u"", &V::FXdoc2txtExe);

    // The fountain loader reads and writes its extension lists itself.
    t.B("FFountainLoader", u"False", &V::FFountainLoader, suWrite);
    // These rows have no fields, so the list kind is only a note about the stored text; the CSS
    // list follows on its own because it alone has a default.
    for (std::string_view n :
         {"BatFountainExtList", "COBOLFountainExtList", "CppFountainExtList",
          "DelphiFountainExtList", "IniFountainExtList", "IssFountainExtList",
          "JAVAFountainExtList", "JSPFountainExtList", "MailLogFountainExtList",
          "OraFountainExtList", "PerlFountainExtList", "PHPFountainExtList", "RubyFountainExtList",
          "ShellFountainExtList", "SQLFountainExtList", "TextFountainExtList", "VBFountainExtList",
          "KestoHTMLFountainExtList"})
        t.Reg(n, u"", K::List);
    t.Reg("CSSFountainExtList", u".css", K::List);

    // Status bar, customisation, folders.
    t.L("FStatusBtnList",
        u"TBXKestoStatusRowColPanel1,TBXSubPrefs,TBXFountain,TBXLabelMoji,TBXLabelICr,"
        u"TBXLabelShare,TBXLabelINS,TBXLabelIME,TBXLabelCaps,TBXLabelNum",
        &V::FStatusBtnList, suWrite);
    // The number comes from the context given at registration: a primaryMonitor of 1 registers the
    // text "1".
    t.I("FMonitorNo", u"", &V::FMonitorNo, N).computed = TComputedDefault::PrimaryMonitor;
    // Written only by an export, from the command's flags.
    t.B("FCustomToolbar2", u"False", &V::FCustomToolbar2, R);
    t.B("FCustomShortCut", u"False", &V::FCustomShortCut, R);
    t.B("FClipboardHook", u"True", &V::FClipboardHook);
    // Read here; the settings dialog writes them.
    t.B("FKidoExplorer", u"False", &V::FKidoExplorer, R);
    t.B("FWorryCheck", u"False", &V::FWorryCheck, R);
    t.B("FSameFileDialog", u"True", &V::FSameFileDialog, R);
    t.I("FExitStyle", u"0", &V::FExitStyle).transform = TTransform::ExitStyle;
    t.I("FExitStyleDefault", u"0", &V::FExitStyleDefault).transform = TTransform::ExitStyle;
    t.B("FDialogComponentColor", u"False", &V::FDialogComponentColor);
    // These three folder choices default to 1 or 0 according to IsVistaOrLater, so their default
    // text here stays blank and is not used.
    t.I("FTemplateDirIchi", u"", &V::FTemplateDirIchi).computed =
        TComputedDefault::UserFolderChoice;
    t.I("FKeywordDirIchi", u"", &V::FKeywordDirIchi).computed = TComputedDefault::UserFolderChoice;
    t.I("FMacroDirIchi", u"", &V::FMacroDirIchi).computed = TComputedDefault::UserFolderChoice;
    // Markers the history and folder steps read and write themselves.
    t.Reg("UnicodeHistory", u"0", K::Text);
    t.Reg("UnicodeDirectory", u"0", K::Text);
    t.B("FClicktatesen", u"True", &V::FClicktatesen);

    // Search and mouse.
    t.I("FDefFirstFindString", u"1", &V::FDefFirstFindString);
    t.I("FDefFirstReplaceString", u"0", &V::FDefFirstReplaceString);
    t.I("FSetHistory", u"0", &V::FSetHistory);
    t.I("FDefGrepFindString", u"1", &V::FDefGrepFindString);
    t.I("FMouseWheelScroll", u"0", &V::FMouseWheelScroll);
    Within(t.I("FMouseWheelGyo", u"3", &V::FMouseWheelGyo), 1, 10);
    t.I("FMouseWheelPage", u"0", &V::FMouseWheelPage);
    t.B("FSaveRowCol", u"False", &V::FSaveRowCol);
    t.B("FSaveShiori", u"False", &V::FSaveShiori);
    t.B("FUseRestrictMouseDown", u"False", &V::FUseRestrictMouseDown);
    WithBuiltIn(t.B("FShareSearch", u"True", &V::FShareSearch), u"False");
    t.B("FShareSearchNewEditor", u"False", &V::FShareSearchNewEditor);
    t.I("FHandBackup", u"0", &V::FHandBackup);
    t.B("FDialogBeep", u"False", &V::FDialogBeep);
    // A boolean counterpart of the folder choices above: the same system test gives "True" or
    // "False".
    t.B("FAsPossibleCenter", u"", &V::FAsPossibleCenter).computed =
        TComputedDefault::NewerSystemTrue;
    t.B("FZeroTopLine", u"False", &V::FZeroTopLine);
    t.B("FAutoUTF7", u"False", &V::FAutoUTF7);
    t.B("FCheckUnicode", u"True", &V::FCheckUnicode);
    t.B("FNoIndentEmptyRow", u"True", &V::FNoIndentEmptyRow);
    t.I("FTripleClickEvent", u"0", &V::FTripleClickEvent);
    t.I("FUSerDragTime", u"1", &V::FUSerDragTime);
    Within(t.I("FDropFileCount", u"10", &V::FDropFileCount), 3, 999);
    t.Reg("FNormalEnd", u"0", K::Text);
    t.B("FIncFileNo", u"False", &V::FIncFileNo);
    t.I("FRegExpRange", u"5", &V::FRegExpRange);
    t.B("FOverlayIcon", u"True", &V::FOverlayIcon);
    t.B("FTaskbarWindows", u"True", &V::FTaskbarWindows);
    t.B("FCreateJumpListFalse", u"False", &V::FCreateJumpListFalse);
    t.B("FSearchComboSelect", u"False", &V::FSearchComboSelect);
    t.T("FUserColorList", u"ColorA = F0FBFF", &V::FUserColorList);
    t.W("FLastDialogDir", u"", &V::FLastDialogDir, N);

    // After the main table: the outline keys and the HTML tags of other editions.
    t.Reg("FSQLList", u"", K::Text);
    t.Reg("FShowOutlineBar", u"True", K::Bool);
    t.Reg("FAutoOutLine", u"False", K::Bool);
    t.Reg("FOutlineBarWidth", u"165", K::Int);
    for (std::string_view n :
         {"FXPPROCEDURE", "FXPFUNCTION", "FXPCURSOR", "FXPOPEN_CURSOR", "FXPCLOSE_CURSOR",
          "FXPOPEN", "FXPCLOSE", "FXPCOMMIT", "FXPROLLBACK"})
        t.Reg(n, u"True", K::Bool);
    for (std::string_view n :
         {"FXPSELECT", "FXPUPDATE", "FXPINSERT", "FXPDELETE", "FXPWithOutComment"})
        t.Reg(n, u"False", K::Bool);
    // The settings dialog reads and writes these itself.
    t.Reg("ErrorRow", u"True", K::Bool);
    t.Reg("ErrorRowColor", u"clYellow", K::Colour);
    t.section = "HTMLTAG";
    t.Reg("FHTMLTag", u"False", K::Bool);
    for (std::string_view n :
         {"HTMLTagList", "UserTagList", "FFrameYoko", "FFrameTate", "FDlgImgTag", "FDlgURLTag"})
        t.Reg(n, u"", K::Text);

    // The HTML tool values: their own load and save steps.
    t.section = "MAIN";
    t.B("FRelativePath", u"True", &V::FRelativePath, N);
    t.T("FKihonHTML", u"", &V::FKihonHTML, N);
    t.I("FShowHTMLMenu", u"1", &V::FShowHTMLMenu, N);
    t.I("FDropImage", u"1", &V::FDropImage, N);
    // Kept in a variable because two fields change. Both are set before the next entry is added,
    // which is as long as the reference may be relied on.
    auto& ie = t.T("FIEPath", u"", &V::FIEPath, N);
    ie.computed = TComputedDefault::BrowserPath;
    // An empty stored path is replaced by the registered default on reading, so this field cannot
    // be kept empty through a save and a load.
    ie.transform = TTransform::EmptyIsDefault;
    t.T("FNNPath", u"", &V::FNNPath, N);
    t.B("FLittleTag", u"True", &V::FLittleTag, N);
    t.W("FDosFolder", u"", &V::FDosFolder, N).computed = TComputedDefault::DocumentsFolder;
    t.I("FDosFolderSelect", u"0", &V::FDosFolderSelect, N);
    t.B("FDiffEmptyRow", u"False", &V::FDiffEmptyRow, N);
    t.Reg("FShowLeftBar", u"False", K::Bool);
    t.Reg("FLeftBarWidth", u"165", K::Int);
    // Returns a copy of the builder's vector. The texts viewed by the entries are literals or the
    // static numbered names, so they outlive the builder.
    return t.entries;
}

// Whatever is not one of the three words counts as false, including empty text, "ON" and "2". Case
// does not matter, so the table's "True" and a stored "yes" are both true.
bool TextIsTrue(std::string_view text) {
    const std::string upper = foundation::SjisUpperCase(text);
    return upper == "1" || upper == "TRUE" || upper == "YES";
}

// std::get throws std::bad_variant_access when the entry's member is not a pointer to a T, which
// includes an entry with no member. The callers choose T from the kind, so kind and member type
// have to agree in the table.
template <typename T>
T& Field(TSettingsVars& vars, const TSettingEntry& entry) {
    return vars.*std::get<T TSettingsVars::*>(entry.member);
}
template <typename T>
const T& Field(const TSettingsVars& vars, const TSettingEntry& entry) {
    return vars.*std::get<T TSettingsVars::*>(entry.member);
}

}  // namespace

const std::vector<TSettingEntry>& SettingsTable() {
    // Built on the first call and not changed afterwards, so the pointers FindSetting returns stay
    // valid while the program runs.
    static const std::vector<TSettingEntry> table = BuildTable();
    return table;
}

const TSettingEntry* FindSetting(std::string_view name) {
    // A plain search in table order: if two rows had the same name, the first would win and the
    // second could not be reached by name. An unknown name gives null.
    for (const TSettingEntry& e : SettingsTable())
        if (platform::SameIdent(e.name, name)) return &e;
    return nullptr;
}

platform::TWideStringList DefaultDialogFilterList() {
    platform::TWideStringList list;
    // The items go in pairs, a caption and then its patterns, so these six make three filters. Add
    // or remove them two at a time, or captions and patterns change places.
    for (const char16_t* item : {u"テキストファイル(*.txt)", u"*.TXT", u"HTMLファイル(*.htm*)",
                                 u"*.htm;*.html;*.shtml", u"すべてのファイル(*.*)", u"*.*"})
        list.Add(item);
    return list;
}

std::string DefaultBrowserPath() {
    // The system's opener of web pages, where the program-files folder keeps programs.
    return foundation::WideToSJIS(foundation::SpecialFolderPath(38) + u"/xdg-open");
}

std::string DefaultThemeName() {
    // The Windows version's default themes follow the system's look; here the desktop's own
    // look is the theme that does.
    return "Default";
}

// Gives the text a missing stored value falls back on. A computed default wins over the entry's
// own text, which is used only for None. The result depends on the context and the system, so it
// can differ from one call to the next.
std::string RegisteredDefault(const TSettingEntry& entry, const TDefaultsContext& context) {
    // Stands in when the context carries no variables, so the two "current" defaults then come
    // from freshly constructed settings.
    static const TSettingsVars noVars;
    const TSettingsVars& vars = context.vars ? *context.vars : noVars;
    switch (entry.computed) {
        case TComputedDefault::None:
            break;
        case TComputedDefault::CurrentStdDir:
            return foundation::WideToSJIS(vars.StdDir);
        case TComputedDefault::CurrentDefaultDirectoryPath:
            return foundation::WideToSJIS(vars.FDefaultDirectoryPath);
        case TComputedDefault::DefaultTheme:
            return DefaultThemeName();
        case TComputedDefault::PrimaryMonitor:
            return std::to_string(context.primaryMonitor);
        case TComputedDefault::UserFolderChoice:
            return foundation::IsVistaOrLater() ? "1" : "0";
        case TComputedDefault::NewerSystemTrue:
            return foundation::IsVistaOrLater() ? "True" : "False";
        case TComputedDefault::BrowserPath:
            return DefaultBrowserPath();
        case TComputedDefault::DocumentsFolder:
            return foundation::WideToSJIS(foundation::SpecialFolderPath(5));
    }
    // Reached only for None, since the other cases return. The table holds UTF-16, so a default
    // such as 無題 becomes Shift-JIS here.
    return foundation::WideToSJIS(entry.def);
}

// The value a reset uses: the entry's own built-in text if it has one, otherwise the registered
// default. FSizeYoko gives "800", while FUndoMax, which has none, gives "1024".
std::string BuiltInDefault(const TSettingEntry& entry, const TDefaultsContext& context) {
    return entry.hasBuiltIn ? foundation::WideToSJIS(entry.builtIn)
                            : RegisteredDefault(entry, context);
}

// Adds a single item: `name` is what code asks for, `section` and `ident` say where the value is
// kept. Items added this way count in the test EnsureSettingsRegistered makes.
void RegisterSetting(TRegManager& store, std::string_view name, std::string_view section,
                     std::string_view ident, std::string_view defaultValue) {
    store.RegItems().Add(name, section, ident, defaultValue);
}

void EnsureSettingsRegistered(TRegManager& store, const TDefaultsContext& context) {
    // One item is enough to skip the whole table, so this has to run before any single
    // RegisterSetting on the same store. Computed defaults also keep the values of the first call:
    // a later call with another context changes nothing until ClearRegisteredSettings has run.
    if (store.RegItems().Count() > 0) return;
    for (const TSettingEntry& e : SettingsTable())
        RegisterSetting(store, e.name, e.section, e.ident, RegisteredDefault(e, context));
}

// Empties the registration so that the next EnsureSettingsRegistered adds the table again, with
// computed defaults worked out anew. Until then the store has no items to look settings up by.
void ClearRegisteredSettings(TRegManager& store) {
    store.RegItems().Clear();
}

// Turns Shift-JIS text into the field's value. Except for Fixed, the entry must have a member, or
// Field throws. It does not test this itself: ReadSetting turns such entries away first, and
// SetDefaultSettings passes only those marked for reading.
void SetFieldFromText(const TSettingEntry& entry, std::string_view text, TSettingsVars& vars) {
    switch (entry.kind) {
        case K::Bool:
            Field<bool>(vars, entry) = TextIsTrue(text);
            return;
        case K::Int:
        case K::ColourInt: {
            // Text that is no number counts as 0 and then goes through the same steps, so
            // FShiteiByte ends at its lower limit of 20.
            int value = foundation::ParseIniInteger(text).value_or(0);
            if (entry.transform == TTransform::ShareMode) value = ShareModeFromIndex(value);
            if (entry.transform == TTransform::ExitStyle) value = colouring::IntToExitStyle(value);
            // Clamping comes after the conversion, so the range applies to the field's value and
            // not to the stored index.
            Field<int>(vars, entry) = std::clamp(value, entry.min, entry.max);
            return;
        }
        case K::Colour:
            // Text that is not a colour leaves the field as it was, so a reset cannot put a
            // meaningless colour in place.
            if (auto colour = platform::StringToColor(text)) Field<int>(vars, entry) = *colour;
            return;
        case K::Text:
        case K::Stream:
            Field<std::string>(vars, entry) = std::string(text);
            return;
        case K::Wide:
            Field<std::u16string>(vars, entry) = foundation::SJISToWide(text);
            return;
        case K::List:
            Field<platform::TStringList>(vars, entry).SetCommaText(text, entry.maxItems);
            return;
        case K::WideList:
        case K::SjisWideList: {
            auto& list = Field<platform::TWideStringList>(vars, entry);
            list.SetCommaText(foundation::SJISToWide(text), entry.maxItems);
            // Tested after parsing, so text that yields no items gets the standard filters just as
            // a missing value does.
            if (entry.transform == TTransform::DialogFilter && list.Count() == 0)
                list = DefaultDialogFilterList();
            return;
        }
        case K::Fixed:
            return;
    }
}

// Loads one entry into its field. A missing value falls back on the default registered in the
// store, not on the table row, so what EnsureSettingsRegistered worked out at the time is what
// counts.
void ReadSetting(TRegManager& store, const TSettingEntry& entry, TSettingsVars& vars) {
    if (std::holds_alternative<std::monostate>(entry.member)) return;
    // Keep this lookup ahead of the next line: the filer answers for its current item, and asking
    // the store for the mark in between could leave it on another one.
    const bool sjisList = entry.transform == TTransform::WideWhenMarked &&
                          store.Items(kWideListsMark).ReadString() != "1";
    auto& filer = store.Items(entry.name);
    switch (entry.kind) {
        case K::Bool:
            Field<bool>(vars, entry) = filer.ReadBool();
            return;
        case K::Int:
        case K::ColourInt:
            // Goes by way of text so that the conversion and the range are applied in one place: a
            // stored FPreFontSize of 5 becomes "5" and is then raised to 7.
            SetFieldFromText(entry, std::to_string(filer.ReadInt()), vars);
            return;
        case K::Colour: {
            const std::string def = filer.CurrentItem()->DefaultValue();
            const auto colour = platform::StringToColor(filer.ReadString());
            // Three steps: the stored colour, then the registered default, then the value already
            // in the field. Unreadable text for GDiffMark therefore gives clSilver.
            Field<int>(vars, entry) =
                colour ? *colour : platform::StringToColor(def).value_or(Field<int>(vars, entry));
            return;
        }
        case K::Text: {
            std::string text = filer.ReadString();
            if (entry.transform == TTransform::EmptyIsDefault && text.empty())
                text = filer.CurrentItem()->DefaultValue();
            Field<std::string>(vars, entry) = std::move(text);
            return;
        }
        case K::Wide:
            Field<std::u16string>(vars, entry) = filer.ReadWideString();
            return;
        case K::List:
        case K::SjisWideList:
            SetFieldFromText(entry, filer.ReadString(), vars);
            return;
        case K::WideList: {
            auto& list = Field<platform::TWideStringList>(vars, entry);
            // Without the mark the stored text is taken as Shift-JIS and converted, so lists saved
            // in that form still load; the next write stores them as wide text.
            list.SetCommaText(
                sjisList ? foundation::SJISToWide(filer.ReadString()) : filer.ReadWideString(),
                entry.maxItems);
            return;
        }
        case K::Stream: {
            std::string bytes;
            // When the read fails the field becomes empty, and whatever may have reached `bytes`
            // is dropped.
            Field<std::string>(vars, entry) = filer.ReadStream(&bytes) ? bytes : std::string();
            return;
        }
        case K::Fixed:
            return;
    }
}

// The reverse of ReadSetting. Ranges are not applied here: an FTabByte of 200 is stored as 200 and
// only cut to 100 when it is next read.
void WriteSetting(TRegManager& store, const TSettingEntry& entry, const TSettingsVars& vars) {
    auto& filer = store.Items(entry.name);
    // Has to come before the member test, because Fixed entries have no member and would otherwise
    // be skipped and not written.
    if (entry.kind == K::Fixed) {
        filer.WriteString(filer.CurrentItem()->DefaultValue());
        return;
    }
    if (std::holds_alternative<std::monostate>(entry.member)) return;
    switch (entry.kind) {
        case K::Bool:
            filer.WriteBool(Field<bool>(vars, entry));
            return;
        case K::Int:
        case K::ColourInt: {
            int value = Field<int>(vars, entry);
            // The conversions mirror those in SetFieldFromText; a new transform for integers needs
            // both directions, or a saved value comes back as something else.
            if (entry.transform == TTransform::ShareMode) value = ShareModeToIndex(value);
            if (entry.transform == TTransform::ExitStyle) value = colouring::ExitStyleToInt(value);
            filer.WriteInt(value);
            return;
        }
        case K::Colour:
            filer.WriteString(platform::ColorToString(Field<int>(vars, entry)));
            return;
        case K::Text:
            filer.WriteString(Field<std::string>(vars, entry));
            return;
        case K::Wide:
            filer.WriteWideString(Field<std::u16string>(vars, entry));
            return;
        case K::List:
            filer.WriteString(Field<platform::TStringList>(vars, entry).CommaText());
            return;
        case K::WideList:
            // Wide text goes out first and the mark after it. The mark is a separate item, so
            // `filer` is not used again once the store has been asked for it.
            filer.WriteWideString(Field<platform::TWideStringList>(vars, entry).CommaText());
            if (entry.transform == TTransform::WideWhenMarked)
                store.Items(kWideListsMark).WriteString("1");
            return;
        case K::SjisWideList:
            // This kind stays Shift-JIS in the store with no mark, and ReadSetting converts it
            // back through SetFieldFromText.
            filer.WriteString(
                foundation::WideToSJIS(Field<platform::TWideStringList>(vars, entry).CommaText()));
            return;
        case K::Stream: {
            const std::string& bytes = Field<std::string>(vars, entry);
            filer.WriteStream(&bytes);
            return;
        }
        case K::Fixed:
            return;
    }
}

// The forms that take a name do nothing for a name not in the table, so a misspelt one passes
// silently and the field keeps its value.
void ReadSetting(TRegManager& store, std::string_view name, TSettingsVars& vars) {
    if (const TSettingEntry* e = FindSetting(name)) ReadSetting(store, *e, vars);
}

void WriteSetting(TRegManager& store, std::string_view name, const TSettingsVars& vars) {
    if (const TSettingEntry* e = FindSetting(name)) WriteSetting(store, *e, vars);
}

// Resets the entries marked for reading; those with only suWrite or N keep their present values.
// Ranges and conversions apply as on a load.
void SetDefaultSettings(TSettingsVars& vars, const TDefaultsContext& context) {
    // The loop overwrites `vars` while some defaults are taken from the current settings, so these
    // are read from a copy made beforehand. The copy also replaces any variables the caller's
    // context carried.
    const TSettingsVars current = vars;
    TDefaultsContext now = context;
    now.vars = &current;
    for (const TSettingEntry& e : SettingsTable())
        if ((e.use & suRead) != 0) SetFieldFromText(e, BuiltInDefault(e, now), vars);
}

// Overrides these settings whatever was loaded. Run it after loading or resetting, since either
// can bring other values back: FTaskbarWindows, for example, defaults to True. The forced values
// sit in the ordinary fields, so a later WriteSetting stores them.
void ApplyFixedSettings(TSettingsVars& vars) {
    vars.FTrayIcon = false;
    vars.FTaskbarWindows = false;
    vars.FShareSearch = false;
    vars.FRelativePath = false;
    vars.FShowHTMLMenu = 0;
    // Set as a pair with the next line: the tab editor is off and FNeoSDI is on, whichever of the
    // two was stored.
    vars.FTabEditor = false;
    vars.FNeoSDI = true;
    vars.FClientControlAll = false;
    vars.FClientControlAllMin = false;
    vars.FClientControlAllReturn = false;
}

}  // namespace tev::prefs
