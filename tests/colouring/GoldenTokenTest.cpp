// Golden token streams: each file under tests/fixtures/colouring/<fountain>/ is a small
// source with the tokens (position, length, kind, colour slot) and the carried state of
// every row that the fountain must give. The file reads:
//
//   # comments
//   set <Property> <value>      a published property of the fountain (string, Boolean,
//                               integer or colour); {xHH} in a value writes a byte
//   bracket <left> <right>      adds a bracket item
//   word <word>                 adds a reserved word
//   list <List> <word>          adds a word to a published word list
//   text
//   <rows>                      UTF-8, written as Shift-JIS; {xHH} writes a byte; a row
//                               ending in "↩" is wrapped into the next one
//   expect
//   <what the parse gives>
//
// With TEV_GOLDEN_UPDATE=1 in the environment the runner writes what the parse gives into
// the file instead of comparing (review the difference before committing it).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FountainRegistry.h"
#include "colouring/FountainParser.h"
#include "platform/core/Cp932.h"
#include "platform/core/NativeText.h"

namespace fs = std::filesystem;
using namespace tev::colouring;
using tev::colouring::testing::Fountains;
using tev::engine::CreateComponent;
using tev::engine::TRowAttributeData;
using tev::platform::TPropertyInfo;
using tev::platform::TPropertyKind;

namespace {

// Kept as its three UTF-8 bytes, because ReadCase looks for it in the raw line before the row is
// converted.
constexpr std::string_view kWrapMark = "\xE2\x86\xA9";  // "↩"

fs::path CasesRoot() {
    return fs::path(TEV_FIXTURES_DIR) / "colouring";
}

// UTF-8 with {xHH} escapes to Shift-JIS bytes.
std::string ToSjis(std::string_view text) {
    // Ordinary text gathers in literal and is converted by flush, while an escaped byte goes
    // straight to out. That lets a row hold bytes that form no character, such as a lead byte with
    // nothing after it.
    std::string out, literal;
    auto flush = [&] {
        std::u16string wide;
        if (!tev::platform::Utf8ToUtf16(literal, wide))
            throw std::runtime_error("not UTF-8: " + literal);
        out += tev::platform::Utf16ToCp932(wide);
        literal.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape is five characters and must fit whole: in "a{x81}" the brace at 1 needs index
        // 5, the last of six. A brace that does not fit the pattern stays ordinary text.
        if (text[i] == '{' && i + 4 < text.size() && text[i + 1] == 'x' && text[i + 4] == '}') {
            // The text before the escape has to go out first, or the byte would land ahead of it.
            flush();
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
            i += 4;
        } else {
            literal += text[i];
        }
    }
    flush();
    return out;
}

// Shift-JIS bytes for reading: characters when they decode cleanly, else escapes.
std::string Show(std::string_view sjis) {
    size_t bad = 0;
    const std::u16string wide = tev::platform::Cp932ToUtf16(sjis, &bad);
    // One character that would not show sends the whole string to the escapes below, not just that
    // character: the bytes 82 A0 09 come out as {x82}{xA0}{x09}. A literal brace counts too, so
    // that it cannot be taken for the start of an escape.
    bool plain = bad == 0;
    // Control characters, the single bytes 80, A0 and FD-FF and private-use characters
    // would not show.
    for (char16_t c : wide)
        plain = plain && c >= 0x20 && c != u'{' && !(c >= 0x7F && c <= 0xA0) &&
                !(c >= 0xE000 && c <= 0xF8FF);
    if (plain) return tev::platform::WideToNative(wide);
    std::string out;
    for (char c : sjis) {
        // Where char is signed, a byte from 80 up would be negative, and the comparisons and the
        // two-digit format would go wrong.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F || b == '{') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "{x%02X}", b);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

// The name of every colour reachable from the fountain, by the first path that reaches it.
void NameColours(tev::platform::TPersistent& o, const std::string& path,
                 std::map<const TFountainColor*, std::string>& names, int depth = 0) {
    // Bounds the recursion even if objects lead back to one another; what lies more than eight
    // steps down gets no name.
    if (depth > 8) return;
    // emplace keeps the name already there, so the order of the properties decides which path a
    // shared colour is known by. The keys are addresses, so the map is good just for this fountain
    // while its colours stay where they are.
    if (auto* c = dynamic_cast<const TFountainColor*>(&o)) names.emplace(c, path);
    for (const TPropertyInfo& p : o.Properties().Items()) {
        // Under path "A" a property B becomes "A.B", and item 2 of a collection there "A.B[2]".
        const std::string sub = path.empty() ? p.Name : path + "." + p.Name;
        if (p.Kind == TPropertyKind::Object) {
            NameColours(p.MutableObject(o), sub, names, depth + 1);
        } else if (p.Kind == TPropertyKind::Collection) {
            tev::platform::TCollection& items = p.MutableCollection(o);
            for (int i = 0; i < items.Count(); ++i)
                NameColours(items.Items(i), sub + "[" + std::to_string(i) + "]", names, depth + 1);
        }
    }
}

const char* AttributeName(tev::engine::TRowAttribute a) {
    switch (a) {
        case tev::engine::raWrapped:
            return "wrapped";
        case tev::engine::raEof:
            return "eof";
        default:
            return "crlf";
    }
}

// The row attributes are not part of this text; ParseCase writes the current row's own beside it.
// The letters and their order are part of the golden format, so a change here means regenerating
// the files.
std::string StateText(const TRowAttributeData& d) {
    std::ostringstream s;
    s << "B" << d.BracketIndex << " E" << d.ElementIndex << " W" << d.WrappedByte << " R"
      << d.Remain << " S" << d.StartToken << " P" << d.PrevToken;
    if (!d.DataStr.empty()) s << " D\"" << Show(d.DataStr) << "\"";
    return s.str();
}

struct TCase {
    std::vector<std::string> header;  // directives
    std::vector<std::string> rows;    // Shift-JIS
    // Runs parallel to rows: ReadCase pushes to both together and ParseCase reads both with one
    // index.
    std::vector<bool> wrapped;
    // Kept as read, in UTF-8 with comments and escapes, so that an update can write it back
    // without converting from Shift-JIS.
    std::string before;  // the file up to and including the "text" section
    std::string expect;
    // Tells a file with no expect section from one whose section is empty.
    bool hasExpect = false;
};

TCase ReadCase(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    TCase c;
    std::string line;
    enum { Header, Text, Expect } part = Header;
    while (std::getline(in, line)) {
        // The file is opened as binary, so a CR before the line feed is still here. Left on, it
        // would hide the section names and the wrap mark and spoil the comparison.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (part == Header) {
            c.before += line + "\n";
            if (line == "text")
                part = Text;
            else if (!line.empty() && line[0] != '#')
                c.header.push_back(line);
        } else if (part == Text) {
            // Compared before escapes are decoded, so a row that must itself read "expect" can be
            // written {x65}xpect. The line stays out of before, since the update writes its own.
            if (line == "expect") {
                part = Expect;
                c.hasExpect = true;
                continue;
            }
            // An empty line counts as an empty row from here on, whereas the header skips it.
            c.before += line + "\n";
            std::string_view row = line;
            // The size is tested first because the subtraction would wrap round on a shorter row
            // and substr would throw.
            const bool wrapped = row.size() >= kWrapMark.size() &&
                                 row.substr(row.size() - kWrapMark.size()) == kWrapMark;
            if (wrapped) row.remove_suffix(kWrapMark.size());
            c.rows.push_back(ToSjis(row));
            c.wrapped.push_back(wrapped);
        } else {
            c.expect += line + "\n";
        }
    }
    return c;
}

void Apply(TFountain& f, const std::string& directive) {
    std::istringstream s(directive);
    std::string verb;
    s >> verb;
    std::string rest;
    std::getline(s, rest);
    // Just the one separating blank goes; further blanks belong to the value, so "word" followed
    // by two blanks and x adds " x".
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    if (verb == "bracket") {
        // The split is at the first blank and comes before the escapes are decoded, so a left
        // bracket containing a blank needs {x20}, while the right one may hold blanks as they are.
        // With no blank, the right bracket is empty.
        const size_t space = rest.find(' ');
        TFountainBracketItem& item = f.Brackets().Add();
        item.SetLeftBracket(ToSjis(rest.substr(0, space)));
        item.SetRightBracket(space == std::string::npos ? "" : ToSjis(rest.substr(space + 1)));
    } else if (verb == "word") {
        f.ReserveWordList().Add(ToSjis(rest));
    } else if (verb == "list") {
        const size_t space = rest.find(' ');
        const TPropertyInfo* p = f.Properties().Find(rest.substr(0, space));
        // The kind is checked as well as the name, because the next call treats the property as a
        // string list.
        if (!p || p->Kind != TPropertyKind::StringList) throw std::runtime_error("no list " + rest);
        p->MutableStringList(f).Add(space == std::string::npos ? ""
                                                               : ToSjis(rest.substr(space + 1)));
    } else if (verb == "set") {
        const size_t space = rest.find(' ');
        const std::string name = rest.substr(0, space);
        const std::string value = space == std::string::npos ? "" : rest.substr(space + 1);
        const TPropertyInfo* p = f.Properties().Find(name);
        if (!p) throw std::runtime_error("no property " + name);
        switch (p->Kind) {
            case TPropertyKind::String:
                p->SetString(f, ToSjis(value));
                break;
            case TPropertyKind::Boolean:
                // Any other spelling, "true" included, sets False.
                p->SetOrdinal(f, value == "True" || value == "1");
                break;
            case TPropertyKind::Integer:
                p->SetOrdinal(f, std::stoll(value));
                break;
            case TPropertyKind::Color:
                p->SetOrdinal(f, tev::platform::StringToColor(value).value());
                break;
            default:
                throw std::runtime_error("cannot set " + name);
        }
    } else {
        throw std::runtime_error("unknown directive " + directive);
    }
}

// Parses every row with the state the rows before it carry, the way the row list does.
std::string ParseCase(TFountain& f, const TCase& c) {
    // The names are gathered from the same fountain that makes the parser, after the directives
    // are applied, since TokenColor is looked up by address.
    std::map<const TFountainColor*, std::string> colours;
    NameColours(f, "", colours);
    tev::engine::TEditorStringList rows;
    for (size_t i = 0; i < c.rows.size(); ++i) {
        rows.Add(c.rows[i]);
        // The wrap mark is asked about first, so a marked last row is wrapped and not eof.
        rows.SetRowAttribute(static_cast<int>(i), c.wrapped[i]             ? tev::engine::raWrapped
                                                  : i + 1 == c.rows.size() ? tev::engine::raEof
                                                                           : tev::engine::raCrlf);
    }
    std::unique_ptr<TFountainParser> parser = f.CreateFountainParser();
    std::ostringstream out;
    TRowAttributeData data = tev::engine::InitialRowAttributeData();
    for (int i = 0; i < rows.Count(); ++i) {
        // The carried state does not know the row's own ending, so it is filled in before the
        // state is printed or handed to the parser.
        data.RowAttribute = rows.GetRowAttribute(i);
        out << "row " << i << " " << AttributeName(data.RowAttribute) << " in " << StateText(data)
            << "\n";
        parser->StartRow(rows.Get(i), data);
        int guard = 0;
        // The guard stops a parse that never reaches the end of the row: after 9999 tokens the
        // loop gives up and the test can fail on the difference instead of hanging.
        while (parser->NextToken() != tkEndOfRow && ++guard < 10000) {
            const TFountainColor* colour = parser->TokenColor();
            const auto name = colours.find(colour);
            out << "  " << parser->SourcePos() << " " << parser->TokenLength() << " "
                << int(parser->TokenKind()) << " "
                << (!colour                 ? "-"
                    : name != colours.end() ? name->second
                                            : "?")
                << " \"" << Show(parser->TokenView()) << "\"\n";
        }
        // data goes in as the state of row i and comes out as that of the next row, so this must
        // follow StartRow, which needs the old one.
        parser->ComputeNextRowState(i, rows, data);
        data.PrevRowAttribute = rows.GetRowAttribute(i);
    }
    // Shows what the last row would hand on, which no row line prints.
    out << "end " << StateText(data) << "\n";
    return out.str();
}

struct TCaseName {
    std::string fountain;
    fs::path file;
};

std::vector<TCaseName> AllCases() {
    std::vector<TCaseName> cases;
    if (!fs::exists(CasesRoot())) return cases;
    for (const auto& dir : fs::directory_iterator(CasesRoot())) {
        if (!dir.is_directory()) continue;
        for (const auto& file : fs::directory_iterator(dir.path()))
            if (file.path().extension() == ".txt")
                cases.push_back({dir.path().filename().string(), file.path()});
    }
    // Directory iteration has no set order; sorting keeps the order of the cases the same from run
    // to run.
    std::sort(cases.begin(), cases.end(),
              [](const TCaseName& a, const TCaseName& b) { return a.file < b.file; });
    return cases;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TCaseName; a failure then names the file.
void PrintTo(const TCaseName& c, std::ostream* os) {
    *os << c.file.string();
}

class GoldenTokens : public ::testing::TestWithParam<TCaseName> {};

}  // namespace

TEST_P(GoldenTokens, ParseGivesTheExpectedTokensAndStates) {
    const TCaseName& name = GetParam();
    const auto maker = Fountains().find(name.fountain);
    // Must stop the test here, since maker is dereferenced below.
    ASSERT_NE(maker, Fountains().end()) << "no fountain registered as " << name.fountain;
    const TCase c = ReadCase(name.file);
    // Each case gets a new fountain, so the directives of one file cannot affect another.
    std::unique_ptr<TFountain> fountain = maker->second();
    for (const std::string& d : c.header) Apply(*fountain, d);
    const std::string got = ParseCase(*fountain, c);

    const char* update = std::getenv("TEV_GOLDEN_UPDATE");
    if (update && std::string(update) == "1") {
        // ReadCase has closed the file by now, so it can be overwritten. The result is not
        // compared in this mode, and a file without an expect section gains one.
        std::ofstream(name.file, std::ios::binary) << c.before << "expect\n" << got;
        return;
    }
    ASSERT_TRUE(c.hasExpect) << "no expect section; the parse gives:\n" << got;
    EXPECT_EQ(got, c.expect) << name.file;
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenTokens, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<TCaseName>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // wants unique names, so two files of one fountain must differ in
                             // more than punctuation: a-b and a_b would collide.
                             std::string n =
                                 info.param.fountain + "_" + info.param.file.stem().string();
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });
