/*
 * Builds Visual Basic from the SQL base by giving it other word lists and extensions and by
 * replacing the methods of the two quote characters. One description, kVB, serves both the
 * constructor and the property table.
 */
#include "colouring/languages/VBFountain.h"

namespace tev::colouring {

namespace {

// clang-format off
constexpr std::string_view kReserveWords[] = {
    "Call", "Case", "Else", "ElseIf", "End", "Exit", "If", "Next", "Private", "Public", "Then",
    "Until", "While",
};

constexpr std::string_view kConstantWords[] = {
    "And", "As", "Base", "Boolean", "Byte", "ByRef", "ByVal", "Const", "Currency", "Declare",
    "Date", "Dim", "Do", "Double", "Each", "Eqv", "False", "For", "Function", "GoSub", "GoTo",
    "Imp", "In", "Integer", "Is", "Like", "Long", "Loop", "Mod", "New", "Not", "Nothing", "Object",
    "On", "Option", "Or", "Property", "Return", "Select", "Set", "Single", "Static", "Step", "Stop",
    "String", "Sub", "To", "True", "Variant", "Wend", "With", "Xor",
};
// clang-format on

constexpr std::string_view kOutlineWords[] = {"sub", "function"};
constexpr std::string_view kExtensions[] = {".bas", ".vbs"};

// "Sub" and "Function" stand in the constant words and, in lower case, in the outline words, so a
// change to one list may concern the other.
constexpr TListWords kWords[] = {
    {"ReserveWordList", kReserveWords},
    {"ConstantWordList", kConstantWords},
    {"OutLineWordList", kOutlineWords},
};

// The block comment of the SQL base stays, with no colour of its own.
constexpr TBracketDefault kBlockComment[] = {{"/*", "*/"}};

constexpr TLanguageDescription kVB =
    SQLBaseLanguage("TVBFountain", kWords, kExtensions, kBlockComment);

}  // namespace

TVBFountain::TVBFountain() : TLanguageClass(kVB) {}

const platform::TPropertyTable& TVBFountain::ClassProperties() {
    static const platform::TPropertyTable table = BuildTable(kVB);
    return table;
}

// The base version is not called, so the symbol methods it would set are left out here. The
// apostrophe reaches CommentProc through the overridden SingleQuotationProc.
void TVBFountainParser::InitSymbolMethods() {
    SetMethod('"', '"', &TVBFountainParser::DoubleQuotationProc);
    SetMethod('\'', '\'', Handler(&TVBFountainParser::SingleQuotationProc));
}

void TVBFountainParser::InitStateBytes() {
    FStateBytes = BracketStateBytes() | BytesOf("'\"");
}

}  // namespace tev::colouring
