/*
 * Colours a richer SQL with separate word groups for constants, functions, transaction and data
 * statements, two lists of name markers, and HTML tags embedded in the text. The settings class
 * keeps the bracket collection in step with its options: the block comment comes first and, when
 * Delimitter is on, a single-quote pair second, each painted in the colour of its own setting. The
 * parser fills its tables from those settings in the Init steps, then reads tokens one by one. Tag
 * recognition rests on two pieces of state, FElementIndex and FPrevToken, which the handlers for
 * "<", "/" and ">" and NextToken read and update together.
 */
#include "colouring/languages/SQLFountain3.h"

#include "platform/core/PairedCallGuard.h"

namespace tev::colouring {

namespace {

using platform::fsBold;
using platform::fsUnderline;
using S = TSetRule;

// clang-format off
constexpr std::string_view kReserveWords[] = {
    "|", "BEGIN", "BODY", "CASE", "CREATE", "DROP", "DECLARE", "ELSE", "ELSIF", "END", "EXCEPTION",
    "EXIT", "FOR", "FUNCTION", "GOTO", "IF", "IN", "IS", "LOOP", "PACKAGE", "PROCEDURE", "REPEAT",
    "REPLACE", "THEN", "TRIGGER", "TYPE", "WHILE",
};

// COMMIT, ROLLBACK, SAVEPOINT and the four DML verbs are left out here because they have lists and
// colours of their own.
constexpr std::string_view kConstantWords[] = {
    "ALL", "ALTER", "AND", "BY", "BETWEEN", "CLOSE", "CLOSE_CURSOR", "COLUMN_VALUE", "CURSOR",
    "DEFINE_COLUMN", "ERROR", "EXECUTE", "EXISTS", "FETCH", "FETCH_ROWS", "FCLOSE", "FOPEN", "FROM",
    "GET_LINE", "GROUP", "HAVING", "INTO", "IS_OPEN", "ISOPEN", "LIKE", "NOT", "OPEN_CURSOR",
    "OTHERS", "OUT", "OR", "ORDER", "OPEN", "PARSE", "PRN", "RAISE", "RETURN", "SET", "SQLCODE",
    "SQLERRM", "UNION", "VALUES", "WHEN", "WHERE", "ABORT", "ACCEPT", "ACCESS", "ADD", "ANY",
    "ARRAY", "ARRAYLEN", "AS", "ASC", "ASSERT", "ASSIGN", "AT", "AUDIT", "AUTHORIZATION",
    "BASE_TABLE", "BINARY_ARRAY", "BINARY_INTEGER", "BOOLEAN", "CHAR", "CHAR_BASE", "CHECK",
    "CLUSTER", "CLUSTERS", "COLAUTH", "COLUMN", "COMMENT", "COMPRESS", "CONNECT", "CONSTANT",
    "CRASH", "CURRENT", "CURRVAL", "DATABASE", "DATA_BASE", "DATE", "DBA", "DEBUGOFF", "DEBUGON",
    "DECIMAL", "DEFAULT", "DEFINITION", "DELAY", "DESC", "DIGITS", "DISPOSE", "DISTINCT", "DO",
    "ENTRY", "EXCEPTION_INIT", "EXCLUSIVE", "FALSE", "FILE", "FLOAT", "FORM", "GENERIC", "GRANT",
    "IDENTIFIED", "IMMEDIATE", "INCREMENT", "INDEX", "INDEXES", "INDICATOR", "INITIAL", "INTEGER",
    "INTERFACE", "INTERSECT", "LEVEL", "LIMITED", "LOCK", "LONG", "MAXEXTENTS", "MINUS", "MLSLABEL",
    "MODE", "NATURAL", "NATURALN", "NEW", "NEXTVAL", "NOAUDIT", "NOCOMPRESS", "NOWAIT", "NULL",
    "NUMBER", "NUMBER_BASE", "OF", "OFFLINE", "ON", "ONLINE", "OPTION", "PARTITION", "PCTFREE",
    "PLS_INTEGER", "POSITIVE", "POSITIVEN", "PRAGMA", "PRIOR", "PRIVATE", "PRIVILEGES", "PUBLIC",
    "RAW", "RANGE", "REAL", "RECORD", "REF", "RELEASE", "REMR", "RENAME", "RESOURCE", "REVERSE",
    "REVOKE", "ROW", "ROWID", "ROWLABEL", "ROWNUM", "ROWS", "ROWTYPE", "RUN", "SCHEMA", "SEPARATE",
    "SHARE", "SMALLINT", "SPACE", "SQL", "STATE", "STATEMENT", "SUBTYPE", "SUCCESSFUL", "SYNONYM",
    "TABAUTH", "TABLE", "TABLES", "TASK", "TERMINATE", "TO", "TRUE", "UID", "UNIQUE", "USE", "USER",
    "VALIDATE", "VARCHAR", "VARCHAR2", "VIEW", "VIEWS", "WHENEVER", "WITH", "WORK", "WRITE", "XOR",
    "ADMIN", "CASCADE", "CONTENTS", "CONSTRAINT", "CONSTRAINTS", "DATAFILE", "DATAFILES", "DEFINE",
    "FOREIGN", "INCLUDING", "KEY", "PRIMARY", "REFERENCES", "SEQUENCE", "SIZE", "START",
    "TABLESPACE", "IDENT_ARR", "HTBUF_ARR", "DML_ERROR", "ACCESS_INTO_NULL", "COLLECTION_IS_NULL",
    "CURSOR_ALREADY_OPEN", "DUP_VAL_ON_INDEX", "INVALID_CURSOR", "INVALID_NUMBER", "LOGIN_DENIED",
    "NOT_LOGGED_ON", "NO_DATA_FOUND", "PROGRAM_ERROR", "SELF_IS_NULL", "STORAGE_ERROR",
    "SUBSCRIPT_BEYOND_COUNT", "SUBSCRIPT_OUTSIDE_LIMIT", "TIMEOUT_ON_RESOURCE", "TOO_MANY_ROWS",
    "VALUE_ERROR", "ZERO_DIVIDE", "TRANSACTION_BACKED_OUT", "ROWTYPE_MISMATCH",
};

// UID and USER are also in kConstantWords. InitColorMap adds the constants first, so the entries
// here do not decide the colour of those two words.
constexpr std::string_view kVerbWords[] = {
    "ABS", "ACOS", "ADD_MONTHS", "ASCII", "ASCIISTR", "ASIN", "ATAN", "ATAN2", "AVG", "BFILENAME",
    "BIN_TO_NUM", "BITAND", "CAST", "CEIL", "CHARTOROWID", "CHR", "COALESCE", "COMPOSE", "CONCAT",
    "CONVERT", "CORR", "COS", "COSH", "COUNT", "COVAR_POP", "COVAR_SAMP", "CUME_DIST",
    "CURRENT_DATE", "CURRENT_TIMESTAMP", "DBTIMEZONE", "DECODE", "DECOMPOSE", "DENSE_RANK", "DEPTH",
    "DUMP", "EMPTY_BLOB", "EMPTY_CLOB", "EXISTSNODE", "EXP", "EXTRACT", "EXTRACTVALUE", "FIRST",
    "FLOOR", "FROM_TZ", "GREATEST", "GROUP_ID", "GROUPING", "GROUPING_ID", "HEXTORAW", "INITCAP",
    "INSTR", "LAST", "LAST_DAY", "LEAST", "LENGTH", "LENGTHB", "LN", "LOCALTIMESTAMP", "LOG",
    "LOWER", "LPAD", "LTRIM", "MAX", "MIN", "MOD", "MONTHS_BETWEEN", "NEW_TIME", "NEXT_DAY",
    "NLS_CHARSET_DECL_LEN", "NLS_CHARSET_ID", "NLS_CHARSET_NAME", "NLS_INITCAP", "NLS_LOWER",
    "NLS_UPPER", "NLSSORT", "NULLIF", "NUMTODSINTERVAL", "NUMTOYMINTERVAL", "NVL", "NVL2", "PATH",
    "PERCENT_RANK", "PERCENTILE_CONT", "PERCENTILE_DISC", "POWER", "RANK", "RAWTOHEX", "RAWTONHEX",
    "ROUND", "ROWIDTOCHAR", "ROWIDTONCHAR", "RPAD", "RTRIM", "SESSIONTIMEZONE", "SIGN", "SIN",
    "SINH", "SOUNDEX", "SQRT", "STDDEV", "STDDEV_POP", "STDDEV_SAMP", "SUBSTR", "SUBSTRB", "SUM",
    "SYS_CONNECT_BY_PATH", "SYS_CONTEXT", "SYS_DBURIGEN", "SYS_EXTRACT_UTC", "SYS_GUID",
    "SYS_TYPEID", "SYS_XMLAGG", "SYS_XMLGEN", "SYSDATE", "SYSTIMESTAMP", "TAN", "TANH", "TO_CHAR",
    "TO_CLOB", "TO_DATE", "TO_DSINTERVAL", "TO_LOB", "TO_MULTI_BYTE", "TO_NCHAR", "TO_NCLOB",
    "TO_NUMBER", "TO_SINGLE_BYTE", "TO_TIMESTAMP", "TO_TIMESTAMP_TZ", "TO_YMINTERVAL", "TRANSLATE",
    "TREAT", "TRIM", "TRUNC", "TZ_OFFSET", "UID", "UNISTR", "UPDATEXML", "UPPER", "USER", "USERENV",
    "VAR_POP", "VAR_SAMP", "VARIANCE", "VSIZE", "WIDTH_BUCKET", "XMLAGG", "XMLCOLATTVAL",
    "XMLCONCAT", "XMLFOREST", "XMLSEQUENCE", "XMLTRANSFORM", "DBMS_ALERT", "DBMS_APPLICATION_INFO",
    "DBMS_APPLY_ADM", "DBMS_AQ", "DBMS_AQ_EXP_HISTORY_TABLES", "DBMS_AQ_EXP_INDEX_TABLES",
    "DBMS_AQ_EXP_QUEUE_TABLES", "DBMS_AQ_EXP_QUEUES", "DBMS_AQ_EXP_SUBSCRIBER_TABLES",
    "DBMS_AQ_EXP_TIMEMGR_TABLES", "DBMS_AQ_EXP_ZECURITY", "DBMS_AQ_IMP_INTERNAL",
    "DBMS_AQ_IMP_ZECURITY", "DBMS_AQ_IMPORT_INTERNAL", "DBMS_AQ_SYS_EXP_ACTIONS",
    "DBMS_AQ_SYS_EXP_INTERNAL", "DBMS_AQ_SYS_IMP_INTERNAL", "DBMS_AQADM", "DBMS_AQADM_SYS",
    "DBMS_AQADM_SYSCALLS", "DBMS_AQELM", "DBMS_AQIN", "DBMS_AQJMS", "DBMS_BACKUP_RESTORE",
    "DBMS_CAPTURE_ADM", "DBMS_DDL", "DBMS_DEBUG", "DBMS_DEFER", "DBMS_DEFER_IMPORT_INTERNAL",
    "DBMS_DEFER_QUERY", "DBMS_DEFER_SYS", "DBMS_DESCRIBE", "DBMS_DISTRIBUTED_TRUST_ADMIN",
    "DBMS_EXPORT_EXTENSION", "DBMS_FGA", "DBMS_FLASHBACK", "DBMS_HS_PASSTHROUGH", "DBMS_IJOB",
    "DBMS_INTERNAL_TRIGGER", "DBMS_IOT", "DBMS_IREFRESH", "DBMS_ISNAPSHOT", "DBMS_JAVA_TEST",
    "DBMS_JOB", "DBMS_LDAP", "DBMS_LIBCACHE", "DBMS_LOB", "DBMS_LOCK", "DBMS_LOGMNR",
    "DBMS_LOGMNR_CDC_PUBLISH", "DBMS_LOGMNR_CDC_SUBSCRIBE", "DBMS_LOGMNR_D", "DBMS_LOGSTDBY",
    "DBMS_METADATA", "DBMS_MGWADM", "DBMS_MGWMSG", "DBMS_MVIEW", "DBMS_OBFUSCATION_TOOLKIT",
    "DBMS_ODCI", "DBMS_OFFLINE_OG", "DBMS_OFFLINE_SNAPSHOT", "DBMS_OLAP", "DBMS_ORACLE_TRACE_AGENT",
    "DBMS_ORACLE_TRACE_USER", "DBMS_OUTLN", "DBMS_OUTLN_EDIT", "DBMS_OUTPUT", "DBMS_PCLXUTIL",
    "DBMS_PICKLER", "DBMS_PIPE", "DBMS_PITR", "DBMS_PLUGTS", "DBMS_PROFILER",
    "DBMS_PROPAGATION_ADM", "DBMS_PRVTAQIM", "DBMS_PRVTAQIP", "DBMS_PRVTAQIS", "DBMS_PRVTRMIE",
    "DBMS_PSP", "DBMS_PSWMG_IMPORT", "DBMS_RANDOM", "DBMS_RCVMAN", "DBMS_RECTIFIER_DIFF",
    "DBMS_REDEFINITION", "DBMS_REFRESH", "DBMS_REFRESH_EXP_LWM", "DBMS_REFRESH_EXP_SITES",
    "DBMS_REPAIR", "DBMS_REPCAT", "DBMS_REPCAT_ADMIN", "DBMS_REPCAT_AUTH",
    "DBMS_REPCAT_INSTANTIATE", "DBMS_REPCAT_RGT", "DBMS_REPUTIL", "DBMS_RESOURCE_MANAGER",
    "DBMS_RESOURCE_MANAGER_PRIVS", "DBMS_RESUMABLE", "DBMS_RLS", "DBMS_RMGR_GROUP_EXPORT",
    "DBMS_RMGR_PACT_EXPORT", "DBMS_RMGR_PLAN_EXPORT", "DBMS_RMIN", "DBMS_ROWID", "DBMS_RULE",
    "DBMS_RULE_ADM", "DBMS_RULE_EXIMP", "DBMS_SESSION", "DBMS_SHARED_POOL", "DBMS_SNAP_INTERNAL",
    "DBMS_SNAP_REPAPI", "DBMS_SNAPSHOT", "DBMS_SNAPSHOT_UTL", "DBMS_SPACE", "DBMS_SPACE_ADMIN",
    "DBMS_SQL", "DBMS_STANDARD", "DBMS_STATS", "DBMS_STORAGE_MAP", "DBMS_STREAMS",
    "DBMS_STREAMS_ADM", "DBMS_SUMADV", "DBMS_SUMMARY", "DBMS_SUMREF_CHILD", "DBMS_SUMREF_PARENT",
    "DBMS_SUMREF_UTIL", "DBMS_SUMREF_UTIL2", "DBMS_SUMVDM", "DBMS_SYS_ERROR", "DBMS_SYS_SQL",
    "DBMS_SYSTEM", "DBMS_TRACE", "DBMS_TRANSACTION", "DBMS_TRANSFORM", "DBMS_TTS", "DBMS_TYPES",
    "DBMS_UTILITY", "DBMS_WM", "DBMS_XDB", "DBMS_XDB_VERSION", "DBMS_XDBT", "DBMS_XMLDOM",
    "DBMS_XMLGEN", "DBMS_XMLPARSER", "DBMS_XMLQUERY", "DBMS_XMLSAVE", "DBMS_XPLAN",
    "DBMS_XSLPROCESSOR", "DBMS_ZHELP", "DBMS_ZHELP_IR", "DBMSZEXP_SYSPKGGRNT", "DEBUG_EXTPROC",
    "DIANA", "DIUTIL", "ODCICONST", "OUTLN_PKG", "PBREAK", "PBRPH", "PBSDE", "PBUTL", "PIDL",
    "PLITBLM", "SDO_CS", "SDO_GEOM", "SDO_LRS", "SDO_MIGRATE", "SDO_TUNE", "SDO_UTIL", "STANDARD",
    "SYS_STUB_FOR_PURITY_ANALYSIS", "UTL_COLL", "UTL_ENCODE", "UTL_FILE", "UTL_FILE_DIR",
    "UTL_HTTP", "UTL_INADDR", "UTL_PG", "UTL_RAW", "UTL_REF", "UTL_SMTP", "UTL_TCP", "UTL_URL",
};

constexpr std::string_view kCommitWords[] = {"COMMIT", "ROLLBACK", "SAVEPOINT"};

constexpr std::string_view kDMLWords[] = {"SELECT", "UPDATE", "INSERT", "DELETE"};

// These names count only inside a tag; IsWordOf turns the list down elsewhere, so a plain word
// such as "table" in a statement is not taken for an element.
constexpr std::string_view kTagElements[] = {
    "a", "abbr", "acronym", "address", "applet", "area", "b", "base", "basefont", "bdo", "bgsound",
    "big", "blink", "blockquote", "body", "br", "button", "caption", "center", "cite", "code",
    "col", "colgroup", "comment", "dd", "del", "dfn", "dir", "div", "dl", "dt", "em", "embed",
    "fieldset", "font", "form", "frame", "frameset", "h1", "h2", "h3", "h4", "h5", "h6", "head",
    "hr", "html", "i", "iframe", "ilayer", "img", "input", "ins", "isindex", "kbd", "keygen",
    "label", "layer", "legend", "li", "link", "listing", "map", "marquee", "menu", "meta",
    "multicol", "nextid", "nobr", "noembed", "noframes", "nolayer", "noscript", "object", "ol",
    "optgroup", "option", "p", "param", "plaintext", "pre", "q", "rb", "rp", "rt", "ruby", "s",
    "samp", "script", "select", "server", "small", "spacer", "span", "strike", "strong", "style",
    "sub", "sup", "table", "tbody", "td", "textarea", "tfoot", "th", "thead", "title", "tr", "tt",
    "u", "ul",
};

// Both words are also reserved words, which is where their colour comes from. InitColorMap does
// not add this list, so a word put only here gets no colour from it.
constexpr std::string_view kOutlineWords[] = {"PROCEDURE", "FUNCTION"};
// clang-format on

constexpr std::string_view kWorkers1[] = {"WK_", "WW_", "W_"};
// The default entries of the two worker lists share no first letter: W in the first list, S and P
// in this one.
constexpr std::string_view kWorkers2[] = {"S_", "PI_", "PO_"};
constexpr std::string_view kExtensions[] = {".sql", ".spc"};

// Each row's position is its part number: Colour(kComment) and WordList(kVerbWordList) rely on it.
// A new row therefore goes in at the same place as its enumerator in TSQLFountain3, and the two
// orders have to be kept equal by hand.
constexpr TLanguagePart kParts[] = {
    ColourPart("Ank"),
    ColourPart("Comment", {0x008000}),
    ColourPart("DBCS"),
    ColourPart("Int"),
    ColourPart("Str"),
    ColourPart("Symbol", {0xFF0000}),
    ColourPart("Constant", {0x800080, fsBold}),
    ColourPart("Verb", {0x000080, fsBold}),
    ColourPart("Commit", {0x0000FF, fsBold}),
    ColourPart("DML", {0xFF00FF, fsBold}),
    ListPart("ConstantWordList"),
    ListPart("VerbWordList"),
    ListPart("CommitWordList"),
    ListPart("DMLWordList"),
    ColourPart("Url", {0xFF0000, fsUnderline}),
    ColourPart("Mail", {0xFF0000, fsUnderline}),
    ColourPart("TagAttribute", {0xFF00FF, fsBold}, S::Ignore),
    ColourPart("TagAttributeValue", {}, S::Ignore),
    ColourPart("TagColor", {0xFF00FF, fsBold}),
    ColourPart("TagElement", {0xFF00FF, fsBold}),
    CustomPart("Worker1"),
    CustomPart("Worker2"),
    ListPart("WorkerList1"),
    ListPart("WorkerList2"),
    ColourPart("Work1", {0x4080FF, fsBold}),
    ColourPart("Work2", {0x808040, fsBold}),
    ListPart("TagElementList"),
    ColourPart("HTMLTagColor", {0x000000, fsBold}),
    CustomPart("Delimitter"),
    ColourPart("DelimitterColor", {0x008080}),
};
// Compares the count alone. A row added on one side stops the build, but two swapped rows of the
// same sort would still compile and exchange their settings.
static_assert(std::size(kParts) == TSQLFountain3::kDelimitterColor + 1);

// Apart from ReserveWordList and OutLineWordList, each name here is spelled as a ListPart in
// kParts, so renaming a part means renaming it here as well.
constexpr TListWords kWords[] = {
    {"ReserveWordList", kReserveWords}, {"ConstantWordList", kConstantWords},
    {"VerbWordList", kVerbWords},       {"CommitWordList", kCommitWords},
    {"DMLWordList", kDMLWords},         {"WorkerList1", kWorkers1},
    {"WorkerList2", kWorkers2},         {"TagElementList", kTagElements},
    {"OutLineWordList", kOutlineWords},
};

// The colour equals the default of the Comment part. It is only a starting value, since
// FollowColours copies the current Comment colour over it. This must stay the first and only
// default pair, because FollowColours finds the brackets by position.
constexpr TBracketDefault kBlockComment[] = {{"/*", "*/", {0x008000}}};

constexpr std::string_view kKeepColours[] = {"Constant", "Verb", "commit", "DML"};

// Words and Brackets refer to the arrays above, so those arrays need to live as long as this
// description; as namespace constants they do.
constexpr TLanguageDescription kSQL{
    .ClassName = "TSQLFountain3",
    .Parts = kParts,
    .Reserve = {0xFF0000, fsBold},
    .Words = kWords,
    .Extensions = kExtensions,
    .Brackets = kBlockComment,
    .KeepSharedColours = true,
    .KeepColours = kKeepColours,
    .CommentBrackets = true,
};

}  // namespace

TSQLFountain3::TSQLFountain3() : TLanguageClass(kSQL) {}

const platform::TPropertyTable& TSQLFountain3::ClassProperties() {
    using C = TSQLFountain3;
    // Built once, on the first call. The three properties added here are the CustomPart rows of
    // kParts, whose values are members of this class and so need explicit getters and setters.
    // Going through SetDelimitter means that setting the property also rebuilds the brackets.
    static const platform::TPropertyTable table =
        BuildTable(kSQL, platform::TPropertyTableBuilder<C>("", nullptr)
                             .String("Worker1", &C::Worker1, &C::SetWorker1)
                             .String("Worker2", &C::Worker2, &C::SetWorker2)
                             .Boolean("Delimitter", &C::Delimitter, &C::SetDelimitter)
                             .Build()
                             .Items());
    return table;
}

void TSQLFountain3::AfterConstruction() {
    TLanguageFountain::AfterConstruction();
    // A change of these colours, however it is made, recolours their brackets with it.
    TNotifyEventList* list = &NotifyEventList();
    // Setting OnChange replaces the handler that was there, so the lambda has to pass the change
    // on to the list itself, or listeners would miss it. FollowColours writes only to bracket
    // colours, not to these two parts, so the handler does not set itself off again. The lambda
    // holds plain pointers to this object and its list and must not be called after they are gone.
    for (int part : {kComment, kDelimitterColor}) {
        Colour(part).OnChange = [this, list](TPersistent* sender) {
            // Opened before the brackets are touched, so that their recolouring and the change
            // that caused it belong to one update.
            platform::TUpdateGuard batch(*list);
            FollowColours();
            list->ChildChanged(sender);
        };
    }
}

// Puts the block comment pair at index 0. UpdateBrackets calls this on a cleared collection, and
// an override that added pairs here would move the quote pair away from index 1.
void TSQLFountain3::InitBrackets() {
    AddDefaultBrackets();
}

// Finds the brackets by position: index 0 is the block comment and index 1 the quote pair. The
// count checks cover a collection that is empty or not yet rebuilt. With Delimitter off, an item
// at index 1 belongs to someone else and keeps its own colour.
void TSQLFountain3::FollowColours() {
    TFountainBracketCollection& b = Brackets();
    if (b.Count() > 0) b.Items(0).ItemColor().Assign(Comment());
    if (delimitter_ && b.Count() > 1) b.Items(1).ItemColor().Assign(DelimitterColor());
}

// Rebuilds the collection from nothing, so brackets added by other code are dropped. The defaults
// go in before the quote pair to give the order that FollowColours expects: with Delimitter on the
// result is the comment pair at 0 and the quotes at 1, with it off just the comment pair.
void TSQLFountain3::UpdateBrackets() {
    platform::TUpdateGuard batch(NotifyEventList());
    Brackets().Clear();
    InitBrackets();
    if (delimitter_) {
        TFountainBracketItem& item = Brackets().Add();
        item.SetLeftBracket("'");
        item.SetRightBracket("'");
    }
    // Has to come after the items exist; the quote pair gets its colour only here.
    FollowColours();
}

// Assigning already recolours the bracket through the OnChange handler; this setter rebuilds the
// whole collection as well, so extra brackets are lost here but not when the colour object is
// changed directly. The guard encloses the ones opened in the handler and in UpdateBrackets, which
// makes all of it one update.
void TSQLFountain3::SetComment(const TFountainColor& v) {
    platform::TUpdateGuard batch(NotifyEventList());
    Comment().Assign(v);
    UpdateBrackets();
}

// With Delimitter off the colour is stored and no quote pair is made; it takes effect when
// SetDelimitter turns the pair on.
void TSQLFountain3::SetDelimitterColor(const TFountainColor& v) {
    platform::TUpdateGuard batch(NotifyEventList());
    DelimitterColor().Assign(v);
    UpdateBrackets();
}

// An unchanged value returns early, which spares the collection a rebuild that would drop added
// brackets. The member is set before the call because UpdateBrackets and FollowColours both read
// it.
void TSQLFountain3::SetDelimitter(bool v) {
    if (v == delimitter_) return;
    delimitter_ = v;
    UpdateBrackets();
}

// ---- TSQLFountain3Parser

void TSQLFountain3Parser::InitMethodTable() {
    // The base fills the tables first so that the entries below replace its choices for the same
    // bytes and kinds.
    TLanguageParser::InitMethodTable();
    SetMethod('<', '<', Handler(&TSQLFountain3Parser::TagOpenProc));
    SetMethod('>', '>', Handler(&TSQLFountain3Parser::TagCloseProc));
    SetMethod('-', '-', Handler(&TSQLFountain3Parser::DoubledCommentProc));
    // A slash may belong to a closing tag such as "</td>", so it needs a handler that looks at the
    // previous token.
    SetMethod('/', '/', Handler(&TSQLFountain3Parser::SlashProc));
    // Words of these four kinds that a wrap cuts in two are carried on by kind, without a new list
    // lookup.
    for (TFountainTokenKind k : {tkSQLConstant, tkSQLVerb, tkSQLCommit, tkSQLDML})
        SetTokenMethod(k, Handler(&TSQLFountain3Parser::ContinuedWordProc));
    SetTokenMethod(tkTagElement, Handler(&TSQLFountain3Parser::TagWordProc));
    // The same procedures serve a name found through the dispatch chain and the rest of one
    // carried on by its kind.
    SetTokenMethod(tkSQLWorker1, Handler(&TSQLFountain3Parser::Worker1Proc));
    SetTokenMethod(tkSQLWorker2, Handler(&TSQLFountain3Parser::Worker2Proc));
}

void TSQLFountain3Parser::InitDispatchChain() {
    TLanguageParser::InitDispatchChain();
    AddDispatch(&TSQLFountain3Parser::IsMailAddress, &TSQLFountain3Parser::MailProc, MailFirst());
    AddDispatch(&TSQLFountain3Parser::IsUrl, &TSQLFountain3Parser::UrlProc, UrlFirst());
    // The set of first bytes is taken from the worker list as it stands now, so a changed list
    // needs this step to run again before new entries can be found.
    AddDispatch(Test(&TSQLFountain3Parser::IsWorker1), Handler(&TSQLFountain3Parser::Worker1Proc),
                WorkerFirst(Language().WordList(TSQLFountain3::kWorkerList1)));
    AddDispatch(Test(&TSQLFountain3Parser::IsWorker2), Handler(&TSQLFountain3Parser::Worker2Proc),
                WorkerFirst(Language().WordList(TSQLFountain3::kWorkerList2)));
}

void TSQLFountain3Parser::InitColorMap() {
    TLanguageParser::InitColorMap();
    using F = TSQLFountain3;
    TLanguageFountain& f = Language();
    // A word takes the colour of the first list that holds it, and so does its piece after
    // a wrap.
    AddWordList(f.WordList(F::kCommitWordList), Colour(F::kCommit), tkSQLCommit);
    AddWordList(f.WordList(F::kDMLWordList), Colour(F::kDML), tkSQLDML);
    AddWordList(f.ReserveWordList(), f.Reserve(), tkReserved);
    AddWordList(f.WordList(F::kConstantWordList), Colour(F::kConstant), tkSQLConstant);
    // Must stay after the constants: UID and USER are in both lists, and the earlier one gives
    // them the Constant colour and tkSQLConstant.
    AddWordList(f.WordList(F::kVerbWordList), Colour(F::kVerb), tkSQLVerb);
    // Last in the order, and subject to the inside-a-tag test in IsWordOf.
    AddWordList(f.WordList(F::kTagElementList), Colour(F::kHTMLTagColor), 0);

    MapCommonKinds({.Symbol = F::kSymbol,
                    .Int = F::kInt,
                    .Comment = F::kComment,
                    .Ank = F::kAnk,
                    .DBCS = F::kDBCS,
                    .Url = F::kUrl,
                    .Mail = F::kMail});
    // Only double-quoted text is given the Str colour here. Text in single quotes gets
    // DelimitterColor from the bracket pair while Delimitter is on.
    SetKindColor(tkDoubleQuoted, Colour(F::kStr));
    // Repeats the colour given with the word list, because a piece after a wrap is coloured by its
    // kind. If the two calls named different colours, one word could change colour at the wrap;
    // the same holds for the verb, commit and DML kinds below.
    SetKindColor(tkSQLConstant, Colour(F::kConstant));
    SetKindColors({tkTagStart, tkTagEnd, tkTagElement}, Colour(F::kHTMLTagColor));
    SetKindColor(tkSQLWorker1, Colour(F::kWork1));
    SetKindColor(tkSQLWorker2, Colour(F::kWork2));
    SetKindColor(tkSQLVerb, Colour(F::kVerb));
    SetKindColor(tkSQLCommit, Colour(F::kCommit));
    SetKindColor(tkSQLDML, Colour(F::kDML));
}

// Lets the base read a token, then corrects its kind from context. For "<td>", "<" yields
// tkTagStart and sets FElementIndex to 1, "td" arrives as tkAnkWord and becomes tkTagElement, and
// ">" then sees a tag token before it and closes the tag. FTokenKind is changed along with the
// return value so that both tell callers the same kind.
TFountainTokenKind TSQLFountain3Parser::NextToken() {
    TFountainTokenKind kind = TFountainParser::NextToken();
    // The name right after "<" is the element of a tag.
    if (kind == tkAnkWord && FElementIndex == 1 && FPrevToken == tkTagStart)
        kind = FTokenKind = tkTagElement;
    // The end of a row is not recorded, so at the start of the next row FPrevToken still names the
    // last real token and a tag can go on across the wrap.
    if (kind != tkEndOfRow) FPrevToken = kind;
    return kind;
}

// The list is recognised by its address, so callers must pass the very object that WordList
// returns; a copy with equal contents would skip the tag test.
bool TSQLFountain3Parser::IsWordOf(const TStringList& list) {
    // Element names count only inside a tag.
    if (&list == &Language().WordList(TSQLFountain3::kTagElementList) && !InTag(FTokenKind))
        return false;
    return TLanguageParser::IsWordOf(list);
}

// Right after "<" the slash and the name become one element token: in "</h1>" it takes "/h1" and
// stops at ">". Elsewhere, as in "a/b", the slash is an ordinary symbol.
void TSQLFountain3Parser::SlashProc() {
    if (FElementIndex != 1 || FPrevToken != tkTagStart) return SymbolProc();
    FTokenKind = tkTagElement;
    ++FPosition;
    TakeWhile(IsLetterOrDigit);
}

// Does not look ahead, so a comparison such as "a < b" also yields tkTagStart; the token that
// follows decides in NextToken or SlashProc whether an element name is there.
void TSQLFountain3Parser::TagOpenProc() {
    FTokenKind = tkTagStart;
    ++FPosition;
    FElementIndex = 1;
}

void TSQLFountain3Parser::TagCloseProc() {
    const std::uint8_t before = ByteAt(FPosition - 1);
    // ">=" and "=>" are operators.
    if (before == '=' || Peek(1) == '=' || !InTag(FPrevToken)) return SymbolProc();
    // A ">" right behind a slash, as in "</>", keeps the element kind; otherwise it is tkTagEnd.
    // Both are mapped to HTMLTagColor, and both set FElementIndex back to 0.
    FTokenKind = before == '/' ? tkTagElement : tkTagEnd;
    ++FPosition;
    FElementIndex = 0;
}

// The kind is set after AnkProc so that it replaces whatever kind that call leaves; set before it,
// the rest of a wrapped element name could lose its tag colour.
void TSQLFountain3Parser::TagWordProc() {
    AnkProc();
    FTokenKind = tkTagElement;
}

void TSQLFountain3Parser::InitStateBytes() {
    const TLanguageFountain& f = Language();
    // The three literal bytes are those whose handlers open a tag, close one or may start a
    // comment. The set is assigned whole from the current brackets and worker lists, so it goes
    // stale when either changes and has to be built again.
    FStateBytes = BracketStateBytes() | BytesOf("<>-") |
                  BlankWorkerFirst(f.WordList(TSQLFountain3::kWorkerList1)) |
                  BlankWorkerFirst(f.WordList(TSQLFountain3::kWorkerList2));
}

// TagOpenProc sets FElementIndex to 1 and TagCloseProc returns it to 0, so between the two the
// answer is false whatever the base says.
bool TSQLFountain3Parser::Quiet() const {
    return TLanguageParser::Quiet() && FElementIndex == 0;  // outside a tag
}

}  // namespace tev::colouring
