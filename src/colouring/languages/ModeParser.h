#pragma once
// The base of the parsers that keep a mode of their own from row to row (markup, script
// and here-document languages). After each token the language may change its kind by the
// mode it is in (AdjustTokenKind), and the kind is kept as PrevToken, which the handlers of
// the next tokens read. Remain and DataStr travel to the next row with ElementIndex.

#include <string_view>

#include "colouring/languages/LanguageFountain.h"

namespace tev::colouring {

class TModeParser : public TLanguageParser {
public:
    using TLanguageParser::TLanguageParser;

    TFountainTokenKind NextToken() override;
    bool KeepsTokenKinds() const override { return true; }
    void ComputeNextRowState(int Index, const engine::TRowAttributeStringList& Rows,
                             TRowAttributeData& Data) override;

    // Whether `list` holds `word` exactly, byte for byte, however the list is sorted and
    // compares: for languages whose words are case-sensitive while their lists are not.
    static bool HasExactWord(const TStringList& list, std::string_view word);

protected:
    // The kind the current token takes in the mode the handler left; the base keeps it.
    virtual TFountainTokenKind AdjustTokenKind(TFountainTokenKind kind) { return kind; }
    void CarryState(TRowAttributeData& Data) override;
    // Stores Remain and DataStr for the next row: after each token within the row, and
    // after a token that crosses the wrap.
    virtual void CarryRemain(TRowAttributeData& Data);

    // Scans to the next `quote` and past it, or to the row end; no escapes. The opening
    // quote is taken unless the token continues one from the previous row.
    void ScanToQuote(std::uint8_t quote);
};

}  // namespace tev::colouring
