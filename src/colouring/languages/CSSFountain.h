#pragma once
// Style sheets: selectors and declaration blocks told apart, element names, property names
// and colour names from three word lists, "#" and "." selectors, "#" colour values, block
// comments and URLs. Quotes are plain symbols.

#include <memory>

#include "colouring/languages/HyphenFountain.h"

namespace tev::colouring {

class TCSSFountain : public THyphenFountain {
public:
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<TPersistent> CreateNew() const override;
    void AfterConstruction() override;
    TFountainParserClass ParserClass() const override;
    bool IsCommentBracket(int index) const override { return true; }

    TFountainColor& Str() { return *str_; }
    void SetStr(const TFountainColor& v) { str_->Assign(v); }
    TFountainColor& CssClass() { return *cssClass_; }
    void SetCssClass(const TFountainColor& v) { cssClass_->Assign(v); }
    TFountainColor& CssID() { return *cssID_; }
    void SetCssID(const TFountainColor& v) { cssID_->Assign(v); }
    TFountainColor& Reserve2() { return *reserve2_; }
    void SetReserve2(const TFountainColor& v) { reserve2_->Assign(v); }
    // Property names.
    TStringList& ReserveWordList2() { return *reserveWordList2_; }
    void SetReserveWordList2(const TStringList& v) { SetWordList(*reserveWordList2_, v); }
    TFountainColor& Symbol() { return *symbol_; }
    void SetSymbol(const TFountainColor& v) { symbol_->Assign(v); }
    TFountainColor& CSSColor() { return *cssColor_; }
    void SetCSSColor(const TFountainColor& v) { cssColor_->Assign(v); }
    TStringList& CSSColorWordList() { return *cssColorWordList_; }
    void SetCSSColorWordList(const TStringList& v) { SetWordList(*cssColorWordList_, v); }
    // Stored as the colour of URLs, in place of the editor fountain's switch.
    TFountainColor& UrlColor() { return *url_; }
    void SetUrlColor(const TFountainColor& v) { url_->Assign(v); }

protected:
    void InitFileExtList() override;
    void InitBrackets() override;
    void InitReserveWords() override;
    void CreateColors() override;

private:
    std::unique_ptr<TFountainColor> str_, cssClass_, cssID_, reserve2_, symbol_, cssColor_, url_;
    std::unique_ptr<TStringList> reserveWordList2_, cssColorWordList_;
};

// Token kinds of the style-sheet parser.
enum : TFountainTokenKind {
    tkCSSIDSelector = 60,
    tkCSSClassSelector = 61,
    tkCSSColorValue = 62,
};

class TCSSFountainParser : public THyphenFountainParser {
public:
    using THyphenFountainParser::THyphenFountainParser;

    TFountainTokenKind NextToken() override;
    bool KeepsTokenKinds() const override { return true; }

protected:
    // ElementIndex is 1 inside a declaration block, 0 outside.
    void InitMethodTable() override;
    void InitDispatchChain() override;
    void InitColorMap() override;
    void InitStateBytes() override;
    void BlockStartProc();
    void BlockEndProc();
    void SharpProc();
    void IDSelectorProc();
    void ClassSelectorProc();
    void ColorValueProc();

    TCSSFountain& CSS() const { return static_cast<TCSSFountain&>(*FFountain); }
};

}  // namespace tev::colouring
