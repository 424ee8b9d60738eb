// Token and word lookups: the token under a point or at the caret from a parse of its
// logical line, a comment begun on an earlier line with and without its context, a word
// across a wrap, double-byte characters, points off the text, and selecting what is found.

#include "EditorFixture.h"

namespace tev::engine::testing {
namespace {

// These are matched against the kinds the lookups report. The comment parser returns kComment
// itself, while kWord has to equal the kind the inherited word parser gives a word.
constexpr TFountainTokenKind kComment = 7;
constexpr TFountainTokenKind kWord = 11;

// Words and symbols, and block comments "/*" to "*/" that may span rows.
class TCommentParser : public TWordParser {
public:
    // A BracketIndex of 0 means the row begins inside a comment opened on an earlier row. The row
    // is kept as a view, so its characters must outlive the parse.
    void StartRow(std::string_view Text, const TRowAttributeData& Data) override {
        TWordParser::StartRow(Text, Data);
        text_ = Text;
        pos_ = 0;
        inComment_ = Data.BracketIndex == 0;
    }
    TFountainTokenKind NextToken() override {
        if (pos_ >= text_.size()) return kind_ = 0;
        start_ = pos_;
        if (inComment_ || text_.compare(pos_, 2, "/*") == 0) {
            const size_t end = text_.find("*/", inComment_ ? pos_ : pos_ + 2);
            pos_ = end == std::string_view::npos ? text_.size() : end + 2;
            inComment_ = false;
            return kind_ = kComment;
        }
        // Anything else as the word parser cuts it, up to the next comment.
        const size_t next = text_.find("/*", pos_);
        TWordParser::StartRow(text_.substr(0, next), {});
        while (TWordParser::NextToken() != 0) {
            if (static_cast<size_t>(TWordParser::SourcePos()) >= pos_) {
                start_ = static_cast<size_t>(TWordParser::SourcePos());
                pos_ = start_ + static_cast<size_t>(TWordParser::TokenLength());
                return kind_ = TWordParser::TokenKind();
            }
        }
        // Nothing but skipped characters is left before the next comment or the row's end. The
        // call below then meets one or the other at once, so it goes no deeper.
        pos_ = next == std::string_view::npos ? text_.size() : next;
        return NextToken();
    }
    int SourcePos() const override { return static_cast<int>(start_); }
    int TokenLength() const override { return static_cast<int>(pos_ - start_); }
    TFountainTokenKind TokenKind() const override { return kind_; }
    void ComputeNextRowState(int Index, const TRowAttributeStringList& Rows,
                             TRowAttributeData& Data) override {
        StartRow(Rows.Get(Index), Data);
        bool open = Data.BracketIndex == 0;
        for (size_t i = 0; i < text_.size(); ++i) {
            if (!open && text_.compare(i, 2, "/*") == 0)
                open = true, ++i;
            else if (open && text_.compare(i, 2, "*/") == 0)
                open = false, ++i;
        }
        Data.BracketIndex = open ? 0 : -1;
    }

private:
    std::string_view text_;
    size_t pos_ = 0, start_ = 0;
    bool inComment_ = false;
    TFountainTokenKind kind_ = 0;
};

class TCommentFountain : public TTestFountain {
public:
    std::unique_ptr<TFountainParserBase> CreateParser() override {
        return std::make_unique<TCommentParser>();
    }
    int BracketCount() const override { return 1; }
};

class EditorTokensTest : public EditorTest {
protected:
    void SetUp() override {
        surface.SetSize(400, 200);
        Attach();
    }
    // One test installs a factory that captures a local counter by reference, so it must not stay
    // installed past that test.
    ~EditorTokensTest() override { SetTokenParserFactory(nullptr); }
    // A point in the middle of a cell.
    TPoint At(int row, int col) const {
        return {editor->GetTextLeft() + col * editor->ColWidth() + editor->ColWidth() / 2,
                editor->GetTopMargin() + row * editor->RowHeight() + 1};
    }
};

TEST_F(EditorTokensTest, ACommentBegunEarlierCountsOnlyWithItsContext) {
    TCommentFountain fountain;
    editor->SetFountain(&fountain);
    SetText("a /* start\r\nmiddle word\r\nend */ b");
    TFountainTokenKind kind = 0;
    // The point is on the "o" of "word". With the context the row starts in a comment that does
    // not end there, so all 11 characters are one token.
    EXPECT_EQ(editor->TokenFromPosInContext(At(1, 8), kind), "middle word");
    EXPECT_EQ(kind, kComment);
    EXPECT_EQ(editor->TokenFromPos(At(1, 8)), "word");
    EXPECT_EQ(editor->TokenKindFromPos(At(1, 8)), kWord);
    EXPECT_EQ(editor->TokenKindFromPosInContext(At(2, 7)), kWord) << "after the comment's end";
    // The fountain is a local and the editor outlives it, so it is detached first.
    editor->SetFountain(nullptr);
}

TEST_F(EditorTokensTest, AWordAcrossAWrapIsFoundWholeFromEitherRow) {
    WrapAt(20);
    // The word starts at column 18, so "cr" ends the first row and "ossing" begins the second.
    SetText(std::string(17, 'x') + " crossing more");
    ASSERT_GE(editor->RowCount(), 2);
    EXPECT_EQ(editor->TokenFromPos(At(0, 19)), "crossing");
    EXPECT_EQ(editor->TokenFromPos(At(1, 2)), "crossing");
    editor->SelectTokenFromPos(At(1, 2));
    EXPECT_EQ(editor->GetSelText(), "crossing");
}

TEST_F(EditorTokensTest, HalfOfADoubleByteCharacterGivesItsTokenAndPointsOffTheTextNone) {
    SetText("ab " + Sjis(u"日本語") + " cd\r\nx");
    EXPECT_EQ(editor->TokenFromPos(At(0, 4)), Sjis(u"日本語")) << "the second half of 日";
    // The row is 3 + 6 + 3 = 12 bytes long, so column 12 is the first one past its end.
    const TPoint pastRow = At(0, 12);
    for (const TPoint p :
         {pastRow, At(1, 1), At(5, 0), TPoint{2, At(0, 0).Y}, TPoint{At(0, 0).X, 0}}) {
        // Both results start with values no failed lookup may leave behind, which shows that they
        // are cleared.
        std::string token = "?";
        TFountainTokenKind kind = 9;
        EXPECT_FALSE(editor->TokenFromPosEx(p, true, token, false, kind)) << p.X << "," << p.Y;
        EXPECT_EQ(token, "");
        EXPECT_EQ(kind, 0);
    }
    Select(1, 0, 1, 1);
    editor->SelectTokenFromPos(pastRow);
    EXPECT_EQ(editor->GetSelText(), "x") << "no token, no change of the selection";
}

TEST_F(EditorTokensTest, WordsComeFromTheTokenParserAndCaretLookupsNeedNoFocus) {
    int made = 0;
    SetTokenParserFactory([&made]() -> std::unique_ptr<TFountainParserBase> {
        ++made;
        return std::make_unique<TWordParser>();
    });
    editor->SetSurface(nullptr);
    SetText("call some_name(x)");
    // The name covers columns 5 to 13, the bracket is at 14, and 17 is the row's length.
    editor->SetRowCol(0, 7);
    EXPECT_EQ(editor->WordFromCaret(), "some_name");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(editor->TokenFromCaret(), "some_name");
    EXPECT_EQ(made, 1) << "tokens come from the editor's fountain";
    EXPECT_EQ(editor->TokenKindFromCaret(), kWord);
    editor->SelectWordFromCaret();
    EXPECT_EQ(editor->GetSelText(), "some_name");
    editor->SetRowCol(0, 17);
    EXPECT_EQ(editor->WordFromCaret(), "") << "the caret after the row's end";
    editor->SetRowCol(0, 14);
    editor->SelectTokenFromCaret();
    EXPECT_EQ(editor->GetSelText(), "(");
}

}  // namespace
}  // namespace tev::engine::testing
