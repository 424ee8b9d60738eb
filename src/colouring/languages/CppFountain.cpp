/*
 * Colours C and C++ from one constant description, kCpp, together with a parser for the rules that
 * the description does not hold. The method table picks a handler by first byte, the handler sets
 * FTokenKind and moves FPosition on, and the colour map turns the kind into the colour of a part.
 * The parser's own state is FElementIndex, which "property" sets to 1 and a semicolon or an access
 * word sets back to 0.
 */
#include "colouring/languages/CppFountain.h"

namespace tev::colouring {

namespace {

// clang-format off
constexpr std::string_view kReserveWords[] = {
    "asm", "auto", "break", "case", "catch", "char", "class", "const", "continue", "default",
    "delete", "do", "double", "else", "enum", "extern", "float", "for", "friend", "goto", "if",
    "inline", "int", "long", "new", "operator", "private", "protected", "public", "register",
    "return", "short", "signed", "sizeof", "static", "struct", "switch", "template", "this",
    "throw", "try", "typedef", "union", "unsigned", "virtual", "void", "volatile", "while",
};
// clang-format on

constexpr std::string_view kOutlineWords[] = {
    "^[_a-zA-Z][ \\t_*:~&a-zA-Z0-9<>]*[(][ \\t\\[\\])_*:,&a-zA-Z0-9]"};
constexpr std::string_view kExtensions[] = {".cpp", ".c", ".hpp", ".h"};

// The place in this array is the TPart value that Colour() is given, so the rows must keep the
// order of the enum.
constexpr TLanguagePart kParts[] = {
    ColourPart("Ank"),
    ColourPart("Comment", {0x008000}),
    ColourPart("DBCS"),
    ColourPart("Int"),
    ColourPart("Str"),
    ColourPart("Symbol"),
    ColourPart("PreProcessor", {0x808080}),
    CustomPart("PreComment"),
};
// Compares the counts alone, 8 rows against kPreComment 7 plus 1. Two rows swapped would still
// compile and exchange their colours.
static_assert(std::size(kParts) == TCppFountain::kPreComment + 1);

// The outline pattern wants a letter or "_" in the first column and a "(" further on: "int
// main(void)" fits, an indented call does not.
constexpr TListWords kWords[] = {
    {"ReserveWordList", kReserveWords, true},
    {"OutLineWordList", kOutlineWords},
};

constexpr TBracketDefault kBlockComment[] = {{"/*", "*/", {0x008000}}};

constexpr TLanguageDescription kCpp{
    .ClassName = "TCppFountain",
    .Parts = kParts,
    .Reserve = {0x800080, platform::fsBold},
    .Words = kWords,
    .Extensions = kExtensions,
    .Brackets = kBlockComment,
    .CommentBrackets = true,
};

}  // namespace

TCppFountain::TCppFountain() : TLanguageClass(kCpp) {}

const platform::TPropertyTable& TCppFountain::ClassProperties() {
    using C = TCppFountain;
    // PreComment is a CustomPart, so its property is not made from kCpp but passed in here with
    // its getter and setter.
    static const platform::TPropertyTable table =
        BuildTable(kCpp, platform::TPropertyTableBuilder<C>("", nullptr)
                             .Boolean("PreComment", &C::PreComment, &C::SetPreComment)
                             .Build()
                             .Items());
    return table;
}

void TCppFountainParser::InitMethodTable() {
    TLanguageParser::InitMethodTable();
    // Takes "0" away from the other digits, so that "0x1F" can become one hexadecimal token.
    SetMethod('0', '0', Handler(&TCppFountainParser::ZeroProc));
    SetMethod(';', ';', Handler(&TCppFountainParser::SemicolonProc));
    SetMethod('\'', '\'', &TCppFountainParser::SingleQuotationProc);
    SetMethod('"', '"', &TCppFountainParser::DoubleQuotationProc);
    SetMethod('/', '/', Handler(&TCppFountainParser::DoubledCommentProc));
    SetMethod('#', '#', Handler(&TCppFountainParser::PreProcessorProc));
    SetTokenMethod(tkCppHex, Handler(&TCppFountainParser::HexNumberProc));
    SetTokenMethod(tkCppPreProcessor, Handler(&TCppFountainParser::PreProcessorProc));
}

void TCppFountainParser::InitColorMap() {
    TLanguageParser::InitColorMap();
    using F = TCppFountain;
    MapCommonKinds({.Symbol = F::kSymbol,
                    .Int = F::kInt,
                    .Comment = F::kComment,
                    .Ank = F::kAnk,
                    .DBCS = F::kDBCS});
    SetKindColors({tkHex, tkCppHex}, Colour(F::kInt));
    SetKindColors({tkSingleQuoted, tkDoubleQuoted}, Colour(F::kStr));
    SetKindColor(tkCppPreProcessor, Colour(F::kPreProcessor));
}

// In "property int X = {read=FX};" the word "read" is reserved; outside such a declaration it is a
// plain word. An access word ends the state as well, so an unfinished declaration does not reach
// into the next section.
void TCppFountainParser::AnkProc() {
    FTokenKind = tkAnkWord;
    if (FElementIndex == 0) {
        if (MatchWord("property")) {
            FElementIndex = 1;
            return;
        }
    } else {
        for (std::string_view w : {"index", "read", "write"}) {
            if (MatchWord(w)) {
                FTokenKind = tkReserved;
                return;
            }
        }
        for (std::string_view w : {"private", "protected", "public", "published"}) {
            if (MatchWord(w)) {
                FElementIndex = 0;
                return;
            }
        }
    }
    TLanguageParser::AnkProc();
}

// The state is dropped first, but the semicolon itself is still an ordinary symbol.
void TCppFountainParser::SemicolonProc() {
    if (FElementIndex == 1) FElementIndex = 0;
    SymbolProc();
}

void TCppFountainParser::PreProcessorProc() {
    FTokenKind = tkCppPreProcessor;
    if (!FContinued) ++FPosition;  // the "#"
    // With PreComment on, "#define A 1 // one" stops before "//" and the comment becomes its own
    // token. A single "/", as in "<sys/types.h>", does not stop it.
    const bool toComment = static_cast<const TCppFountain&>(Language()).PreComment();
    while (!IsRowEnd(Peek()) && !(toComment && Peek() == '/' && (At("//") || At("/*")))) StepChar();
}

void TCppFountainParser::InitStateBytes() {
    // Quotes, comments, preprocessor lines and "property", which opens a clause.
    FStateBytes = BracketStateBytes() | BytesOf("'\"/#");
    // The ";" and the access words also change FElementIndex, but just from 1, when Quiet() is
    // already false, so they need no entry here.
    for (std::uint8_t p : {'p', 'P'}) SetStateFollowers(p, BytesOf("rR"));
}

bool TCppFountainParser::Quiet() const {
    return TLanguageParser::Quiet() && FElementIndex == 0;
}

}  // namespace tev::colouring
