/*
 * Colours PHP pages, in which HTML and code stand side by side. Two states steer the parser:
 * FElementIndex, set to 2 by "<?" and back to 0 by "?>", and the tag state, which both "<" and
 * "<?" turn on. Byte handlers and dispatch tests pick the token and update these states;
 * AdjustTokenKind then re-labels it from the token before, with the HTML name list as a filter.
 * InitDispatchChain also copies the comment mark and the quote from the language object, and
 * InitStateBytes reads those copies, so it has to run later.
 */
#include "colouring/languages/PHPFountain.h"

namespace tev::colouring {

namespace {

using F = TPHPFountain;
using platform::fsBold;
using platform::fsUnderline;

// The order is that of the enumerators by which the parser fetches colours and lists. The property
// behind a CustomPart gets its getter and setter from the entry of the same name in
// ClassProperties, so a custom part needs a line in both places.
constexpr TLanguagePart kParts[] = {
    ColourPart("Reserve2", {0x800080, fsBold}),
    ListPart("ReserveWordList2"),
    ColourPart("Reserve3", {0x000080, fsBold}),
    ListPart("ReserveWordList3"),
    ColourPart("Reserve4", {0xFF0000, fsBold}),
    ListPart("ReserveWordList4"),
    ColourPart("Reserve5", {0x0000FF, fsBold}),
    ListPart("ReserveWordList5"),
    ColourPart("Ank"),
    ColourPart("Comment", {0x008000}),
    ColourPart("DBCS"),
    ColourPart("Int"),
    ColourPart("Symbol", {0xFF0000}),
    ColourPart("Url", {0xFF0000, fsUnderline}),
    ColourPart("Mail", {0xFF0000, fsUnderline}),
    ColourPart("SingleQuotation"),
    CustomPart("ShortName"),
    CustomPart("LongName"),
    CustomPart("Commenter"),
    CustomPart("BoolUrl"),
    CustomPart("BoolMail"),
    CustomPart("Quotation"),
    CustomPart("Worker1"),
    CustomPart("Worker2"),
    ListPart("WorkerList1"),
    ListPart("WorkerList2"),
    ColourPart("Work1", {0x4080FF, fsBold}),
    ColourPart("Work2", {0x808040, fsBold}),
    CustomPart("QuotationCRLF"),
    ColourPart("TagColor", {0xFF0000, fsBold}),
    ColourPart("TagAttribute", {0xFF0000}),
};
// There are 31 entries, so the last enumerator must be 30. The check notices a changed count, not
// a changed order.
static_assert(std::size(kParts) == F::kTagAttribute + 1);

// clang-format off
constexpr std::string_view kReserveWords[] = {
    "__FILE__", "__LINE__", "case", "cfunction", "class", "else", "elseif", "empty", "enddeclare",
    "endfor", "endforeach", "endif", "endswitch", "endwhile", "extends", "for", "foreach",
    "function", "global", "if", "isset", "old_function", "switch", "unset", "while",
};

constexpr std::string_view kReserveWords2[] = {
    "and", "or", "xor", "print", "require", "require_once", "include", "include_once", "list",
    "const", "continue", "declare", "default", "die", "do", "echo", "array", "as", "break", "use",
    "return", "static", "new", "var", "eval", "exit",
};

// Function names, coloured with Reserve3. "dir", "dl" and "link" are HTML names as well and stand
// in kReserveWords4 too; away from tags IsWordOf rules the HTML list out, so there they can match
// through this list alone.
constexpr std::string_view kReserveWords3[] = {
    "abs", "acos", "acosh", "addcslashes", "addslashes", "apache_child_terminate",
    "apache_lookup_uri", "apache_note", "array_count_values", "array_diff", "array_filter",
    "array_flip", "array_intersect", "array_key_exists", "array_keys", "array_map", "array_merge",
    "array_merge_recursive", "array_multisort", "array_pad", "array_pop", "array_push",
    "array_rand", "array_reduce", "array_reverse", "array_search", "array_shift", "array_slice",
    "array_splice", "array_sum", "array_unique", "array_unshift", "array_values", "array_walk",
    "arsort", "asin", "asinh", "asort", "assert", "assert_options", "atan", "atan2", "atanh",
    "base64_decode", "base64_encode", "base_convert", "basename", "bcadd", "bccomp", "bcdiv",
    "bcmod", "bcmul", "bcpow", "bcscale", "bcsqrt", "bcsub", "bin2hex", "bindec", "call_user_func",
    "call_user_func_array", "call_user_method", "call_user_method_array", "ceil", "chdir",
    "checkdate", "checkdnsrr", "chgrp", "chmod", "chop", "chown", "chr", "chroot", "chunk_split",
    "clearstatcache", "closedir", "closelog", "compact", "connection_aborted", "connection_status",
    "constant", "convert_cyr_string", "copy", "cos", "cosh", "count", "count_chars", "crc32",
    "crypt", "current", "date", "dba_close", "dba_delete", "dba_exists", "dba_fetch",
    "dba_firstkey", "dba_insert", "dba_nextkey", "dba_open", "dba_optimize", "dba_popen",
    "dba_replace", "dba_sync", "decbin", "dechex", "decoct", "define_syslog_variables", "deg2rad",
    "dir", "dirname", "disk_free_space", "disk_total_space", "diskfreespace", "dl", "doubleval",
    "end", "ereg", "ereg_replace", "eregi", "eregi_replace", "error_log", "escapeshellarg",
    "escapeshellcmd", "exec", "exp", "explode", "expm1", "extract", "ezmlm_hash", "fclose", "feof",
    "fflush", "fgetc", "fgetcsv", "fgets", "fgetss", "file", "file_exists", "fileatime",
    "filectime", "filegroup", "fileinode", "filemtime", "fileowner", "fileperms", "filesize",
    "filetype", "flock", "floor", "flush", "fopen", "fopenstream", "fpassthru", "fputs", "fread",
    "fscanf", "fseek", "fsockopen", "fstat", "ftell", "ftp_cdup", "ftp_chdir", "ftp_connect",
    "ftp_delete", "ftp_exec", "ftp_fget", "ftp_fput", "ftp_get", "ftp_login", "ftp_mdtm",
    "ftp_mkdir", "ftp_nlist", "ftp_pasv", "ftp_put", "ftp_pwd", "ftp_quit", "ftp_rawlist",
    "ftp_rename", "ftp_rmdir", "ftp_site", "ftp_size", "ftp_systype", "ftruncate", "fwrite",
    "get_browser", "get_cfg_var", "get_current_user", "get_html_translation_table",
    "get_magic_quotes_gpc", "get_magic_quotes_runtime", "get_meta_tags", "getallheaders", "getcwd",
    "getdate", "getenv", "gethostbyaddr", "gethostbyname", "gethostbynamel", "getimagesize",
    "getlastmod", "getmxrr", "getmygid", "getmyinode", "getmypid", "getmyuid", "getprotobyname",
    "getprotobynumber", "getrandmax", "getrusage", "getservbyname", "getservbyport", "gettimeofday",
    "gettype", "gmdate", "gmmktime", "gmstrftime", "gzclose", "gzcompress", "gzdeflate", "gzencode",
    "gzeof", "gzfile", "gzgetc", "gzgets", "gzgetss", "gzinflate", "gzopen", "gzpassthru", "gzputs",
    "gzread", "gzrewind", "gzseek", "gztell", "gzuncompress", "gzwrite", "header", "headers_sent",
    "hebrev", "hebrevc", "hexdec", "highlight_file", "highlight_string", "htmlentities",
    "htmlspecialchars", "hypot", "ignore_user_abort", "image2wbmp", "imagealphablending",
    "imagearc", "imagechar", "imagecharup", "imagecolorallocate", "imagecolorat",
    "imagecolorclosest", "imagecolorclosestalpha", "imagecolorclosesthwb", "imagecolordeallocate",
    "imagecolorexact", "imagecolorexactalpha", "imagecolorresolve", "imagecolorresolvealpha",
    "imagecolorset", "imagecolorsforindex", "imagecolorstotal", "imagecolortransparent",
    "imagecopy", "imagecopymerge", "imagecopymergegray", "imagecopyresampled", "imagecopyresized",
    "imagecreate", "imagecreatefromgd", "imagecreatefromgd2", "imagecreatefromgd2part",
    "imagecreatefromgif", "imagecreatefromjpeg", "imagecreatefrompng", "imagecreatefromstring",
    "imagecreatefromwbmp", "imagecreatefromxbm", "imagecreatefromxpm", "imagecreatetruecolor",
    "imagedashedline", "imagedestroy", "imageellipse", "imagefill", "imagefilledarc",
    "imagefilledellipse", "imagefilledpolygon", "imagefilledrectangle", "imagefilltoborder",
    "imagefontheight", "imagefontwidth", "imageftbbox", "imagefttext", "imagegammacorrect",
    "imagegd", "imagegd2", "imagegif", "imageinterlace", "imagejpeg", "imageline", "imageloadfont",
    "imagepalettecopy", "imagepng", "imagepolygon", "imagepsbbox", "imagepsencodefont",
    "imagepsextendfont", "imagepsfreefont", "imagepsloadfont", "imagepsslantfont", "imagepstext",
    "imagerectangle", "imagesetbrush", "imagesetpixel", "imagesetstyle", "imagesetthickness",
    "imagesettile", "imagestring", "imagestringup", "imagesx", "imagesy", "imagetruecolortopalette",
    "imagettfbbox", "imagettftext", "imagetypes", "imagewbmp", "implode",
    "import_request_variables", "in_array", "ini_alter", "ini_get", "ini_restore", "ini_set",
    "intval", "ip2long", "iptcembed", "iptcparse", "is_array", "is_bool", "is_callable", "is_dir",
    "is_double", "is_executable", "is_file", "is_float", "is_int", "is_integer", "is_link",
    "is_long", "is_null", "is_numeric", "is_object", "is_readable", "is_real", "is_resource",
    "is_scalar", "is_string", "is_uploaded_file", "is_writable", "is_writeable", "join",
    "jpeg2wbmp", "key", "krsort", "ksort", "lcg_value", "levenshtein", "link", "linkinfo",
    "localeconv", "localtime", "log", "log10", "log1p", "long2ip", "lstat", "ltrim",
    "magic_quotes_runtime", "mail", "max", "md5", "metaphone", "microtime", "min", "mkdir",
    "mktime", "move_uploaded_file", "mt_getrandmax", "mt_rand", "mt_srand", "mysql",
    "mysql_affected_rows", "mysql_close", "mysql_connect", "mysql_create_db", "mysql_createdb",
    "mysql_data_seek", "mysql_db_name", "mysql_db_query", "mysql_dbname", "mysql_drop_db",
    "mysql_dropdb", "mysql_errno", "mysql_error", "mysql_escape_string", "mysql_fetch_array",
    "mysql_fetch_assoc", "mysql_fetch_field", "mysql_fetch_lengths", "mysql_fetch_object",
    "mysql_fetch_row", "mysql_field_flags", "mysql_field_len", "mysql_field_name",
    "mysql_field_seek", "mysql_field_table", "mysql_field_type", "mysql_fieldflags",
    "mysql_fieldlen", "mysql_fieldname", "mysql_fieldtable", "mysql_fieldtype", "mysql_free_result",
    "mysql_freeresult", "mysql_get_client_info", "mysql_get_host_info", "mysql_get_proto_info",
    "mysql_get_server_info", "mysql_insert_id", "mysql_list_dbs", "mysql_list_fields",
    "mysql_list_tables", "mysql_listdbs", "mysql_listfields", "mysql_listtables",
    "mysql_num_fields", "mysql_num_rows", "mysql_numfields", "mysql_numrows", "mysql_pconnect",
    "mysql_query", "mysql_result", "mysql_select_db", "mysql_selectdb", "mysql_tablename",
    "mysql_unbuffered_query", "natcasesort", "natsort", "next", "nl2br", "nl_langinfo",
    "number_format", "ob_end_clean", "ob_end_flush", "ob_get_contents", "ob_get_length",
    "ob_gzhandler", "ob_implicit_flush", "ob_start", "octdec", "opendir", "openlog", "ord", "pack",
    "parse_ini_file", "parse_str", "parse_url", "passthru", "pathinfo", "pclose", "pfsockopen",
    "php_logo_guid", "php_sapi_name", "php_uname", "phpcredits", "phpinfo", "phpversion", "pi",
    "png2wbmp", "popen", "pos", "posix_ctermid", "posix_getcwd", "posix_getegid", "posix_geteuid",
    "posix_getgid", "posix_getgrgid", "posix_getgrnam", "posix_getgroups", "posix_getlogin",
    "posix_getpgid", "posix_getpgrp", "posix_getpid", "posix_getppid", "posix_getpwnam",
    "posix_getpwuid", "posix_getrlimit", "posix_getsid", "posix_getuid", "posix_isatty",
    "posix_kill", "posix_mkfifo", "posix_setegid", "posix_seteuid", "posix_setgid", "posix_setpgid",
    "posix_setsid", "posix_setuid", "posix_times", "posix_ttyname", "posix_uname", "pow",
    "preg_grep", "preg_match", "preg_match_all", "preg_quote", "preg_replace",
    "preg_replace_callback", "preg_split", "prev", "print_r", "printf", "putenv",
    "quoted_printable_decode", "quotemeta", "rad2deg", "rand", "range", "rawurldecode",
    "rawurlencode", "readdir", "readfile", "readgzfile", "readlink", "realpath",
    "register_shutdown_function", "register_tick_function", "rename", "reset", "rewind",
    "rewinddir", "rmdir", "round", "rsort", "rtrim", "serialize", "session_cache_limiter",
    "session_decode", "session_destroy", "session_encode", "session_get_cookie_params",
    "session_id", "session_is_registered", "session_module_name", "session_name",
    "session_register", "session_save_path", "session_set_cookie_params",
    "session_set_save_handler", "session_start", "session_unregister", "session_unset",
    "session_write_close", "set_file_buffer", "set_magic_quotes_runtime", "set_socket_blocking",
    "set_time_limit", "setcookie", "setlocale", "settype", "shell_exec", "show_source", "shuffle",
    "similar_text", "sin", "sinh", "sizeof", "sleep", "socket_get_status", "socket_set_blocking",
    "socket_set_timeout", "sort", "soundex", "split", "spliti", "sprintf", "sql_regcase", "sqrt",
    "srand", "sscanf", "stat", "str_pad", "str_repeat", "str_replace", "strchr", "strcoll",
    "strcspn", "strftime", "strip_tags", "stripcslashes", "stripslashes", "stristr",
    "strnatcasecmp", "strnatcmp", "strpos", "strrchr", "strrev", "strrpos", "strspn", "strstr",
    "strtok", "strtolower", "strtotime", "strtoupper", "strtr", "strval", "substr", "substr_count",
    "substr_replace", "symlink", "syslog", "system", "tan", "tanh", "tempnam", "time", "tmpfile",
    "touch", "trim", "uasort", "ucfirst", "ucwords", "uksort", "umask", "uniqid", "unlink",
    "unpack", "unregister_tick_function", "unserialize", "urldecode", "urlencode", "usleep",
    "usort", "utf8_decode", "utf8_encode", "var_dump", "version_compare", "virtual", "vprintf",
    "vsprintf", "wordwrap", "xml_error_string", "xml_get_current_byte_index",
    "xml_get_current_column_number", "xml_get_current_line_number", "xml_get_error_code",
    "xml_parse", "xml_parse_into_struct", "xml_parser_create", "xml_parser_create_ns",
    "xml_parser_free", "xml_parser_get_option", "xml_parser_set_option",
    "xml_set_character_data_handler", "xml_set_default_handler", "xml_set_element_handler",
    "xml_set_end_namespace_decl_handler", "xml_set_external_entity_ref_handler",
    "xml_set_notation_decl_handler", "xml_set_object", "xml_set_processing_instruction_handler",
    "xml_set_start_namespace_decl_handler", "xml_set_unparsed_entity_decl_handler",
    "zend_loader_enabled", "zend_logo_guid",
};

// This list does two jobs: it colours words in and around tags, and IsTagName uses it to decide
// which tokens AdjustTokenKind may re-label. A name added here therefore affects token kinds as
// well as colour.
constexpr std::string_view kReserveWords4[] = {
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
// clang-format on

constexpr std::string_view kOutlineWords[] = {"function"};
// The "$" that starts a PHP variable; a token found through it goes to Work1Proc and takes the
// Work1 colour.
constexpr std::string_view kWorkers1[] = {"$"};

// The names have to match the ListPart names above, apart from ReserveWordList and
// OutLineWordList, which are not among kParts. The second worker list starts out empty.
constexpr TListWords kWords[] = {
    {"ReserveWordList", kReserveWords},
    {"OutLineWordList", kOutlineWords},
    {"ReserveWordList2", kReserveWords2},
    {"ReserveWordList3", kReserveWords3},
    {"ReserveWordList4", kReserveWords4},
    {"WorkerList1", kWorkers1, false, TListOrder::AsGiven},
    {"WorkerList2", {}, false, TListOrder::AsGiven},
};

constexpr std::string_view kExtensions[] = {".php", ".phps"};

constexpr TBracketDefault kBrackets[] = {{"/*", "*/", {0x008000}}, {"<!--", "-->", {0x008000}}};

constexpr TLanguageDescription kPhp{
    .ClassName = "TPHPFountain",
    .Parts = kParts,
    .Reserve = {0xFF0000, fsBold},
    .Words = kWords,
    .Extensions = kExtensions,
    .Brackets = kBrackets,
    .CommentBrackets = true,
};

}  // namespace

TPHPFountain::TPHPFountain() : TLanguageClass(kPhp) {}

const platform::TPropertyTable& TPHPFountain::ClassProperties() {
    using C = TPHPFountain;
    // Built once, on the first call, from the description plus the properties particular to this
    // class. The names repeat the CustomPart names of kParts, nine on each side.
    static const platform::TPropertyTable table =
        BuildTable(kPhp, platform::TPropertyTableBuilder<C>("", nullptr)
                             .String("ShortName", &C::ShortName, &C::SetShortName)
                             .String("LongName", &C::LongName, &C::SetLongName)
                             .String("Commenter", &C::Commenter, &C::SetCommenter)
                             .Boolean("BoolUrl", &C::BoolUrl, &C::SetBoolUrl)
                             .Boolean("BoolMail", &C::BoolMail, &C::SetBoolMail)
                             .String("Quotation", &C::Quotation, &C::SetQuotation)
                             .String("Worker1", &C::Worker1, &C::SetWorker1)
                             .String("Worker2", &C::Worker2, &C::SetWorker2)
                             .Boolean("QuotationCRLF", &C::QuotationCRLF, &C::SetQuotationCRLF)
                             .Build()
                             .Items());
    return table;
}

void TPHPFountain::AfterConstruction() {
    TLanguageClass::AfterConstruction();
    SetHTMLMenuFlag(true);
}

// ---- parser

void TPHPFountainParser::InitMethodTable() {
    TMarkupTagParser::InitMethodTable();
    using P = TPHPFountainParser;
    SetMethod('"', '"', Handler(&P::DoubleQuotationProc));
    SetMethod('?', '?', Handler(&P::QuestionProc));
    SetMethod('/', '/', Handler(&P::SlashProc));
    SetMethod('=', '=', Handler(&P::TagEqualProc));
    SetMethod('>', '>', Handler(&P::TagEndProc));
    SetMethod('<', '<', Handler(&P::TagStartProc));
    // A custom quotation cut by a wrap resumes with the handler that began it; FQuote still tells
    // it which byte closes the string.
    SetTokenMethod(tkPhpQuoted, Handler(&P::QuotationProc));
    // The loop takes the kinds from tkPhpReserve2 to tkPhpTag as consecutive numbers. A kind
    // inserted between them gets ContinuedWordProc as well, unless a later call names it, so the
    // calls below must stay after the loop.
    for (TFountainTokenKind k = tkPhpReserve2; k <= tkPhpTag; ++k)
        SetTokenMethod(k, Handler(&P::ContinuedWordProc));
    SetTagTokenMethods();
    SetTokenMethod(tkPhpWork1, Handler(&P::Work1Proc));
    SetTokenMethod(tkPhpWork2, Handler(&P::Work2Proc));
    // With "?" as a stop byte, the value in <a href=x?> is "x", and "?>" goes whole to
    // QuestionProc. Without it the value would take in the "?" and stop just before the ">".
    FValueStops = ValueStops("?");
    // Unlike HtmlTagRules, no rule here follows tkTagElement, so a token after an element name
    // keeps its kind, and a PHP mark after an attribute name stays tkPhpTag. The empty exception
    // set in the second rule would re-label whatever comes; AdjustTokenKind lets only HTML names
    // get that far.
    FTagRules =
        TTagKindRules()
            .Add({tkTagStart}, {tkAnkWord}, tkTagElement)
            .AddExcept({tkSingleQuoted, tkDoubleQuoted, tkTagAttributeValue}, {}, tkTagAttribute)
            .AddExcept({tkTagAttribute}, {tkTagAttributeDelimiter, tkPhpTag}, tkTagAttribute);
}

void TPHPFountainParser::InitDispatchChain() {
    TMarkupTagParser::InitDispatchChain();
    using P = TPHPFountainParser;
    const TPHPFountain& f = Php();
    FCommenter = f.Commenter();
    // Zero stands for no quotation, and IsQuotation, InitStateBytes and the dispatch entry below
    // test for it. Of a longer setting the first byte alone counts.
    FQuote = f.Quotation().empty() ? 0 : static_cast<std::uint8_t>(f.Quotation()[0]);
    AddDispatch(Test(&P::IsMailAddress), Handler(&P::MailProc), MailFirst());
    AddDispatch(Test(&P::IsWorker1), Handler(&P::Work1Proc),
                WorkerFirst(f.WordList(F::kWorkerList1)));
    AddDispatch(Test(&P::IsWorker2), Handler(&P::Work2Proc),
                WorkerFirst(f.WordList(F::kWorkerList2)));
    AddDispatch(Test(&P::IsUrl), Handler(&P::UrlProc), UrlFirst());
    // With no comment mark set, substr(0, 1) of the empty string is simply empty and raises no
    // error; IsCommenter refuses that case as well.
    AddDispatch(Test(&P::IsCommenter), Handler(&P::CommentProc), FirstOf(FCommenter.substr(0, 1)));
    if (FQuote != 0)
        AddDispatch(Test(&P::IsQuotation), Handler(&P::QuotationProc), TByteSet().set(FQuote));
}

void TPHPFountainParser::InitColorMap() {
    TMarkupTagParser::InitColorMap();
    TLanguageFountain& f = Language();
    AddWordList(f.WordList(F::kReserveWordList2), Colour(F::kReserve2), tkPhpReserve2);
    AddWordList(f.WordList(F::kReserveWordList3), Colour(F::kReserve3), tkPhpReserve3);
    AddWordList(f.WordList(F::kReserveWordList4), Colour(F::kReserve4), tkPhpReserve4);
    MapCommonKinds({.Symbol = F::kSymbol,
                    .Int = F::kInt,
                    .Comment = F::kComment,
                    .Ank = F::kAnk,
                    .DBCS = F::kDBCS,
                    .Url = F::kUrl,
                    .Mail = F::kMail});
    // The three sorts of quotation share a colour but stay separate kinds, because FTagRules has a
    // rule after tkSingleQuoted and tkDoubleQuoted and none after tkPhpQuoted.
    SetKindColors({tkSingleQuoted, tkDoubleQuoted, tkPhpQuoted}, Colour(F::kSingleQuotation));
    SetKindColors({tkTagStart, tkTagEnd, tkTagElement}, Colour(F::kTagColor));
    SetKindColor(tkTagAttribute, Colour(F::kTagAttribute));
    SetKindColor(tkPhpReserve2, Colour(F::kReserve2));
    SetKindColor(tkPhpReserve3, Colour(F::kReserve3));
    SetKindColor(tkPhpReserve4, Colour(F::kReserve4));
    SetKindColor(tkPhpTag, Colour(F::kReserve5));
    SetKindColor(tkPhpWork1, Colour(F::kWork1));
    SetKindColor(tkPhpWork2, Colour(F::kWork2));
}

bool TPHPFountainParser::IsTagName() const {
    return Php().WordList(F::kReserveWordList4).IndexOf(TokenView()) >= 0;
}

TFountainTokenKind TPHPFountainParser::AdjustTokenKind(TFountainTokenKind kind) {
    // The handler has already run, so InTag reflects this token too: a ">" that closed the tag
    // leaves here with its kind unchanged.
    if (!InTag()) return kind;
    // After "<", a string or a value, only the HTML tag names change their kind.
    const bool needsName = FPrevToken == tkTagStart || FPrevToken == tkSingleQuoted ||
                           FPrevToken == tkDoubleQuoted || FPrevToken == tkTagAttributeValue;
    // Since "<?" turns the tag state on too, tokens of PHP code also come through here. In "a" .
    // $b the "." follows tkDoubleQuoted; it is no tag name and stays as it is, where the second
    // rule would have made it an attribute. After a string, "style" is in the list and becomes
    // tkTagAttribute, while "name" is not and keeps its kind.
    if (needsName && !IsTagName()) return kind;
    return FTagRules.Apply(FPrevToken, kind);
}

bool TPHPFountainParser::IsWordOf(const TStringList& list) {
    // The HTML list is recognized by its address, so callers must hand in the language's own list
    // object and not a copy. Outside a tag, unless the current kind is a tag start or end, the
    // list is refused: "table" in running text does not match through it. Other lists go straight
    // to the inherited check.
    if (&list == &Php().WordList(F::kReserveWordList4) && FTokenKind != tkTagStart &&
        FTokenKind != tkTagEnd && !InTag())
        return false;
    return TMarkupTagParser::IsWordOf(list);
}

bool TPHPFountainParser::IsCommenter() {
    // The test also consumes: on success FPosition stands after the mark, where CommentProc goes
    // on. An empty mark is refused first, as it could otherwise match without moving.
    if (FCommenter.empty() || !At(FCommenter)) return false;
    FPosition += static_cast<int>(FCommenter.size());
    return true;
}

bool TPHPFountainParser::IsQuotation() {
    // Without the zero check, an unset quotation would equal a $00 byte, which is one of those
    // that end a row. On success the opening quote is taken, so QuotationProc starts inside the
    // string.
    if (FQuote == 0 || Peek() != FQuote) return false;
    ++FPosition;
    return true;
}

void TPHPFountainParser::QuotationProc() {
    FTokenKind = tkPhpQuoted;
    // Reached in two ways: after IsQuotation has taken the opening quote, and at a row start when
    // a wrap cut the string. In both the position is already inside the string, so no opening
    // quote is skipped here.
    ScanQuoted(FQuote);
}

void TPHPFountainParser::CommentProc() {
    // Outside code a comment mark is plain text. From IsCommenter the mark is already taken and
    // the step adds the character after it, so with "#" as the mark "#x" is one symbol. From
    // SlashProc nothing is taken yet, so the step covers the first "/" and the second is left for
    // the next token.
    if (!InCode()) {
        // The character after the opener joins it; at the row end there is none.
        FTokenKind = tkSymbol;
        StepChar();
        return;
    }
    // A comment in code ends before "?>", which closes the block in PHP even there: in "// note ?>
    // text" the comment is "// note " and QuestionProc gets the "?>". A "?" without ">" after it
    // stays inside.
    FTokenKind = tkLineComment;
    while (!IsRowEnd(Peek()) && !(Peek() == '?' && Peek(1) == '>')) StepChar();
}

void TPHPFountainParser::TagStartProc() {
    if (Peek(1) == '?') {
        FTokenKind = tkPhpTag;
        // This is the value that TagEndProc and QuestionProc set back to 0. ElementIndex travels
        // to the next row, so a block can span rows.
        FElementIndex = 2;
        FPosition += 2;
        // Read after the position has moved past "<?", so Peek(3) is the byte behind a possible
        // "php". In "<?php echo" that is the blank and the token becomes "<?php"; in "<?phpx" it
        // is "x" and the token stays "<?". Letter case does not matter, so "<?PHP" is taken whole
        // too.
        const std::uint8_t after = Peek(3);
        if (AtFolded("php") && (IsRowEnd(after) || after == '\t' || after == ' ')) FPosition += 3;
    } else {
        FTokenKind = tkTagStart;
        ++FPosition;
    }
    SetInTag(true);
}

void TPHPFountainParser::TagEndProc() {
    const std::uint8_t before = ByteAt(FPosition - 1);
    // "=>", "->" and ">=" are operators.
    if (before == '=' || before == '-' || Peek(1) == '=') return SymbolProc();
    // Reached when the "?" belongs to a token already taken: in "<?>" TagStartProc takes "<?", and
    // the ">" then closes the block here. The usual "?>" is taken whole by QuestionProc.
    if (before == '?') {
        FTokenKind = tkPhpTag;
        FElementIndex = 0;
        ++FPosition;
        SetInTag(false);
        return;
    }
    LeaveTagProc();
}

void TPHPFountainParser::QuestionProc() {
    // A "?" with no "<" before it and no ">" after it is an operator, as in "$a ? 1 : 2". Of the
    // two remaining cases, "?>" takes both bytes and ends the code, while a "?" behind "<" takes
    // one byte and leaves FElementIndex as it was.
    if (ByteAt(FPosition - 1) != '<' && Peek(1) != '>') return SymbolProc();
    FTokenKind = tkPhpTag;
    if (Peek(1) == '>') {
        FPosition += 2;
        FElementIndex = 0;
    } else {
        ++FPosition;
    }
}

void TPHPFountainParser::SlashProc() {
    // Both slashes are still ahead when CommentProc runs. It decides by InCode whether they open a
    // comment, so "//" in page text does not swallow the rest of the row.
    if (Peek(1) == '/') return CommentProc();
    // In "</td>" the slash is an element token of one byte, unlike in ClosingNameProc, which takes
    // the name along. AdjustTokenKind leaves it alone because "/" is no tag name; "td" then
    // follows tkTagElement, for which FTagRules has no rule.
    if (InTag() && FPrevToken == tkTagStart) {
        FTokenKind = tkTagElement;
        ++FPosition;
        return;
    }
    SymbolProc();
}

void TPHPFountainParser::InitStateBytes() {
    // Tags and the code's own, comments and the quotation.
    const TPHPFountain& f = Php();
    // The four fixed bytes have handlers that change FElementIndex or the tag state, or start a
    // comment; a new handler of that sort needs its byte added here. The other sets follow the
    // language's settings.
    FStateBytes = BracketStateBytes() | BytesOf("<>?/") | FirstOf(FCommenter.substr(0, 1)) |
                  BlankWorkerFirst(f.WordList(F::kWorkerList1)) |
                  BlankWorkerFirst(f.WordList(F::kWorkerList2));
    if (FQuote != 0) FStateBytes.set(FQuote);
}

bool TPHPFountainParser::Quiet() const {
    // An open tag, or PHP code, which turns on the same state, still affects how the following
    // text is read, so the parser does not count as quiet while InTag holds.
    return TMarkupTagParser::Quiet() && !InTag();
}

}  // namespace tev::colouring
