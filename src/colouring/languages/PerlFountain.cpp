/*
 * Colours Perl and shell source: constant tables give each language its parts, words and file
 * extensions, and one parser serves both, with FShell leaving out the Perl-only syntax. Handlers
 * chosen by a token's first byte set FTokenKind and move FPosition; AdjustTokenKind then corrects
 * the kind by context. FElementIndex holds the mode: 0 in code, the closing byte inside a literal,
 * or a mark for here-documents, POD and the gap before a second part. FRemain counts nesting in a
 * literal and FDataStr keeps the here-document terminator; StartRow, CarryRemain and
 * ComputeNextRowState take this state from row to row.
 */
#include "colouring/languages/PerlFountain.h"

#include <algorithm>
#include <array>
#include <string>

namespace tev::colouring {

namespace {

using F = TPerlFountain;
using platform::fsBold;

// The colours in which Perl and the shell start apart.
struct TPerlColours {
    // Each member has an empty default, so a language names only the colours it sets. Designated
    // initialisers must follow the order of declaration here.
    TColourDefault Ampersand{}, BackQuotation{}, Here{}, PerlVar{}, SingleQuotation{}, TagColor{},
        TagElement{};
};

// The entries are positional: they have to stand in the order of the TPart enumerators, because
// the parser looks colours and lists up by those indices. The array size comes from
// kConstantWordList, the last index, so an entry too many does not compile.
constexpr std::array<TLanguagePart, F::kConstantWordList + 1> PerlParts(const TPerlColours& c) {
    return {
        ColourPart("Ampersand", c.Ampersand),
        ColourPart("Ank"),
        ColourPart("BackQuotation", c.BackQuotation),
        ColourPart("Comment", {0x008000}),
        ColourPart("DBCS"),
        ColourPart("DoubleQuotation", {0x008080}),
        ColourPart("Here", c.Here),
        CustomPart("HereHtml"),
        ColourPart("Int"),
        ColourPart("LiteralQuotation"),
        ColourPart("Pattern"),
        ColourPart("PerlVar", c.PerlVar),
        ColourPart("SingleQuotation", c.SingleQuotation),
        ColourPart("Symbol", {0xFF0000}),
        ColourPart("TagAttribute"),
        ColourPart("TagAttributeValue"),
        ColourPart("TagColor", c.TagColor),
        ColourPart("TagElement", c.TagElement),
        ColourPart("Constant", {0x800080, fsBold}),
        ListPart("ConstantWordList"),
    };
}

constexpr auto kPerlParts = PerlParts({.Ampersand = {0x0000FF, fsBold},
                                       .BackQuotation = {0x000080},
                                       .Here = {0x808080},
                                       .PerlVar = {0x000000, fsBold},
                                       .SingleQuotation = {0x000080},
                                       .TagColor = {0x800000, fsBold},
                                       .TagElement = {0x800000, fsBold}});
// Variables are bold here and the other six variable colours stay at their defaults.
constexpr auto kShellParts = PerlParts({.PerlVar = {platform::clNone, fsBold}});

// clang-format off
constexpr std::string_view kPerlReserveWords[] = {
    "cmp", "do", "else", "elsif", "eq", "for", "foreach", "ge", "gt", "if", "le", "lt", "ne",
    "package", "require", "return", "sub", "unless", "until", "use", "while",
};

// Entries with "/", "*" or a trailing blank never equal a token; they are kept as the list
// has always held them.
constexpr std::string_view kPerlConstantWords[] = {
    "abs", "accept", "alarm", "array", "bind", "binmode", "caller", "chdir", "chmod", "chomp",
    "chop", "chown", "chr", "chrdir", "chroot", "close", "closedir", "connect", "cos", "dbmclose",
    "dbmopen", "defined", "delete", "die", "do", "each", "eof", "eval", "exec", "exists", "exit",
    "fcntl", "file", "fileno", "flock", "getc", "gethosutbyname", "gethoustbyaddr", "getlogin",
    "getpeername", "getpgrp", "getpriority", "getsockname", "getsockopt", "glob", "gmtime", "goto",
    "grep", "hex", "index", "int", "join", "keys", "last", "lc", "lcfirst", "length", "link",
    "listen", "local", "localtime", "log", "m//", "map", "math", "mkdir", "msgctl", "my", "next",
    "oct", "open", "opendir", "other", "pack", "pack*", "package", "package*", "pipe", "pop", "pos",
    "print", "printf", "push", "q//", "qq//", "qw//", "qx//", "rand", "rand*", "read", "readdir",
    "readlink", "recv", "redo", "ref", "rename", "require", "reset", "return", "reverse",
    "rewinddir", "rindex", "rmdir", "s///", "scalar", "seek", "seekdir", "select", "semctl",
    "semget", "semop", "send", "setpgrp", "setpriority", "setsockopt", "shift", "shmctl",
    "shutdown", "sin", "sleep", "socket", "socketpair", "sort", "splice", "split", "sprintf",
    "sqrt", "srand", "stat", "string", "study", "substr", "symlink", "syscall", "sysread", "system",
    "syswrite", "tell", "telldir", "tie", "tied", "time", "times", "tr///", "uc", "ucfirst",
    "umask", "undef", "unlink", "unpack", "unpack_sockaddr_in", "unshift", "untie", "use", "utime",
    "values", "waitpid", "wantarray", "warn", "atan2 ", "bind ", "bless ", "connect ", "crypt ",
    "dump ", "exp ", "formline ", "gethostbyaddr ", "gethostbyname ", "getpeername ",
    "getservbyname ", "getsockname ", "grep ", "hex ", "inet_aton ", "inet_ntoa ", "ioctl ",
    "join ", "kill ", "listen ", "lstat ", "my ", "no Module ", "ord* ", "pack_sockaddr_in ",
    "push ", "quotemeta ", "rmdir ", "setsockopt ", "sockaddr_in ", "socket ", "syswrite ",
    "truncate ", "utime ", "vec ",
};

constexpr std::string_view kShellReserveWords[] = {
    "exit", "if", "then", "else", "fi", "[", "]", "elif", "for", "in", "do", "done", "while",
    "until", "case", "esac",
};

constexpr std::string_view kShellConstantWords[] = {
    "alias", "break", "cd", "continue", "dirs", "echo", "eval", "exec", "exit", "export", "history",
    "login", "logout", "pushd", "popd", "read", "readonly", "set", "setenv", "shift", "source",
    "times", "trap", "umask", "unalias", "unset", "unsetenv", "wait", "exit", "cat", "cd", "chmod",
    "cp", "date", "emacs", "exit", "grep", "gzip", "less", "ls", "man", "more", "mv", "pwd",
    "rehash", "rm", "sort", "sqlplus", "tar", "vi", "newgrp", "getopts", "hash", "return", "test",
    "ulimit", "type", "!", "=",
};
// clang-format on

constexpr std::string_view kPerlOutlineWords[] = {"sub"};

constexpr TListWords kPerlWords[] = {
    {"ReserveWordList", kPerlReserveWords},
    {"OutLineWordList", kPerlOutlineWords},
    {"ConstantWordList", kPerlConstantWords},
};
constexpr TListWords kShellWords[] = {
    {"ReserveWordList", kShellReserveWords},
    {"ConstantWordList", kShellConstantWords},
};

constexpr std::string_view kPerlExtensions[] = {".cgi", ".pl", ".pm", ".pod"};
constexpr std::string_view kShellExtensions[] = {".sh"};

constexpr TLanguageDescription kPerl{
    .ClassName = "TPerlFountain",
    .Parts = kPerlParts,
    .Reserve = {0xFF0000, fsBold},
    .Words = kPerlWords,
    .Extensions = kPerlExtensions,
};

constexpr TLanguageDescription kShell{
    .ClassName = "TShellFountain",
    .Parts = kShellParts,
    .Reserve = {0xFF0000, fsBold},
    .Words = kShellWords,
    .Extensions = kShellExtensions,
};

}  // namespace

// ---- TPerlFountain

TPerlFountain::TPerlFountain() : TLanguageClass(kPerl) {}

// Lets a derived fountain keep the Perl properties while bringing its own parts, words and
// extensions.
TPerlFountain::TPerlFountain(const TLanguageDescription& description)
    : TLanguageClass(description) {}

const platform::TPropertyTable& TPerlFountain::ClassProperties() {
    using C = TPerlFountain;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The builder serves only to make the item list, which is why it has an empty
    // name and no parent.
    static const platform::TPropertyTable table =
        BuildTable(kPerl, platform::TPropertyTableBuilder<C>("", nullptr)
                              .Boolean("HereHtml", &C::HereHtml, &C::SetHereHtml)
                              .Build()
                              .Items());
    return table;
}

void TPerlFountain::SetHereHtml(bool v) {
    // Setting the value it already has returns early, so listeners are not notified for nothing.
    if (v == hereHtml_) return;
    hereHtml_ = v;
    NotifyEventList().Changed();
}

// ---- TShellFountain

TShellFountain::TShellFountain() : TLanguageClass(kShell) {}

// The shell's properties are Perl's, so the two assign to each other.
const platform::TPropertyTable& TShellFountain::ClassProperties() {
    // Asking for the Perl table as parent builds it first if needed, so the order in which the two
    // classes are used does not matter. The empty list means that the shell adds no property of
    // its own.
    static const platform::TPropertyTable table("TShellFountain", &TPerlFountain::ClassProperties(),
                                                {});
    return table;
}

// ---- parser

namespace {

// Works in both directions: '{' gives '}' and '}' gives '{'. LiteralSymbolProc relies on this to
// find the opening bracket from the closing byte in FElementIndex. A byte that is no bracket, such
// as '/', gives itself, which is how IsBracketByte tells the two apart.
std::uint8_t CloseCharOf(std::uint8_t b) {
    switch (b) {
        case '(':
            return ')';
        case ')':
            return '(';
        case '<':
            return '>';
        case '>':
            return '<';
        case '[':
            return ']';
        case ']':
            return '[';
        case '{':
            return '}';
        case '}':
            return '{';
        default:
            return b;
    }
}

bool IsBracketByte(int b) {
    return b != CloseCharOf(static_cast<std::uint8_t>(b));
}

// A depth from here on is kept whole in DataStr, Remain holding this mark.
constexpr int kDeepNesting = 255;
// Caps the depth so that counting further opening brackets cannot overflow the int.
constexpr int kMaxNesting = 1'000'000'000;

}  // namespace

// The ASCII punctuation that can delimit a literal. The underscore (0x5F) is left out because it
// belongs to words, so "s_x" stays a word; blanks and zero are out too, so an operator's delimiter
// must follow it directly.
bool TPerlFountainParser::IsPunctuation(int b) {
    return (b >= 0x21 && b <= 0x2F) || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x5E) ||
           b == 0x60 || (b >= 0x7B && b <= 0x7E);
}

void TPerlFountainParser::InitMethodTable() {
    TMarkupTagParser::InitMethodTable();
    using P = TPerlFountainParser;
    // AmpersandProc and HereDocumentProc read this copy, not the property itself.
    FHereHtml = static_cast<TPerlFountain&>(*FFountain).HereHtml();
    SetMethod('#', '#', Handler(&P::CommentProc));
    SetMethod('\'', '\'', Handler(&P::SingleQuotationProc));
    SetMethod('"', '"', Handler(&P::DoubleQuotationProc));
    SetMethod('&', '&', Handler(&P::AmpersandProc));
    SetMethod('@', '@', Handler(&P::ArrayVarProc));
    SetMethod('\\', '\\', Handler(&P::BackslashProc));
    SetMethod('$', '$', Handler(&P::ScalarVarProc));
    SetMethod('%', '%', Handler(&P::HashVarProc));
    // Without these handlers the shell never enters the here-document, POD or second-part modes;
    // the only literal it opens is the double-quoted string.
    if (!FShell) {
        SetMethod('<', '<', Handler(&P::HereDocumentProc));
        SetMethod('`', '`', Handler(&P::BackQuoteProc));
        SetMethod('q', 'q', Handler(&P::QuoteLikeProc));
        SetMethod('m', 'm', Handler(&P::MatchProc));
        SetMethod('/', '/', Handler(&P::SlashProc));
        SetMethod('s', 's', Handler(&P::SubstituteProc));
        SetMethod('=', '=', Handler(&P::EqualProc));
        SetMethod('>', '>', Handler(&P::TagEndProc));
        SetMethod('t', 't', Handler(&P::TransliterateProc));
        SetMethod('y', 'y', Handler(&P::YProc));
    }
    SetTokenMethod(tkAmpersand, Handler(&P::AmpersandProc));
    SetTokenMethod(tkPerlBackQuoted, Handler(&P::BackQuoteProc));
    SetTagTokenMethods();
    FTagRules = HtmlTagRules(false);
}

void TPerlFountainParser::InitDispatchChain() {
    TMarkupTagParser::InitDispatchChain();
    using P = TPerlFountainParser;
    AddDispatch(Test(&P::IsAttributeValueNext), Handler(&P::TagAttributeValueProc));
}

void TPerlFountainParser::InitColorMap() {
    TMarkupTagParser::InitColorMap();
    AddWordList(Language().WordList(F::kConstantWordList), Colour(F::kConstant), 0);
    MapCommonKinds({.Symbol = F::kSymbol,
                    .Int = F::kInt,
                    .Comment = F::kComment,
                    .Ank = F::kAnk,
                    .DBCS = F::kDBCS});
    SetKindColor(tkHex, Colour(F::kInt));
    SetKindColor(tkSingleQuoted, Colour(F::kSingleQuotation));
    SetKindColor(tkDoubleQuoted, Colour(F::kDoubleQuotation));
    SetKindColors({tkTagStart, tkTagEnd, tkTagAttributeDelimiter}, Colour(F::kTagColor));
    SetKindColor(tkTagElement, Colour(F::kTagElement));
    SetKindColor(tkTagAttribute, Colour(F::kTagAttribute));
    SetKindColor(tkTagAttributeValue, Colour(F::kTagAttributeValue));
    SetKindColor(tkAmpersand, Colour(F::kAmpersand));
    SetKindColors({tkPerlScalar, tkPerlArray, tkPerlHash}, Colour(F::kPerlVar));
    SetKindColor(tkPerlBackQuoted, Colour(F::kBackQuotation));
    SetKindColor(tkPerlQuoteLike, Colour(F::kLiteralQuotation));
    SetKindColors({tkPerlMatch, tkPerlSubst, tkPerlSubstReplace, tkPerlTrans, tkPerlTransReplace},
                  Colour(F::kPattern));
    SetKindColor(tkPerlHereDoc, Colour(F::kHere));
}

// Undoes CarryRemain: a row that arrives with Remain 255 and DataStr "300" goes on at depth 300.
// At most nine digits are accepted, so std::stoi cannot overflow. DataStr is cleared because it
// otherwise means a here-document terminator.
void TPerlFountainParser::StartRow(std::string_view Text, const TRowAttributeData& Data) {
    TMarkupTagParser::StartRow(Text, Data);
    // A nesting too deep for Remain comes whole in DataStr.
    if (InLiteral() && FRemain >= kDeepNesting && !FDataStr.empty() && FDataStr.size() <= 9 &&
        std::all_of(FDataStr.begin(), FDataStr.end(),
                    [](char c) { return c >= '0' && c <= '9'; })) {
        FRemain = std::stoi(FDataStr);
        FDataStr.clear();
    }
}

// A depth of 254 travels in Remain alone; 255 and 300 both travel as the mark 255 with the true
// depth as text. DataStr is free for this because a literal and a here-document cannot be open at
// once: both live in FElementIndex.
void TPerlFountainParser::CarryRemain(TRowAttributeData& Data) {
    TMarkupTagParser::CarryRemain(Data);
    if (InLiteral() && FRemain >= kDeepNesting) {
        Data.Remain = kDeepNesting;
        Data.DataStr = std::to_string(FRemain);
    }
}

// The order of the tests matters. A literal comes first, so words, numbers and symbols inside it
// take the kind of the token before them; this also hands the kind on in FPrevToken, where
// LiteralSymbolProc reads it at the closing delimiter. Tags come before the here-document test, so
// that markup in here-document HTML keeps its own kinds.
TFountainTokenKind TPerlFountainParser::AdjustTokenKind(TFountainTokenKind kind) {
    if ((FElementIndex == pmSecondPart || InLiteral()) && !IsLiteralKind(kind) &&
        IsLiteralKind(FPrevToken))
        return FPrevToken;  // every token of a literal takes its kind
    if (InTag()) return TMarkupTagParser::AdjustTokenKind(kind);
    if (FElementIndex == pmHereDoc)
        return kind == tkTagEnd || kind == tkAmpersand ? kind : TFountainTokenKind{tkPerlHereDoc};
    if (FElementIndex == pmPod) return tkLineComment;
    return kind;
}

TTokenKindSet TPerlFountainParser::RescanTokens() const {
    TTokenKindSet kinds{tkLineComment, tkSingleQuoted, tkPerlBackQuoted};
    // A string inside an HTML tag is a token of its own, not a literal.
    if (InTag()) kinds.Add(tkDoubleQuoted);
    return kinds;
}

bool TPerlFountainParser::IsWordOf(const TStringList& list) {
    // In Perl, words count only in plain code. In the shell, constant words count inside strings
    // as well, and only reserved words are refused there; the list is recognised by its address,
    // not by its contents.
    if (FElementIndex != 0 && (!FShell || &list == &FFountain->ReserveWordList())) return false;
    return TMarkupTagParser::IsWordOf(list);
}

void TPerlFountainParser::ComputeNextRowState(int Index,
                                              const engine::TRowAttributeStringList& Rows,
                                              TRowAttributeData& Data) {
    // The row has to equal the terminator exactly and be a whole line, neither wrapped from the
    // row before nor into the next. An indented "EOT" or one with a trailing blank therefore does
    // not end the document.
    if (Data.ElementIndex == pmHereDoc && Data.RowAttribute == engine::raCrlf &&
        Data.PrevRowAttribute == engine::raCrlf && Rows.Get(Index) == Data.DataStr) {
        // The terminator row ends the here-document.
        Data.ElementIndex = 0;
        // The whole state is reset here because the early return skips the inherited computation.
        Data.Remain = 0;
        Data.DataStr.clear();
        Data.StartToken = 0;
        Data.WrappedByte = 0;
        return;
    }
    TMarkupTagParser::ComputeNextRowState(Index, Rows, Data);
    // A double-quoted string ends with its line; the other literals go on.
    if (Data.PrevToken == tkDoubleQuoted && Data.ElementIndex == '"' &&
        Data.RowAttribute != engine::raWrapped) {
        Data.ElementIndex = 0;
        Data.Remain = 0;
    }
}

// Sets the mode but does not move FPosition; callers step over the opening delimiter themselves,
// or the same byte would be counted again. They also set FTokenKind, since the literal's kind is
// known later only through the previous token.
void TPerlFountainParser::OpenLiteral(std::uint8_t delimiter) {
    FElementIndex = CloseCharOf(delimiter);
    FRemain = 1;
}

// The common fallback of the handlers, and so the place where literals open their second part and
// close. In "s{a} (b)" the blank and the "(" are met in second-part mode; the bracket need not
// match the first pair, as OpenLiteral stores the new closing byte.
void TPerlFountainParser::SymbolProc() {
    if (FElementIndex == pmSecondPart) {
        const std::uint8_t b = Peek();
        if (b == '(' || b == '<' || b == '[' || b == '{') {
            OpenLiteral(b);
            FTokenKind = IsLiteralKind(FPrevToken) ? FPrevToken : TFountainTokenKind{tkSymbol};
            ++FPosition;
            return;
        }
    } else if (InLiteral()) {
        return LiteralSymbolProc();
    }
    FTokenKind = tkSymbol;
    StepChar();
}

// Counts depth in FRemain. In "s{a{b}c}{x}g" the inner "{" raises it to 2, the next "}" lowers it
// to 1, and the one after "c" reaches 0 and ends the first part. The "}" after "x" ends the second
// part and takes the "g" with it.
void TPerlFountainParser::LiteralSymbolProc() {
    const auto close = static_cast<std::uint8_t>(FElementIndex);
    const std::uint8_t b = Peek();
    FTokenKind = tkSymbol;
    // A depth below one would let the decrement further down pass zero, so it is raised first.
    FRemain = std::max(FRemain, 1);
    if (IsBracketByte(close) && b == CloseCharOf(close)) {
        FRemain = std::min(FRemain + 1, kMaxNesting);
        ++FPosition;
        return;
    }
    if (b != close) return StepChar();
    ++FPosition;
    if (--FRemain > 0) return;  // it closes an inner pair
    const TFountainTokenKind kind = FPrevToken;
    if (kind == tkPerlSubst || kind == tkPerlTrans) {
        // The first part ends; the second begins with this delimiter, or with the next
        // opening bracket when the delimiters are brackets.
        FElementIndex = IsBracketByte(close) ? int{pmSecondPart} : int{close};
        FRemain = 1;
        // Needs tkPerlSubstReplace and tkPerlTransReplace to stand directly after tkPerlSubst and
        // tkPerlTrans in the enumeration.
        FTokenKind = static_cast<TFountainTokenKind>(kind + 1);
        return;
    }
    FElementIndex = 0;
    FRemain = 0;
    if (!IsLiteralKind(kind)) return;
    FTokenKind = kind;
    const std::string_view modifiers = kind == tkPerlSubstReplace   ? "egimosx"
                                       : kind == tkPerlTransReplace ? "cds"
                                       : kind == tkPerlMatch        ? "imosx"
                                                                    : "";
    // The modifiers join the token of the closing delimiter. Other kinds have an empty set, so
    // after a double-quoted string nothing more is taken.
    TakeWhile([modifiers](std::uint8_t m) {
        return m != 0 && modifiers.find(char(m)) != std::string_view::npos;
    });
}

void TPerlFountainParser::CommentProc() {
    // Inside a literal "#" is content or the delimiter itself: in "q#a#" the second "#" has to
    // reach LiteralSymbolProc to close it.
    if (FElementIndex != 0) return SymbolProc();
    TMarkupTagParser::CommentProc();
}

void TPerlFountainParser::NumberProc() {
    if (Peek() == '0' && Peek(1) == 'x') {
        FPosition += 2;
        return HexProc();
    }
    TMarkupTagParser::NumberProc();
}

// A name that starts with a digit takes digits only, so "$1abc" gives "$1" and then a separate
// word. Outside plain code the sigil is a mere symbol.
void TPerlFountainParser::SigilProc(TFountainTokenKind kind) {
    if (FElementIndex != 0 || !IsWordByte(Peek(1))) return SymbolProc();
    FTokenKind = kind;
    ++FPosition;
    if (IsDigit(Peek()))
        TakeWhile(IsDigit);
    else
        TakeWhile(IsWordByte);
}

void TPerlFountainParser::ScalarVarProc() {
    const std::uint8_t next = Peek(1);
    if (FShell) {
        // Special parameters are two bytes; a name begins with a letter.
        if (next != 0 &&
            std::string_view("!#$*-0123456789?@").find(char(next)) != std::string_view::npos) {
            FTokenKind = tkPerlScalar;
            FPosition += 2;
        } else if ((next | 0x20) >= 'a' && (next | 0x20) <= 'z') {
            FTokenKind = tkPerlScalar;
            ++FPosition;
            TakeWhile(IsWordByte);
        } else {
            SymbolProc();
        }
        return;
    }
    // Taking both bytes keeps the second from its own handler: the slash of "$/" opens no pattern
    // and the quote of "$'" no string. This holds in plain code only, so in "m/a$/" the last slash
    // still closes the pattern. Braces are left out for forms such as "${name}".
    if (FElementIndex == 0 && IsPunctuation(next) && next != '{' && next != '}') {
        FTokenKind = tkPerlScalar;
        FPosition += 2;
        return;
    }
    SigilProc(tkPerlScalar);
}

// Both bytes go into one token, so an escaped delimiter never reaches LiteralSymbolProc and cannot
// close the literal. "\x41" and "\012" are taken whole; before a blank or the row end the
// backslash is a symbol.
void TPerlFountainParser::BackslashProc() {
    const std::uint8_t next = Peek(1);
    if (next < 0x21 || next > 0x7E) return SymbolProc();
    FTokenKind = tkPerlEscape;
    FPosition += 2;
    if (next == '0')
        TakeWhile([](std::uint8_t b) { return b >= '0' && b <= '7'; });
    else if (next == 'x')
        TakeWhile(IsHexDigit);
}

void TPerlFountainParser::SingleQuotationProc() {
    // An apostrophe in a literal or here-document, as in "don't", must not start a string; inside
    // a tag it quotes an attribute value.
    if (FElementIndex != 0 && !InTag()) return SymbolProc();
    FTokenKind = tkSingleQuoted;
    ScanToQuote('\'');
}

void TPerlFountainParser::DoubleQuotationProc() {
    if (FElementIndex == 0 && Peek() == '"') {
        // The quote alone; the string's contents follow token by token.
        FTokenKind = tkDoubleQuoted;
        ++FPosition;
        // The closing quote is found later by LiteralSymbolProc, which lets escapes inside the
        // string be read as tokens.
        OpenLiteral('"');
    } else if (InTag()) {
        FTokenKind = tkDoubleQuoted;
        ScanToQuote('"');
    } else {
        SymbolProc();
    }
}

void TPerlFountainParser::BackQuoteProc() {
    if (FElementIndex != 0) return SymbolProc();
    FTokenKind = tkPerlBackQuoted;
    ScanToQuote('`');
}

void TPerlFountainParser::AmpersandWordProc() {
    if (!IsWordByte(Peek(1))) return SymbolProc();
    FTokenKind = tkAnkWord;
    ++FPosition;
    TakeWhile(IsWordByte);
    if (Peek() == '\'') ++FPosition;
}

void TPerlFountainParser::AmpersandProc() {
    if (FShell) return AmpersandWordProc();
    const bool entity = FElementIndex == pmHereDoc && FHereHtml;
    // Looks both ways, so neither byte of "&&" starts a subroutine call: in "&&foo" the first is a
    // symbol and the second joins "foo" as a plain word.
    if (!entity && (Peek(1) == '&' || ByteAt(FPosition - 1) == '&')) return AmpersandWordProc();
    // An entity of here-document HTML, or a subroutine called by name.
    FTokenKind = tkAmpersand;
    // A token carried over from the row before has no leading "&" to step over.
    if (!FContinued && Peek() == '&') ++FPosition;
    if (entity)
        TakeWhile([](std::uint8_t b) { return b == '#' || (IsWordByte(b) && b != '_'); });
    else
        TakeWhile([](std::uint8_t b) { return b == '#' || b == '\'' || IsWordByte(b); });
    if (Peek() == ';') ++FPosition;
}

// The length counts the operator's letters. For "tr/a/b/" it is 2: the delimiter is read at offset
// 2, FPosition moves by 3 and "/" becomes the closing byte. With no delimiter there, or outside
// plain code, the letters are read as an ordinary word.
void TPerlFountainParser::OperatorProc(TFountainTokenKind kind, int length) {
    const std::uint8_t delimiter = Peek(length);
    if (FElementIndex != 0 || !IsPunctuation(delimiter)) return AnkProc();
    FTokenKind = kind;
    FPosition += length + 1;
    OpenLiteral(delimiter);
}

// "qr" is given the match kind, so its closing delimiter accepts the pattern modifiers. A word
// such as "quick" falls through to the last call, where "u" is no delimiter, and ends up in
// AnkProc.
void TPerlFountainParser::QuoteLikeProc() {
    const std::uint8_t second = Peek(1);
    if (second == 'q' || second == 'r' || second == 'w' || second == 'x')
        if (IsPunctuation(Peek(2)))
            return OperatorProc(second == 'r' ? tkPerlMatch : tkPerlQuoteLike, 2);
    OperatorProc(tkPerlQuoteLike, 1);
}

void TPerlFountainParser::TransliterateProc() {
    if (Peek(1) != 'r') return AnkProc();
    OperatorProc(tkPerlTrans, 2);
}

// In code the next byte alone decides between pattern and division: in "$x / 2" and "$x/2" the
// slash stays a symbol. Inside a literal it goes to SymbolProc, which may close the pattern.
void TPerlFountainParser::SlashProc() {
    const std::uint8_t next = Peek(1);
    if (FElementIndex == 0 && next != ',' && next != ' ' && !IsDigit(next)) {
        FTokenKind = tkPerlMatch;
        ++FPosition;
        OpenLiteral('/');
    } else if (InTag() && FPrevToken == tkTagStart) {
        ClosingNameProc(Letters());
    } else {
        SymbolProc();
    }
}

// For "print <<EOT;" the name "EOT" goes into FDataStr and the rest of the row becomes one token;
// the document itself starts on the next row. Quotes around the name are skipped, so it compares
// equal to the bare terminator row. Inside other literals "<" goes to SymbolProc, which counts it
// for pairs such as "q<...>".
void TPerlFountainParser::HereDocumentProc() {
    if (FElementIndex == pmHereDoc && FHereHtml) return EnterTagProc();
    const std::uint8_t third = Peek(2);
    const int semicolon = RowLength() - 1;
    // "<<" and an identifier, on a row that ends with ";" after at least one byte.
    if (FElementIndex != 0 || Peek(1) != '<' || IsRowEnd(third) || third == '<' ||
        ByteAt(semicolon) != ';' || semicolon < FPosition + 3)
        return SymbolProc();
    int id = FPosition + 2;
    while (ByteAt(id) == '"' || ByteAt(id) == '\'' || ByteAt(id) == '`') ++id;
    int end = id;
    while (IsWordByte(ByteAt(end))) ++end;
    FDataStr = std::string(FRow.substr(static_cast<size_t>(id), static_cast<size_t>(end - id)));
    FTokenKind = tkPerlHereDoc;
    FPosition = RowLength();
    FElementIndex = pmHereDoc;
    FRemain = 0;
}

void TPerlFountainParser::TagEndProc() {
    // Outside a tag ">" may still be the closing byte of a literal, which SymbolProc checks.
    if (InTag()) return LeaveTagProc();
    SymbolProc();
}

void TPerlFountainParser::EqualProc() {
    if (InTag() && FPrevToken == tkTagAttribute) return TagEqualProc();
    // Position 0 of a wrapped row lies in the middle of a line, so it does not count as a line
    // start.
    if (FPosition == 0 && FPrevRowAttribute != engine::raWrapped) {
        // POD commands stand at the start of a line.
        ++FPosition;
        if (FElementIndex == 0) {
            for (std::string_view word :
                 {"head1", "head2", "over", "item", "back", "for", "begin", "end", "pod"}) {
                if (MatchWord(word)) {
                    FElementIndex = pmPod;
                    // The inherited method is named outright: FElementIndex is already set to POD,
                    // and this class's CommentProc would turn the row into symbols.
                    return TMarkupTagParser::CommentProc();
                }
            }
        } else if (FElementIndex == pmPod && MatchWord("cut")) {
            FElementIndex = 0;
            return TMarkupTagParser::CommentProc();
        }
        // No command matched, so the step over "=" is taken back before it is read as a symbol.
        FPosition = 0;
    }
    SymbolProc();
}

void TPerlFountainParser::InitStateBytes() {
    // Comments and strings; in Perl also here-documents, back quotes, POD, patterns and the
    // operators whose literal follows them.
    FStateBytes = BracketStateBytes() | BytesOf(FShell ? "#'\"" : "#'\"<`/=");
    if (FShell) return;
    // An operator opens its literal only at the delimiter after it.
    TByteSet delimiters;
    for (int b = 0; b < 256; ++b)
        if (IsPunctuation(b)) delimiters.set(static_cast<size_t>(b));
    for (std::uint8_t op : {'m', 's', 'y'}) SetStateFollowers(op, delimiters);
    // These are the second bytes that QuoteLikeProc accepts; a new form there has to be added here
    // too.
    SetStateFollowers('q', delimiters | BytesOf("qrwx"));
    SetStateFollowers('t', BytesOf("r"));
}

bool TPerlFountainParser::Quiet() const {
    // Inside a literal nearly any punctuation can be the closing byte, and here-documents and POD
    // end on rules of their own, so only plain code may count as quiet.
    return TMarkupTagParser::Quiet() && FElementIndex == 0;
}

}  // namespace tev::colouring
