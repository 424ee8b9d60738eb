/*
 * Colours batch files: constant tables describe the colours, words and extension, and the parser
 * adds the rules for remarks, labels and percent names. InitMethodTable ties first bytes to
 * handlers, and token kinds to the handlers that resume a token cut by a wrap. Each handler moves
 * FPosition past its token and leaves the kind in FTokenKind, which InitColorMap links to a
 * colour.
 */
#include "colouring/languages/BatFountain.h"

namespace tev::colouring {

namespace {

using platform::fsBold;

// clang-format off
constexpr std::string_view kReserveWords[] = {
    "ASSOC", "AT", "ATTRIB", "BREAK", "CACLS", "CALL", "CD", "CHCP", "CHDIR", "CHKDSK", "CHKNTFS",
    "CLS", "CMD", "COLOR", "COMP", "COMPACT", "CONVERT", "COPY", "DATE", "DEL", "DIR", "DISKCOMP",
    "DISKCOPY", "DOSKEY", "ECHO", "ENDLOCAL", "ERASE", "EXIT", "FC", "FIND", "FINDSTR", "FOR",
    "FORMAT", "FTYPE", "GOTO", "GRAFTABL", "HELP", "IF", "LABEL", "MD", "MKDIR", "MODE", "MORE",
    "MOVE", "PATH", "PAUSE", "POPD", "PRINT", "PROMPT", "PUSHD", "RD", "RECOVER", "REM", "REN",
    "RENAME", "REPLACE", "RMDIR", "SET", "SETLOCAL", "SHIFT", "SORT", "START", "SUBST", "TIME",
    "TITLE", "TREE", "TYPE", "VER", "VERIFY", "VOL", "XCOPY",
};

constexpr std::string_view kConstantWords[] = {
    "%0", "%1", "%2", "%3", "%4", "%5", "%6", "%7", "%8", "%9", "%*", "%ERRORLEVEL%",
};
// clang-format on

constexpr std::string_view kExtensions[] = {".bat"};

// Entries stand in TPart order, because InitColorMap fetches colours by those indexes.
constexpr TLanguagePart kParts[] = {
    ColourPart("Ank"),
    ColourPart("AsmBlock"),
    ColourPart("Comment", {0x008000}),
    ColourPart("DBCS"),
    ColourPart("Int"),
    ColourPart("Str", {0x000000, fsBold}),
    ColourPart("Symbol", {0xFF0000}),
    ColourPart("Parc", {0x800080, fsBold}),
    ColourPart("Step", {0x000080, fsBold}),
    ColourPart("Constant", {0x800080, fsBold}),
    ListPart("ConstantWordList", TSetRule::Ignore),
};
// Checks the count alone, 11 entries against index 10 plus one; two swapped entries would still
// compile.
static_assert(std::size(kParts) == TBatFountain::kConstantWordList + 1);

constexpr TListWords kWords[] = {
    {"ReserveWordList", kReserveWords},
    {"ConstantWordList", kConstantWords},
};

constexpr TLanguageDescription kBat{
    .ClassName = "TBatFountain",
    .Parts = kParts,
    .Reserve = {0xFF0000, fsBold},
    .Words = kWords,
    .Extensions = kExtensions,
};

// A "REM" comment starts within the first four columns of its line.
constexpr int kRemColumns = 4;

// Without this test a word such as "REMOTE" would open a comment.
bool EndsRem(std::uint8_t b) {
    return b == ' ' || b == '\t' || b == '\r';
}

}  // namespace

TBatFountain::TBatFountain() : TLanguageClass(kBat) {}

const platform::TPropertyTable& TBatFountain::ClassProperties() {
    static const platform::TPropertyTable table = BuildTable(kBat);
    return table;
}

// ---- TBatFountainParser

void TBatFountainParser::InitMethodTable() {
    // The base table goes in first, so that the entries below replace its handlers.
    TLanguageParser::InitMethodTable();
    SetMethod(':', ':', Handler(&TBatFountainParser::LabelProc));
    SetMethod('#', '#', Handler(&TBatFountainParser::SharpProc));
    SetMethod('$', '$', Handler(&TBatFountainParser::DollarHexProc));
    SetMethod('"', '"', &TBatFountainParser::DoubleQuotationProc);
    SetMethod('\'', '\'', &TBatFountainParser::SingleQuotationProc);
    SetMethod('R', 'R', Handler(&TBatFountainParser::RemProc));
    SetMethod('r', 'r', Handler(&TBatFountainParser::RemProc));
    SetMethod('%', '%', Handler(&TBatFountainParser::PercentProc));
    SetTokenMethod(tkBatCharCode, Handler(&TBatFountainParser::CharCodeProc));
    SetTokenMethod(tkBatHexCharCode, Handler(&TBatFountainParser::HexCharCodeProc));
    // The rest of a wrapped label has no ":" in front, so it is resumed by kind and not through
    // LabelProc.
    SetTokenMethod(tkBatLabel, Handler(&TBatFountainParser::RestOfRowProc));
    SetTokenMethod(tkBatPercent, Handler(&TBatFountainParser::PercentProc));
}

void TBatFountainParser::InitColorMap() {
    TLanguageParser::InitColorMap();
    using F = TBatFountain;
    AddWordList(Language().WordList(F::kConstantWordList), Colour(F::kParc), 0);
    MapCommonKinds({.Symbol = F::kSymbol,
                    .Int = F::kInt,
                    .Comment = F::kComment,
                    .Ank = F::kAnk,
                    .DBCS = F::kDBCS});
    SetKindColor(tkHex, Colour(F::kInt));
    SetKindColors({tkSingleQuoted, tkDoubleQuoted}, Colour(F::kStr));
    SetKindColor(tkBatLabel, Colour(F::kStep));
    SetKindColor(tkBatPercent, Colour(F::kParc));
}

void TBatFountainParser::RemProc() {
    const int column = LineColumn();
    // Clearing bit 0x20 folds ASCII case: "e" (0x65) becomes "E" (0x45).
    const auto upper = [this](int i) { return Peek(i) & ~0x20; };
    // Columns 0 to 3 qualify, so three blanks may precede "REM" but four may not. Any other word
    // in "R", such as "REN", goes on to AnkProc.
    if (column >= 0 && column < kRemColumns && upper(1) == 'E' && upper(2) == 'M' &&
        EndsRem(Peek(3)))
        CommentProc();
    else
        AnkProc();
}

void TBatFountainParser::LabelProc() {
    if (LineColumn() == 0) {
        CommentProc();
        // Set after CommentProc, which is used here for its extent; the label kind gives the row
        // its own colour.
        FTokenKind = tkBatLabel;
        return;
    }
    // Past the first column, as in "GOTO :END", the colon is stepped over before AnkProc takes
    // over.
    ++FPosition;
    AnkProc();
}

void TBatFountainParser::PercentProc() {
    FTokenKind = tkBatPercent;
    // A continued token has its opening "%" on an earlier row; skipping a byte here could pass
    // over the closing one.
    if (!FContinued) ++FPosition;  // the "%"
    // "%PATH%" ends with its second "%", which is taken in; "%1 " ends before the blank, which is
    // left.
    while (!IsRowEnd(Peek()) && Peek() != ' ') {
        if (Peek() == '%') {
            ++FPosition;
            return;
        }
        StepChar();
    }
}

void TBatFountainParser::InitStateBytes() {
    // Labels, remarks, strings and "%" names, which may take in a blank.
    FStateBytes = BracketStateBytes() | BytesOf(":\"'%");
    // RemProc can find a remark only where "e" or "E" comes after the "r".
    for (std::uint8_t r : {'r', 'R'}) SetStateFollowers(r, BytesOf("eE"));
}

}  // namespace tev::colouring
