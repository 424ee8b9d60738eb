// Every word list of the languages holds the number of words it is given after duplicates
// are dropped, and a few of them, so that a word lost or mistyped in the data shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colouring/FountainRegistry.h"

using tev::colouring::TFountain;
using tev::colouring::testing::Fountains;

namespace {

// One row of the table. The fountain must be a name passed to RegisterFountain and the list the
// name of one of its properties, since both are looked up as text. Rows leave out the last field
// unless the list tells case apart.
struct TListCase {
    const char* fountain;
    const char* list;
    int count;
    std::vector<std::string> samples;
    bool caseSensitive = false;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside TListCase;
// otherwise a failure prints the row as raw bytes.
void PrintTo(const TListCase& c, std::ostream* os) {
    *os << c.fountain << "." << c.list;
}

const std::vector<TListCase> kLists = {
    {"sql", "ReserveWordList", 27, {"|", "ELSIF", "WHILE"}},
    {"sql", "ConstantWordList", 232, {"CLOSE_CURSOR", "VARCHAR2", "ROWTYPE_MISMATCH"}},
    {"sql", "VerbWordList", 333, {"ADD_MONTHS", "NVL2", "UTL_URL"}},
    {"sql", "CommitWordList", 3, {"COMMIT", "SAVEPOINT"}},
    {"sql", "DMLWordList", 4, {"SELECT", "DELETE"}},
    {"sql", "TagElementList", 111, {"a", "h6", "ul"}},
    {"sql", "WorkerList1", 3, {"WK_", "W_"}},
    {"sql", "WorkerList2", 3, {"S_", "PO_"}},
    {"sql", "OutLineWordList", 2, {"PROCEDURE", "FUNCTION"}},
    {"sqlbase", "ReserveWordList", 27, {"|", "elsif", "while"}},
    {"sqlbase", "ConstantWordList", 232, {"close_cursor", "OWA_UTIL", "htbuf_arr"}},
    {"vb", "ReserveWordList", 13, {"Call", "ElseIf", "While"}},
    {"vb", "ConstantWordList", 52, {"ByRef", "Variant", "Xor"}},
    {"vb", "OutLineWordList", 2, {"sub", "function"}},
    {"java", "ReserveWordList", 26, {"break", "synchronized", "while"}, true},
    {"java", "ConstantWordList", 27, {"abstract", "instanceof", "volatile"}, true},
    {"java", "OutLineWordList", 1, {"(class)[ \\t]+[._0-9a-zA-Z]"}},
    {"oracle",
     "ReserveWordList",
     206,
     {"=", "O7_DICTIONARY_ACCESSIBILITY", "oracle_sysman_webserver"}},
    {"oracle", "ConstantWordList", 28, {"world", "ADDRESS_LIST", "LOCAL"}},
    {"cpp", "ReserveWordList", 48, {"asm", "typedef", "while"}, true},
    {"cpp",
     "OutLineWordList",
     1,
     {"^[_a-zA-Z][ \\t_*:~&a-zA-Z0-9<>]*[(][ \\t\\[\\])_*:,&a-zA-Z0-9]"}},
    {"pascal", "ReserveWordList", 33, {"begin", "finalization", "with"}},
    {"pascal", "ConstantWordList", 62, {"absolute", "resourcestring", "xor"}},
    {"pascal", "VariableWordList", 23, {"boolean", "tnotifyevent", "twincontrol"}},
    {"cobol", "VerbList", 90, {"ACCEPT", "END-OF-PAGE", "WRITE"}},
    {"cobol", "ReserveWordList", 502, {"ALPHABETIC-LOWER", "SKIP1", "ZERO-FILL"}},
    {"batch", "ReserveWordList", 71, {"ASSOC", "GRAFTABL", "XCOPY"}},
    {"batch", "ConstantWordList", 12, {"%0", "%*", "%ERRORLEVEL%"}},
    {"iss", "ReserveWordList", 122, {"AboutSetupNote", "UninstallDisplayIcon", "WorkingDir"}},
    {"iss", "ConstantWordList", 38, {"alwaysoverwrite", "Inno", "waituntilidle"}},
    {"iss", "CodeKeywordList", 19, {"and", "except", "with"}},
    {"ini", "ConstantWordList", 1, {"="}},
    {"ini", "OutLineWordList", 1, {"^(\\[.+\\])"}},
    {"css", "ReserveWordList", 116, {"@", "import", "blockquote", "xmp"}},
    {"css", "ReserveWordList2", 161, {"azimuth", "filter: DropShadow()", "z-index"}},
    {"css", "CSSColorWordList", 139, {"aliceblue", "lightgoldenrodyellow", "yellowgreen"}},
};

// Swaps the case of ASCII letters, which lie 32 apart ('a' is 97, 'A' is 65), and leaves other
// characters alone: "ElseIf" becomes "eLSEiF" and "%0" stays as it is.
std::string OtherCase(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return s;
}

class WordLists : public ::testing::TestWithParam<TListCase> {};

}  // namespace

TEST_P(WordLists, HoldTheirWordsOnceEach) {
    const TListCase& c = GetParam();
    // An unregistered name makes at() throw, which GoogleTest reports as a failure of this row.
    std::unique_ptr<TFountain> f = Fountains().at(c.fountain)();
    const auto* p = f->Properties().Find(c.list);
    // Has to be an ASSERT, as the next line goes through the pointer.
    ASSERT_NE(p, nullptr) << c.list;
    // The list is a reference obtained from the fountain, so f has to stay alive until the checks
    // are done.
    const tev::platform::TStringList& list = p->StringListOf(*f);
    EXPECT_EQ(list.Count(), c.count);
    EXPECT_TRUE(list.Sorted());
    EXPECT_EQ(list.CaseSensitive(), c.caseSensitive);
    for (const std::string& w : c.samples) {
        EXPECT_GE(list.IndexOf(w), 0) << w;
        // A sample without letters, such as "|" or "=", is its own other case and says nothing
        // about case handling. In a case-sensitive list it would even contradict the check below.
        if (OtherCase(w) != w) {
            // The swapped word must be found exactly when the list ignores case: "while" finds
            // "WHILE" in the sql list, but "BREAK" must be missing from the java one. A sample for
            // a case-sensitive list should therefore be a word that the list does not also hold in
            // swapped case.
            EXPECT_EQ(list.IndexOf(OtherCase(w)) >= 0, !c.caseSensitive) << w;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WordLists, ::testing::ValuesIn(kLists),
                         [](const ::testing::TestParamInfo<TListCase>& info) {
                             // Gives names such as "sql_ReserveWordList". GoogleTest needs them
                             // unique and made of letters, digits and underscores, so a pair of
                             // fountain and list may stand in the table only once.
                             return std::string(info.param.fountain) + "_" + info.param.list;
                         });
