// Every fountain against seeded random rows full of what trips scanners up: lead bytes at
// the row end, the single bytes FD-FF, quotes, brackets and random wraps. The parse of a
// row must end within a small multiple of its length, tokens must never go backwards or
// past the row, and the carried state must stay within what the row store keeps.
//
// The fountains are every type the fountain loader knows, so no language can be missed,
// and the registered fountains of other classes (the framework's own, the user-defined).
//
// The state scan that passes over quiet tokens is held to the scan that cuts every token:
// from the same state, on the same rows, both must give the same next state.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "FountainRegistry.h"
#include "colouring/FountainLoader.h"
#include "colouring/FountainParser.h"

using namespace tev::colouring;
using tev::colouring::testing::Fountains;
using tev::engine::TRowAttributeData;

namespace {

constexpr unsigned kSeed = 20240607;
constexpr int kDocuments = 40;
constexpr int kRowsPerDocument = 200;
// The state scan's rows are longer.
constexpr int kStateDocuments = 24;

// Turns on what a fountain can recognise, so that every recogniser gets its turn.
void SwitchEverythingOn(TFountain& f) {
    const std::pair<const char*, const char*> strings[] = {
        {"Commenter", "//"},       {"Quotation", "\""},       {"HexPrefix", "0x"},
        {"Quotation2", "/*"},      {"QuotationRight2", "*/"}, {"PreProcesserStr", "#"},
        {"Commenter2", "\x81\x75"}};
    for (const auto& [name, value] : strings)
        if (const auto* p = f.Properties().Find(name);
            p && p->Kind == tev::platform::TPropertyKind::String)
            p->SetString(f, value);
    for (const char* name : {"ControlCode", "Url", "Mail"})
        if (const auto* p = f.Properties().Find(name);
            p && p->Kind == tev::platform::TPropertyKind::Boolean)
            p->SetOrdinal(f, 1);
    const std::pair<const char*, const char*> brackets[] = {
        {"/*", "*/"}, {"'", "'"}, {"<!--", "-->"}, {"\x81\x75", "\x81\x76"}, {"{", ""}};
    for (const auto& [left, right] : brackets) {
        if (f.Brackets().Count() >= TFountainBracketCollection::kMaxItems) break;
        TFountainBracketItem& item = f.Brackets().Add();
        item.SetLeftBracket(left);
        item.SetRightBracket(right);
    }
}

class TRowMaker {
public:
    explicit TRowMaker(unsigned seed) : random_(seed) {}

    std::string Row() {
        std::string row;
        const int length = Pick(0, 40);
        while (static_cast<int>(row.size()) < length) Piece(row);
        if (Chance(25)) row += static_cast<char>(Pick(0x81, 0x9F));  // a lead byte at the end
        return row;
    }
    bool Chance(int percent) { return Pick(0, 99) < percent; }
    // A carried state as another fountain, or an older text, may have left it.
    TRowAttributeData StaleState() {
        TRowAttributeData d;
        d.BracketIndex = Pick(-3, 16);
        d.ElementIndex = Pick(0, 255);
        d.Remain = Pick(0, 255);
        d.StartToken = Chance(50) ? Pick(1, 80) : 0;
        d.WrappedByte = Chance(50) ? Pick(0, 60) : 0;
        d.PrevToken = Pick(0, 255);
        return d;
    }
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

private:
    void Piece(std::string& row) {
        static const char* const kPieces[] = {
            "'",  "\"", "`",        "/*",       "*/",       "//",       "<!--",     "-->",  "<",
            ">",  "{",  "}",        "(",        ")",        "[",        "]",        "&",    "&amp;",
            "#",  "#$", "$",        "@",        ".",        ":",        ";",        "=",    "%",
            "\\", " ",  "\t",       "0x",       "1.5e",     "http://",  "www.",     "a@b.", "ab",
            "Z_", "9",  "\x81\x75", "\x81\x76", "\x82\xA0", "\x83\x41", "\x88\x9F", "\xB1", "\xA1"};
        switch (Pick(0, 9)) {
            case 0:
                row += static_cast<char>(Pick(0xFD, 0xFF));
                break;
            case 1:
                row += static_cast<char>(Chance(50) ? Pick(0x81, 0x9F) : Pick(0xE0, 0xFC));
                if (Chance(70)) row += static_cast<char>(Pick(0x20, 0xFF));
                break;
            case 2:
                row += static_cast<char>(Pick(1, 0xFF));
                break;
            case 3:
                if (Chance(10)) row += '\0';
                break;
            default:
                row += kPieces[Pick(0, std::size(kPieces) - 1)];
                break;
        }
    }

    std::mt19937 random_;
};

void ExpectStateInRange(const TRowAttributeData& d, const TFountain& f, int nextRowLength) {
    EXPECT_GE(d.BracketIndex, -2);
    EXPECT_LT(d.BracketIndex, f.Brackets().Count());
    for (int field : {d.ElementIndex, d.Remain, d.StartToken, d.PrevToken}) {
        EXPECT_GE(field, 0);
        EXPECT_LE(field, 255);
    }
    EXPECT_GE(d.WrappedByte, 0);
    EXPECT_LE(d.WrappedByte, nextRowLength);
}

// A loader type by its component name, else a registered fountain.
std::unique_ptr<TFountain> MakeFountain(const std::string& name) {
    const int type = TFountainLoader::TypeOfFountainName(name);
    if (type >= 0) return CreateBuiltInFountain(static_cast<TFountainType>(type));
    return Fountains().at(name)();
}

std::vector<std::string> EveryFountain() {
    std::vector<std::string> names;
    std::set<std::string> classes;
    for (const TFountainTypeInfo& t : FountainTypes()) {
        names.emplace_back(t.ComponentName);
        classes.insert(CreateBuiltInFountain(t.Type)->ClassName());
    }
    for (const auto& [name, make] : Fountains())
        if (!classes.contains(make()->ClassName())) names.push_back(name);
    return names;
}

// A document of the maker's rows, `wrapped` percent of them wrapped into the next.
template <class Maker>
void MakeDocument(Maker& maker, int wrapped, tev::engine::TEditorStringList& rows) {
    for (int r = 0; r < kRowsPerDocument; ++r) {
        rows.Add(maker.Row());
        rows.SetRowAttribute(r, r + 1 == kRowsPerDocument ? tev::engine::raEof
                                : maker.Chance(wrapped)   ? tev::engine::raWrapped
                                                          : tev::engine::raCrlf);
    }
}

class Robustness : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(Robustness, RandomRowsParseInBoundsWithStateInRange) {
    std::unique_ptr<TFountain> fountain = MakeFountain(GetParam());
    SwitchEverythingOn(*fountain);
    std::unique_ptr<TFountainParser> parser = fountain->CreateFountainParser();
    std::unique_ptr<TFountainParser> painter = fountain->CreateFountainParser();

    TRowMaker maker(kSeed);
    for (int doc = 0; doc < kDocuments; ++doc) {
        tev::engine::TEditorStringList rows;
        MakeDocument(maker, 35, rows);
        TRowAttributeData data = tev::engine::InitialRowAttributeData();
        for (int r = 0; r < rows.Count(); ++r) {
            SCOPED_TRACE("document " + std::to_string(doc) + " row " + std::to_string(r));
            data.RowAttribute = rows.GetRowAttribute(r);
            const std::string& text = rows.Get(r);
            const int length = static_cast<int>(text.size());

            // As painting parses it, and once more from a stale state.
            for (const TRowAttributeData& start : {data, maker.StaleState()}) {
                painter->StartRow(text, start);
                int tokens = 0, end = 0;
                while (painter->NextToken() != tkEndOfRow) {
                    ASSERT_LE(++tokens, 8 * (length + 1)) << "the parse does not end";
                    ASSERT_GE(painter->SourcePos(), end) << "a token went backwards";
                    ASSERT_GE(painter->TokenLength(), 0);
                    end = painter->SourcePos() + painter->TokenLength();
                    ASSERT_LE(end, length) << "a token went past the row";
                    painter->TokenColor();
                    painter->IsReserveWord();
                }
            }

            parser->ComputeNextRowState(r, rows, data);
            data.PrevRowAttribute = rows.GetRowAttribute(r);
            const int next = r + 1 < rows.Count() ? static_cast<int>(rows.Get(r + 1).size()) : 0;
            ExpectStateInRange(data, *fountain, next);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFountain, Robustness, ::testing::ValuesIn(EveryFountain()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

namespace {

// Rows of what opens and closes the languages' states: comments, strings and their escapes,
// here-documents, embedded documents, markup and script modes, words that open a mode,
// Shift-JIS characters whose trail byte is a backslash, brackets or a grave accent; with
// blanks between, where the state scan passes over tokens.
class TStateRowMaker {
public:
    explicit TStateRowMaker(unsigned seed) : random_(seed) {}

    std::string Row() {
        static const char* const kTricky[] = {
            "a /* b */ c \"d\" e",
            "x = \"a /* b\" // c",
            "/* \"not a string\" */ y",
            "s = \"ends with \\",
            "s = 'ends with \\",
            "t = \"\x95\x5C\" + '\x83\x5C' // \x95\x5C",
            "open /* comment",
            "still */ closed \"\x83\x5C\\\" q",
            "print <<EOF;",
            "EOF",
            "=begin",
            "=end",
            "=pod x",
            "=cut",
            "__END__",
            "<a href=\"x\">t</a> <!-- c",
            "--> <?php echo 'x'; ?> <% s %>",
            "<script> var a = 1; </script>",
            "rem a comment",
            "property x read y;",
            "asm mov end",
            "1 a/* x \"s",  // a sequence area in the first columns takes in what follows
            // Keywords and operators that open a state after other words, with delimiters
            // that open nothing by themselves.
            "x = 1; def",
            "a def x/y",
            "a class <<x",
            "a module <<x",
            "w = qw[a b",
            "w = qq{a b",
            "z = s{a b",
            "y = tr{a}{b c",
            "v = m{a b",
            "u = y{a b",
            "a :: property",
            "a := b; asm",
        };
        if (Chance(15)) return kTricky[Pick(0, std::size(kTricky) - 1)];
        std::string row;
        const int length = Pick(0, 60);
        while (static_cast<int>(row.size()) < length) {
            if (Chance(40)) row += Chance(80) ? " " : Chance(50) ? "\t" : "   ";
            Piece(row);
        }
        return row;
    }
    bool Chance(int percent) { return Pick(0, 99) < percent; }
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

private:
    void Piece(std::string& row) {
        static const char* const kPieces[] = {
            "'",         "\"",        "`",        "\\",        "\\\"",
            "\\'",       "/*",        "*/",       "//",        "--",
            "#",         ";",         "{",        "}",         "(*",
            "*)",        "{$",        "(",        ")",         "[",
            "]",         "<",         ">",        "</",        "/>",
            "=",         "&",         "&amp;",    "$",         "@",
            "%",         "?",         ":",        "::",        ".",
            ",",         "/",         "*",        "-",         "+",
            "<!--",      "-->",       "<?",       "?>",        "<?php",
            "<%",        "%>",        "<%--",     "--%>",      "<script>",
            "</script>", "<style>",   "</style>", "<![CDATA[", "]]>",
            "<<EOF",     "<<-EOF",    "<<~EOF",   "<<'EOF'",   "<<\"EOF\"",
            "EOF",       "=begin",    "=end",     "=pod",      "=cut",
            "__END__",   "__DATA__",  "q{",       "qq(",       "qw[",
            "s/",        "m/",        "tr/",      "y/",        "%q(",
            "%w[",       "%r{",       "/re/",     "def",       "class",
            "end",       "property",  "private",  "public",    "published",
            "read",      "asm",       "begin",    "rem",       "REM",
            "echo",      "goto",      "select",   "from",      "where",
            "create",    "procedure", "as",       "is",        "then",
            "0x1F",      "#$1F",      "#13",      "1.5e-3",    "http://a.jp/x",
            "www.a.jp",  "a@b.jp",    "ab",       "Z_",        "x1",
            "9",         "\x95\x5C",  "\x83\x5C", "\x81\x5C",  "\x88\x60",
            "\x88\x7B",  "\x88\x7D",  "\x81\x75", "\x81\x76",  "\x82\xA0",
            "\x83\x41",  "\x88\x9F",  "\xB1",     "\xA1",
        };
        switch (Pick(0, 11)) {
            case 0:
                row += static_cast<char>(Chance(50) ? Pick(0x81, 0x9F) : Pick(0xE0, 0xFC));
                if (Chance(70)) row += static_cast<char>(Pick(0x20, 0xFF));
                break;
            case 1:
                row += static_cast<char>(Pick(1, 0xFF));
                break;
            default:
                row += kPieces[Pick(0, std::size(kPieces) - 1)];
                break;
        }
    }

    std::mt19937 random_;
};

std::string CarriedText(const TRowAttributeData& d) {
    return "B" + std::to_string(d.BracketIndex) + " E" + std::to_string(d.ElementIndex) + " W" +
           std::to_string(d.WrappedByte) + " R" + std::to_string(d.Remain) + " S" +
           std::to_string(d.StartToken) + " P" + std::to_string(d.PrevToken) + " D\"" + d.DataStr +
           "\"";
}

class StateScan : public ::testing::TestWithParam<std::tuple<std::string, bool>> {};

}  // namespace

TEST_P(StateScan, GivesTheStateOfTheFullScan) {
    const auto& [name, everything] = GetParam();
    std::unique_ptr<TFountain> fountain = MakeFountain(name);
    if (everything) SwitchEverythingOn(*fountain);
    std::unique_ptr<TFountainParser> full = fountain->CreateFountainParser();
    full->SetSkipQuietTokens(false);
    std::unique_ptr<TFountainParser> quick = fountain->CreateFountainParser();

    TStateRowMaker maker(kSeed);
    TRowMaker stale(kSeed);
    for (int doc = 0; doc < kStateDocuments; ++doc) {
        tev::engine::TEditorStringList rows;
        MakeDocument(maker, 20, rows);
        TRowAttributeData data = tev::engine::InitialRowAttributeData();
        for (int r = 0; r < rows.Count(); ++r) {
            data.RowAttribute = rows.GetRowAttribute(r);
            // From the state the rows carry, and now and then from the top of a document (a
            // text full of quotes seldom leaves a language's code) or from a state another text
            // may have left.
            const auto expectSame = [&](const TRowAttributeData& start) {
                TRowAttributeData want = start, got = start;
                full->ComputeNextRowState(r, rows, want);
                quick->ComputeNextRowState(r, rows, got);
                EXPECT_EQ(CarriedText(got), CarriedText(want))
                    << "document " << doc << " row " << r << " \"" << rows.Get(r) << "\" from "
                    << CarriedText(start);
                return want;
            };
            if (maker.Chance(25)) {
                TRowAttributeData top = tev::engine::InitialRowAttributeData();
                top.RowAttribute = data.RowAttribute;
                expectSame(top);
            }
            if (maker.Chance(25)) {
                TRowAttributeData other = stale.StaleState();
                other.RowAttribute = data.RowAttribute;
                other.PrevRowAttribute = data.PrevRowAttribute;
                expectSame(other);
            }
            data = expectSame(data);
            data.PrevRowAttribute = rows.GetRowAttribute(r);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFountain, StateScan,
                         ::testing::Combine(::testing::ValuesIn(EveryFountain()),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, bool>>& info) {
                             return std::get<0>(info.param) +
                                    (std::get<1>(info.param) ? "_everything" : "_as_made");
                         });
