// Bracket matching: the bracket at or before the caret and its partner at most kParenReach
// rows away, brackets in comments and strings left out through the colouring fountain, the
// rows of the pair repainted as the caret moves, and the step to the partner.

#include <algorithm>
#include <string>

#include "colouring/FountainParser.h"
#include "colouring/languages/SQLFountain3.h"
#include "editorctl/base/KestoEditorBase.h"
#include "platform/core/Cp932.h"

namespace tev::editorctl {

namespace {

// Finds bracket pairs by counting depth from a starting bracket, row by row, until the count
// returns to 0. FindMatch does the scan and leaves its result in FOpenParen, FCloseParen and
// FParenFound, which the painting of marks reads. IsCountableParen decides which brackets take
// part, using tokens that ParenTokenAt parses and keeps for one logical line at a time.
// BracketCaretStep finds the pair anew as the caret moves and invalidates the old and new rows,
// and GotoMatchingParen moves the caret with the same search.
constexpr std::string_view kOpenings = "(<[{";
// The two strings run in parallel: a bracket and its partner share an index, so '[' at 2 belongs
// to ']' at 2. A new pair has to be added at the same place in both.
constexpr std::string_view kClosings = ")>]}";
// A fountain's own kind of string or comment, beside the framework's.
constexpr engine::TFountainTokenKind kOwnCommentOrString = 38;

// The 0-based starts of the characters of Text, in order.
std::vector<int> CharStarts(std::string_view text) {
    // In code page 932 the second byte of a double-byte character can equal '[', ']', '{' or '}',
    // so brackets may be looked for only at these starts. A double-byte character followed by '('
    // gives 0 and 2.
    std::vector<int> starts;
    for (std::size_t i = 0; i < text.size(); i += platform::Cp932CharLength(text, i))
        starts.push_back(static_cast<int>(i));
    return starts;
}

}  // namespace

int TKestoEditorBase::CaretByteIndex(int Row, int Col) const {
    if (Row < 0 || Col < 0 || Row >= RowCount()) return -1;
    const std::string attributes = RowAttributes(Row);
    // A caret inside a character that spans several columns is moved back to the column where it
    // begins, before the column is turned into a byte index. Columns beyond the attributes are
    // passed on unchanged.
    if (Col < static_cast<int>(attributes.size())) {
        if (attributes[static_cast<std::size_t>(Col)] == '5' && Col > 0) --Col;
        while (Col > 0 && attributes[static_cast<std::size_t>(Col)] == '3') --Col;
    }
    return ColToByteIndex(Row, Col);
}

// ---- countable brackets

bool TKestoEditorBase::IsCommentOrStringToken(engine::TFountainTokenKind Kind) const {
    return Kind == colouring::tkLineComment || Kind == colouring::tkSingleQuoted ||
           Kind == colouring::tkDoubleQuoted || Kind == kOwnCommentOrString;
}

const TKestoEditorBase::TParenToken* TKestoEditorBase::ParenTokenAt(int Row, int Index) {
    engine::TEditorScreenStrings& list = List();
    if (Row < 0 || Row >= list.Count()) return nullptr;
    engine::TFountainBase* fountain = ActiveFountain();
    if (!fountain) return nullptr;
    // The result points into FParenLine.Tokens, so it holds only until the next line is parsed or
    // the cache is reset.
    if (Row < FParenLine.FirstRow || Row > FParenLine.LastRow) {
        // One parse of the whole logical line from its saved state, so that a comment or
        // string begun on an earlier line counts.
        FParenLine = {};
        const int first = list.LineStartRow(Row), last = list.LineEndRow(Row);
        std::string text;
        for (int r = first; r <= last; ++r) {
            // Token positions count from the start of the joined line, so each row's start in it
            // is kept: rows "abc" and "def" start at 0 and 3, and index 1 of the second row is
            // offset 4.
            FParenLine.RowOffsets.push_back(static_cast<int>(text.size()));
            text += list.Get(r);
        }
        // The range is set before the parser is created. If there is no parser, later calls for
        // this line find an empty token list and return null without trying again.
        FParenLine.FirstRow = first;
        FParenLine.LastRow = last;
        std::unique_ptr<engine::TFountainParserBase> parser = fountain->CreateParser();
        if (!parser) return nullptr;
        // The parse below starts from the first row's saved state, so that state has to be brought
        // up to date before RowStateFor reads it.
        if (list.GetBracketIndex(first) == -2) list.UpdateRowStates(first, false);
        engine::TRowAttributeData state = list.RowStateFor(first, fountain);
        // The joined text begins like the first row but ends like the last one, so the state takes
        // its row attribute from the last.
        state.RowAttribute = list.GetRowAttribute(last);
        parser->StartRow(text, state);
        while (parser->NextToken() != 0) {
            const int start = parser->SourcePos(), length = parser->TokenLength();
            // A token without length would leave the parser where it is, and the loop might never
            // end.
            if (length <= 0) break;
            FParenLine.Tokens.push_back(
                {start, length, parser->TokenKind(), parser->TokenBracketIndex()});
        }
    }
    const int offset =
        FParenLine.RowOffsets[static_cast<std::size_t>(Row - FParenLine.FirstRow)] + Index;
    // The search finds the first token that starts after the offset, and the one before it is the
    // candidate. With tokens at 0 (length 3) and 5 (length 2), offset 4 leads to the first, which
    // ends at 3, so the result is null.
    const auto it =
        std::upper_bound(FParenLine.Tokens.begin(), FParenLine.Tokens.end(), offset,
                         [](int value, const TParenToken& token) { return value < token.Start; });
    if (it == FParenLine.Tokens.begin()) return nullptr;
    const TParenToken& token = *std::prev(it);
    return offset < token.Start + token.Length ? &token : nullptr;
}

bool TKestoEditorBase::IsCountableParen(int Row, int Index) {
    if (!FParenComment) return true;
    // Outside a scan the line's tokens are read fresh.
    if (FParenScanDepth == 0) FParenLine = {};
    // Without a token, as when no fountain is active, the bracket counts. Brackets are left out
    // only on the evidence of a token.
    const TParenToken* token = ParenTokenAt(Row, Index);
    if (!token) return true;
    if (IsCommentOrStringToken(token->Kind)) return false;
    if (token->Kind != colouring::tkBracket) return true;
    // No null test is needed here, because ParenTokenAt returns a token only when there is an
    // active fountain.
    engine::TFountainBase* fountain = ActiveFountain();
    // Without delimited strings the SQL fountain's first bracket item is its comment.
    if (const auto* sql = dynamic_cast<const colouring::TSQLFountain3*>(fountain);
        sql && !sql->Delimitter())
        return token->Item != 0;
    return !fountain->IsCommentBracket(token->Item);
}

// ---- the pair

bool TKestoEditorBase::FindMatch(int Row, int Col) {
    // The old result is dropped before the first early return, so a failed call cannot leave a
    // former pair marked as found. Col is a byte column counted from 1.
    FOpenParen.Text.clear();
    FCloseParen.Text.clear();
    FParenFound = false;
    if (Row < 0 || Row >= RowCount()) return false;
    // GotoMatchingParen passes 0 when the caret is at the start of a row, and that is read as the
    // first column.
    Col = std::max(Col, 1);
    const std::string& text = ListString(Row);
    if (Col > static_cast<int>(text.size())) return false;
    // A double-byte character is never a bracket.
    int charStart = 0;
    for (int start : CharStarts(text)) {
        if (start > Col - 1) break;
        charStart = start;
    }
    // The loop above finds the start of the character that holds byte Col - 1. If it differs, Col
    // points at a trail byte, which may only look like a bracket.
    if (charStart != Col - 1 || platform::Cp932CharLength(text, charStart) != 1) return false;
    const char c = text[static_cast<std::size_t>(Col - 1)];
    const std::size_t open = kOpenings.find(c), close = kClosings.find(c);
    if (open == std::string_view::npos && close == std::string_view::npos) return false;

    // While the depth is above 0, IsCountableParen keeps the parsed line, so a row with many
    // brackets is parsed once and not once per bracket.
    ++FParenScanDepth;
    FParenLine = {};
    struct TScanEnd {
        TKestoEditorBase& self;
        // The destructor runs on each way out of the search, so the count cannot stay raised and
        // the tokens do not outlive the text they were read from.
        ~TScanEnd() {
            if (--self.FParenScanDepth == 0) self.FParenLine = {};
        }
    } scanEnd{*this};

    const bool forward = open != std::string_view::npos;
    const char partner = forward ? kClosings[open] : kOpenings[close];
    // The references let one loop serve both directions: from takes the side of the bracket
    // searched from, to the side of its partner.
    TParenInfo& from = forward ? FOpenParen : FCloseParen;
    TParenInfo& to = forward ? FCloseParen : FOpenParen;
    from = TParenInfo{Row, Col, std::string(1, c)};
    const int lastRow =
        forward ? std::min(Row + kParenReach, RowCount() - 1) : std::max(Row - kParenReach, 0);
    int depth = 0;
    // Whether byte i of row r moves the depth to 0.
    auto step = [&](int r, const std::string& rowText, int i) {
        const char b = rowText[static_cast<std::size_t>(i)];
        if (b != c && b != partner) return false;
        if (!IsCountableParen(r, i)) return false;
        // Searching from the first bracket of "(a(b)c)", the depth goes 1, 2, 1, 0 and the partner
        // is the bracket at index 6.
        depth += b == c ? 1 : -1;
        return depth == 0;
    };
    for (int r = Row; forward ? r <= lastRow : r >= lastRow; r += forward ? 1 : -1) {
        const std::string& rowText = ListString(r);
        std::vector<int> starts = CharStarts(rowText);
        if (!forward) std::reverse(starts.begin(), starts.end());
        for (int i : starts) {
            // On the starting row the bytes on the wrong side are passed over. The starting
            // bracket itself is not, as it has to bring the depth to 1.
            if (r == Row && (forward ? i < Col - 1 : i > Col - 1)) continue;
            if (platform::Cp932CharLength(rowText, static_cast<std::size_t>(i)) != 1) continue;
            if (!step(r, rowText, i)) continue;
            to = TParenInfo{r, i + 1, std::string(1, partner)};
            FParenFound = true;
            return true;
        }
    }
    FOpenParen.Text.clear();
    FCloseParen.Text.clear();
    DoParenInfoChange();
    return false;
}

bool TKestoEditorBase::FindBracketPair() {
    const int row = Row();
    const int b = CaretByteIndex(row, Col());
    if (b < 0) {
        FParenFound = false;
        return false;
    }
    const std::string& text = ListString(row);
    // The character at the caret is tried before the one in front of it. FindMatch counts from 1,
    // so for byte 4 the calls get columns 5 and 4.
    if (b < static_cast<int>(text.size()) && IsCountableParen(row, b) && FindMatch(row, b + 1))
        return true;
    if (b > 0 && IsCountableParen(row, b - 1) && FindMatch(row, b)) return true;
    FParenFound = false;
    return false;
}

bool TKestoEditorBase::BracketAtCaret() {
    const int row = Row();
    if (row < 0 || row >= RowCount()) return false;
    const int b = CaretByteIndex(row, Col());
    if (b < 0) return false;
    const std::string& text = ListString(row);
    // The character at the caret and the one before it, as the jump tries them.
    int before = -1;
    for (int start : CharStarts(text)) {
        if (start >= b) break;
        before = start;
    }
    // The character in front qualifies only if it is one byte long. After a double-byte character
    // its start is b - 2, and -1 makes the loop skip it.
    for (const int at : {b, before == b - 1 ? before : -1}) {
        if (at < 0 || at >= static_cast<int>(text.size())) continue;
        if (platform::Cp932CharLength(text, static_cast<std::size_t>(at)) != 1) continue;
        const char c = text[static_cast<std::size_t>(at)];
        if ((kOpenings.find(c) != std::string_view::npos ||
             kClosings.find(c) != std::string_view::npos) &&
            IsCountableParen(row, at))
            return true;
    }
    return false;
}

void TKestoEditorBase::DoParenInfoChange() {
    CallNotifyEvent(OnParenInfoChange, this);
}

void TKestoEditorBase::GotoMatchingParen() {
    const int row = Row();
    const int b = CaretByteIndex(row, Col());
    if (b < 0) return;
    int c = b + 1;
    // The bracket at the caret goes first, then the one before it. In "foo(bar)" with the caret at
    // the end, byte 8, column 9 fails and column 8 finds the pair.
    if (!FindMatch(row, c)) {
        c = b;
        if (!FindMatch(row, c)) return;
    }
    const TParenInfo& o = FOpenParen;
    const TParenInfo& e = FCloseParen;
    int targetRow = row, target = c;
    if (row == o.Row && c == o.Col) {
        targetRow = e.Row, target = e.Col;
    } else if (row == o.Row && c == o.Col + 1) {
        targetRow = e.Row, target = e.Col - 1;
    } else if (row == e.Row && c == e.Col) {
        targetRow = o.Row, target = o.Col;
    } else if (row == e.Row && c == e.Col + 1) {
        targetRow = o.Row, target = o.Col - 1;
    }
    // The target is a column from 1 and the call takes an offset from 0. In "foo(bar)" with the
    // caret on byte 3 the partner's column is 8, and the caret lands on offset 7, at the ')'.
    SetRowColFromOffset(targetRow, std::max(target - 1, 0));
}

// ---- repainting the pair as the caret moves

void TKestoEditorBase::InvalidateParenRows() {
    if (!HandleAllocated()) return;
    for (int& row : FShownParenRows) {
        // The rows were remembered at an earlier step and the text may have become shorter since,
        // so they are checked against the present row count.
        if (row >= 0 && row < RowCount()) InvalidateRow(row);
        row = -1;
    }
    if (!FParenFound) return;
    FShownParenRows[0] = FOpenParen.Row;
    FShownParenRows[1] = FCloseParen.Row;
    InvalidateRow(FOpenParen.Row);
    if (FCloseParen.Row != FOpenParen.Row) InvalidateRow(FCloseParen.Row);
}

void TKestoEditorBase::BracketCaretStep(bool RepaintDue) {
    // An empty editor without changes has no brackets to find and nothing to repaint.
    if (!Modified() && RowCount() == 0) return;
    // The pair is only shown: an editor without a window does not scan for it.
    if (Kakko() && HandleAllocated()) {
        FindBracketPair();
        InvalidateParenRows();
        if (!FParenFound && HandleAllocated()) InvalidateRow(Row());
    }
    if ((Kakko() && FTextChangedForParen) || RepaintDue) {
        // An edit may change pairs on other rows: the whole view follows on the second move.
        if (FParenRepaintCount++ == 1) {
            // The first due call finds the count at 0 and only raises it to 1. The second finds 1,
            // repaints the text area and sets the count back to 0 for the next round.
            if (HandleAllocated()) InvalidateTextArea();
            if (Kakko()) FTextChangedForParen = false;
            FParenRepaintCount = 0;
        }
    }
}

}  // namespace tev::editorctl
