/*
 * Colours text by a few settings: a comment opener, a quotation character, a hexadecimal prefix
 * and switches for mail addresses, URLs and control codes. The fountain holds these settings and
 * the colours. The parser reads them while it sets up its dispatch chain, state bytes and colour
 * map; then a test recognises an opener at FPosition and a paired method takes the rest of the
 * token. Changes to colours and brackets travel through OnChange to the fountain's notification
 * list, and bulk changes hold an update guard so that they form one batch.
 */
#include "colouring/EditorFountain.h"

#include "colouring/TokenParser.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::colouring {

using platform::TPropertyInfo;
using platform::TPropertyTable;
using platform::TPropertyTableBuilder;

// ---- TEditorColors

TEditorColors::TEditorColors(TEditorFountain& fountain)
    : fountain_(fountain),
      ank_(Own()),
      comment_(Own()),
      dbcs_(Own()),
      hit_(Own()),
      int_(Own()),
      mail_(Own()),
      select_(std::make_unique<TEditorColor>()),
      str_(Own()),
      symbol_(Own()),
      url_(Own()) {
    // Wired after its values are set, so that construction notifies nobody.
    select_->SetBkColor(platform::clNavy);
    select_->SetColor(platform::clWhite);
    select_->OnChange = [this](TPersistent* sender) { ChildChanged(sender); };
}

// Runs in the member initialisers, while the object is still being built: the handler only stores
// `this` for later. That ties every colour to this object's address.
std::unique_ptr<TEditorColor> TEditorColors::Own() {
    auto color = std::make_unique<TEditorColor>();
    color->OnChange = [this](TPersistent* sender) { ChildChanged(sender); };
    return color;
}

// This colour lives in the fountain, not here; the set only passes it on, so the fountain must
// have one whenever it is asked for.
TEditorColor& TEditorColors::Reserve() {
    return *fountain_.Reserve();
}

const TEditorColor& TEditorColors::Reserve() const {
    return *fountain_.Reserve();
}

// The table is built at the first call and kept. Reserve is listed with the other colours although
// the fountain stores it, so whoever walks the table reaches it as part of this set.
const TPropertyTable& TEditorColors::ClassProperties() {
    using C = TEditorColors;
    using R = const TEditorColor&;
    static const TPropertyTable table =
        TPropertyTableBuilder<C>("TEditorColors", &TSettingsPersistent::ClassProperties())
            .Object("Ank", [](const C& c) -> R { return c.Ank(); })
            .Object("Comment", [](const C& c) -> R { return c.Comment(); })
            .Object("DBCS", [](const C& c) -> R { return c.DBCS(); })
            .Object("Hit", [](const C& c) -> R { return c.Hit(); })
            .Object("Int", [](const C& c) -> R { return c.Int(); })
            .Object("Mail", [](const C& c) -> R { return c.Mail(); })
            .Object("Reserve", [](const C& c) -> R { return c.Reserve(); })
            .Object("Select", [](const C& c) -> R { return c.Select(); })
            .Object("Str", [](const C& c) -> R { return c.Str(); })
            .Object("Symbol", [](const C& c) -> R { return c.Symbol(); })
            .Object("Url", [](const C& c) -> R { return c.Url(); })
            .Build();
    return table;
}

void TEditorColors::Assign(const TPersistent& source) {
    // Assigning to itself leaves before a batch is opened, so it notifies nobody.
    if (&source == this) return;
    // Reserve notifies the fountain directly; one batch on both sides gives one call.
    platform::TUpdateGuard list(fountain_.NotifyEventList());
    TSettingsPersistent::Assign(source);
}

// ---- TEditorBracketCollection

const TPropertyTable& TEditorBracketCollection::ClassProperties() {
    static const TPropertyTable table("TEditorBracketCollection",
                                      &TFountainBracketCollection::ClassProperties(), {});
    return table;
}

// Sets a colour attribute on every bracket item inside one update of the collection. An empty
// collection returns before the guard, so no update begins or ends for nothing.
template <class F>
void TEditorBracketCollection::ForEachColor(F&& apply) {
    if (Count() == 0) return;
    platform::TUpdateGuard guard(*this);
    for (int i = 0; i < Count(); ++i) apply(Items(i).ItemColor());
}

// Looks first and writes after: when every item already has the value, or there are no items, no
// batch is opened. With items red, red, blue and the value red, the third makes `differs` true and
// all three are then set in one batch.
void TEditorBracketCollection::SetItemsBkColor(TColor value) {
    bool differs = false;
    for (int i = 0; i < Count(); ++i) differs |= Items(i).ItemColor().BkColor() != value;
    if (differs) ForEachColor([value](TFountainColor& c) { c.SetBkColor(value); });
}

void TEditorBracketCollection::SetItemsColor(TColor value) {
    bool differs = false;
    for (int i = 0; i < Count(); ++i) differs |= Items(i).ItemColor().Color() != value;
    if (differs) ForEachColor([value](TFountainColor& c) { c.SetColor(value); });
}

void TEditorBracketCollection::SetItemsStyle(TFontStyles value) {
    bool differs = false;
    for (int i = 0; i < Count(); ++i) differs |= Items(i).ItemColor().Style() != value;
    if (differs) ForEachColor([value](TFountainColor& c) { c.SetStyle(value); });
}

// ---- TEditorFountain

TEditorFountain::TEditorFountain() = default;

TEditorFountain::~TEditorFountain() = default;

const TPropertyTable& TEditorFountain::ClassProperties() {
    using C = TEditorFountain;
    static const TPropertyTable table =
        TPropertyTableBuilder<C>("TEditorFountain", &TFountain::ClassProperties())
            .Object("Colors", [](const C& c) -> const TEditorColors& { return c.Colors(); })
            .String("Commenter", &C::Commenter, &C::SetCommenter)
            .Boolean("ControlCode", &C::ControlCode, &C::SetControlCode)
            .String("HexPrefix", &C::HexPrefix, &C::SetHexPrefix)
            .Boolean("Mail", &C::Mail, &C::SetMail)
            .String("Quotation", &C::Quotation, &C::SetQuotation)
            .Boolean("Url", &C::Url, &C::SetUrl)
            .Build();
    return table;
}

std::unique_ptr<TPersistent> TEditorFountain::CreateNew() const {
    return engine::CreateComponent<TEditorFountain>();
}

// The colours are made here, after the base's own step, not in the constructor; code that runs
// earlier has none to use.
void TEditorFountain::AfterConstruction() {
    TFountain::AfterConstruction();
    colors_ = CreateEditorColors();
}

std::unique_ptr<TEditorColors> TEditorFountain::CreateEditorColors() {
    auto colors = std::make_unique<TEditorColors>(*this);
    // The handler keeps the list's address, not the fountain's, so the list must outlive the
    // colours that report to it.
    TNotifyEventList* list = &NotifyEventList();
    colors->OnChange = [list](TPersistent* sender) { list->ChildChanged(sender); };
    return colors;
}

std::unique_ptr<TFountainBracketCollection> TEditorFountain::CreateBrackets() {
    auto brackets = std::make_unique<TEditorBracketCollection>(this);
    TNotifyEventList* list = &NotifyEventList();
    brackets->OnChange = [list](TPersistent* sender) { list->ChildChanged(sender); };
    return brackets;
}

TFountainParserClass TEditorFountain::ParserClass() const {
    return ParserClassOf<TEditorParser>();
}

// Select and Hit are left as they are; every other property goes on to the base.
void TEditorFountain::ApplyColorProp(TPersistent& instance, const TPropertyInfo& prop) {
    if (platform::SameIdent(prop.Name, "Select") || platform::SameIdent(prop.Name, "Hit")) return;
    TFountain::ApplyColorProp(instance, prop);
}

// `mask` names the attribute of `source` that counts: the callers below pass 1 for the background,
// 2 for the colour and 4 for the style, and fill in only that one. Bit and attribute must agree,
// since the rest of `source` holds defaults. The guard joins the changes to all colours into one
// batch.
void TEditorFountain::SetAll(int mask, const TFountainColor& source) {
    platform::TUpdateGuard guard(NotifyEventList());
    ApplyColorToAll(*colors_, source, mask);
}

void TEditorFountain::SetAllBkColor(TColor value) {
    TFountainColor source;
    source.SetBkColor(value);
    SetAll(1, source);
}

void TEditorFountain::SetAllColor(TColor value) {
    TFountainColor source;
    source.SetColor(value);
    SetAll(2, source);
}

void TEditorFountain::SetAllStyle(TFontStyles value) {
    TFountainColor source;
    source.SetStyle(value);
    SetAll(4, source);
}

void RegisterEditorFountain() {
    engine::SetEditorFountainFactory([] { return engine::CreateComponent<TEditorFountain>(); });
    RegisterTokenParser();
}

// ---- TEditorParser

void TEditorParser::InitMethodTable() {
    TFountainParser::InitMethodTable();
    SetTokenMethod(tkQuotation, Handler(&TEditorParser::QuotationProc));
    SetTokenMethod(tkControlCode, Handler(&TEditorParser::ControlCodeProc));
    SetTokenMethod(tkControlHex, Handler(&TEditorParser::ControlHexProc));
}

// The settings are read here, once, so a later change shows only after the chain is set up again.
// The last argument of AddDispatch gives the bytes a match can start with, and must cover every
// one its test accepts.
void TEditorParser::InitDispatchChain() {
    TFountainParser::InitDispatchChain();
    const TEditorFountain& f = EditorFountain();
    if (f.Mail()) AddDispatch(&TEditorParser::IsMailAddress, &TEditorParser::MailProc, MailFirst());
    if (f.Url()) AddDispatch(&TEditorParser::IsUrl, &TEditorParser::UrlProc, UrlFirst());
    if (!f.Commenter().empty())
        AddDispatch(Test(&TEditorParser::IsCommenter), &TEditorParser::CommentProc,
                    BytesOf(f.Commenter().substr(0, 1)));
    if (!f.Quotation().empty())
        AddDispatch(Test(&TEditorParser::IsQuotation), Handler(&TEditorParser::QuotationProc),
                    BytesOf(f.Quotation().substr(0, 1)));
    if (f.ControlCode()) {
        // Both control code tests begin at '#', and the hexadecimal one must be tried first: in
        // "#$1F" the plain test would accept the '#', find no digit at '$' and end the token
        // there.
        AddDispatch(Test(&TEditorParser::IsControlHex), Handler(&TEditorParser::ControlHexProc),
                    BytesOf("#"));
        AddDispatch(Test(&TEditorParser::IsControlCode), Handler(&TEditorParser::ControlCodeProc),
                    BytesOf("#"));
    }
    if (!f.HexPrefix().empty())
        AddDispatch(Test(&TEditorParser::IsHexPrefix), &TEditorParser::HexProc,
                    FirstOf(f.HexPrefix()));
}

void TEditorParser::InitStateBytes() {
    // Mail addresses, URLs, control codes and hexadecimal numbers carry nothing.
    const TEditorFountain& f = EditorFountain();
    // A plain assignment, so it has to come before the loop that adds the openers.
    FStateBytes = BracketStateBytes() | BlankFirst(f.HexPrefix());
    // The cast keeps the index within 0 to 255: where char is signed, a byte such as 0x81 would
    // otherwise turn negative. An empty setting adds no byte.
    for (const std::string& opener : {f.Commenter(), f.Quotation()})
        if (!opener.empty()) FStateBytes.set(static_cast<std::uint8_t>(opener[0]));
}

// The map holds the addresses of the fountain's own colours, not copies, so these must stay alive
// while the map is used.
void TEditorParser::InitColorMap() {
    TFountainParser::InitColorMap();
    TEditorColors& c = EditorFountain().Colors();
    SetKindColor(tkSymbol, &c.Symbol());
    for (TFountainTokenKind k : {tkInteger, tkFloat, tkHex}) SetKindColor(k, &c.Int());
    SetKindColor(tkLineComment, &c.Comment());
    SetKindColor(tkReserved, &c.Reserve());
    SetKindColor(tkAnkWord, &c.Ank());
    SetKindColor(tkWideSymbol, &c.DBCS());
    // Relies on the order of the enumeration: a kind inserted between tkWideDigit and tkHalfKana
    // gets the DBCS colour too.
    for (TFountainTokenKind k = tkWideDigit; k <= tkHalfKana; ++k) SetKindColor(k, &c.DBCS());
    SetKindColor(tkUrl, &c.Url());
    SetKindColor(tkMail, &c.Mail());
    for (TFountainTokenKind k : {tkQuotation, tkControlCode, tkControlHex})
        SetKindColor(k, &c.Str());
}

// Like the other tests here, moves FPosition past the opener only when it returns true; on false
// the position is untouched for the next test. Only the first byte of the setting is compared.
bool TEditorParser::IsQuotation() {
    const std::string& q = EditorFountain().Quotation();
    if (q.empty() || Peek() != static_cast<std::uint8_t>(q[0])) return false;
    ++FPosition;
    return true;
}

// Serves both as the action after IsQuotation and as the method of tkQuotation, so it can run
// without an opener just passed and has to check the setting again.
void TEditorParser::QuotationProc() {
    const std::string& q = EditorFountain().Quotation();
    if (q.empty()) {
        // A quotation carried in after the character was taken away: an ordinary token.
        DispatchProc();
        return;
    }
    FTokenKind = tkQuotation;
    ScanQuoted(static_cast<std::uint8_t>(q[0]));
}

bool TEditorParser::IsCommenter() {
    const std::string& c = EditorFountain().Commenter();
    if (c.empty() || !At(c)) return false;
    FPosition += static_cast<int>(c.size());
    return true;
}

// Compares folded, where the comment opener must match exactly. With the prefix "0x", "0X1F" moves
// the position by 2 and leaves "1F" to HexProc.
bool TEditorParser::IsHexPrefix() {
    const std::string& prefix = EditorFountain().HexPrefix();
    if (prefix.empty() || !AtFolded(prefix)) return false;
    FPosition += static_cast<int>(prefix.size());
    return true;
}

bool TEditorParser::IsControlHex() {
    if (!EditorFountain().ControlCode() || Peek() != '#' || Peek(1) != '$') return false;
    FPosition += 2;
    return true;
}

// Starts behind "#$": for "#$0D" it takes "0D". With no digit following, the two characters alone
// still make a token of this kind.
void TEditorParser::ControlHexProc() {
    FTokenKind = tkControlHex;
    TakeWhile(IsHexDigit);
}

bool TEditorParser::IsControlCode() {
    if (!EditorFountain().ControlCode() || Peek() != '#') return false;
    ++FPosition;
    return true;
}

// Stops at the first byte that is no digit, so "#13#10" gives two tokens, "#13" and "#10".
void TEditorParser::ControlCodeProc() {
    FTokenKind = tkControlCode;
    TakeWhile(IsDigit);
}

}  // namespace tev::colouring
