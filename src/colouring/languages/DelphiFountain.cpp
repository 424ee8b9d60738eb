/*
 * Colours Delphi source from a constant description, kDelphi, and a parser with three states in
 * FElementIndex: kNormal, kProperty and kAsm. AnkProc makes most of the moves between them, on
 * "asm", "property" and the words that end either, while a semicolon also ends a property. Within
 * an asm block, words get the kind tkDelphiAsm, which keeps them from being looked up as reserved
 * words. InitStateBytes and Quiet() have to agree with these moves, so a new state means a change
 * to both.
 */
#include "colouring/languages/DelphiFountain.h"

namespace tev::colouring {

namespace {

using platform::fsBold;

// clang-format off
constexpr std::string_view kReserveWords[] = {
    "begin", "case", "const", "constructor", "destructor", "do", "else", "end", "except",
    "finalization", "finally", "for", "function", "if", "implementation", "initialization",
    "interface", "private", "procedure", "property", "protected", "public", "published", "repeat",
    "then", "try", "type", "unit", "until", "uses", "var", "while", "with",
};

constexpr std::string_view kConstantWords[] = {
    "absolute", "abstract", "and", "array", "as", "asm", "assembler", "automated", "cdecl", "class",
    "default", "dispid", "dispinterface", "div", "downto", "dynamic", "export", "exports",
    "external", "far", "file", "forward", "goto", "in", "inherited", "inline", "is", "label",
    "library", "message", "mod", "near", "nil", "nodefault", "not", "object", "of", "or", "out",
    "overload", "override", "packed", "pascal", "program", "raise", "readonly", "record",
    "register", "resident", "resourcestring", "result", "safecall", "set", "shl", "shr", "stdcall",
    "stored", "threadvar", "to", "virtual", "writeonly", "xor",
};

constexpr std::string_view kVariableWords[] = {
    "boolean", "char", "integer", "longword", "string", "widechar", "widestring", "word", "tcanvas",
    "tcolor", "tcomponent", "tcreateparams", "tdatetime", "tform", "thintinfo", "tmessage",
    "tnotifyevent", "tobject", "tpoint", "tshiftstate", "tsize", "tstringlist", "twincontrol",
};
// clang-format on

constexpr std::string_view kExtensions[] = {".pas", ".dpr", ".inc", ".dfm"};

// Colour() and WordList() find a part by its place in this array, so a new part goes into the enum
// and here at the same position.
constexpr TLanguagePart kParts[] = {
    ColourPart("Ank"),
    ColourPart("AsmBlock"),
    ColourPart("Comment", {0x008000}),
    ColourPart("DBCS"),
    ColourPart("Int"),
    ColourPart("Str", {platform::clNone, fsBold}),
    ColourPart("Symbol"),
    ColourPart("Constant", {0x800080, fsBold}),
    ListPart("ConstantWordList"),
    ColourPart("Variable", {0x000080, fsBold}),
    ListPart("VariableWordList"),
};
// Catches a row missing on one side, 11 rows against kVariableWordList 10 plus 1, but not two rows
// in the wrong order.
static_assert(std::size(kParts) == TDelphiFountain::kVariableWordList + 1);

// The second and third names are those of the ListPart rows in kParts; a list renamed in one place
// has to be renamed in the other.
constexpr TListWords kWords[] = {
    {"ReserveWordList", kReserveWords},
    {"ConstantWordList", kConstantWords},
    {"VariableWordList", kVariableWords},
};

constexpr TBracketDefault kComments[] = {{"{", "}", {0x008000}}, {"(*", "*)", {0x008000}}};

constexpr TLanguageDescription kDelphi{
    .ClassName = "TDelphiFountain",
    .Parts = kParts,
    .Reserve = {0xFF0000, fsBold},
    .Words = kWords,
    .Extensions = kExtensions,
    .Brackets = kComments,
    .CommentBrackets = true,
};

}  // namespace

TDelphiFountain::TDelphiFountain() : TLanguageClass(kDelphi) {}

const platform::TPropertyTable& TDelphiFountain::ClassProperties() {
    static const platform::TPropertyTable table = BuildTable(kDelphi);
    return table;
}

// ---- TDelphiFountainParser

void TDelphiFountainParser::InitMethodTable() {
    TLanguageParser::InitMethodTable();
    SetMethod('#', '#', Handler(&TDelphiFountainParser::SharpProc));
    SetMethod('$', '$', Handler(&TDelphiFountainParser::DollarHexProc));
    SetMethod(';', ';', Handler(&TDelphiFountainParser::SemicolonProc));
    SetMethod('\'', '\'', &TDelphiFountainParser::SingleQuotationProc);
    SetMethod('/', '/', Handler(&TDelphiFountainParser::DoubledCommentProc));
    SetTokenMethod(tkDelphiCharCode, Handler(&TDelphiFountainParser::CharCodeProc));
    SetTokenMethod(tkDelphiHexCharCode, Handler(&TDelphiFountainParser::HexCharCodeProc));
    // A continued asm word goes back to AnkProc, where FElementIndex is still kAsm and gives the
    // rest the same kind.
    SetTokenMethod(tkDelphiAsm, Handler(&TDelphiFountainParser::AnkProc));
}

void TDelphiFountainParser::InitColorMap() {
    TLanguageParser::InitColorMap();
    using F = TDelphiFountain;
    TLanguageFountain& f = Language();
    // The two word lists rank before the reserved words.
    AddWordList(f.WordList(F::kConstantWordList), Colour(F::kConstant), 0);
    AddWordList(f.WordList(F::kVariableWordList), Colour(F::kVariable), 0);
    AddWordList(f.ReserveWordList(), f.Reserve(), tkReserved);
    MapCommonKinds({.Symbol = F::kSymbol,
                    .Int = F::kInt,
                    .Comment = F::kComment,
                    .Ank = F::kAnk,
                    .DBCS = F::kDBCS});
    SetKindColor(tkHex, Colour(F::kInt));
    // Character codes share the colour of quoted text, so 'a'#13#10'b' shows as one string
    // although it is several tokens.
    SetKindColors({tkSingleQuoted, tkDelphiCharCode, tkDelphiHexCharCode}, Colour(F::kStr));
    SetKindColor(tkDelphiAsm, Colour(F::kAsmBlock));
}

// Assembler mnemonics can be list words too: "xor" and "shl" are in kConstantWords. Testing the
// kind first keeps them in the block's colour.
bool TDelphiFountainParser::IsReserveWord() {
    return FTokenKind != tkDelphiAsm && TLanguageParser::IsReserveWord();
}

void TDelphiFountainParser::NumberProc() {
    // The base call comes first because it settles the kind of the token; MarkAsm after it has the
    // last word.
    TLanguageParser::NumberProc();
    MarkAsm();
}

void TDelphiFountainParser::SymbolProc() {
    TLanguageParser::SymbolProc();
    MarkAsm();
}

void TDelphiFountainParser::AnkProc() {
    FTokenKind = tkAnkWord;
    switch (FElementIndex) {
        case kNormal:
            // The word "asm" itself leaves as tkAnkWord, so it is looked up in the word lists like
            // any other; the block's colour starts with the next token.
            if (MatchWord("asm")) {
                FElementIndex = kAsm;
                return;
            }
            if (MatchWord("property")) {
                FElementIndex = kProperty;
                return;
            }
            break;
        case kProperty:
            // These words cannot belong to a property clause, so they end one that has no
            // semicolon yet. They keep tkAnkWord and get their colour from the word lists.
            for (std::string_view w :
                 {"end", "function", "private", "procedure", "protected", "public", "published"}) {
                if (MatchWord(w)) {
                    FElementIndex = kNormal;
                    return;
                }
            }
            // In "property Size: Integer read FSize write SetSize;" this makes "read" and "write"
            // reserved. Neither is in a default word list, so elsewhere they are plain words.
            for (std::string_view w : {"index", "read", "write"}) {
                if (MatchWord(w)) {
                    FTokenKind = tkReserved;
                    return;
                }
            }
            break;
        case kAsm:
            // Tested before the general case, so the closing "end" is coloured as a word of the
            // language and not as part of the block.
            if (MatchWord("end")) {
                FElementIndex = kNormal;
                return;
            }
            TLanguageParser::AnkProc();
            // Set after the base call, which would otherwise leave the kind of an ordinary word.
            FTokenKind = tkDelphiAsm;
            return;
        default:
            break;
    }
    TLanguageParser::AnkProc();
}

void TDelphiFountainParser::SemicolonProc() {
    // Just a property ends here. In an asm block the state stays kAsm, and the semicolon goes
    // through this class's SymbolProc like other symbols there.
    if (FElementIndex == kProperty) FElementIndex = kNormal;
    SymbolProc();
}

void TDelphiFountainParser::InitStateBytes() {
    // Strings, comments, and "asm" and "property", which open a block and a clause.
    FStateBytes = BracketStateBytes() | BytesOf("'/");
    // An "a" matters just when "s" follows, and a "p" when "r" does, so most words starting with
    // these letters are ruled out by their second byte. The words that end a state are not
    // entered, since Quiet() is false while one is open.
    for (std::uint8_t a : {'a', 'A'}) SetStateFollowers(a, BytesOf("sS"));
    for (std::uint8_t p : {'p', 'P'}) SetStateFollowers(p, BytesOf("rR"));
}

// An asm block or property clause may run over several rows, so the parser is not quiet until it
// is back at kNormal.
bool TDelphiFountainParser::Quiet() const {
    return TLanguageParser::Quiet() && FElementIndex == kNormal;
}

}  // namespace tev::colouring
