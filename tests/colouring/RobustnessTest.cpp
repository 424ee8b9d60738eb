// Every fountain against seeded random rows full of what trips scanners up: lead bytes at
// the row end, the single bytes FD-FF, quotes, brackets and random wraps. The parse of a
// row must end within a small multiple of its length, tokens must never go backwards or
// past the row, and the carried state must stay within what the row store keeps.
//
// The fountains are every type the fountain loader knows, so no language can be missed,
// and the registered fountains of other classes (the framework's own, the user-defined).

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
        for (int r = 0; r < kRowsPerDocument; ++r) {
            rows.Add(maker.Row());
            rows.SetRowAttribute(r, r + 1 == kRowsPerDocument ? tev::engine::raEof
                                    : maker.Chance(35)        ? tev::engine::raWrapped
                                                              : tev::engine::raCrlf);
        }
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
