/*
 * Colours COBOL source laid out in fixed columns: constant tables feed both the fountain and its
 * property table, and the parser adds the rules that depend on the column. A digit in the first
 * six columns sends NumberProc to SequenceProc, which takes the rest of that area as one token,
 * and an asterisk right after the area opens a comment. Words keep their hyphens so that they can
 * match the verb and reserved lists, which InitColorMap ties to separate token kinds. A sequence
 * or verb token cut by a wrap is resumed by its kind.
 */
#include "colouring/languages/COBOLFountain.h"

namespace tev::colouring {

namespace {

using platform::fsBold;

// Columns 1 to 6 hold the sequence number; column 7 marks a comment row.
constexpr int kSequenceColumns = 6;
// An index counted from zero, so 6 is the seventh column; kSequenceColumns has the same value but
// is a count, covering columns 0 to 5.
constexpr int kIndicatorColumn = 6;

// clang-format off
constexpr std::string_view kVerbs[] = {
    "ACCEPT", "ADD", "ALTER", "CALL", "CANCEL", "CLOSE", "COMMIT", "COMPUTE", "CONNECT", "CONTINUE",
    "COPY", "DELETE", "DISABLE", "DISCONNECT", "DISPLAY", "DIVIDE", "ENABLE", "END-ACCEPT",
    "END-ADD", "END-CALL", "END-COMPUTE", "END-DELETE", "END-DISPLAY", "END-DIVIDE", "END-EVALUATE",
    "END-EXEC", "END-INVOKE", "END-MULTIPLY", "END-OF-PAGE", "END-PERFORM", "END-READ",
    "END-RECEIVE", "END-RETURN", "END-REWRITE", "END-SEARCH", "END-START", "END-STRING",
    "END-SUBTRACT", "END-UNSTRING", "END-WRITE", "ENTER", "ENTRY", "ERASE", "EVALUATE", "EXAMINE",
    "EXEC", "EXIT", "FETCH", "FIND", "GENERATE", "GET", "GO", "GOBACK", "INCLUDE", "INITIALIZE",
    "INITIATE", "INSPECT", "INVOKE", "MERGE", "MODIFY", "MOVE", "MULTIPLY", "NOTE", "OPEN",
    "PERFORM", "READ", "RECEIVE", "RECONNECT", "RELEASE", "RETURN", "REWRITE", "ROLLBACK", "SEARCH",
    "SELECT", "SEND", "SET", "SORT", "START", "STOP", "STORE", "STRING", "SUBTRACT", "SUPPRESS",
    "TERMINATE", "TRANSCEIVE", "UNLOCK", "UNSTRING", "USE", "WAIT", "WRITE",
};

// The verbs are repeated here, so a new verb belongs in both lists. Compounds are entered whole,
// because AnkProc takes "END-IF" or "COMP-3" as one word.
constexpr std::string_view kReserveWords[] = {
    "ACCEPT", "ACCESS", "ACTUAL", "ADD", "ADDRESS", "ADVANCING", "AFTER", "ALL", "ALPHABET",
    "ALPHABETIC", "ALPHABETIC-LOWER", "ALPHABETIC-UPPER", "ALPHANUMERIC", "ALPHANUMERIC-EDITED",
    "ALSO", "ALTER", "ALTERNATE", "AND", "ANY", "APPLY", "ARE", "AREA", "AREAS", "AS", "ASCENDING",
    "ASSIGN", "AT", "AUTHOR", "AUTO", "AUTOMATIC", "BACKGROUND-COLOR", "BEFORE", "BEGINNING",
    "BELL", "BINARY", "BIT", "BITS", "BLANK", "BLINK", "BLOCK", "BOOLEAN", "BOTTOM", "BY", "CALL",
    "CANCEL", "CBL", "CD", "CF", "CH", "CHANGED", "CHARACTER", "CHARACTERS", "CLASS", "CLASS-ID",
    "CLOCK-UNITS", "CLOSE", "COBOL", "CODE", "CODE-SET", "COLLATING", "COLUMN", "COMMA", "COMMAND",
    "COMMIT", "COMMON", "COMMUNICATION", "COMP", "COMP-1", "COMP-2", "COMP-3", "COMP-4", "COMP-5",
    "COMPUTATIONAL", "COMPUTATIONAL-1", "COMPUTATIONAL-2", "COMPUTATIONAL-3", "COMPUTATIONAL-4",
    "COMPUTATIONAL-5", "COMPUTE", "COM-REG", "CONFIGURATION", "CONNECT", "CONTAINS", "CONTENT",
    "CONTINUE", "CONTROL", "CONTROLS", "CONVERTING", "COPY", "CORE-INDEX", "CORR", "CORRESPONDING",
    "COUNT", "CRT", "CRT-UNDER", "CURRENCY", "CURRENT", "CURSOR", "DATA", "DATE", "DATE-COMPILED",
    "DATE-WRITTEN", "DAY", "DAY-OF-WEEK", "DB", "DE", "DEBUG-CONTENTS", "DEBUGGING", "DEBUG-ITEM",
    "DEBUG-LINE", "DEBUG-NAME", "DEBUG-SUB-1", "DEBUG-SUB-2", "DEBUG-SUB-3", "DECIMAL-POINT",
    "DECLARATIVES", "DELETE", "DELIMITED", "DELIMITER", "DEPENDING", "DESCENDING", "DESTINATION",
    "DETAIL", "DISABLE", "DISCONNECT", "DISPLAY", "DIVIDE", "DIVISION", "DOWN", "DUPLICATE",
    "DUPLICATES", "DYNAMIC", "EGI", "EJECT", "ELSE", "EMI", "EMPTY", "ENABLE", "END", "END-ACCEPT",
    "END-ADD", "END-CALL", "END-COMPUTE", "END-DELETE", "END-DISPLAY", "END-DIVIDE", "END-EVALUATE",
    "END-EXEC", "END-IF", "END-INVOKE", "END-MULTIPLY", "END-OF-PAGE", "END-PERFORM", "END-READ",
    "END-RECEIVE", "END-RETURN", "END-REWRITE", "END-SEARCH", "END-START", "END-STRING",
    "END-SUBTRACT", "END-UNSTRING", "END-WRITE", "ENDING", "ENTER", "ENTRY", "ENVIRONMENT", "EOL",
    "EOP", "EOS", "EQUAL", "EQUALS", "ERASE", "ERROR", "ESI", "EVALUATE", "EVERY", "EXAMINE",
    "EXCEEDS", "EXCEPTION", "EXCLUSIVE", "EXEC", "EXIT", "EXOR", "EXTEND", "EXTERNAL", "FALSE",
    "FD", "FETCH", "FILE", "FILE-CONTROL", "FILE-LIMIT", "FILE-LIMITS", "FILLER", "FINAL", "FIND",
    "FIRST", "FOOTING", "FOR", "FOREGROUND-COLOR", "FORMAT", "FREE", "FROM", "FULL", "FUNCTION",
    "GENERATE", "GET", "GIVING", "GLOBAL", "GO", "GOBACK", "GREATER", "GRID", "GROUP", "HEADING",
    "HIGHLIGHT", "HIGH-VALUE", "HIGH-VALUES", "ID", "IDENTIFICATION", "IF", "IN", "INCLUDE",
    "INDEX", "INDEXED", "INDICATE", "INHERITS", "INITIAL", "INITIALIZE", "INITIATE", "INPUT",
    "INPUT-OUTPUT", "INSPECT", "INSTALLATION", "INTO", "INVALID", "INVARIANT", "INVOKE", "I-O",
    "I-O-CONTROL", "IS", "JUST", "JUSTIFIED", "KEY", "LABEL", "LAST", "LEADING", "LEFT",
    "LEFT-JUSTIFY", "LEFTLINE", "LENGTH", "LESS", "LIMIT", "LIMITS", "LINAGE", "LINAGE-COUNTER",
    "LINE", "LINES", "LINE-COUNTER", "LINKAGE", "LOCK", "LOWLIGHT", "LOW-VALUE", "LOW-VALUES",
    "MANUAL", "MEMBER", "MEMORY", "MERGE", "MESSAGE", "METHOD", "METHOD-ID", "MODE", "MODIFY",
    "MODULES", "MORE-LABELS", "MOVE", "MULTIPLE", "MULTIPLY", "NAMED", "NATIONAL",
    "NATIONAL-EDITED", "NATIVE", "NEGATIVE", "NEXT", "NO", "NOMINAL", "NOT", "NOTE", "NULL",
    "NULLS", "NUMBER", "NUMERIC", "NUMERIC-EDITED", "OBJECT", "OBJECT-COMPUTER", "OCCURS", "OF",
    "OFF", "OMITTED", "ON", "ONLY", "OPEN", "OPTIONAL", "OR", "ORDER", "ORGANIZATION", "OTHER",
    "OTHERWISE", "OUTPUT", "OVERFLOW", "OVERLINE", "OWNER", "PACKED-DECIMAL", "PADDING", "PAGE",
    "PAGE-COUNTER", "PASSWORD", "PERFORM", "PF", "PH", "PIC", "PICTURE", "PLUS", "POINTER",
    "POSITION", "POSITIONING", "POSITIVE", "PREVIOUS", "PRINTING", "PRIOR", "PROCEDURE",
    "PROCEDURES", "PROCEED", "PROCESSING", "PROGRAM", "PROGRAM-ID", "PROMPT", "PROPERTY",
    "PROTOTYPE", "PURGE", "QUEUE", "QUOTE", "QUOTES", "RANDOM", "RD", "READ", "READY", "RECEIVE",
    "RECONNECT", "RECORD", "RECORDS", "RECORDING", "RECORD-OVERFLOW", "REDEFINES", "REEL",
    "REFERENCE", "REFERENCES", "RELATIVE", "RELEASE", "RELOAD", "REMAINDER", "REMARKS", "REMOVAL",
    "RENAMES", "REORG-CRITERIA", "REPLACE", "REPLACING", "REPORT", "REPORTS", "REPORTING",
    "REPOSITORY", "REQUIRED", "RERUN", "RESERVE", "RESET", "RETAINING", "RETURN", "RETURN-CODE",
    "RETURNING", "REVERSED", "REVERSE-VIDEO", "REWIND", "REWRITE", "RF", "RH", "RIGHT",
    "RIGHT-JUSTIFY", "ROLLBACK", "ROUNDED", "RUN", "SA", "SAME", "SCREEN", "SD", "SEARCH",
    "SECTION", "SECURE", "SECURITY", "SEEK", "SEGMENT", "SEGMENT-LIMIT", "SELECT", "SELF", "SEND",
    "SENTENCE", "SEPARATE", "SEQUENCE", "SEQUENTIAL", "SERVICE", "SET", "SIGN", "SIZE", "SKIP1",
    "SKIP2", "SKIP3", "SORT", "SORT-CORE-SIZE", "SORT-FILE-SIZE", "SORT-MERGE", "SORT-MESSAGE",
    "SORT-MODE-SIZE", "SORT-RETURN", "SOURCE", "SOURCE-COMPUTER", "SPACE", "SPACES", "SPACE-FILL",
    "SPECIAL-NAMES", "STANDARD", "STANDARD-1", "STANDARD-2", "START", "STATUS", "STOP", "STORE",
    "STRING", "SUB-QUEUE-1", "SUB-QUEUE-2", "SUB-QUEUE-3", "SUBTRACT", "SUM", "SUPER", "SUPPRESS",
    "SYMBOLIC", "SYNC", "SYNCHRONIZED", "TABLE", "TALLY", "TALLYING", "TAPE", "TERMINAL",
    "TERMINATE", "TEST", "TEXT", "THAN", "THEN", "THROUGH", "THRU", "TIME", "TIMES", "TO", "TOP",
    "TRACE", "TRACK", "TRACKS", "TRACK-AREA", "TRACK-LIMIT", "TRAILING", "TRAILING-SIGN",
    "TRANSACTION", "TRANSCEIVE", "TRUE", "TYPE", "UNDERLINE", "UNEQUAL", "UNIT", "UNIVERSAL",
    "UNLOCK", "UNSTRING", "UNTIL", "UP", "UPDATE", "UPON", "USAGE", "USE", "USING", "VALUE",
    "VALUES", "VARYING", "WAIT", "WHEN", "WHEN-COMPILED", "WITH", "WITHIN", "WORDS",
    "WORKING-STORAGE", "WRITE", "WRITE-ONLY", "ZERO", "ZEROS", "ZEROES", "ZERO-FILL",
};
// clang-format on

constexpr std::string_view kExtensions[] = {".cob", ".cbl", ".pco"};

// Entries stand in the order of the fountain's part indexes, by which InitColorMap fetches its
// colours; a new part has to go into both at the same place.
constexpr TLanguagePart kParts[] = {
    ColourPart("Ank"),
    ColourPart("Comment", {0x008000}),
    ColourPart("DBCS"),
    ColourPart("Int"),
    ColourPart("Sequence", {0x808080}),
    ColourPart("Str"),
    ColourPart("Symbol", {0xFF0000}),
    ColourPart("Verb", {0x800080, fsBold}),
    ListPart("VerbList", TSetRule::Copy),
};
// Catches a part added on one side only: nine entries need kVerbList to be 8. It does not notice
// two entries that changed places.
static_assert(std::size(kParts) == TCOBOLFountain::kVerbList + 1);

// "VerbList" is spelt as in its ListPart above. The reserved words have no entry in kParts; the
// parser reaches them through ReserveWordList().
constexpr TListWords kWords[] = {
    {"ReserveWordList", kReserveWords},
    {"VerbList", kVerbs},
};

constexpr TLanguageDescription kCOBOL{
    .ClassName = "TCOBOLFountain",
    .Parts = kParts,
    .Reserve = {0xFF0000, fsBold},
    .Words = kWords,
    .Extensions = kExtensions,
};

// The hyphen and the digits keep "WORKING-STORAGE" and "COMP-3" whole. The underscore and the
// bytes from 0x80 up are left out, so they end a word.
bool IsCOBOLWordByte(std::uint8_t b) {
    return b == '-' || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

}  // namespace

TCOBOLFountain::TCOBOLFountain() : TLanguageClass(kCOBOL) {}

const platform::TPropertyTable& TCOBOLFountain::ClassProperties() {
    // Built at the first call from the same description the constructor uses, so a change to
    // kCOBOL reaches both. The reference stays valid because the table is static.
    static const platform::TPropertyTable table = BuildTable(kCOBOL);
    return table;
}

// ---- TCOBOLFountainParser

void TCOBOLFountainParser::InitMethodTable() {
    // Must run before the entries below, which replace what the base set for the same bytes.
    TLanguageParser::InitMethodTable();
    SetMethod('"', '"', &TCOBOLFountainParser::DoubleQuotationProc);
    SetMethod('\'', '\'', &TCOBOLFountainParser::SingleQuotationProc);
    SetMethod('*', '*', Handler(&TCOBOLFountainParser::AsteriskProc));
    // Agrees with IsCOBOLWordByte, which stops at "_": "A_B" gives a word, a symbol and a word.
    SetMethod('_', '_', &TCOBOLFountainParser::SymbolProc);
    // These two kinds belong to this parser, so it names the handlers that resume them after a
    // wrap.
    SetTokenMethod(tkCOBOLSequence, Handler(&TCOBOLFountainParser::SequenceProc));
    SetTokenMethod(tkCOBOLVerb, Handler(&TCOBOLFountainParser::ContinuedWordProc));
}

void TCOBOLFountainParser::InitColorMap() {
    TLanguageParser::InitColorMap();
    using F = TCOBOLFountain;
    TLanguageFountain& f = Language();
    // Every verb is a reserved word too; the verb colour wins.
    AddWordList(f.WordList(F::kVerbList), Colour(F::kVerb), tkCOBOLVerb);
    // "DIVISION" is in this list alone and becomes tkReserved, while "MOVE" is in both and stays
    // tkCOBOLVerb.
    AddWordList(f.ReserveWordList(), f.Reserve(), tkReserved);
    MapCommonKinds({.Symbol = F::kSymbol,
                    .Int = F::kInt,
                    .Comment = F::kComment,
                    .Ank = F::kAnk,
                    .DBCS = F::kDBCS});
    SetKindColor(tkHex, Colour(F::kInt));
    SetKindColors({tkSingleQuoted, tkDoubleQuoted}, Colour(F::kStr));
    SetKindColor(tkCOBOLSequence, Colour(F::kSequence));
    SetKindColor(tkCOBOLVerb, Colour(F::kVerb));
}

// The way into the sequence area: it opens at a digit, not at a letter or a blank. With "000100
// MOVE" the first digit stands at column 0 and SequenceProc takes all six; a digit at column 7 is
// an ordinary number. A negative column also falls to the base rule.
void TCOBOLFountainParser::NumberProc() {
    const int column = LineColumn();
    if (column >= 0 && column < kSequenceColumns)
        SequenceProc();
    else
        TLanguageParser::NumberProc();
}

void TCOBOLFountainParser::SequenceProc() {
    FTokenKind = tkCOBOLSequence;
    // Whatever stands in the area belongs to it, but a double-byte character that reaches
    // past it is left whole to the next token.
    while (!IsRowEnd(Peek())) {
        // The end of the character at FPosition, looked at before moving, so that a two-byte
        // character is never split.
        const int next = FPosition + static_cast<int>(platform::Cp932CharLength(
                                         FRow, static_cast<size_t>(FPosition)));
        // A single byte at column 5 gives 6 and is still taken. A double-byte character there
        // gives 7, so the token ends at 5.
        if (next > kSequenceColumns) break;
        FPosition = next;
    }
}

// Takes the whole hyphenated word under the plain word kind; the lists set up in InitColorMap are
// what tell verbs and reserved words apart.
void TCOBOLFountainParser::AnkProc() {
    FTokenKind = tkAnkWord;
    TakeWhile(IsCOBOLWordByte);
}

void TCOBOLFountainParser::AsteriskProc() {
    // In "000100* NOTE" the sequence token ends at column 6, where the asterisk opens a comment.
    // "*>" opens one at any column, and the asterisk of "A * B" is a symbol.
    if (LineColumn() == kIndicatorColumn || Peek(1) == '>')
        CommentProc();
    else
        SymbolProc();
}

void TCOBOLFountainParser::InitStateBytes() {
    // The quotes and the asterisk are the bytes with which this parser's strings and comments
    // begin. The sequence area depends on position instead, which is why Quiet() checks the
    // column.
    FStateBytes = BracketStateBytes() | BytesOf("\"'*");
}

// On a row that begins a line the answer is no while FNextPos is 0 to 5, and from 6 on the base
// test decides. A row that follows a wrap has no sequence area at its start, so there the base
// test decides from the first position.
bool TCOBOLFountainParser::Quiet() const {
    // The sequence area takes in blanks.
    return TLanguageParser::Quiet() &&
           (FPrevRowAttribute == engine::raWrapped || FNextPos >= kSequenceColumns);
}

}  // namespace tev::colouring
