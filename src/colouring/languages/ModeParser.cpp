#include "colouring/languages/ModeParser.h"

namespace tev::colouring {

TFountainTokenKind TModeParser::NextToken() {
    TLanguageParser::NextToken();
    if (FTokenKind != tkEndOfRow) {
        FTokenKind = AdjustTokenKind(FTokenKind);
        FPrevToken = FTokenKind;
    }
    return FTokenKind;
}

void TModeParser::CarryState(TRowAttributeData& Data) {
    TLanguageParser::CarryState(Data);
    CarryRemain(Data);
}

void TModeParser::CarryRemain(TRowAttributeData& Data) {
    Data.Remain = FRemain;
    Data.DataStr = FDataStr;
}

void TModeParser::ComputeNextRowState(int Index, const engine::TRowAttributeStringList& Rows,
                                      TRowAttributeData& Data) {
    // The framework leaves the last token in place when it stopped on one past the row.
    FTokenKind = tkEndOfRow;
    TLanguageParser::ComputeNextRowState(Index, Rows, Data);
    const int length = static_cast<int>(Rows.Get(Index).size());
    if (FTokenKind != tkEndOfRow && SourcePos() < length) {
        // A token that crosses the wrap hands on the state after it, as ElementIndex does.
        CarryRemain(Data);
    }
}

bool TModeParser::HasExactWord(const TStringList& list, std::string_view word) {
    if (list.CaseSensitive()) return list.IndexOf(word) >= 0;
    if (!list.Sorted()) {
        for (int i = 0; i < list.Count(); ++i)
            if (list[i] == word) return true;
        return false;
    }
    // The words that equal `word` without regard to case stand together from the first.
    int i = 0;
    if (!list.Find(word, i)) return false;
    for (; i < list.Count() && list.CompareStrings(list[i], word) == 0; ++i)
        if (list[i] == word) return true;
    return false;
}

void TModeParser::ScanToQuote(std::uint8_t quote) {
    if (!FContinued && Peek() == quote) ++FPosition;
    while (!IsRowEnd(Peek())) {
        if (Peek() == quote) {
            ++FPosition;
            return;
        }
        StepChar();
    }
}

}  // namespace tev::colouring
