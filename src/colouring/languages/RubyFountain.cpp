/*
 * Scans Ruby source row by row into coloured tokens: strings, patterns, symbols, variables,
 * here-documents, embedded documents and the names after def, class and module. A first byte or a
 * carried-over token picks a handler, while FElementIndex holds the mode that outlives the token
 * and, through a table, picks the handler in every mode. Inside a string or pattern the mode is
 * the closing delimiter itself, so the next row knows what ends it. ComputeNextRowState hands this
 * state from row to row, ends here-documents and repairs literals cut by a wrap.
 */
#include "colouring/languages/RubyFountain.h"

#include <string>

#include "platform/core/Cp932.h"

namespace tev::colouring {

namespace {

using F = TRubyFountain;
using platform::fsBold;

constexpr TLanguagePart kParts[] = {
    ColourPart("Ank"),
    ColourPart("Comment", {0x008000}),
    ColourPart("Int"),
    ColourPart("Str"),
    ColourPart("Symbol"),
    ColourPart("GlobalVar", {0x000080}),
    ColourPart("InstanceVar"),
    ColourPart("ClassVar", {0x000080}),
    ColourPart("Constant", {0x000080}),
    ColourPart("RubySymbol"),
    ColourPart("Regexp"),
    ColourPart("Definition", {0x000080}),
    ColourPart("UserKeyWord", {0x800080, fsBold}),
    ListPart("UserKeyWordList", TSetRule::Copy),
};
// Checks the count alone, against the last enumerator; two parts swapped in the table would still
// compile, so keep both orders in step by hand.
static_assert(std::size(kParts) == F::kUserKeyWordList + 1);

// The list drops BEGIN and END beside begin and end; those colour as constants.
// clang-format off
constexpr std::string_view kReserveWords[] = {
    "alias", "and", "begin", "BEGIN", "break", "case", "class", "def", "defined", "do", "else",
    "elsif", "end", "END", "ensure", "false", "for", "if", "in", "module", "next", "nil", "not",
    "or", "redo", "rescue", "retry", "return", "self", "super", "then", "true", "undef", "unless",
    "until", "when", "while", "yield",
};
// clang-format on

constexpr std::string_view kOutlineWords[] = {"def", "class", "module"};

constexpr TListWords kWords[] = {
    {"ReserveWordList", kReserveWords},
    {"OutLineWordList", kOutlineWords},
    {"UserKeyWordList", {}, false, TListOrder::SortedWithRepeats},
};

constexpr std::string_view kExtensions[] = {".rb", ".wrb"};

constexpr TLanguageDescription kRuby{
    .ClassName = "TRubyFountain",
    .Parts = kParts,
    .Reserve = {0xFF0000, fsBold},
    .Words = kWords,
    .Extensions = kExtensions,
};

}  // namespace

TRubyFountain::TRubyFountain() : TLanguageClass(kRuby) {}

const platform::TPropertyTable& TRubyFountain::ClassProperties() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const platform::TPropertyTable table = BuildTable(kRuby);
    return table;
}

// ---- parser

namespace {

// A bracket is closed by its partner and any other byte by itself: "%q(a)" ends at ")", "%q!a!" at
// "!".
std::uint8_t CloseCharOf(std::uint8_t b) {
    switch (b) {
        case '(':
            return ')';
        case '<':
            return '>';
        case '[':
            return ']';
        case '{':
            return '}';
        default:
            return b;
    }
}

bool IsUpper(std::uint8_t b) {
    return b >= 'A' && b <= 'Z';
}

// The bytes of a symbol literal after its colon.
bool IsSymbolByte(std::uint8_t b) {
    // Takes letters, digits, "_" and operator characters such as "+", "<" and "?". Comma, dot,
    // colon and brackets are left out, so ":a, :b" gives ":a" and stops before the comma.
    // DefinitionNameProc uses the same set without "@".
    return b == 0x21 || (b >= 0x24 && b <= 0x26) || b == 0x2A || b == 0x2B || b == 0x2D ||
           (b >= 0x2F && b <= 0x39) || (b >= 0x3C && b <= 0x5A) || b == 0x5F ||
           (b >= 0x61 && b <= 0x7A) || b == 0x7C;
}

bool IsIn(std::uint8_t b, std::string_view set) {
    // Zero is refused whatever the set holds, so it never passes for an option letter or a
    // delimiter type.
    return b != 0 && set.find(static_cast<char>(b)) != std::string_view::npos;
}

}  // namespace

void TRubyFountainParser::InitMethodTable() {
    // The base class fills the tables first; the entries below then replace its choices.
    TModeParser::InitMethodTable();
    using P = TRubyFountainParser;
    SetMethod('\'', '\'', Handler(&P::SingleQuoteStringProc));
    SetMethod('"', '"', Handler(&P::DoubleQuoteStringProc));
    SetMethod('<', '<', Handler(&P::HereDocumentProc));
    SetMethod('#', '#', Handler(&P::CommentProc));
    SetMethod('@', '@', Handler(&P::AtMarkProc));
    SetMethod('$', '$', Handler(&P::GlobalVarProc));
    SetMethod(':', ':', Handler(&P::ColonProc));
    SetMethod('=', '=', Handler(&P::EqualProc));
    SetMethod('/', '/', Handler(&P::SlashProc));
    SetMethod('%', '%', Handler(&P::PercentProc));
    SetTokenMethod(tkRubyUserKeyWord, Handler(&P::ContinuedWordProc));
    SetTokenMethod(tkRubyGlobalVar, Handler(&P::GlobalVarProc));
    SetTokenMethod(tkRubySymbol, Handler(&P::ColonProc));
    // A string or pattern resumes in its body handler, since a continued row has no opening
    // delimiter to step over.
    SetTokenMethod(tkRubyString, Handler(&P::StringBodyProc));
    SetTokenMethod(tkRubyStringEscape, Handler(&P::StringBodyProc));
    SetTokenMethod(tkRubyRegexp, Handler(&P::RegexpBodyProc));
    SetTokenMethod(tkRubyRegexpEscape, Handler(&P::RegexpBodyProc));
    SetTokenMethod(tkRubyInstanceVar, Handler(&P::InstanceVarProc));
    SetTokenMethod(tkRubyClassVar, Handler(&P::ClassVarProc));
    SetTokenMethod(tkRubyConstant, Handler(&P::ConstantProc));
    SetTokenMethod(tkRubyHereDoc, Handler(&P::HereDocumentBodyProc));
    SetTokenMethod(tkRubyDefName, Handler(&P::DefinitionNameProc));
    SetTokenMethod(tkRubyClassName, Handler(&P::ClassNameProc));

    // The order matters here: the fill treats every mode as a literal's delimiter, the loop turns
    // the modes below kLiteral back into code, and the lines after it give the special modes their
    // own handlers.
    FModeMethodTable.fill(Handler(&P::ContinueLiteralProc));
    for (int mode = rmCode; mode < kLiteral; ++mode)
        FModeMethodTable[static_cast<size_t>(mode)] = Handler(&P::DefaultDispatchProc);
    FModeMethodTable[rmEmbeddedDoc] = Handler(&P::EmbeddedDocProc);
    FModeMethodTable[rmDefName] = Handler(&P::DefinitionNameProc);
    FModeMethodTable[rmClassName] = Handler(&P::ClassNameProc);
    FModeMethodTable[rmHereDoc] = FModeMethodTable[rmHereDocIndented] =
        Handler(&P::HereDocumentBodyProc);
    // The two comment modes stand in the same order as the two here-document modes, plain then
    // indented, so one fixed offset converts between them.
    FModeMethodTable[rmHereDocComment] = FModeMethodTable[rmHereDocComment + 1] =
        Handler(&P::HereDocumentCommentProc);
}

void TRubyFountainParser::InitColorMap() {
    TModeParser::InitColorMap();
    AddWordList(Language().WordList(F::kUserKeyWordList), Colour(F::kUserKeyWord),
                tkRubyUserKeyWord);
    MapCommonKinds({.Symbol = F::kSymbol, .Int = F::kInt, .Comment = F::kComment, .Ank = F::kAnk});
    SetKindColor(tkHex, Colour(F::kInt));
    SetKindColor(tkRubyConstant, Colour(F::kConstant));
    SetKindColor(tkRubyGlobalVar, Colour(F::kGlobalVar));
    SetKindColor(tkRubyClassVar, Colour(F::kClassVar));
    SetKindColor(tkRubyInstanceVar, Colour(F::kInstanceVar));
    SetKindColor(tkRubySymbol, Colour(F::kRubySymbol));
    SetKindColors({tkRubyDefName, tkRubyClassName}, Colour(F::kDefinition));
    SetKindColors({tkRubyString, tkRubyHereDoc}, Colour(F::kStr));
    SetKindColor(tkRubyRegexp, Colour(F::kRegexp));
    SetKindColor(tkRubyUserKeyWord, Colour(F::kUserKeyWord));
}

// Words are looked up only in code mode and not for a token carried over from the row before,
// where the text at hand may be just the tail of a word.
bool TRubyFountainParser::IsWordOf(const TStringList& list) {
    if (FContinued || FElementIndex != rmCode || FTokenKind == tkEndOfRow ||
        FTokenKind == tkBracket || FTokenKind == tkLineComment)
        return false;
    return HasExactWord(list, TokenView());
}

// Moves FPosition only on success, so callers can try one word after another. The byte after the
// word must not be a word byte: "class" does not match in "classes".
bool TRubyFountainParser::MatchWordCase(std::string_view word) {
    if (!At(word) || IsWordByte(Peek(static_cast<int>(word.size())))) return false;
    FPosition += static_cast<int>(word.size());
    return true;
}

void TRubyFountainParser::DispatchProc() {
    (this->*FModeMethodTable[static_cast<std::uint8_t>(FElementIndex)])();
}

// The mode tells which delimiter closes the literal but not what kind it is: "%q/a" and "/a" both
// leave the mode "/". The previous token's kind settles whether to go on as a string or as a
// pattern.
void TRubyFountainParser::ContinueLiteralProc() {
    if (FPrevToken == tkRubyString || FPrevToken == tkRubyStringEscape) return StringBodyProc();
    if (FPrevToken == tkRubyRegexp || FPrevToken == tkRubyRegexpEscape) return RegexpBodyProc();
    // A literal mode that no literal token led into: start over as code.
    FElementIndex = rmCode;
    DefaultDispatchProc();
}

void TRubyFountainParser::OpenStringProc(std::uint8_t quote) {
    FElementIndex = FCloseChar = quote;
    // A continued string starts with its text; skipping a byte here would lose one.
    if (!FContinued) ++FPosition;
    StringBodyProc();
}

// Reads up to the closing delimiter, then any option letters, and returns to code mode. If the row
// ends first, the mode keeps the delimiter and the literal goes on in the next row. For "a\"b"
// with its quotes, the scan starts at 1, the backslash at 2 takes the quote at 3 with it, and the
// quote at 5 closes, leaving FPosition at 6.
void TRubyFountainParser::BodyProc(TFountainTokenKind kind, TFountainTokenKind escaped,
                                   std::string_view options) {
    FTokenKind = kind;
    // Reloaded from the mode, which is what the row state carries for a literal.
    FCloseChar = static_cast<std::uint8_t>(FElementIndex);
    while (!IsRowEnd(Peek())) {
        const std::uint8_t b = Peek();
        if (b == FCloseChar) {
            // A backslash that ended the row before has escaped this first byte.
            // ComputeNextRowState records that by setting the previous token to the escape kind;
            // without the test the delimiter would close the literal one character too early.
            const bool escapedHere = FPosition == 0 && FPrevToken == escaped;
            ++FPosition;
            if (escapedHere) continue;
            FElementIndex = rmCode;
            TakeWhile([options](std::uint8_t o) { return IsIn(o, options); });
            return;
        }
        if (b == '\\') {
            ++FPosition;
            // The escaped character is in the next row, so stop here with the mode unchanged.
            if (IsRowEnd(Peek())) return;
        }
        StepChar();
    }
}

void TRubyFountainParser::SlashProc() {
    const std::uint8_t next = Peek(1);
    // A slash before a blank or a zero byte is an operator: "a / b" gives a symbol, "/b/" opens a
    // pattern.
    if (!FContinued && (next == 0 || next == ' ')) return SymbolProc();
    FElementIndex = FCloseChar = '/';
    if (!FContinued) ++FPosition;
    RegexpBodyProc();
}

void TRubyFountainParser::PercentProc() {
    const std::uint8_t type = Peek(1), delimiter = Peek(2);
    // The delimiter is about to become the mode, so bytes below 0x0A are refused. For "r", letters
    // and digits are refused too.
    if (!IsIn(type, "Qqrx") || delimiter < 0x0A || (type == 'r' && IsLetterOrDigit(delimiter)))
        return SymbolProc();
    FElementIndex = FCloseChar = CloseCharOf(delimiter);
    // Passes "%", the type and the delimiter: in "%r{a}" the body starts at offset 3 and the mode
    // is "}".
    FPosition += 3;
    if (type == 'r')
        RegexpBodyProc();
    else
        StringBodyProc();
}

void TRubyFountainParser::AtMarkProc() {
    if (Peek(1) != '@') return InstanceVarProc();
    ++FPosition;
    ClassVarProc();
}

// Steps over at most one "@", because AtMarkProc has already passed the first of a doubled one.
void TRubyFountainParser::SigilWordProc(TFountainTokenKind kind) {
    FTokenKind = kind;
    if (!FContinued && Peek() == '@') ++FPosition;
    TakeWhile(IsWordByte);
}

void TRubyFountainParser::GlobalVarProc() {
    const std::uint8_t next = Peek(1);
    if (IsWordByte(next)) {
        FTokenKind = tkRubyGlobalVar;
        ++FPosition;
        TakeWhile(IsWordByte);
    } else if (IsIn(next, "!\"$&'*+,./:;<=>?@\\`~")) {
        // A special variable ends where the expression goes on.
        const std::uint8_t after = Peek(2);
        // Both outcomes take two bytes; only the kind differs. "$! " is a variable, while "$!x"
        // yields the symbol "$!" and leaves "x" for the next token.
        FTokenKind = IsRowEnd(after) || IsIn(after, " ).=[") ? TFountainTokenKind{tkRubyGlobalVar}
                                                             : TFountainTokenKind{tkSymbol};
        FPosition += 2;
    } else if (next == '-' && IsIn(Peek(2), "FIOadipvw")) {
        FTokenKind = tkRubyGlobalVar;
        FPosition += 3;
    } else {
        SymbolProc();
    }
}

void TRubyFountainParser::ColonProc() {
    // "::" is taken whole, so its second colon cannot start a symbol literal: "A::B" does not give
    // ":B".
    if (!FContinued && Peek(1) == ':') {
        FTokenKind = tkSymbol;
        FPosition += 2;
        return;
    }
    if (!FContinued && !IsWordByte(Peek(1))) return SymbolProc();
    FTokenKind = tkRubySymbol;
    if (!FContinued) ++FPosition;
    TakeWhile(IsSymbolByte);
}

void TRubyFountainParser::EqualProc() {
    // Only the true start of a line counts; position 0 of a row that continues a wrapped one is
    // the middle of a line.
    if (FPosition == 0 && FPrevRowAttribute != engine::raWrapped && MatchWordCase("=begin")) {
        FElementIndex = rmEmbeddedDoc;
        return CommentProc();
    }
    SymbolProc();
}

void TRubyFountainParser::EmbeddedDocProc() {
    // The mode changes before the comment is read, so the "=end" row is still coloured as a
    // comment and the next token is code.
    if (FPosition == 0 && FPrevRowAttribute != engine::raWrapped && MatchWordCase("=end"))
        FElementIndex = rmCode;
    CommentProc();
}

void TRubyFountainParser::AnkProc() {
    if (IsUpper(Peek())) return ConstantProc();
    // The kind is set here because the mode leaves rmCode at once, and IsWordOf refuses words in
    // any other mode.
    if (MatchWordCase("def")) {
        FTokenKind = tkReserved;
        FElementIndex = rmDefName;
    } else if (MatchWordCase("class") || MatchWordCase("module")) {
        FTokenKind = tkReserved;
        FElementIndex = rmClassName;
    } else {
        TModeParser::AnkProc();
    }
}

void TRubyFountainParser::ConstantProc() {
    FTokenKind = tkRubyConstant;
    TakeWhile(IsWordByte);
}

void TRubyFountainParser::DefinitionNameProc() {
    // Cleared before anything is read, so the name is expected for one token only and a literal
    // opened by the fallback below keeps the mode it sets.
    if (FElementIndex == rmDefName) FElementIndex = rmCode;
    const int start = FPosition;
    TakeWhile([](std::uint8_t b) { return b != '@' && IsSymbolByte(b); });
    if (FPosition > start) {
        FTokenKind = tkRubyDefName;
    } else {
        DefaultDispatchProc();  // no name here: the token is whatever stands there
    }
}

// "class Foo" gives "Foo" as the name, and "class <<Foo" takes "<<Foo" as one name token. When
// neither "<<" nor a blank nor a capital is found, nothing has been consumed and the ordinary
// dispatch must advance.
void TRubyFountainParser::ClassNameProc() {
    if (FElementIndex == rmClassName) FElementIndex = rmCode;
    const int start = FPosition;
    FTokenKind = tkSymbol;
    if (At("<<")) {
        FTokenKind = tkRubyClassName;
        FPosition += 2;
    }
    TakeWhile([](std::uint8_t b) { return b != 0 && b != 0x09 && b <= 0x20; });
    if (IsUpper(Peek())) {
        FTokenKind = tkRubyClassName;
        TakeWhile(IsWordByte);
    } else if (FPosition > start) {
        FTokenKind = tkSymbol;  // "class << self": the "<<" and the blank are a symbol
    } else {
        DefaultDispatchProc();
    }
}

// Returns the identifier and sets end just past it; an empty result means there is none. For
// <<"EOS" at position 0, at is 2, the closing quote is at 6, end becomes 7 and the result is EOS.
// A bare identifier must begin with a letter or digit.
std::string TRubyFountainParser::ReadHereId(int at, int& end) {
    const std::uint8_t first = ByteAt(at);
    if (first == '\'' || first == '"' || first == '`') {
        FCloseChar = first;
        // StepChar works on FPosition, so the position is borrowed for the search and put back
        // before any return.
        const int mark = FPosition;
        FPosition = at + 1;
        while (!IsRowEnd(Peek()) && Peek() != first) StepChar();
        const int close = FPosition;
        FPosition = mark;
        if (ByteAt(close) != first) return {};
        end = close + 1;
        return std::string(
            FRow.substr(static_cast<size_t>(at + 1), static_cast<size_t>(close - at - 1)));
    }
    if (!IsLetterOrDigit(first)) return {};
    end = at;
    while (IsWordByte(ByteAt(end))) ++end;
    return std::string(FRow.substr(static_cast<size_t>(at), static_cast<size_t>(end - at)));
}

void TRubyFountainParser::HereDocumentProc() {
    const std::uint8_t third = Peek(2);
    // "a << b" stays an operator: the byte after "<<" is a blank, ReadHereId finds no identifier,
    // and the code falls through to the symbol.
    if (Peek(1) == '<' && !IsRowEnd(third) && third != '<') {
        const bool indented = third == '-';
        int end = 0;
        std::string id = ReadHereId(FPosition + (indented ? 3 : 2), end);
        if (!id.empty()) {
            // The identifier is kept in FDataStr, against which ComputeNextRowState compares later
            // rows to find the terminator.
            FDataStr = std::move(id);
            FPosition = end;
            FElementIndex = indented ? rmHereDocIndented : rmHereDoc;
            return HereDocumentBodyProc();
        }
    }
    FCloseChar = 0;
    FElementIndex = rmCode;
    SymbolProc();
}

void TRubyFountainParser::HereDocumentBodyProc() {
    FTokenKind = tkRubyHereDoc;
    const int start = FTokenStart;
    while (!IsRowEnd(Peek())) {
        // "#" before "$", "@" or "{" is interpolation and stays part of the text.
        if (Peek() == '#' && !IsIn(Peek(1), "$@{")) {
            // A comment on the row; it starts a token of its own.
            if (FElementIndex == rmHereDoc || FElementIndex == rmHereDocIndented)
                FElementIndex += rmHereDocComment - rmHereDoc;
            // With text already read, return and let that token end; the changed mode brings the
            // next token to HereDocumentCommentProc. At the token's own start the comment must be
            // read now, or the token would be empty.
            if (FPosition == start) HereDocumentCommentProc();
            return;
        }
        StepChar();
    }
}

void TRubyFountainParser::HereDocumentCommentProc() {
    CommentProc();
    // Returns to the plain or indented mode the comment interrupted, so the text goes on in the
    // next row.
    if (FElementIndex == rmHereDocComment || FElementIndex == rmHereDocComment + 1)
        FElementIndex -= rmHereDocComment - rmHereDoc;
}

void TRubyFountainParser::ComputeNextRowState(int Index,
                                              const engine::TRowAttributeStringList& Rows,
                                              TRowAttributeData& Data) {
    const engine::TRowText row = Rows.Get(Index);
    // Tested before the base class scans the row, and only for a row that ends in a line break,
    // since a wrapped piece could equal the identifier by chance.
    if (Data.RowAttribute == engine::raCrlf &&
        (Data.ElementIndex == rmHereDoc || Data.ElementIndex == rmHereDocIndented)) {
        std::string_view text = row;
        // After "<<-EOS" the row "  EOS" ends the text; after "<<EOS" it does not. For a row of
        // blanks the search returns npos, and min cuts the prefix to the row's length.
        if (Data.ElementIndex == rmHereDocIndented)
            text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
        if (text == Data.DataStr) {
            // The terminator row ends the here-document.
            Data.ElementIndex = rmCode;
            Data.DataStr.clear();
            Data.StartToken = 0;
            Data.WrappedByte = 0;
            return;
        }
    }
    TModeParser::ComputeNextRowState(Index, Rows, Data);
    const int length = static_cast<int>(row.size());
    const bool literal = Data.StartToken == tkRubyString || Data.StartToken == tkRubyRegexp;
    // Goes on only when the last token is a string or pattern that starts inside this row and runs
    // past its end.
    if (!literal || Data.RowAttribute != engine::raWrapped || FTokenKind == tkEndOfRow ||
        SourcePos() >= length || SourcePos() + TokenLength() <= length)
        return;
    // A literal cut by the wrap goes on in the next row, which scans it again.
    if (Data.ElementIndex == rmCode) Data.ElementIndex = FCloseChar;
    // In code page 932 the second byte of a two-byte character can equal a backslash, so the byte
    // must start a character to count as an escape. Adding 1 relies on each escape kind directly
    // following its literal's kind.
    if (length > 0 && row.back() == '\\' &&
        platform::Cp932IsCharStart(row, static_cast<size_t>(length - 1)))
        Data.PrevToken = Data.StartToken + 1;
}

void TRubyFountainParser::InitStateBytes() {
    // Strings, here-documents, comments, embedded documents, patterns, "%" literals, and
    // "def", "class" and "module", whose name follows.
    FStateBytes = BracketStateBytes() | BytesOf("'\"<#=/%");
    // These are the second letters of the three words AnkProc turns into a mode change; keep the
    // two places in step.
    SetStateFollowers('d', BytesOf("e"));
    SetStateFollowers('c', BytesOf("l"));
    SetStateFollowers('m', BytesOf("o"));
}

bool TRubyFountainParser::Quiet() const {
    // A row inside a literal, comment block or here-document, or one still waiting for a name, is
    // not quiet even if the base class finds it so.
    return TModeParser::Quiet() && FElementIndex == rmCode;
}

}  // namespace tev::colouring
