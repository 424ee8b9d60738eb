// Token and word lookups: the token under a point or at the caret, found by parsing the
// one logical line that holds it, with the editor's fountain or with the word parser of the
// colouring framework's default rules; and selecting it.

#include <algorithm>

#include "engine/editor/Editor.h"

namespace tev::engine {

// On success LineStart is the first row of the logical line and Start the token's byte offset in
// the joined line, which is the pair that SetRowColFromOffset takes.
bool TEditor::FindToken(int ARow, int Index, bool UseFountain, bool WithBrackets,
                        std::string& Token, TFountainTokenKind& Kind, int& LineStart, int& Start) {
    Token.clear();
    Kind = 0;
    const int n = FList->Count();
    // The index must be on a byte of the row, so an empty row or a caret behind the last character
    // finds no token.
    if (ARow < 0 || ARow >= n || Index < 0 || Index >= static_cast<int>(FList->Get(ARow).size()))
        return false;
    LineStart = FList->LineStartRow(ARow);
    const int lineEnd = FList->LineEndRow(ARow);
    // The index is carried over to the joined line: index 5 in the third row, after two rows of 80
    // bytes, becomes 165.
    int offset = Index;
    for (int r = LineStart; r < ARow; ++r) offset += static_cast<int>(FList->Get(r).size());
    std::string text;
    for (int r = LineStart; r <= lineEnd; ++r) text += FList->Get(r);

    TFountainBase* fountain = ActiveFountain();
    std::unique_ptr<TFountainParserBase> parser;
    TRowAttributeData state = InitialRowAttributeData();
    // The word parser is only asked for when the fountain is not wanted. If there is none, the
    // fountain's parser steps in, and without a fountain the lookup fails.
    if (UseFountain || !(parser = CreateTokenParser())) {
        if (!fountain) return false;
        parser = fountain->CreateParser();
        if (UseFountain && WithBrackets) {
            // The line's saved state carries a construct begun on an earlier line.
            if (FList->GetBracketIndex(LineStart) == -2) FList->UpdateRowStates(LineStart, false);
            state = FList->RowStateFor(LineStart, fountain);
        }
    }
    if (!parser) return false;
    // Without context the line is parsed as if nothing had been carried over; -2 is also the index
    // on which the branch above has the row states worked out first.
    if (!(UseFountain && WithBrackets)) state.BracketIndex = -2;
    // The parser sees the joined rows as one, so the attribute is that of the line's last row. It
    // is set after RowStateFor, which replaces the whole state.
    state.RowAttribute = FList->GetRowAttribute(lineEnd);
    parser->StartRow(text, state);
    // Tokens come in text order, so the search can stop at the first one that starts past the
    // offset. A token at 4 with length 3 holds the offsets 4 to 6.
    while (parser->NextToken() != 0) {
        const int start = parser->SourcePos(), length = parser->TokenLength();
        if (start > offset || length <= 0) break;
        if (offset < start + length) {
            Token = text.substr(static_cast<size_t>(start), static_cast<size_t>(length));
            Kind = parser->TokenKind();
            Start = start;
            return true;
        }
    }
    return false;
}

bool TEditor::TokenAtIndex(int ARow, int Index, bool UseFountain, bool WithBrackets,
                           std::string& Token, TFountainTokenKind& Kind) {
    int lineStart = 0, start = 0;
    return FindToken(ARow, Index, UseFountain, WithBrackets, Token, Kind, lineStart, start);
}

// The results are cleared before the point is resolved, so a point outside the text gives an empty
// token and kind 0.
bool TEditor::TokenFromPosEx(TPoint Pos, bool UseFountain, std::string& Token, bool WithBrackets,
                             TFountainTokenKind& Kind) {
    Token.clear();
    Kind = 0;
    int row = 0, index = 0;
    if (!PosToRowCol(Pos, row, index)) return false;
    return TokenAtIndex(row, index, UseFountain, WithBrackets, Token, Kind);
}

// The token is found before the old selection is dropped, so a miss leaves that selection alone.
// Start counts from the line's first row, and SetSelLength walks on over row ends, so a token
// broken by a wrap is selected whole.
void TEditor::SelectTokenAtIndex(int ARow, int Index, bool UseFountain, bool WithBrackets) {
    std::string token;
    TFountainTokenKind kind = 0;
    int lineStart = 0, start = 0;
    if (!FindToken(ARow, Index, UseFountain, WithBrackets, token, kind, lineStart, start)) return;
    TCaretHideGuard hide(this);
    CleanSelection();
    SetRowColFromOffset(lineStart, start);
    SetSelLength(static_cast<int>(token.size()));
}

void TEditor::SelectTokenAt(TPoint Pos, bool UseFountain, bool WithBrackets) {
    int row = 0, index = 0;
    if (PosToRowCol(Pos, row, index)) SelectTokenAtIndex(row, index, UseFountain, WithBrackets);
}

// ---- the named lookups

std::string TEditor::TokenFromPos(TPoint Pos) {
    std::string token;
    TFountainTokenKind kind = 0;
    TokenFromPosEx(Pos, true, token, false, kind);
    return token;
}

std::string TEditor::TokenFromCaret() {
    std::string token;
    TFountainTokenKind kind = 0;
    TokenAtIndex(FRow, CaretByteIndex(), true, false, token, kind);
    return token;
}

// Parses with the line's saved state, so a token within a construct begun on an earlier line gets
// the kind it has there; TokenFromPos looks at the line by itself.
std::string TEditor::TokenFromPosInContext(TPoint Pos, TFountainTokenKind& Kind) {
    std::string token;
    TokenFromPosEx(Pos, true, token, true, Kind);
    return token;
}

TFountainTokenKind TEditor::TokenKindFromPos(TPoint Pos) {
    std::string token;
    TFountainTokenKind kind = 0;
    TokenFromPosEx(Pos, true, token, false, kind);
    return kind;
}

TFountainTokenKind TEditor::TokenKindFromCaret() {
    std::string token;
    TFountainTokenKind kind = 0;
    TokenAtIndex(FRow, CaretByteIndex(), true, false, token, kind);
    return kind;
}

TFountainTokenKind TEditor::TokenKindFromPosInContext(TPoint Pos) {
    TFountainTokenKind kind = 0;
    TokenFromPosInContext(Pos, kind);
    return kind;
}

std::string TEditor::WordFromPos(TPoint Pos) {
    std::string token;
    TFountainTokenKind kind = 0;
    TokenFromPosEx(Pos, false, token, false, kind);
    return token;
}

std::string TEditor::WordFromCaret() {
    std::string token;
    TFountainTokenKind kind = 0;
    TokenAtIndex(FRow, CaretByteIndex(), false, false, token, kind);
    return token;
}

void TEditor::SelectTokenFromCaret() {
    SelectTokenAtIndex(FRow, CaretByteIndex(), true, false);
}

void TEditor::SelectWordFromCaret() {
    SelectTokenAtIndex(FRow, CaretByteIndex(), false, false);
}

}  // namespace tev::engine
