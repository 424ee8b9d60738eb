/*
 * Colours style sheets with a settings class, which owns the colours and word lists, and a parser,
 * which cuts rows into tokens and ties token kinds to those colours. The braces steer the parser:
 * "{" sets FElementIndex to 1, "}" sets it back to 0, and "#" reads it to choose between an ID
 * selector and a colour value. The settings must be complete before a parser maps its colours,
 * since the map uses colour objects made in CreateColors and lists made in AfterConstruction.
 */
#include "colouring/languages/CSSFountain.h"

#include <vector>

#include "colouring/languages/LanguageFountain.h"

namespace tev::colouring {

namespace {

// clang-format off
constexpr std::string_view kReserveWords[] = {
    "@", "import", "a", "abbr", "acronym", "address", "applet", "area", "b", "base", "basefont",
    "bdo", "bgsound", "big", "blink", "blockquote", "body", "br", "button", "caption", "center",
    "cite", "code", "col", "colgroup", "comment", "dd", "del", "dfn", "dir", "div", "dl", "dt",
    "em", "embed", "fieldset", "font", "form", "frame", "frameset", "h1", "h2", "h3", "h4", "h5",
    "h6", "head", "hr", "html", "i", "iframe", "ilayer", "img", "input", "ins", "isindex", "kbd",
    "keygen", "label", "layer", "legend", "li", "link", "listing", "map", "marquee", "menu", "meta",
    "multicol", "nextid", "nobr", "noembed", "noframes", "nolayer", "noscript", "object", "ol",
    "optgroup", "option", "p", "param", "plaintext", "pre", "q", "rb", "rp", "rt", "ruby", "s",
    "samp", "script", "select", "server", "small", "spacer", "span", "strike", "strong", "style",
    "sub", "sup", "table", "tbody", "td", "textarea", "tfoot", "th", "thead", "title", "tr", "tt",
    "u", "ul", "var", "wbr", "xmp",
};

// Default content of ReserveWordList2, copied in by AfterConstruction. SetReserveWordList2 can
// replace the list later, so the parser reads the list and not this array.
constexpr std::string_view kPropertyNames[] = {
    "azimuth", "background", "background-attachment", "background-color", "background-image",
    "background-position", "background-repeat", "behavior: url()", "border", "border-bottom",
    "border-bottom-color", "border-bottom-style", "border-bottom-width", "border-collapse",
    "border-color", "border-left", "border-left-color", "border-left-style", "border-left-width",
    "border-right", "border-right-color", "border-right-style", "border-right-width",
    "border-spacing", "border-style", "border-top", "border-top-color", "border-top-style",
    "border-top-width", "border-width", "bottom", "caption-side", "clear", "clip", "color",
    "content", "counter-increment", "counter-reset", "cue", "cue-after", "cue-before", "cursor",
    "direction", "display", "elevation", "empty-cells", "filter: Alpha()", "filter: Blur()",
    "filter: Chroma()", "filter: DropShadow()", "filter: FlipH()", "filter: FlipV()",
    "filter: Glow()", "filter: Gray()", "filter: Invert()", "filter: Light()", "filter: Mask()",
    "filter: Shadow()", "filter: Wave()", "filter: Xray()", "float", "font-family", "font-size",
    "font-size-adjust", "font-stretch", "font-style", "font-variant", "font-weight", "height",
    "ime-mode", "layout-grid", "layout-grid-char", "layout-grid-line", "layout-grid-mode",
    "layout-grid-type", "left", "letter-spacing", "line-break", "line-height", "list-style",
    "list-style-image", "list-style-position", "list-style-type", "margin", "margin-bottom",
    "margin-left", "margin-right", "margin-top", "marker-offset", "marks", "max-height",
    "max-width", "min-height", "min-width", "orphans", "outline", "outline-color", "outline-style",
    "outline-width", "overflow", "overflow-x", "overflow-y", "padding", "padding-bottom",
    "padding-left", "padding-right", "padding-top", "page", "page-break-after", "page-break-before",
    "page-break-inside", "pause", "pause-after", "pause-before", "pitch", "pitch-range",
    "play-during", "position", "quotes", "richness", "right", "ruby-align", "ruby-overhang",
    "ruby-position", "scrollbar-3dlight-color", "scrollbar-arrow-color", "scrollbar-base-color",
    "scrollbar-darkshadow-color", "scrollbar-face-color", "scrollbar-highlight-color",
    "scrollbar-shadow-color", "scrollbar-track-color", "size", "speak", "speak-header",
    "speak-numeral", "speak-punctuation", "speech-rate", "stress", "table-layout", "text-align",
    "text-autospace", "text-decoration", "text-indent", "text-justify", "text-kashida-space",
    "text-shadow", "text-transform", "text-underline-position", "top", "unicode-bidi",
    "vertical-align", "visibility", "voice-family", "volume", "white-space", "widows", "width",
    "word-break", "word-spacing", "z-index",
};

// Default content of CSSColorWordList. Colours written as "#" values do not pass through this
// list: ColorValueProc gives them a token kind of their own, though both are drawn in CSSColor.
constexpr std::string_view kColourNames[] = {
    "aliceblue", "antiquewhite", "aqua", "aquamarine", "azure", "beige", "bisque", "black",
    "blanchedalmond", "blue", "blueviolet", "brown", "burlywood", "cadetblue", "chartreuse",
    "chocolate", "coral", "cornflowerblue", "cornsilk", "crimson", "cyan", "darkblue", "darkcyan",
    "darkgray", "darkgreen", "darkkhaki", "darkmagenta", "darkolivegreen", "darkorange",
    "darkorchid", "darkred", "darksalmon", "darkseagreen", "darkslateblue", "darkslategray",
    "darkturquoise", "darkviolet", "deeppink", "deepskyblue", "dimgray", "dodgerblue", "firebrick",
    "floralwhite", "forestgreen", "fuchsia", "gainsboro", "ghostwhite", "gold", "goldenrod", "gray",
    "green", "greenyellow", "honeydew", "hotpink", "indianred", "indigo", "ivory", "khaki",
    "lavender", "lavenderblush", "lawngreen", "lemonchiffon", "lightblue", "lightcoral",
    "lightcyan", "lightgoldenrodyellow", "lightgreen", "lightgrey", "lightpink", "lightsalmon",
    "lightseagreen", "lightskyblue", "lightslategray", "lightsteelblue", "lightyellow", "lime",
    "limegreen", "linen", "magenta", "maroon", "mediumaquamarine", "mediumblue", "mediumorchid",
    "mediumpurple", "mediumseagreen", "mediumslateblue", "mediumspringgreen", "mediumturquoise",
    "mediumvioletred", "midnightblue", "mintcream", "mistyrose", "moccasin", "navajowhite", "navy",
    "oldlace", "olive", "olivedrab", "orange", "orangered", "orchid", "palegoldenrod", "palegreen",
    "paleturquoise", "palevioletred", "papayawhip", "peachpuff", "peru", "pink", "plum",
    "powderblue", "purple", "red", "rosybrown", "royalblue", "saddlebrown", "salmon", "sandybrown",
    "seagreen", "seashell", "sienna", "silver", "skyblue", "slateblue", "slategray", "snow",
    "springgreen", "steelblue", "tan", "teal", "thistle", "tomato", "turquoise", "violet", "wheat",
    "white", "whitesmoke", "yellow", "yellowgreen",
};
// clang-format on

// Selector names take a closing brace too, so one written right before it swallows it.
bool IsSelectorByte(std::uint8_t b) {
    return b == '}' || b == '_' || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') ||
           (b >= 'a' && b <= 'z');
}

// The semicolon counts as part of the value, so "#fff;" is one token of five characters and
// SymbolProc does not see its ";".
bool IsColourValueByte(std::uint8_t b) {
    return b == ';' || IsSelectorByte(b);
}

}  // namespace

// The table is built by hand because its parent is TFountain, while part of its entries come from
// the editor fountain, a class further down.
const platform::TPropertyTable& TCSSFountain::ClassProperties() {
    using C = TCSSFountain;
    using R = const TFountainColor&;
    using L = const TStringList&;
    // A local static, so the lambda runs once, on the first call, and later calls return the same
    // table.
    static const platform::TPropertyTable table = [] {
        // The editor fountain's own settings without its Url switch, then the colours and
        // lists of the style sheets.
        const auto& editor = TEditorFountain::ClassProperties().Items();
        // Skips the entries that TFountain already has, as they are reached through the parent
        // named below and would otherwise appear twice. This relies on the editor table listing
        // TFountain's entries first: were there 5 of them, copying would start at index 5.
        std::vector<platform::TPropertyInfo> own(
            editor.begin() + TFountain::ClassProperties().Count(), editor.end());
        // The name is needed again: "Url" is a colour object here, and leaving the editor's entry
        // in would give the table two properties of one name.
        std::erase_if(own, [](const auto& p) { return platform::SameIdent(p.Name, "Url"); });
        // Copied into a vector of its own, because the table that Build() returns is a temporary
        // and ends with this statement. The empty name and null parent do no harm, as just the
        // items are kept.
        const std::vector<platform::TPropertyInfo> css =
            platform::TPropertyTableBuilder<C>("", nullptr)
                .Object("Str", [](const C& c) -> R { return *c.str_; })
                .Object("CssClass", [](const C& c) -> R { return *c.cssClass_; })
                .Object("CssID", [](const C& c) -> R { return *c.cssID_; })
                .Object("Reserve2", [](const C& c) -> R { return *c.reserve2_; })
                .StringList("ReserveWordList2",
                            [](const C& c) -> L { return *c.reserveWordList2_; })
                .Object("Symbol", [](const C& c) -> R { return *c.symbol_; })
                .Object("CSSColor", [](const C& c) -> R { return *c.cssColor_; })
                .StringList("CSSColorWordList",
                            [](const C& c) -> L { return *c.cssColorWordList_; })
                .Object("Url", [](const C& c) -> R { return *c.url_; })
                .Build()
                .Items();
        // The style-sheet entries go last, after those taken from the editor fountain, so the
        // order of the table is inherited, editor, then own.
        own.insert(own.end(), css.begin(), css.end());
        return platform::TPropertyTable("TCSSFountain", &TFountain::ClassProperties(),
                                        std::move(own));
    }();
    return table;
}

// Passes nothing of this object on, so the result starts from the class defaults and not from the
// current settings.
std::unique_ptr<TPersistent> TCSSFountain::CreateNew() const {
    return engine::CreateComponent<TCSSFountain>();
}

// The two lists are null until this has run, and their accessors dereference them unchecked. Code
// reached from the base call must therefore not touch ReserveWordList2() or CSSColorWordList().
void TCSSFountain::AfterConstruction() {
    THyphenFountain::AfterConstruction();
    reserveWordList2_ = CreateWordList();
    AddWords(*reserveWordList2_, kPropertyNames);
    cssColorWordList_ = CreateWordList();
    AddWords(*cssColorWordList_, kColourNames);
}

// This pairing is what makes the cast in the parser's CSS() valid: the parser expects its fountain
// to be a TCSSFountain.
TFountainParserClass TCSSFountain::ParserClass() const {
    return ParserClassOf<TCSSFountainParser>();
}

void TCSSFountain::InitFileExtList() {
    FileExtList().Add(".css");
}

// IsCommentBracket answers true for any index, so a further pair added here would count as a
// comment too.
void TCSSFountain::InitBrackets() {
    TFountainBracketItem& comment = Brackets().Add();
    comment.SetLeftBracket("/*");
    comment.SetRightBracket("*/");
    comment.ItemColor().SetColor(0x008000);
}

void TCSSFountain::InitReserveWords() {
    AddWords(ReserveWordList(), kReserveWords);
}

// Each colour accessor dereferences its pointer without a check, so a colour added to the class
// has to join this loop as well.
void TCSSFountain::CreateColors() {
    THyphenFountain::CreateColors();
    for (auto* colour : {&str_, &cssClass_, &cssID_, &reserve2_, &symbol_, &cssColor_, &url_})
        *colour = CreateFountainColor();
    // Takes raw pointers out of the members, so it has to follow the loop that fills them; before
    // it they would all be null.
    for (auto* bold : {cssClass_.get(), cssID_.get(), cssColor_.get()})
        bold->SetStyle(platform::fsBold);
}

// ---- TCSSFountainParser

void TCSSFountainParser::InitMethodTable() {
    // The base fills the table first, and the entries below then replace its choices for these
    // bytes. Called last, it could put its own handlers back.
    THyphenFountainParser::InitMethodTable();
    SetMethod('{', '{', Handler(&TCSSFountainParser::BlockStartProc));
    SetMethod('}', '}', Handler(&TCSSFountainParser::BlockEndProc));
    SetMethod('#', '#', Handler(&TCSSFountainParser::SharpProc));
    SetMethod('.', '.', Handler(&TCSSFountainParser::ClassSelectorProc));
    // SetMethod picks a handler by the first byte of a token, SetTokenMethod by the kind of a
    // token being continued. A continued token no longer starts with its "#" or ".", so the first
    // byte could not find the handler again.
    SetTokenMethod(tkCSSIDSelector, Handler(&TCSSFountainParser::SharpProc));
    SetTokenMethod(tkCSSClassSelector, Handler(&TCSSFountainParser::ClassSelectorProc));
    // Shares SharpProc with the ID selector. On continuation it is FElementIndex, not the kind
    // registered here, that decides which of the two goes on.
    SetTokenMethod(tkCSSColorValue, Handler(&TCSSFountainParser::SharpProc));
}

void TCSSFountainParser::InitDispatchChain() {
    // Brackets and URLs only: none of the editor fountain's own recognisers.
    TFountainParser::InitDispatchChain();
    AddDispatch(&TCSSFountainParser::IsUrl, &TCSSFountainParser::UrlProc, UrlFirst());
}

void TCSSFountainParser::InitColorMap() {
    // The editor fountain's colours do not apply.
    TFountainParser::InitColorMap();
    // The calls below hand over addresses of the fountain's own colour objects. The setters assign
    // into those objects and do not replace them, so the addresses stay good when a colour is
    // changed.
    TCSSFountain& f = CSS();
    AddWordList(f.ReserveWordList2(), &f.Reserve2(), 0);
    AddWordList(f.ReserveWordList(), f.Reserve(), tkReserved);
    AddWordList(f.CSSColorWordList(), &f.CSSColor(), 0);
    SetKindColor(tkReserved, f.Reserve());
    SetKindColor(tkUrl, &f.UrlColor());
    SetKindColor(tkSingleQuoted, &f.Str());
    SetKindColor(tkDoubleQuoted, &f.Str());
    // The tag kinds stand for the block braces here: BlockStartProc and BlockEndProc set them.
    SetKindColor(tkTagStart, &f.Symbol());
    SetKindColor(tkTagEnd, &f.Symbol());
    SetKindColor(tkCSSIDSelector, &f.CssID());
    SetKindColor(tkCSSClassSelector, &f.CssClass());
    SetKindColor(tkCSSColorValue, &f.CSSColor());
}

void TCSSFountainParser::InitStateBytes() {
    // The block braces, and "#", whose token may take in a blank or a brace.
    FStateBytes = BracketStateBytes() | BytesOf("{}#");
}

// Remembers the kind of the last real token. The end of a row is passed over, so the first token
// of a row can still be judged by the last one of an earlier row.
TFountainTokenKind TCSSFountainParser::NextToken() {
    const TFountainTokenKind kind = THyphenFountainParser::NextToken();
    if (kind != tkEndOfRow) FPrevToken = kind;
    return kind;
}

// FElementIndex is a flag and not a depth: a second "{" leaves it at 1, and a single "}" then
// takes it to 0.
void TCSSFountainParser::BlockStartProc() {
    FTokenKind = tkTagStart;
    ++FPosition;
    FElementIndex = 1;
}

// A "}" with no open block is harmless to the state, as it sets 0 again instead of counting down.
void TCSSFountainParser::BlockEndProc() {
    FTokenKind = tkTagEnd;
    ++FPosition;
    FElementIndex = 0;
}

// In "#top { color: #fff" the first "#" meets FElementIndex 0 and becomes an ID selector; the "{"
// sets 1, so the second becomes a colour value.
void TCSSFountainParser::SharpProc() {
    // A continued token had its "#" taken earlier, and stepping again would lose a character of
    // the name.
    if (!FContinued) ++FPosition;  // the "#"
    if (FElementIndex == 1)
        ColorValueProc();
    else
        IDSelectorProc();
}

void TCSSFountainParser::IDSelectorProc() {
    FTokenKind = tkCSSIDSelector;
    // Guards the step against running over the end of the row: a "#" that stands last in its row
    // stays a token of one character.
    if (!IsRowEnd(Peek())) StepChar();
    TakeWhile(IsSelectorByte);
}

// Unlike "#", the "." does not depend on FElementIndex and takes the same path inside and outside
// a block. With no name byte after it, the token is the "." alone.
void TCSSFountainParser::ClassSelectorProc() {
    FTokenKind = tkCSSClassSelector;
    if (!FContinued) ++FPosition;  // the "."
    TakeWhile(IsSelectorByte);
}

// Expects SharpProc to have taken the "#" already. It does not check for hexadecimal digits or
// length, so "#fff" and "#xyz" both become colour values.
void TCSSFountainParser::ColorValueProc() {
    FTokenKind = tkCSSColorValue;
    TakeWhile(IsColourValueByte);
}

}  // namespace tev::colouring
