#pragma once
// A simpler SQL: reserved words and one list of constant words, "--" line comments, "/*"
// block comments, mail addresses and URLs. Not a language of its own: the VB and Java
// fountains are built on it and replace its words and some of its byte handlers.

#include <memory>

#include "colouring/languages/LanguageFountain.h"

namespace tev::colouring {

class TSQLFountain2Parser;

class TSQLFountain2 : public TLanguageClass<TSQLFountain2, TSQLFountain2Parser> {
public:
    enum TPart : int {
        kAnk,
        kComment,
        kDBCS,
        kInt,
        kStr,
        kSymbol,
        kConstant,
        kConstantWordList,
        kUrl,
        kMail,
        kTagAttribute,
        kTagAttributeValue,
        kTagColor,
        kTagElement,
    };

    TSQLFountain2();

    static const platform::TPropertyTable& ClassProperties();

protected:
    // A language on this base: the same published parts with its own words and defaults.
    explicit TSQLFountain2(const TLanguageDescription& description);
};

// The published parts of the SQL base and the languages built on it.
inline constexpr TLanguagePart kSQLBaseParts[] = {
    ColourPart("Ank"),
    ColourPart("Comment", {0x008000}),
    ColourPart("DBCS"),
    ColourPart("Int"),
    ColourPart("Str"),
    ColourPart("Symbol", {0xFF0000}),
    ColourPart("Constant", {0x800080, platform::fsBold}),
    ListPart("ConstantWordList"),
    ColourPart("Url", {0xFF0000, platform::fsUnderline}),
    ColourPart("Mail", {0xFF0000, platform::fsUnderline}),
    ColourPart("TagAttribute", {0xFF00FF, platform::fsBold}),
    ColourPart("TagAttributeValue"),
    ColourPart("TagColor", {0xFF00FF, platform::fsBold}),
    ColourPart("TagElement", {0xFF00FF, platform::fsBold}),
};
static_assert(std::size(kSQLBaseParts) == TSQLFountain2::kTagElement + 1);

inline constexpr std::string_view kSQLBaseKeepColours[] = {"Constant"};

// A language on the SQL base: its parts, reserved colour and kept colours, with its own
// words, extensions and brackets (all of them comments).
constexpr TLanguageDescription SQLBaseLanguage(std::string_view className,
                                               std::span<const TListWords> words, TWords extensions,
                                               std::span<const TBracketDefault> brackets) {
    return {.ClassName = className,
            .Parts = kSQLBaseParts,
            .Reserve = {0xFF0000, platform::fsBold},
            .Words = words,
            .Extensions = extensions,
            .Brackets = brackets,
            .KeepSharedColours = true,
            .KeepColours = kSQLBaseKeepColours,
            .CommentBrackets = true};
}

// Token kinds of the SQL base parser.
enum : TFountainTokenKind {
    tkSQL2Constant = 26,
};

class TSQLFountain2Parser : public TLanguageParser {
public:
    using TLanguageParser::TLanguageParser;

    TFountainTokenKind NextToken() override { return NextTokenKeepingKind(); }
    bool KeepsTokenKinds() const override { return true; }

protected:
    void InitMethodTable() override;
    void InitDispatchChain() override;
    void InitColorMap() override;
    void InitStateBytes() override;
    // Where a language on this base puts its own byte handlers.
    virtual void InitSymbolMethods();
};

}  // namespace tev::colouring
