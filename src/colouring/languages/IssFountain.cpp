/*
 * Colours installer scripts, in which ";" and "#" change their meaning with the column they stand
 * in. The description kIss feeds both the constructor and the property table. The parser lays its
 * own bytes, word lists and colours over those of TLanguageParser: a byte leads to a procedure
 * that sets FTokenKind, the dispatch chain adds tests for mail addresses and URLs, and the colour
 * map paints the result. Its two own kinds, tkIssConstant and tkIssPreProcessor, also have token
 * methods, so that a wrap inside such a token does not lose its colour.
 */
#include "colouring/languages/IssFountain.h"

namespace tev::colouring {

namespace {

using platform::fsBold;

// clang-format off
constexpr std::string_view kReserveWords[] = {
    "AboutSetupNote", "AdminPrivilegesRequired", "AllowNoIcons", "AllowRootDirectory",
    "AllowUNCPath", "AlwaysCreateUninstallIcon", "AlwaysRestart", "AlwaysShowComponentsList",
    "AlwaysShowDirOnReadyPage", "AlwaysShowGroupOnReadyPage", "AlwaysUsePersonalGroup",
    "AppCopyright", "AppId", "AppModifyPath", "AppMutex", "AppName", "AppPublisher",
    "AppPublisherURL", "AppSupportURL", "AppUpdatesURL", "AppVerName", "AppVersion", "BackColor",
    "BackColor2", "BackColorDirection", "BackSolid", "Bits", "ChangesAssociations", "Check",
    "Components", "Compression", "CompressLevel", "CopyMode", "CopyrightFontName",
    "CopyrightFontSize", "CreateAppDir", "CreateUninstallRegKey", "DefaultDirName",
    "DefaultGroupName", "Description", "DestDir", "DialogFontName", "DialogFontSize",
    "DialogFontStandardHeight", "DirExistsWarning", "DisableAppendDir", "DisableDirExistsWarning",
    "DisableDirPage", "DisableFinishedPage", "DisableProgramGroupPage", "DisableReadyMemo",
    "DisableReadyPage", "DisableStartupPrompt", "DiskClusterSize", "DiskSize", "DiskSpanning",
    "DontMergeDuplicateFiles", "EnableDirDoesntExistWarning", "Encryption",
    "ExtraDiskSpaceRequired", "Filename", "Flags", "FlatComponentsList", "GroupDescription",
    "InfoAfterFile", "InfoBeforeFile", "InternalCompressLevel", "LanguageID", "LanguageName",
    "LicenseFile", "MessagesFile", "MinVersion", "Name", "OnlyBelowVersion", "OutputBaseFilename",
    "OutputDir", "OverwriteUninstRegEntries", "Parameters", "Password", "PrivilegesRequired",
    "ReserveBytes", "Root", "SetupIconFile", "ShowComponentSizes", "SolidCompression", "Source",
    "SourceDir", "Subkey", "Tasks", "TitleFontName", "TitleFontSize", "Type", "Uninstallable",
    "UninstallDisplayIcon", "UninstallDisplayName", "UninstallFilesDir", "UninstallIconName",
    "UninstallLogMode", "UninstallStyle", "UpdateUninstallLogAppName", "UsePreviousAppDir",
    "UsePreviousGroup", "UsePreviousSetupType", "UsePreviousTasks", "UseSetupLdr", "ValueData",
    "ValueType", "VersionInfoCompany", "VersionInfoDescription", "VersionInfoVersion",
    "WelcomeFontName", "WelcomeFontSize", "WindowResizable", "WindowShowCaption",
    "WindowStartMaximized", "WindowVisible", "WizardImageBackColor", "WizardImageFile",
    "WizardImageStretch", "WizardSmallImageFile", "WizardStyle", "WorkingDir",
};

constexpr std::string_view kConstantWords[] = {
    "alwaysoverwrite", "alwaysskipifsameorolder", "closeonexit", "createkeyifdoesntexist",
    "createonlyiffileexists", "createvalueifdoesntexist", "deleteafterinstall", "deletekey",
    "deletevalue", "dontcloseonexit", "dontcreatekey", "hidewizard", "ignoreversion", "Inno",
    "noerror", "normal", "nowait", "onlyifdoesntexist", "postinstall", "preservestringtype",
    "runmaximized", "runminimized", "shellexec", "skipifdoesntexist", "skipifnotsilent",
    "skipifsilent", "unchecked", "uninsalwaysuninstall", "uninsclearvalue", "uninsdeleteentry",
    "uninsdeletekey", "uninsdeletekeyifempty", "uninsdeletesection", "uninsdeletesectionifempty",
    "uninsdeletevalue", "uninsneveruninstall", "useapppaths", "waituntilidle",
};

constexpr std::string_view kCodeKeywords[] = {
    "and", "begin", "const", "do", "else", "end", "except", "external", "finally", "function", "if",
    "not", "or", "procedure", "result", "then", "try", "var", "with",
};
// clang-format on

constexpr std::string_view kExtensions[] = {".iss", ".isl"};

constexpr TLanguagePart kParts[] = {
    ColourPart("Ank"),
    ColourPart("CodeKeyword", {0x000080, fsBold}),
    ListPart("CodeKeywordList", TSetRule::Copy),
    ColourPart("Comment", {0x008000}),
    ColourPart("Constant", {0x800080, fsBold}),
    ListPart("ConstantWordList"),
    ColourPart("DBCS"),
    ColourPart("Int"),
    ColourPart("Mail"),
    ColourPart("Quotation", {0x008080}),
    ColourPart("Script", {0x0000FF}),
    ColourPart("Str"),
    ColourPart("Symbol"),
    ColourPart("Url"),
};
// kUrl is 13, so 14 entries are needed. Only the count is checked: a part added in the middle must
// go to the same place in TPart and here, or colours shift to their neighbours.
static_assert(std::size(kParts) == TIssFountain::kUrl + 1);

constexpr TListWords kWords[] = {
    {"ReserveWordList", kReserveWords},
    {"ConstantWordList", kConstantWords},
    {"CodeKeywordList", kCodeKeywords},
};

// Section headers and "{" constants are painted as bracket pairs, which is why InitMethodTable
// sets no procedure for "[" or "{".
constexpr TBracketDefault kBrackets[] = {{"[", "]", {0x000000, fsBold}},
                                         {"{", "}", {0x000000, fsBold}}};

constexpr std::string_view kKeepColours[] = {"Constant"};

constexpr TLanguageDescription kIss{
    .ClassName = "TIssFountain",
    .Parts = kParts,
    .Reserve = {0xFF0000, fsBold},
    .Words = kWords,
    .Extensions = kExtensions,
    .Brackets = kBrackets,
    .KeepSharedColours = true,
    .KeepColours = kKeepColours,
};

}  // namespace

TIssFountain::TIssFountain() : TLanguageClass(kIss) {}

const platform::TPropertyTable& TIssFountain::ClassProperties() {
    static const platform::TPropertyTable table = BuildTable(kIss);
    return table;
}

// ---- TIssFountainParser

void TIssFountainParser::InitMethodTable() {
    // The base fills the table first; the entries below then replace its choice for their bytes.
    // Called last, it could put its own procedures back.
    TLanguageParser::InitMethodTable();
    SetMethod('#', '#', Handler(&TIssFountainParser::IssPreProcessorProc));
    SetMethod(';', ';', Handler(&TIssFountainParser::IssCommentProc));
    SetMethod('"', '"', &TIssFountainParser::DoubleQuotationProc);
    SetMethod('\'', '\'', &TIssFountainParser::SingleQuotationProc);
    SetMethod('/', '/', Handler(&TIssFountainParser::DoubledCommentProc));
    // The rest of a wrapped flag word is no longer a listed word: "ignoreversion" cut after
    // "ignore" leaves "version". The kind carried over from the row before keeps it a constant.
    SetTokenMethod(tkIssConstant, Handler(&TIssFountainParser::ContinuedWordProc));
    // A continued row has no "#" in the first column to start from, so the carried kind alone must
    // take the whole row.
    SetTokenMethod(tkIssPreProcessor, Handler(&TIssFountainParser::RestOfRowProc));
}

void TIssFountainParser::InitDispatchChain() {
    TLanguageParser::InitDispatchChain();
    // Recognising an address only sets its kind; the colour comes from the .Mail and .Url entries
    // in InitColorMap, so the two places belong together.
    AddDispatch(&TIssFountainParser::IsMailAddress, &TIssFountainParser::MailProc, MailFirst());
    AddDispatch(&TIssFountainParser::IsUrl, &TIssFountainParser::UrlProc, UrlFirst());
}

void TIssFountainParser::InitColorMap() {
    TLanguageParser::InitColorMap();
    using F = TIssFountain;
    TLanguageFountain& f = Language();
    // The words get a kind of their own as well as a colour. That kind selects ContinuedWordProc
    // after a wrap, and its colour is set again below for pieces that match no word.
    AddWordList(f.WordList(F::kConstantWordList), Colour(F::kConstant), tkIssConstant);
    // With 0 in place of a kind, code keywords are coloured through the list alone; no token
    // method or kind colour is set for them.
    AddWordList(f.WordList(F::kCodeKeywordList), Colour(F::kCodeKeyword), 0);
    MapCommonKinds({.Symbol = F::kSymbol,
                    .Int = F::kInt,
                    .Comment = F::kComment,
                    .Ank = F::kAnk,
                    .DBCS = F::kDBCS,
                    .Url = F::kUrl,
                    .Mail = F::kMail});
    SetKindColors({tkSingleQuoted, tkDoubleQuoted}, Colour(F::kQuotation));
    SetKindColor(tkIssConstant, Colour(F::kConstant));
    SetKindColor(tkIssPreProcessor, Colour(F::kScript));
}

void TIssFountainParser::IssCommentProc() {
    // ";" also separates parameters, so it opens a comment only at the very start of a line. In
    // "Source: a; DestDir: b" it stands in column 9 and is a plain symbol.
    if (LineColumn() == 0)
        CommentProc();
    else
        SymbolProc();
}

void TIssFountainParser::IssPreProcessorProc() {
    // Further along the line "#" is an ordinary symbol: in "a #b" it stands in column 2.
    if (LineColumn() != 0) return SymbolProc();
    CommentProc();
    // CommentProc is borrowed for its scan only. The kind must be set after the call, so that the
    // row is painted as kScript and not as kComment.
    FTokenKind = tkIssPreProcessor;
}

void TIssFountainParser::InitStateBytes() {
    // Besides the bracket bytes, these are the same five bytes that InitMethodTable gives a
    // procedure; keep the two lists in step.
    FStateBytes = BracketStateBytes() | BytesOf("#;\"'/");
}

}  // namespace tev::colouring
