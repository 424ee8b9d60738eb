/*
 * Drives the tokens of a server page through the four modes of TServerPageMode. The method table
 * sends each markup byte to a handler, which looks at the mode and often at FPrevToken, sets
 * FTokenKind, moves FPosition and may switch the mode. AdjustTokenKind then settles the kind by
 * the mode the handler left behind, so a handler that switches has to set a kind that is still
 * right in the new mode. For "<% x %>" the modes run text, tag, script, tag, text.
 */
#include "colouring/languages/ServerPageParser.h"

#include <string_view>

#include "platform/core/PairedCallGuard.h"

namespace tev::colouring {

namespace {

// The JSP action and directive names that a tag may hold, tried in this order.
constexpr std::string_view kActionWords[] = {
    "forward", "getProperty", "include", "jsp", "mis", "plugin", "param", "setProperty", "useBean",
};

// Setting bit 0x20 folds "A" to "a", but it also makes pairs such as "@" and "`" equal, hence the
// range test on the folded byte.
bool SameLetter(std::uint8_t a, std::uint8_t b) {
    return (a | 0x20) == (b | 0x20) && (a | 0x20) >= 'a' && (a | 0x20) <= 'z';
}

}  // namespace

void TServerPageParser::InitMethodTable() {
    TMarkupTagParser::InitMethodTable();
    using P = TServerPageParser;
    SetMethod('&', '&', Handler(&P::AmpersandProc));
    SetMethod('%', '%', Handler(&P::PercentProc));
    SetMethod('/', '/', Handler(&P::SlashProc));
    SetMethod('=', '=', Handler(&P::TagEqualProc));
    SetMethod('>', '>', Handler(&P::TagEndProc));
    SetMethod('<', '<', Handler(&P::TagStartProc));
    SetMethod('\'', '\'', Handler(&P::SingleQuotationProc));
    SetMethod('"', '"', Handler(&P::DoubleQuotationProc));
    SetMethod(0x85, 0x88, Handler(&P::DependentCharProc));
    SetMethod(0xEB, 0xFF, Handler(&P::DependentCharProc));
    SetTokenMethod(tkPlatformDependent, Handler(&P::DependentCharProc));
    SetTokenMethod(tkAmpersand, Handler(&P::AmpersandProc));
    SetTagTokenMethods();

    FTagRules = HtmlTagRules(true);
}

void TServerPageParser::InitDispatchChain() {
    TMarkupTagParser::InitDispatchChain();
    using P = TServerPageParser;
    AddDispatch(Test(&P::IsUrl), Handler(&P::UrlProc), UrlFirst());
    AddDispatch(Test(&P::IsMailAddress), Handler(&P::MailProc), MailFirst());
    AddDispatch(Test(&P::IsAttributeValueNext), Handler(&P::TagAttributeValueProc));
}

TFountainTokenKind TServerPageParser::AdjustTokenKind(TFountainTokenKind kind) {
    switch (Mode()) {
        case spScript:
            return kind == tkBracket || kind == tkLineComment ? kind : ScriptKind();
        case spScriptComment:
            return tkLineComment;
        case spTag:
            // The mode is the one the handler left, so the ">" that closed the tag stays.
            return kind == tkReserved ? kind : TMarkupTagParser::AdjustTokenKind(kind);
        default:
            return kind;
    }
}

void TServerPageParser::AnkProc() {
    if (Mode() == spTag) {
        for (std::string_view word : kActionWords) {
            // The first letter is compared before MatchWord is tried; a name that matches no entry
            // goes on to the base as an ordinary word of the tag.
            if (SameLetter(Peek(), static_cast<std::uint8_t>(word[0])) && MatchWord(word)) {
                FTokenKind = tkReserved;
                return;
            }
        }
    }
    TMarkupTagParser::AnkProc();
}

void TServerPageParser::SingleQuotationProc() {
    // An apostrophe in running text, as in "don't", must not open a string that swallows the
    // markup after it.
    if (Mode() == spText) return SymbolProc();
    FTokenKind = tkSingleQuoted;
    ScanToQuote('\'');
}

void TServerPageParser::DoubleQuotationProc() {
    if (Mode() == spText) return SymbolProc();
    FTokenKind = tkDoubleQuoted;
    ScanToQuote('"');
}

// Takes just the "%" of either delimiter. After "<" it opens the script block; before ">" it goes
// back to tag mode, so that TagEndProc sees a tag to close and not a byte of script. Any other
// percent sign, as in width=50%, is a symbol.
void TServerPageParser::PercentProc() {
    if (Mode() == spTag && FPrevToken == tkTagStart) {
        FElementIndex = spScript;  // "<%"
    } else if (Mode() == spScript && Peek(1) == '>') {
        FElementIndex = spTag;  // "%>": the ">" then closes the tag
    } else {
        return SymbolProc();
    }
    FTokenKind = ScriptKind();
    ++FPosition;
}

void TServerPageParser::SlashProc() {
    if (Mode() == spTag && FPrevToken == tkTagStart) {
        // The slash is stepped over to try the two prefixes, so "/jsp" becomes one reserved token.
        // If neither matches, the position goes back and ClosingNameProc starts at the slash
        // itself.
        const int slash = FPosition++;
        if (MatchWord("jsp") || MatchWord("mis")) {
            FTokenKind = tkReserved;
            return;
        }
        FPosition = slash;
        return ClosingNameProc(AlphaNumeric());
    }
    if (Mode() == spScript && Peek(1) == '/') return CommentProc();
    // One branch serves both ends of a block comment. The "/" before "*" enters the comment and
    // the "/" after "*" leaves it; both are coloured as comment, and the "*" is reached while the
    // mode is still spScriptComment.
    if ((Mode() == spScript && Peek(1) == '*') ||
        (Mode() == spScriptComment && ByteAt(FPosition - 1) == '*')) {
        FElementIndex = Mode() == spScript ? int{spScriptComment} : int{spScript};
        FTokenKind = tkLineComment;
        ++FPosition;
        return;
    }
    SymbolProc();
}

// Answers true when it has consumed the byte. This keeps the "<" of a script's "a < b" from
// entering a tag; false leaves the byte to the tag handlers.
bool TServerPageParser::ScriptByte() {
    if (Mode() != spScript && Mode() != spScriptComment) return false;
    FTokenKind = Mode() == spScript ? ScriptKind() : TFountainTokenKind{tkLineComment};
    ++FPosition;
    return true;
}

void TServerPageParser::TagStartProc() {
    if (!ScriptByte()) EnterTagProc();
}

void TServerPageParser::TagEndProc() {
    if (!ScriptByte()) LeaveTagProc();
}

void SetCommentColor(TFountain& fountain, TFountainColor& comment, const TFountainColor& color) {
    platform::TUpdateGuard guard(fountain.NotifyEventList());
    comment.Assign(color);
    TFountainBracketCollection& brackets = fountain.Brackets();
    for (int i = 0; i < brackets.Count(); ++i) {
        TFountainBracketItem& item = brackets.Items(i);
        // Brackets are found by their opening text, so others of the page keep their colours.
        if (item.LeftBracket() == "<!--" || item.LeftBracket() == "<%--") item.SetItemColor(color);
    }
}

void TServerPageParser::InitStateBytes() {
    // In text, "<" is the one markup byte that changes the mode. "%" and "/" act on it in a tag or
    // a script block, where Quiet answers false.
    FStateBytes = BracketStateBytes() | BytesOf("<");
}

bool TServerPageParser::Quiet() const {
    return TMarkupTagParser::Quiet() && Mode() == spText;
}

}  // namespace tev::colouring
