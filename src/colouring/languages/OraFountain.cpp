/*
 * Defines the colours, word lists and file extension for Oracle configuration files and sets up
 * the parser that splits their rows into tokens. The kOra description feeds both the constructor
 * and the property table, so the two agree on parts and defaults. The parser extends the inherited
 * tables with a handler for "#", tests for mail addresses and URLs, and a second word list. The
 * kind tkOraConstant links three steps: the word list assigns it, the token method continues it
 * after a wrap, and the colour map paints it.
 */
#include "colouring/languages/OraFountain.h"

namespace tev::colouring {

namespace {

using platform::fsBold;
using platform::fsUnderline;

// clang-format off
constexpr std::string_view kReserveWords[] = {
    "=", "(", ")", "processes", "sessions", "timed_statistics", "timed_os_statistics",
    "resource_limit", "license_max_sessions", "license_sessions_warning", "cpu_count",
    "instance_groups", "event", "shared_pool_size", "shared_pool_reserved_size", "large_pool_size",
    "java_pool_size", "java_soft_sessionspace_limit", "java_max_sessionspace_size", "pre_page_sga",
    "shared_memory_address", "hi_shared_memory_address", "use_indirect_data_buffers", "lock_sga",
    "lock_name_space", "enqueue_resources", "nls_language", "nls_territory", "nls_sort",
    "nls_date_language", "nls_date_format", "nls_currency", "nls_numeric_characters",
    "nls_iso_currency", "nls_calendar", "nls_time_format", "nls_timestamp_format",
    "nls_time_tz_format", "nls_timestamp_tz_format", "nls_dual_currency", "nls_comp",
    "disk_asynch_io", "tape_asynch_io", "dbwr_io_slaves", "backup_tape_io_slaves",
    "ops_interconnects", "db_file_direct_io_count", "resource_manager_plan", "lm_ress", "lm_locks",
    "active_instance_count", "control_files", "db_file_name_convert", "log_file_name_convert",
    "db_block_buffers", "db_block_checksum", "db_block_size", "db_block_lru_latches",
    "db_writer_processes", "db_block_max_dirty_target", "buffer_pool_keep", "buffer_pool_recycle",
    "max_commit_propagation_delay", "compatible", "log_archive_start", "log_archive_dest",
    "log_archive_duplex_dest", "log_archive_dest_1", "log_archive_dest_2", "log_archive_dest_3",
    "log_archive_dest_4", "log_archive_dest_5", "log_archive_dest_state_1",
    "log_archive_dest_state_2", "log_archive_dest_state_3", "log_archive_dest_state_4",
    "log_archive_dest_state_5", "log_archive_max_processes", "log_archive_min_succeed_dest",
    "standby_archive_dest", "log_archive_trace", "log_archive_format", "log_buffer",
    "log_checkpoint_interval", "log_checkpoint_timeout", "db_files",
    "db_file_multiblock_read_count", "read_only_open_delayed", "parallel_server",
    "parallel_server_instances", "gc_releasable_locks", "gc_rollback_locks", "gc_files_to_locks",
    "gc_defer_time", "thread", "fast_start_io_target", "log_checkpoints_to_alert",
    "recovery_parallelism", "control_file_record_keep_time", "dml_locks", "row_locking",
    "serializable", "replication_dependency_tracking", "instance_number", "transactions",
    "transactions_per_rollback_segment", "max_rollback_segments", "rollback_segments",
    "transaction_auditing", "fast_start_parallel_rollback", "db_block_checking", "os_roles",
    "rdbms_server_dn", "max_enabled_roles", "remote_os_authent", "remote_os_roles",
    "O7_DICTIONARY_ACCESSIBILITY", "remote_login_passwordfile", "dblink_encrypt_login",
    "license_max_users", "db_domain", "global_names", "distributed_transactions",
    "commit_point_strength", "instance_name", "service_names", "mts_dispatchers", "mts_servers",
    "mts_max_servers", "mts_max_dispatchers", "mts_sessions", "mts_circuits", "local_listener",
    "mts_service", "mts_listener_address", "mts_multiple_listeners", "open_links",
    "open_links_per_instance", "optimizer_features_enable", "fixed_date", "audit_trail",
    "sort_area_size", "sort_area_retained_size", "sort_multiblock_read_count", "db_name",
    "open_cursors", "ifile", "sql_trace", "os_authent_prefix", "optimizer_mode", "sql92_security",
    "blank_trimming", "always_anti_join", "partition_view_enabled", "star_transformation_enabled",
    "parallel_broadcast_enabled", "parallel_adaptive_multi_user", "parallel_threads_per_cpu",
    "parallel_automatic_tuning", "always_semi_join", "optimizer_max_permutations",
    "optimizer_index_cost_adj", "optimizer_index_caching", "query_rewrite_enabled",
    "query_rewrite_integrity", "sql_version", "serial_reuse", "cursor_space_for_time",
    "session_cached_cursors", "text_enable", "remote_dependencies_mode", "utl_file_dir",
    "plsql_v2_compatibility", "job_queue_processes", "job_queue_interval",
    "optimizer_percent_parallel", "parallel_min_percent", "create_bitmap_area_size",
    "bitmap_merge_area_size", "cursor_sharing", "parallel_min_servers", "parallel_max_servers",
    "parallel_instance_group", "parallel_execution_message_size", "hash_join_enabled",
    "hash_area_size", "hash_multiblock_io_count", "shadow_core_dump", "background_core_dump",
    "background_dump_dest", "user_dump_dest", "max_dump_file_size", "tracefile_identifier",
    "core_dump_dest", "oracle_trace_enable", "oracle_trace_facility_path",
    "oracle_trace_collection_path", "oracle_trace_facility_name", "oracle_trace_collection_name",
    "oracle_trace_collection_size", "object_cache_optimal_size", "object_cache_max_size_percent",
    "session_max_open_files", "aq_tm_processes", "hs_autoregister", "oracle_sysman_webserver",
};

// These words get tkOraConstant and the Constant colour through AddWordList, unlike the reserved
// words above, whose default style is the Reserve entry of kOra.
constexpr std::string_view kConstantWords[] = {
    "world", "ADDRESS", "ADDRESS_LIST", "ADDRESS_LIST", "COMMUNITY", "CONNECT_DATA", "DESCRIPTION",
    "DESCRIPTION_LIST", "GLOBAL_NAME", "HOST", "KEY", "NODE", "OBJECT", "PORT", "PROTOCOL", "SDU",
    "SID", "SOURCE_ROUTE", "SERVER", "ORACLE_NODE", "PLATFORM", "ORACLE_DATABASE", "PRE", "PROGRAM",
    "ARGV0", "ARGS", "Service", "Pipe", "LOCAL",
};
// clang-format on

constexpr std::string_view kExtensions[] = {".ora"};

// The position of an entry is its number in TPart, since the parser asks for colours and lists by
// those enumerators: ConstantWordList stands at index 3, as kConstantWordList does. A part added
// in the middle has to go into both places at the same position.
constexpr TLanguagePart kParts[] = {
    ColourPart("Ank"),
    ColourPart("Comment", {0x008000}),
    ColourPart("Constant", {0x800080, fsBold}),
    ListPart("ConstantWordList"),
    ColourPart("DBCS"),
    ColourPart("Int", {0xFF00FF}),
    ColourPart("Mail", {0xFF0000, fsUnderline}),
    ColourPart("Str", {0x00FF00}),
    ColourPart("Symbol", {0xFF0000}),
    ColourPart("Url", {0xFF0000, fsUnderline}),
    ColourPart("TagAttribute", {0xFF00FF, fsBold}),
    ColourPart("TagAttributeValue"),
    ColourPart("TagColor", {0xFF00FF, fsBold}),
    ColourPart("TagElement", {0xFF00FF, fsBold}),
};
// kTagElement is the last enumerator, 13, so the table must hold 14 entries. This catches an entry
// missing from one side, but not two entries that have changed places.
static_assert(std::size(kParts) == TOraFountain::kTagElement + 1);

// ConstantWordList has to match the name of the ListPart above; ReserveWordList is not among this
// language's own parts.
constexpr TListWords kWords[] = {
    {"ReserveWordList", kReserveWords},
    {"ConstantWordList", kConstantWords},
};

// The entry refers to a part by its text, so renaming the Constant part means changing it here as
// well.
constexpr std::string_view kKeepColours[] = {"Constant"};

constexpr TLanguageDescription kOra{
    .ClassName = "TOraFountain",
    .Parts = kParts,
    .Reserve = {0xFF0000, fsBold},
    .Words = kWords,
    .Extensions = kExtensions,
    .KeepSharedColours = true,
    .KeepColours = kKeepColours,
};

}  // namespace

TOraFountain::TOraFountain() : TLanguageClass(kOra) {}

const platform::TPropertyTable& TOraFountain::ClassProperties() {
    // A function-local static: the table is built on the first call and the same one is returned
    // from then on, so the reference stays valid while the program runs.
    static const platform::TPropertyTable table = BuildTable(kOra);
    return table;
}

void TOraFountainParser::InitMethodTable() {
    // The inherited entries come first, so the ones set below replace whatever the base put in the
    // same slots.
    TLanguageParser::InitMethodTable();
    SetMethod('#', '#', &TOraFountainParser::CommentProc);
    // Names the handler that takes up the rest of a constant word cut by a wrap, for example
    // "LIST" on the next screen row after "ADDRESS_".
    SetTokenMethod(tkOraConstant, Handler(&TOraFountainParser::ContinuedWordProc));
}

void TOraFountainParser::InitDispatchChain() {
    TLanguageParser::InitDispatchChain();
    // An entry pairs a test with the handler that runs when the test holds; the third argument
    // gives the bytes a match can start with.
    AddDispatch(&TOraFountainParser::IsMailAddress, &TOraFountainParser::MailProc, MailFirst());
    AddDispatch(&TOraFountainParser::IsUrl, &TOraFountainParser::UrlProc, UrlFirst());
}

void TOraFountainParser::InitColorMap() {
    TLanguageParser::InitColorMap();
    using F = TOraFountain;
    // The list ties its words to a colour and a kind; SetKindColor below gives that kind the same
    // colour, so the two calls have to name the same part.
    AddWordList(Language().WordList(F::kConstantWordList), Colour(F::kConstant), tkOraConstant);
    MapCommonKinds({.Symbol = F::kSymbol,
                    .Int = F::kInt,
                    .Comment = F::kComment,
                    .Ank = F::kAnk,
                    .DBCS = F::kDBCS,
                    .Url = F::kUrl,
                    .Mail = F::kMail});
    SetKindColor(tkDoubleQuoted, Colour(F::kStr));
    SetKindColor(tkOraConstant, Colour(F::kConstant));
}

void TOraFountainParser::InitStateBytes() {
    // The "#" matches the one byte handler this parser adds in InitMethodTable. A further
    // character that opens a comment needs an entry in both places.
    FStateBytes = BracketStateBytes() | BytesOf("#");
}

}  // namespace tev::colouring
