/*
 * Colours Java and JavaScript by changing the SQL fountain where the languages differ.
 * SQLBaseLanguage builds the description from the words, extensions and block comment given here,
 * and the parts stay those of TSQLFountain2. The parser keeps the base's method table and colour
 * map, puts in its own symbol bytes, and adds a kind for "0x" numbers.
 */
#include "colouring/languages/JAVAFountain.h"

namespace tev::colouring {

namespace {

// clang-format off
constexpr std::string_view kReserveWords[] = {
    "break", "case", "catch", "class", "continue", "do", "else", "final", "finally", "for", "goto",
    "if", "import", "interface", "native", "private", "protected", "public", "return", "switch",
    "synchronized", "throw", "throws", "transient", "try", "while",
};

constexpr std::string_view kConstantWords[] = {
    "abstract", "boolean", "byte", "char", "const", "default", "double", "extends", "float",
    "function", "import", "implements", "instanceof", "int", "long", "new", "null", "package",
    "return", "short", "static", "super", "this", "transient", "var", "void", "volatile",
};
// clang-format on

constexpr std::string_view kOutlineWords[] = {"(class)[ \\t]+[._0-9a-zA-Z]"};
constexpr std::string_view kExtensions[] = {".java", ".class", ".js"};

constexpr TListWords kWords[] = {
    {"ReserveWordList", kReserveWords, true},
    {"ConstantWordList", kConstantWords, true},
    {"OutLineWordList", kOutlineWords},
};

constexpr TBracketDefault kBlockComment[] = {{"/*", "*/", {0x008000}}};

constexpr TLanguageDescription kJava =
    SQLBaseLanguage("TJAVAFountain", kWords, kExtensions, kBlockComment);

}  // namespace

TJAVAFountain::TJAVAFountain() : TLanguageClass(kJava) {}

const platform::TPropertyTable& TJAVAFountain::ClassProperties() {
    static const platform::TPropertyTable table = BuildTable(kJava);
    return table;
}

void TJAVAFountainParser::InitMethodTable() {
    TSQLFountain2Parser::InitMethodTable();
    // When a wrap cuts "0x1F" after the "1", the next row starts with "F". The carried kind keeps
    // it a hexadecimal digit; otherwise it would look like a word.
    SetTokenMethod(tkJavaHex, Handler(&TJAVAFountainParser::HexNumberProc));
}

void TJAVAFountainParser::InitSymbolMethods() {
    // The base version of this hook is not called, so its symbol procedures, such as the one for
    // "--", are not set here.
    SetMethod('0', '0', Handler(&TJAVAFountainParser::ZeroProc));
    SetMethod('\'', '\'', &TJAVAFountainParser::SingleQuotationProc);
    SetMethod('"', '"', &TJAVAFountainParser::DoubleQuotationProc);
    SetMethod('/', '/', Handler(&TJAVAFountainParser::DoubledCommentProc));
}

void TJAVAFountainParser::InitColorMap() {
    // The base map must come first, since the lines below take back or replace colours it sets.
    TSQLFountain2Parser::InitColorMap();
    using F = TSQLFountain2;
    // URLs, mail addresses and tags are recognised but drawn in the text colour.
    for (TFountainTokenKind k = tkTagStart; k <= tkTagAttributeValue; ++k) SetKindColor(k, nullptr);
    SetKindColors({tkUrl, tkMail}, nullptr);
    SetKindColors({tkHex, tkJavaHex}, Colour(F::kInt));
}

void TJAVAFountainParser::ZeroProc() {
    ZeroProcOf(tkJavaHex);
}

void TJAVAFountainParser::HexNumberProc() {
    HexDigitsOf(tkJavaHex);
}

void TJAVAFountainParser::InitStateBytes() {
    FStateBytes = BracketStateBytes() | BytesOf("'\"/");
}

}  // namespace tev::colouring
