/*
 * Colours server pages that mix markup, script blocks and database words. TServerPageParser does
 * the scanning and asks ScriptKind which kind script text gets; this parser supplies that kind,
 * its own rule for entities, and the colour map. The word lists are then filtered by IsWordOf,
 * which looks at FTokenKind to decide whether a list applies to the token at hand, so one spelling
 * can be a keyword in a script and plain text outside it. The description kJsp feeds both the
 * constructor and the property table.
 */
#include "colouring/languages/JSPFountain.h"

namespace tev::colouring {

namespace {

using F = TJSPFountain;
using platform::fsBold;
using platform::fsUnderline;

constexpr TLanguagePart kParts[] = {
    ColourPart("Ampersand"),
    ColourPart("Mail", {0xFF0000, fsUnderline}),
    ColourPart("Str"),
    ColourPart("TagAttribute", {0x800000}),
    ColourPart("TagAttributeValue", {platform::clWindowText}),
    ColourPart("TagColor", {0xFF0000, fsBold}),
    ColourPart("TagElement", {0xFF0000, fsBold}),
    ColourPart("Url", {0xFF0000, fsUnderline}),
    ColourPart("Script"),
    ColourPart("Comment", {0x008000}),
    ColourPart("Symbol", {0xFF0000}),
    ColourPart("Constant", {0x800080, fsBold}),
    ColourPart("Verb", {0x000080, fsBold}),
    ListPart("ConstantWordList"),
    ListPart("VerbWordList"),
    ColourPart("Kana", {0x0000FF, fsBold, 0x000000}),
    ColourPart("PlatformDependent", {0x0000FF, fsBold, 0x000000}),
};
// InitColorMap reaches the parts by their TPart number, so the order here must follow the enum.
// kPlatformDependent is 16, which makes 17 entries; a swapped pair would pass this check.
static_assert(std::size(kParts) == F::kPlatformDependent + 1);

// clang-format off
constexpr std::string_view kReserveWords[] = {
    "abstract", "boolean", "break", "byte", "case", "catch", "char", "class", "const", "continue",
    "default", "do", "double", "else", "extends", "final", "finally", "float", "for", "goto", "if",
    "implements", "import", "instanceof", "int", "interface", "long", "native", "new", "package",
    "private", "protected", "public", "return", "short", "static", "super", "switch",
    "synchronized", "this", "throw", "throws", "transient", "try", "void", "volatile", "while",
    "include", "file", "page", "language", "session", "buffer", "autoFlush", "isThreadSafe", "info",
    "errorPage", "contentType", "charset", "isErrorPage", "taglib", "uri", "prefix",
};

// Several of these are also markup names, such as "table", "form" and "size"; IsWordOf keeps them
// from recolouring element and attribute names. Others, such as "return" and "public", are
// reserved words too. Only the reserved list carries the case flag in kWords.
constexpr std::string_view kConstantWords[] = {
    "all", "alter", "and", "by", "between", "close", "close_cursor", "commit", "column_value",
    "cursor", "define_column", "delete", "error", "execute", "exists", "fetch", "fetch_rows",
    "fclose", "fopen", "from", "get_line", "group", "having", "insert", "into", "is_open", "isopen",
    "like", "not", "open_cursor", "others", "out", "or", "order", "open", "parse", "prn", "raise",
    "return", "rollback", "select", "set", "sqlcode", "sqlerrm", "union", "update", "values",
    "when", "where", "abort", "accept", "access", "add", "any", "array", "arraylen", "as", "asc",
    "assert", "assign", "at", "audit", "authorization", "base_table", "binary_array", "boolean",
    "char", "char_base", "check", "cluster", "clusters", "colauth", "column", "comment", "compress",
    "connect", "constant", "crash", "current", "currval", "database", "data_base", "date", "dba",
    "debugoff", "debugon", "decimal", "default", "definition", "delay", "desc", "digits", "dispose",
    "distinct", "do", "entry", "exception_init", "exclusive", "false", "file", "float", "form",
    "generic", "grant", "identified", "immediate", "increment", "index", "indexes", "indicator",
    "initial", "integer", "interface", "intersect", "level", "limited", "lock", "long",
    "maxextents", "minus", "mlslabel", "mode", "natural", "naturaln", "new", "nextval", "noaudit",
    "nocompress", "nowait", "null", "number", "number_base", "of", "offline", "on", "online",
    "option", "partition", "pctfree", "pls_integer", "positive", "positiven", "pragma", "prior",
    "private", "privileges", "public", "raw", "range", "real", "record", "ref", "release", "remr",
    "rename", "resource", "reverse", "revoke", "row", "rowid", "rowlabel", "rownum", "rows",
    "rowtype", "run", "savepoint", "schema", "separate", "share", "smallint", "space", "sql",
    "state", "statement", "subtype", "successful", "synonym", "tabauth", "table", "tables", "task",
    "terminate", "to", "true", "uid", "unique", "use", "user", "validate", "varchar", "varchar2",
    "view", "views", "whenever", "with", "work", "write", "xor", "admin", "cascade", "contents",
    "constraint", "constraints", "datafile", "datafiles", "define", "foreign", "including", "key",
    "primary", "references", "sequence", "size", "start", "tablespace", "ident_arr", "htbuf_arr",
    "DDL_ERROR", "ACCESS_INTO_NULL", "COLLECTION_IS_NULL", "CURSOR_ALREADY_OPEN",
    "DUP_VAL_ON_INDEX", "INVALID_CURSOR", "INVALID_NUMBER", "LOGIN_DENIED", "NOT_LOGGED_ON",
    "NO_DATA_FOUND", "PROGRAM_ERROR", "SELF_IS_NULL", "STORAGE_ERROR", "SUBSCRIPT_BEYOND_COUNT",
    "SUBSCRIPT_OUTSIDE_LIMIT", "TIMEOUT_ON_RESOURCE", "TOO_MANY_ROWS", "VALUE_ERROR", "ZERO_DIVIDE",
    "TRANSACTION_BACKED_OUT", "ROWTYPE_MISMATCH",
};

// Function names come first, then package names such as "UTL_FILE". "min" and "max" can also be
// attribute names, where IsWordOf turns this list off.
constexpr std::string_view kVerbWords[] = {
    "abs", "acos", "add_months", "ascii", "asin", "atan", "avg", "bitand", "cast", "ceil", "chr",
    "coalesce", "concat", "cos", "count", "decode", "exp", "floor", "greatest", "grouping", "instr",
    "last_day", "least", "length", "lengthb", "log", "lower", "lpad", "ltrim", "max", "min", "mod",
    "months_between", "next_day", "nvl", "nullif", "power", "round", "rpad", "rtrim", "sign", "sin",
    "sqrt", "stddev", "substr", "sum", "sysdate", "tan", "tanl", "to_char", "to_date", "to_number",
    "trim", "translate", "trunc", "upper", "variance", "DBMS_SQL", "DBMS_STANDARD", "DBMS_STATS",
    "DBMS_SUMADV", "DBMS_SUMMARY", "DBMS_SUMREF_CHILD", "DBMS_SUMREF_PARENT", "DBMS_SUMREF_UTIL",
    "DBMS_SUMREF_UTIL2", "DBMS_SUMVDM", "DBMS_SYSTEM", "DBMS_SYS_ERROR", "DBMS_SYS_SQL",
    "DBMS_TRACE", "DBMS_TRANSACTION", "DBMS_TTS", "DBMS_UTILITY", "DBMS_ZHELP", "DBMS_ZHELP_IR",
    "DIANA", "DIUTIL", "GET_ERROR$", "HTF", "HTP", "INITJVMAUX", "JAVA_XA", "LOADLOBS", "ODCICONST",
    "OUTLN_PKG", "OWA", "OWA_CACHE", "OWA_COOKIE", "OWA_CUSTOM", "OWA_IMAGE", "OWA_OPT_LOCK",
    "OWA_PATTERN", "OWA_SEC", "OWA_TEXT", "OWA_UTIL", "PBREAK", "PBRPH", "PBSDE", "PBUTL", "PIDL",
    "PLITBLM", "RMJVM", "SQLJUTL", "STANDARD", "SYS_STUB_FOR_PURITY_ANALYSIS", "UTL_COLL",
    "UTL_FILE", "UTL_HTTP", "UTL_INADDR", "UTL_PG", "UTL_RAW", "UTL_REF", "UTL_SMTP", "UTL_TCP",
    "WPG_DOCLOAD", "WPIUTL",
};
// clang-format on

// Java words are case-sensitive.
constexpr TListWords kWords[] = {
    {"ReserveWordList", kReserveWords, true},
    {"ConstantWordList", kConstantWords},
    {"VerbWordList", kVerbWords},
};

constexpr std::string_view kExtensions[] = {".jsp"};

// No colours are given here: with CommentBrackets set in kJsp, both pairs follow the Comment part,
// which starts as 0x008000.
constexpr TBracketDefault kBrackets[] = {{"<!--", "-->"}, {"<%--", "--%>"}};

constexpr TLanguageDescription kJsp{
    .ClassName = "TJSPFountain",
    .Parts = kParts,
    .Reserve = {0xFF0000, fsBold},
    .Words = kWords,
    .Extensions = kExtensions,
    .Brackets = kBrackets,
    .CommentBrackets = true,
};

}  // namespace

TJSPFountain::TJSPFountain() : TLanguageClass(kJsp) {}

const platform::TPropertyTable& TJSPFountain::ClassProperties() {
    // Built from kJsp on the first call and kept from then on, so the returned reference stays
    // valid for later callers.
    static const platform::TPropertyTable table = BuildTable(kJsp);
    return table;
}

void TJSPFountain::SetComment(const TFountainColor& color) {
    // The fountain itself is passed along with the part's colour, because the comment brackets
    // have to change together with it.
    SetCommentColor(*this, Colour(kComment), color);
}

// ---- parser

void TJSPFountainParser::InitColorMap() {
    // The base map goes in first, so that where both set a kind, the entry below stands.
    TServerPageParser::InitColorMap();
    TLanguageFountain& f = Language();
    // Both database lists pass 0 in place of a kind. Where they apply is decided in IsWordOf, by
    // the kind the token already has.
    AddWordList(f.WordList(F::kConstantWordList), Colour(F::kConstant), 0);
    AddWordList(f.WordList(F::kVerbWordList), Colour(F::kVerb), 0);
    MapCommonKinds(
        {.Symbol = F::kSymbol, .Comment = F::kComment, .Url = F::kUrl, .Mail = F::kMail});
    SetKindColors(kHalfKanaKinds, Colour(F::kKana));
    SetKindColors({tkSingleQuoted, tkDoubleQuoted}, Colour(F::kStr));
    // The delimiter between an attribute and its value shares the colour of the tag's own marks,
    // not that of the name or the value.
    SetKindColors({tkTagStart, tkTagEnd, tkTagAttributeDelimiter}, Colour(F::kTagColor));
    SetKindColor(tkTagElement, Colour(F::kTagElement));
    SetKindColor(tkTagAttribute, Colour(F::kTagAttribute));
    SetKindColor(tkTagAttributeValue, Colour(F::kTagAttributeValue));
    SetKindColor(tkAmpersand, Colour(F::kAmpersand));
    SetKindColor(tkPlatformDependent, Colour(F::kPlatformDependent));
    // The same kind that ScriptKind returns; script text that matches no word list is painted with
    // this colour.
    SetKindColor(tkJSPScript, Colour(F::kScript));
}

void TJSPFountainParser::AmpersandProc() {
    // Static, so the set is built once and the lambda below can use it without a capture.
    static const TByteSet name = AlphaNumeric() | BytesOf("#");
    FTokenKind = tkAmpersand;
    // The rest of an entity cut by a wrap has its "&" on the row before, so only a fresh token
    // skips one.
    if (!FContinued && Peek() == '&') ++FPosition;
    const int start = FPosition;
    TakeWhile([](std::uint8_t b) { return name[b]; });
    // ";" belongs to the entity only after at least one name byte. "&amp;" moves FPosition from 0
    // to 5, while in "&;" the token ends after the "&". The name is not looked up, so "&b" in
    // "a&b" becomes an entity token as well, without a ";".
    if (FPosition > start && Peek() == ';') ++FPosition;
}

bool TJSPFountainParser::IsWordOf(const TStringList& list) {
    TLanguageFountain& f = Language();
    // Lists are told apart by address, not by content, so the caller must pass the fountain's own
    // list objects; a copy would miss these tests. Reserved words need script text: "for" can
    // match inside a script but not in the page text around it.
    if (&list == &f.ReserveWordList())
        return FTokenKind == tkJSPScript && TServerPageParser::IsWordOf(list);
    // Reached only for lists other than the reserved words. An attribute such as "size" keeps its
    // attribute colour although the constants contain it.
    if (FTokenKind == tkTagAttribute) return false;
    // Only the constants are kept from element names, so "table" in a tag stays an element. The
    // function list is not stopped here and can still match one.
    if (&list == &f.WordList(F::kConstantWordList) && FTokenKind == tkTagElement) return false;
    return TServerPageParser::IsWordOf(list);
}

}  // namespace tev::colouring
