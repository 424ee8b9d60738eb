#pragma once
// The tag machine of HTML and JSP pages: text, tags, server-script blocks between "<%" and
// "%>" and "/*" comments inside those blocks, the mode kept in ElementIndex and carried
// from row to row with PrevToken. Inside a script block every token takes the script kind
// of the language; inside a tag, tokens take their kinds from the one before them.

#include "colouring/Fountain.h"
#include "colouring/languages/MarkupTagKit.h"

namespace tev::colouring {

enum TServerPageMode : int {
    spText = 0,
    spTag = 1,
    spScript = 2,
    spScriptComment = 3,
};

class TServerPageParser : public TMarkupTagParser {
public:
    using TMarkupTagParser::TMarkupTagParser;

protected:
    // The kind of the tokens of a script block.
    virtual TFountainTokenKind ScriptKind() const = 0;
    int Mode() const { return FElementIndex; }
    bool InTag() const override { return FElementIndex == spTag; }
    void SetInTag(bool inside) override { FElementIndex = inside ? spTag : spText; }

    void InitMethodTable() override;
    void InitDispatchChain() override;
    void InitStateBytes() override;
    bool Quiet() const override;
    TFountainTokenKind AdjustTokenKind(TFountainTokenKind kind) override;

    // Inside a tag, the names of the JSP actions and directives are reserved words.
    void AnkProc() override;
    // Quotes in text are symbols; elsewhere they delimit a string without escapes.
    void SingleQuotationProc() override;
    void DoubleQuotationProc() override;
    virtual void AmpersandProc() = 0;
    void PercentProc();
    void SlashProc();
    void TagStartProc();
    void TagEndProc();

private:
    // In a script block or its comment, a markup byte is one byte of script or comment.
    bool ScriptByte();
};

// Copies `color` into a page fountain's `comment` colour and into its comment brackets
// ("<!--" and "<%--"), which follow it; one notification.
void SetCommentColor(TFountain& fountain, TFountainColor& comment, const TFountainColor& color);

}  // namespace tev::colouring
