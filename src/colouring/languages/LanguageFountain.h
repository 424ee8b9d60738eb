#pragma once
// A language fountain described as data: its published colours and word lists in stream
// order with their values after construction, its reserved and other words, brackets,
// extensions and outline words, and the colours that a colour applied to all leaves alone.
// A language class gives its description and its parser; what the language does beyond
// that stays in the parser's handlers.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "colouring/Fountain.h"
#include "colouring/FountainParser.h"

namespace tev::colouring {

using TWords = std::span<const std::string_view>;

// A colour as construction leaves it.
struct TColourDefault {
    TColor Color = platform::clNone;
    TFontStyles Style = 0;
    TColor BkColor = platform::clNone;
};

// What the setter of a language's colour or word list does with what it is given: copy it
// (a colour copy tells the change list when it changes something), copy it and tell the
// change list (word lists), or leave the property as it is.
enum class TSetRule : std::uint8_t { Copy, CopyAndNotify, Ignore };

// One published property of a language after those of TFountain, in stream order.
struct TLanguagePart {
    enum class TKind : std::uint8_t { Colour, WordList, Custom };
    TKind Kind;
    std::string_view Name;
    TColourDefault Default{};
    TSetRule Set = TSetRule::Copy;
};

constexpr TLanguagePart ColourPart(std::string_view name, TColourDefault d = {},
                                   TSetRule set = TSetRule::Copy) {
    return {TLanguagePart::TKind::Colour, name, d, set};
}
constexpr TLanguagePart ListPart(std::string_view name, TSetRule set = TSetRule::CopyAndNotify) {
    return {TLanguagePart::TKind::WordList, name, {}, set};
}
// A property that the language's class describes itself (a string or a switch).
constexpr TLanguagePart CustomPart(std::string_view name) {
    return {TLanguagePart::TKind::Custom, name};
}

// How a word-list part holds its words: sorted with each word once, sorted keeping a word
// given twice, or in the order given (a list whose entries are tried first to last).
enum class TListOrder : std::uint8_t { Sorted, SortedWithRepeats, AsGiven };

// The words a list of the language starts with: ReserveWordList, OutLineWordList or one of
// the word-list parts, by name. Order applies to the parts only.
struct TListWords {
    std::string_view List;
    TWords Words{};
    bool CaseSensitive = false;
    TListOrder Order = TListOrder::Sorted;
};

struct TBracketDefault {
    std::string_view Left, Right;
    TColourDefault Colour{};
};

struct TLanguageDescription {
    std::string_view ClassName;
    std::span<const TLanguagePart> Parts{};
    TColourDefault Reserve{};
    std::span<const TListWords> Words{};
    TWords Extensions{};
    std::span<const TBracketDefault> Brackets{};
    // Colours, by property name, that a colour applied to all leaves alone: those of
    // kSharedColourNames when KeepSharedColours is set, and KeepColours.
    bool KeepSharedColours = false;
    TWords KeepColours{};
    // Every bracket is a comment, inside which bracket matching looks at nothing.
    bool CommentBrackets = false;
};

// The colour names that a colour applied to all leaves alone in most languages: those the
// language shares with the editor's own colours and marks.
inline constexpr std::string_view kSharedColourNames[] = {
    "Ank",  "Comment", "DBCS", "Int",     "Str",     "Reserve",  "Color",    "Symbol",   "Url",
    "Mail", "Select",  "Hit",  "EofMark", "RetMark", "WrapMark", "HideMark", "Underline"};

// Fills `list` with `words` (the list sorts them and drops duplicates by its own rule).
void AddWords(TStringList& list, TWords words);

class TLanguageFountain : public TFountain {
public:
    explicit TLanguageFountain(const TLanguageDescription& description);
    ~TLanguageFountain() override;

    void AfterConstruction() override;
    bool IsCommentBracket(int index) const override { return description_.CommentBrackets; }

    const TLanguageDescription& Description() const { return description_; }
    // The part of that index: a colour or a word list.
    TFountainColor& Colour(int part);
    const TFountainColor& Colour(int part) const;
    TStringList& WordList(int part);
    const TStringList& WordList(int part) const;
    // Set a part by its setter rule.
    void SetColour(int part, const TFountainColor& value);
    void SetPartWordList(int part, const TStringList& value);

protected:
    void InitFileExtList() override;
    void InitBrackets() override;
    void InitReserveWords() override;
    void InitOutLineWords() override;
    void CreateColors() override;
    void ApplyColorProp(TPersistent& instance, const platform::TPropertyInfo& prop) override;

    // The property table of a language: TFountain's properties, then the parts; a custom
    // part takes the entry of that name from `custom`.
    static platform::TPropertyTable BuildTable(const TLanguageDescription& description,
                                               std::vector<platform::TPropertyInfo> custom = {});
    // Adds the description's brackets with their colours.
    void AddDefaultBrackets();

private:
    const TListWords* ListWordsOf(std::string_view list) const;

    const TLanguageDescription& description_;
    // By part index; the slot of the other kind stays empty.
    std::vector<std::unique_ptr<TFountainColor>> colours_;
    std::vector<std::unique_ptr<TStringList>> lists_;
};

// What each language class repeats: its property table (Self::ClassProperties), a fresh
// copy of itself and the class of its parser.
template <class Self, class Parser, class Base = TLanguageFountain>
class TLanguageClass : public Base {
public:
    using Base::Base;

    const platform::TPropertyTable& Properties() const override { return Self::ClassProperties(); }
    std::unique_ptr<platform::TPersistent> CreateNew() const override {
        return engine::CreateComponent<Self>();
    }
    TFountainParserClass ParserClass() const override { return ParserClassOf<Parser>(); }
};

// Token kinds of the double-byte classes, which most languages colour alike.
inline constexpr TFountainTokenKind kDoubleByteKinds[] = {tkWideSymbol, tkWideDigit, tkWideAlpha,
                                                          tkHiragana,   tkKatakana,  tkKanji};
inline constexpr TFountainTokenKind kHalfKanaKinds[] = {tkHalfKanaSymbol, tkHalfKana};

class TLanguageParser : public TFountainParser {
public:
    using TFountainParser::TFountainParser;

protected:
    TLanguageFountain& Language() const { return static_cast<TLanguageFountain&>(*FFountain); }
    TFountainColor* Colour(int part) const { return &Language().Colour(part); }
    // The parts that colour the token classes most languages share (-1: none): symbols,
    // numbers, line comments, words, double-byte and half-width text, URLs and mail
    // addresses. Reserved words take the Reserve colour.
    struct TCommonKinds {
        int Symbol = -1, Int = -1, Comment = -1, Ank = -1, DBCS = -1, Url = -1, Mail = -1;
    };
    void MapCommonKinds(const TCommonKinds& parts);
    void SetKindColors(std::span<const TFountainTokenKind> kinds, TFountainColor* color) {
        for (TFountainTokenKind k : kinds) SetKindColor(k, color);
    }
    void SetKindColors(std::initializer_list<TFountainTokenKind> kinds, TFountainColor* color) {
        SetKindColors(std::span(kinds.begin(), kinds.size()), color);
    }
    // A word of a list that a wrap cut continues: the byte's own handler scans the rest and
    // the word keeps the kind it was carried with.
    void ContinuedWordProc();
    // A token that runs to the row end (a label, a preprocessor line), continued after a
    // wrap in the kind it was carried with.
    void RestOfRowProc();
    // A line comment where the byte is doubled ("--", "//"), else a symbol.
    void DoubledCommentProc();
    // At "0": "0x" or "0X" and the hexadecimal digits after it are one token of `hexKind`
    // (the prefix alone too); any other "0" begins a decimal number.
    void ZeroProcOf(TFountainTokenKind hexKind);
    // Hexadecimal digits as a token of `kind`.
    void HexDigitsOf(TFountainTokenKind kind) {
        FTokenKind = kind;
        TakeWhile(IsHexDigit);
    }
    // At "#": "#$" and hexadecimal digits as `hexKind`, or "#" and decimal digits as
    // `decimalKind` (the "#" alone too).
    void CharCodeProcOf(TFountainTokenKind decimalKind, TFountainTokenKind hexKind);
    void DecimalDigitsOf(TFountainTokenKind kind) {
        FTokenKind = kind;
        TakeWhile(IsDigit);
    }
    // At "$": the "$" and hexadecimal digits, a tkHex token.
    void DollarHexProc() {
        ++FPosition;
        HexProc();
    }
    // An ASCII letter or digit.
    static bool IsLetterOrDigit(std::uint8_t b) {
        return IsDigit(b) || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    }
    // Worker prefixes, a list of prefixes that make the name after them a word of their own
    // colour. AtWorkerPrefix: one at Position, compared without regard to ASCII case unless
    // asked, and tried in list order (an empty entry never matches); Position moves past it.
    bool AtWorkerPrefix(const TStringList& prefixes, bool caseSensitive = false);
    static TByteSet WorkerFirst(const TStringList& prefixes);
    // The first bytes of the prefixes that hold a blank.
    static TByteSet BlankWorkerFirst(const TStringList& prefixes);
    // The name after a prefix (letters, digits, "_" and "-") as a token of `kind`.
    void WorkerNameOf(TFountainTokenKind kind);
    // The column of the current token in its line, counted from 0; -1 in a row that
    // continues a wrapped line, whose columns lie beyond every column a language names.
    int LineColumn() const { return FPrevRowAttribute == engine::raWrapped ? -1 : FTokenStart; }
    // Records every token's kind as the kind before the next one.
    TFountainTokenKind NextTokenKeepingKind() {
        const TFountainTokenKind kind = TFountainParser::NextToken();
        if (kind != tkEndOfRow) FPrevToken = kind;
        return kind;
    }
};

}  // namespace tev::colouring
