/*
 * Sets up a simple SQL colouring language: default words, extensions and a comment bracket, plus
 * the parser steps that turn them into byte handlers, recognisers and colours. The settings class
 * passes one constant description to its base and builds its property table from that same
 * description. The parser reads the word list and colours back from the settings object while its
 * Init steps run. A language built on this one passes its own description and can override
 * InitSymbolMethods, the hook called at the end of the method table step.
 */
#include "colouring/languages/SQLFountain2.h"

namespace tev::colouring {

namespace {

// clang-format off
constexpr std::string_view kReserveWords[] = {
    "|", "begin", "body", "case", "create", "drop", "declare", "else", "elsif", "end", "exception",
    "exit", "for", "function", "goto", "if", "in", "is", "loop", "package", "procedure", "repeat",
    "replace", "then", "trigger", "type", "while",
};

// No word here is also in kReserveWords, so with the default lists their order of lookup does not
// affect a word's colour.
constexpr std::string_view kConstantWords[] = {
    "all", "alter", "and", "by", "between", "close", "close_cursor", "commit", "column_value",
    "CURSOR", "define_column", "dbms_sql", "dbms_output", "delete", "error", "execute", "exists",
    "fetch", "fetch_rows", "fclose", "fopen", "from", "get_line", "group", "having", "htp",
    "insert", "into", "is_open", "isopen", "like", "not", "no_data_found", "open_cursor", "others",
    "out", "or", "order", "open", "p", "parse", "prn", "raise", "return", "rollback", "select",
    "set", "sqlcode", "sqlerrm", "union", "utl_file", "update", "values", "when", "where", "ABORT",
    "ACCEPT", "ACCESS", "ADD", "ANY", "ARRAY", "ARRAYLEN", "AS", "ASC", "ASSERT", "ASSIGN", "AT",
    "AUDIT", "AUTHORIZATION", "AVG", "BASE_TABLE", "BINARY_ARRAY", "BOOLEAN", "CHAR", "CHAR_BASE",
    "CHECK", "CLUSTER", "CLUSTERS", "COLAUTH", "COLUMN", "COMMENT", "COMPRESS", "CONNECT",
    "CONSTANT", "CRASH", "CURRENT", "CURRVAL", "DATABASE", "DATA_BASE", "DATE", "DBA", "DEBUGOFF",
    "DEBUGON", "DECIMAL", "DEFAULT", "DEFINITION", "DELAY", "DESC", "DIGITS", "DISPOSE", "DISTINCT",
    "DO", "ENTRY", "EXCEPTION_INIT", "EXCLUSIVE", "FALSE", "FILE", "FLOAT", "FORM", "GENERIC",
    "GRANT", "IDENTIFIED", "IMMEDIATE", "INCREMENT", "INDEX", "INDEXES", "INDICATOR", "INITIAL",
    "INTEGER", "INTERFACE", "INTERSECT", "LEVEL", "LIMITED", "LOCK", "LONG", "MAX", "MAXEXTENTS",
    "MIN", "MINUS", "MLSLABEL", "MOD", "MODE", "NATURAL", "NATURALN", "NEW", "NEXTVAL", "NOAUDIT",
    "NOCOMPRESS", "NOWAIT", "NULL", "NUMBER", "NUMBER_BASE", "OF", "OFFLINE", "ON", "ONLINE",
    "OPTION", "PARTITION", "PCTFREE", "PLS_INTEGER", "POSITIVE", "POSITIVEN", "PRAGMA", "PRIOR",
    "PRIVATE", "PRIVILEGES", "PUBLIC", "RAW", "RANGE", "REAL", "RECORD", "REF", "RELEASE", "REMR",
    "RENAME", "RESOURCE", "REVERSE", "REVOKE", "ROW", "ROWID", "ROWLABEL", "ROWNUM", "ROWS",
    "ROWTYPE", "RUN", "SAVEPOINT", "SCHEMA", "SEPARATE", "SHARE", "SMALLINT", "SPACE", "SQL",
    "STATE", "STATEMENT", "STDDEV", "SUBTYPE", "SUCCESSFUL", "SUM", "SYNONYM", "SYSDATE", "TABAUTH",
    "TABLE", "TABLES", "TASK", "TERMINATE", "TO", "TRUE", "UID", "UNIQUE", "USE", "USER",
    "VALIDATE", "VARCHAR", "VARCHAR2", "VARIANCE", "VIEW", "VIEWS", "WHENEVER", "WITH", "WORK",
    "WRITE", "XOR", "ADMIN", "CASCADE", "CONTENTS", "CONSTRAINT", "CONSTRAINTS", "DATAFILE",
    "DATAFILES", "DEFINE", "FOREIGN", "INCLUDING", "KEY", "PRIMARY", "REFERENCES", "SEQUENCE",
    "SIZE", "START", "TABLESPACE", "OWA_UTIL", "IDENT_ARR", "htbuf_arr",
};
// clang-format on

constexpr std::string_view kExtensions[] = {".sql", ".spc"};

// ConstantWordList is spelled as its ListPart in kSQLBaseParts, so a renamed part needs the same
// change here.
constexpr TListWords kWords[] = {
    {"ReserveWordList", kReserveWords},
    {"ConstantWordList", kConstantWords},
};

constexpr TBracketDefault kBlockComment[] = {{"/*", "*/"}};

constexpr TLanguageDescription kSQL2 =
    SQLBaseLanguage("TSQLFountain2", kWords, kExtensions, kBlockComment);

}  // namespace

TSQLFountain2::TSQLFountain2() : TLanguageClass(kSQL2) {}

TSQLFountain2::TSQLFountain2(const TLanguageDescription& description)
    : TLanguageClass(description) {}

// The table is built on the first call and shared by later ones. It describes kSQL2, so a derived
// language with other defaults has to declare its own ClassProperties; otherwise a call through
// its name lands here.
const platform::TPropertyTable& TSQLFountain2::ClassProperties() {
    static const platform::TPropertyTable table = BuildTable(kSQL2);
    return table;
}

// ---- TSQLFountain2Parser

void TSQLFountain2Parser::InitMethodTable() {
    TLanguageParser::InitMethodTable();
    // A constant word split by a wrap keeps its kind, and the rest of it is read by this handler
    // instead of being looked up as a new word.
    SetTokenMethod(tkSQL2Constant, Handler(&TSQLFountain2Parser::ContinuedWordProc));
    // Runs last so that an override can replace a handler set before it.
    InitSymbolMethods();
}

// An override that does not call this version also gives up the "--" comment handler.
void TSQLFountain2Parser::InitSymbolMethods() {
    SetMethod('-', '-', Handler(&TSQLFountain2Parser::DoubledCommentProc));
}

void TSQLFountain2Parser::InitDispatchChain() {
    TLanguageParser::InitDispatchChain();
    AddDispatch(&TSQLFountain2Parser::IsMailAddress, &TSQLFountain2Parser::MailProc, MailFirst());
    AddDispatch(&TSQLFountain2Parser::IsUrl, &TSQLFountain2Parser::UrlProc, UrlFirst());
}

void TSQLFountain2Parser::InitColorMap() {
    TLanguageParser::InitColorMap();
    using F = TSQLFountain2;
    TLanguageFountain& f = Language();
    // The list colours a whole word; the kind given with it is what a wrapped piece keeps, and the
    // SetKindColor call for tkSQL2Constant below gives that piece the same colour.
    AddWordList(f.WordList(F::kConstantWordList), Colour(F::kConstant), tkSQL2Constant);

    MapCommonKinds({.Symbol = F::kSymbol,
                    .Int = F::kInt,
                    .Comment = F::kComment,
                    .Ank = F::kAnk,
                    .DBCS = F::kDBCS,
                    .Url = F::kUrl,
                    .Mail = F::kMail});
    SetKindColors({tkSingleQuoted, tkDoubleQuoted}, Colour(F::kStr));
    SetKindColor(tkSQL2Constant, Colour(F::kConstant));
    SetKindColors({tkTagStart, tkTagEnd, tkTagAttributeDelimiter}, Colour(F::kTagColor));
    SetKindColor(tkTagElement, Colour(F::kTagElement));
    SetKindColor(tkTagAttribute, Colour(F::kTagAttribute));
    SetKindColor(tkTagAttributeValue, Colour(F::kTagAttributeValue));
}

void TSQLFountain2Parser::InitStateBytes() {
    // The set is assigned whole, without the base step, and the dash joins the bracket bytes
    // because DoubledCommentProc may start a comment there.
    FStateBytes = BracketStateBytes() | BytesOf("-");
}

}  // namespace tev::colouring
