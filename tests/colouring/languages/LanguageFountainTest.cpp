// What every language fountain of this group shares: its defaults, its stream, and the rules
// of its setters.

#include "colouring/languages/LanguageFountain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "colouring/ChangeCounter.h"
#include "colouring/FountainRegistry.h"
#include "colouring/languages/BatFountain.h"
#include "colouring/languages/COBOLFountain.h"
#include "colouring/languages/CSSFountain.h"
#include "colouring/languages/IniFountain.h"
#include "colouring/languages/IssFountain.h"
#include "platform/core/ComponentStream.h"

using namespace tev::colouring;
using tev::colouring::testing::Fountains;
using tev::colouring::testing::TChangeCounter;
using tev::engine::CreateComponent;
using tev::platform::fsBold;
using tev::platform::fsUnderline;
using tev::platform::TColor;

namespace {

// Registry names used by the stream test. "hyphen" has no row in kFacts or kColours, so reading
// back is what this file checks for it.
const char* const kLanguages[] = {"sql", "sqlbase", "vb",      "java",   "oracle",
                                  "cpp", "pascal",  "cobol",   "batch",  "iss",
                                  "ini", "text",    "maillog", "hyphen", "css"};

// Calls the maker registered under the name, so each call gives a new fountain that the caller
// owns.
std::unique_ptr<TFountain> Make(const std::string& name) {
    return Fountains().at(name)();
}

// What a language should start with. Extensions must be written in sorted order, because the test
// sorts the fountain's own list before comparing. Brackets are listed in index order, and
// commentBrackets holds for all of a language's brackets at once.
struct TFacts {
    const char* fountain;
    std::vector<std::string> extensions;
    std::vector<std::pair<std::string, std::string>> brackets;
    bool commentBrackets;
    // Pascal is the one row that turns this off.
    bool smartIndent = true;
};

const TFacts kFacts[] = {
    {"sql", {".spc", ".sql"}, {{"/*", "*/"}}, true},
    {"sqlbase", {".spc", ".sql"}, {{"/*", "*/"}}, true},
    {"vb", {".bas", ".vbs"}, {{"/*", "*/"}}, true},
    {"java", {".class", ".java", ".js"}, {{"/*", "*/"}}, true},
    {"oracle", {".ora"}, {}, false},
    {"cpp", {".c", ".cpp", ".h", ".hpp"}, {{"/*", "*/"}}, true},
    {"pascal", {".dfm", ".dpr", ".inc", ".pas"}, {{"{", "}"}, {"(*", "*)"}}, true, false},
    {"cobol", {".cbl", ".cob", ".pco"}, {}, false},
    {"batch", {".bat"}, {}, false},
    {"iss", {".isl", ".iss"}, {{"[", "]"}, {"{", "}"}}, false},
    {"ini", {".ini"}, {}, false},
    {"text", {".txt"}, {}, false},
    {"maillog", {".eml", ".log"}, {}, false},
    {"css", {".css"}, {{"/*", "*/"}}, true},
};

// A colour reached by its property path ("Brackets[0]" for a bracket's colour).
const TFountainColor& ColourAt(TFountain& f, const std::string& path) {
    if (path == "Reserve") return *f.Reserve();
    // rfind with position 0 is a prefix test. The prefix is nine characters long, so "Brackets[1]"
    // leaves "1]", and stoi reads 1 and stops at the bracket.
    if (path.rfind("Brackets[", 0) == 0)
        return f.Brackets().Items(std::stoi(path.substr(9))).ItemColor();
    // Other names go through the property table, so a case can use the stored name of a colour. An
    // unknown name throws with the path in its message, and a property that is not a colour makes
    // the reference cast throw.
    const auto* p = f.Properties().Find(path);
    if (!p) throw std::runtime_error("no colour " + path);
    return dynamic_cast<const TFountainColor&>(p->ObjectOf(f));
}

// The defaults mean no style and no background, so a row spells out only what departs from them.
struct TColourCase {
    const char* fountain;
    const char* colour;
    TColor color;
    int style = 0;
    TColor bk = tev::platform::clNone;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case as "sql.Reserve"
// instead of as raw bytes.
void PrintTo(const TColourCase& c, std::ostream* os) {
    *os << c.fountain << "." << c.colour;
}

constexpr TColor kNone = tev::platform::clNone;

// The colours whose values after construction are most easily mistyped.
const std::vector<TColourCase> kColours = {
    {"sql", "Reserve", 0xFF0000, fsBold},
    {"sql", "Verb", 0x000080, fsBold},
    {"sql", "Commit", 0x0000FF, fsBold},
    {"sql", "Work1", 0x4080FF, fsBold},
    {"sql", "Work2", 0x808040, fsBold},
    {"sql", "HTMLTagColor", 0x000000, fsBold},
    {"sql", "DelimitterColor", 0x008080},
    {"sql", "Brackets[0]", 0x008000},
    {"sqlbase", "Url", 0xFF0000, fsUnderline},
    {"sqlbase", "Brackets[0]", kNone},
    {"java", "Brackets[0]", 0x008000},
    {"oracle", "Int", 0xFF00FF},
    {"oracle", "Str", 0x00FF00},
    {"cpp", "Reserve", 0x800080, fsBold},
    {"cpp", "PreProcessor", 0x808080},
    {"pascal", "Str", kNone, fsBold},
    {"pascal", "Variable", 0x000080, fsBold},
    {"pascal", "Brackets[1]", 0x008000},
    {"cobol", "Sequence", 0x808080},
    {"cobol", "Verb", 0x800080, fsBold},
    {"batch", "Str", 0x000000, fsBold},
    {"batch", "Step", 0x000080, fsBold},
    {"batch", "Constant", 0x800080, fsBold},
    {"iss", "CodeKeyword", 0x000080, fsBold},
    {"iss", "Quotation", 0x008080},
    {"iss", "Script", 0x0000FF},
    {"iss", "Brackets[1]", 0x000000, fsBold},
    {"ini", "Subject", 0xFF0000, fsBold},
    {"text", "Url", 0xFF0000, fsUnderline},
    {"text", "Reserve", kNone},
    {"maillog", "Kana", 0x0000FF, fsBold, 0x000000},
    {"maillog", "PlatformDependent", 0x0000FF, fsBold, 0x000000},
    {"maillog", "Response3", 0xFFFF00},
    {"maillog", "Response5", 0x00FFFF},
    {"css", "CssID", kNone, fsBold},
    {"css", "Reserve", kNone},
    {"css", "Url", kNone},
};

class LanguageColours : public ::testing::TestWithParam<TColourCase> {};

// A language with one word list of each order, given the same words.
constexpr std::string_view kListWords[] = {"b", "$", "a", "B", "b"};
// The order here gives the list indexes 0, 1 and 2 that the word order test uses. The names must
// match those in kOrderWords.
constexpr TLanguagePart kOrderParts[] = {ListPart("Sorted"), ListPart("Repeats"),
                                         ListPart("AsGiven")};
// The same five words go to each list, so differences in the result come from the order rule
// alone. The input has "b" twice and "B" once, which brings out both exact repeats and repeats
// that differ in case.
constexpr TListWords kOrderWords[] = {
    {"Sorted", kListWords},
    {"Repeats", kListWords, false, TListOrder::SortedWithRepeats},
    {"AsGiven", kListWords, false, TListOrder::AsGiven},
};
constexpr TLanguageDescription kListOrders{
    .ClassName = "TListOrders", .Parts = kOrderParts, .Words = kOrderWords};

// The constructor and the property table must be given the same description, since one sets up the
// object and the other describes its stored properties.
class TListOrders : public TLanguageClass<TListOrders, TLanguageParser> {
public:
    TListOrders() : TLanguageClass(kListOrders) {}
    static const tev::platform::TPropertyTable& ClassProperties() {
        static const tev::platform::TPropertyTable table = BuildTable(kListOrders);
        return table;
    }
};

}  // namespace

TEST(LanguageFountains, HaveTheirExtensionsBracketsAndDisplayDefaults) {
    for (const TFacts& facts : kFacts) {
        SCOPED_TRACE(facts.fountain);
        std::unique_ptr<TFountain> f = Make(facts.fountain);
        // Sorted so that the order in which a fountain adds its extensions does not matter.
        std::vector<std::string> extensions = f->FileExtList().ToVector();
        std::sort(extensions.begin(), extensions.end());
        EXPECT_EQ(extensions, facts.extensions);
        // This stops the test when the counts differ, because the loop indexes facts.brackets by
        // the fountain's own count and would otherwise run past its end.
        ASSERT_EQ(f->Brackets().Count(), static_cast<int>(facts.brackets.size()));
        for (int i = 0; i < f->Brackets().Count(); ++i) {
            EXPECT_EQ(f->Brackets().Items(i).LeftBracket(), facts.brackets[i].first);
            EXPECT_EQ(f->Brackets().Items(i).RightBracket(), facts.brackets[i].second);
            EXPECT_EQ(f->IsCommentBracket(i), facts.commentBrackets);
        }
        EXPECT_EQ(f->CanSmartIndent(), facts.smartIndent);
        EXPECT_EQ(f->TabCount(), 4);
        EXPECT_EQ(f->BackColor(), tev::platform::clWhite);
        EXPECT_FALSE(f->HTMLMenuFlag() || f->OrgFont() || f->OrgEditor() || f->OrgWrap());
        EXPECT_FALSE(f->HasItalicColor());
    }
}

TEST_P(LanguageColours, StartWithTheirOwnValues) {
    const TColourCase& c = GetParam();
    std::unique_ptr<TFountain> f = Make(c.fountain);
    // A reference into the fountain, so f has to stay alive until the checks are done.
    const TFountainColor& colour = ColourAt(*f, c.colour);
    EXPECT_EQ(colour.Color(), c.color);
    EXPECT_EQ(colour.Style(), c.style);
    EXPECT_EQ(colour.BkColor(), c.bk);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageColours, ::testing::ValuesIn(kColours),
                         [](const ::testing::TestParamInfo<TColourCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // brackets are removed: "pascal" with "Brackets[1]" becomes
                             // "pascal_Brackets1". Two rows with the same fountain and colour
                             // would clash.
                             std::string n =
                                 std::string(info.param.fountain) + "_" + info.param.colour;
                             std::erase_if(n, [](char ch) { return ch == '[' || ch == ']'; });
                             return n;
                         });

TEST(LanguageFountains, ReadBackFromTheirStreamEqualTheOriginal) {
    for (const char* name : kLanguages) {
        SCOPED_TRACE(name);
        std::unique_ptr<TFountain> a = Make(name);
        a->SetName("Fountain1");
        // One colour, one word list and one bracket are changed, so the stream has to carry each
        // of these sorts of data. The italic style also feeds the last check of the loop.
        a->Reserve()->SetStyle(tev::platform::fsItalic);
        a->ReserveWordList().Add("added");
        a->Brackets().Add().SetLeftBracket("<<");
        const std::string stream = tev::platform::WriteComponentStream(*a);

        std::unique_ptr<TFountain> b = Make(name);
        // Both fountains get the same name, so a name cannot be what makes the two streams differ.
        b->SetName("Fountain1");
        // Attached after the name is set, so only the reading is counted.
        TChangeCounter counter(*b);
        std::string error;
        ASSERT_TRUE(tev::platform::ReadComponentStream(*b, stream, &error)) << error;
        // Comparing the written text covers whatever the fountain stores, without a list of
        // properties to keep up to date here.
        EXPECT_EQ(tev::platform::WriteComponentStream(*b), stream);
        // The whole read counts as one change, although a colour, a list and a bracket all differ.
        EXPECT_EQ(counter.count, 1);
        // The style arrived through the stream and not through a setter on b, so this shows that
        // the italic state follows loaded colours too.
        EXPECT_TRUE(b->HasItalicColor());
    }
}

TEST(LanguageFountains, SettersKeepTheirOwnRules) {
    TFountainColor red;
    red.SetColor(tev::platform::clRed);
    tev::platform::TStringList words;
    words.Add("extra");

    auto ini = CreateComponent<TIniFountain>();
    TChangeCounter iniCounter(*ini);
    for (int part : {TIniFountain::kAnk, TIniFountain::kDBCS, TIniFountain::kInt,
                     TIniFountain::kSymbol, TIniFountain::kMail, TIniFountain::kUrl})
        ini->SetColour(part, red);
    EXPECT_EQ(iniCounter.count, 0) << "these colours ignore what they are given";
    ini->SetColour(TIniFountain::kSubject, red);
    EXPECT_EQ(ini->Colour(TIniFountain::kSubject).Color(), tev::platform::clRed);
    ini->SetPartWordList(TIniFountain::kConstantWordList, words);
    // One for the subject colour and one for the word list; the six ignored colours added nothing.
    EXPECT_EQ(iniCounter.count, 2);

    auto bat = CreateComponent<TBatFountain>();
    bat->SetPartWordList(TBatFountain::kConstantWordList, words);
    // The list given has one word, so a count of 12 means the built-in words are still there.
    EXPECT_EQ(bat->WordList(TBatFountain::kConstantWordList).Count(), 12) << "ignored";

    // These two lists are copied without telling anyone.
    auto cobol = CreateComponent<TCOBOLFountain>();
    TChangeCounter cobolCounter(*cobol);
    cobol->SetPartWordList(TCOBOLFountain::kVerbList, words);
    // The single word has replaced the built-in verbs, so the list did change even though the
    // counter below stays at 0.
    EXPECT_EQ(cobol->WordList(TCOBOLFountain::kVerbList).Count(), 1);
    auto iss = CreateComponent<TIssFountain>();
    TChangeCounter issCounter(*iss);
    iss->SetPartWordList(TIssFountain::kCodeKeywordList, words);
    iss->SetPartWordList(TIssFountain::kConstantWordList, words);
    EXPECT_EQ(cobolCounter.count, 0);
    // Two lists were set but one notification came: the constant list reports its change and the
    // code keyword list does not.
    EXPECT_EQ(issCounter.count, 1);
}

// Contrasts two languages. The ini fountain lets its four tag colours go and holds on to the
// others checked here, its comment colour among them, while the COBOL fountain gives up both its
// comment and reserved word colours.
TEST(LanguageFountains, AColourAppliedToAllReachesOnlyTheColoursALanguageLetsGo) {
    auto ini = CreateComponent<TIniFountain>();
    TFountainColor pink;
    pink.SetColor(0xCBC0FF);
    ini->ApplyColorToAll(*ini, pink, 2);
    for (int part : {TIniFountain::kTagAttribute, TIniFountain::kTagAttributeValue,
                     TIniFountain::kTagColor, TIniFountain::kTagElement})
        EXPECT_EQ(ini->Colour(part).Color(), 0xCBC0FF) << part;
    // Inequality is enough here, since the point is that pink did not arrive; the colours' own
    // values are not checked.
    for (int part : {TIniFountain::kComment, TIniFountain::kConstant, TIniFountain::kSubject,
                     TIniFountain::kStr, TIniFountain::kUrl})
        EXPECT_NE(ini->Colour(part).Color(), 0xCBC0FF) << part;

    auto cobol = CreateComponent<TCOBOLFountain>();
    cobol->ApplyColorToAll(*cobol, pink, 2);
    EXPECT_EQ(cobol->Colour(TCOBOLFountain::kComment).Color(), 0xCBC0FF);
    EXPECT_EQ(cobol->Reserve()->Color(), 0xCBC0FF);
}

// Other fountains may use the same property name, so the kind is checked as well: Object means the
// value is a colour with its own fields. The names in the loop must stay findable in the table.
TEST(LanguageFountains, TheStyleSheetFountainStoresItsUrlAsAColour) {
    auto css = CreateComponent<TCSSFountain>();
    const auto* url = css->Properties().Find("Url");
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->Kind, tev::platform::TPropertyKind::Object);
    for (const char* kept : {"Colors", "Commenter", "ControlCode", "HexPrefix", "Mail", "Quotation",
                             "ReserveWordList2", "CSSColorWordList"})
        EXPECT_NE(css->Properties().Find(kept), nullptr) << kept;
    TStringList names;
    names.Add("my-prop");
    TChangeCounter counter(*css);
    css->SetReserveWordList2(names);
    EXPECT_EQ(counter.count, 1);
    // The list given replaces the old one instead of being added to it, so one word remains.
    EXPECT_EQ(css->ReserveWordList2().Count(), 1);
}

TEST(LanguageFountains, WordListsHoldTheirWordsInTheOrderTheirLanguageAsks) {
    auto f = CreateComponent<TListOrders>();
    // References to the live lists, so the words added further down show through them.
    const TStringList &sorted = f->WordList(0), &repeats = f->WordList(1),
                      &asGiven = f->WordList(2);
    // Sorting drops repeats without regard to case: of "b", "B" and "b" one stays, and with "$"
    // and "a" that makes three.
    EXPECT_EQ(sorted.CommaText(), "$,a,b");
    EXPECT_TRUE(repeats.Sorted());
    // Sorted like the first list, but none of the five words is dropped.
    EXPECT_EQ(repeats.Count(), 5);
    EXPECT_EQ(repeats[0], "$");
    EXPECT_FALSE(asGiven.Sorted());
    EXPECT_EQ(asGiven.CommaText(), "b,$,a,B,b");
    // What is added later keeps to the same order.
    for (int list : {0, 1, 2}) f->WordList(list).Add("A");
    // "A" matches "a" when case is ignored, so the first list stays at three. The second takes it
    // as a repeat and grows from five to six, and the third puts it at the end.
    EXPECT_EQ(sorted.Count(), 3);
    EXPECT_EQ(repeats.Count(), 6);
    EXPECT_EQ(asGiven.CommaText(), "b,$,a,B,b,A");
}
