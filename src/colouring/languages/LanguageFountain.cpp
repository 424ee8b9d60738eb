/*
 * Turns a language description into live objects and gives the parsers their shared scanning
 * steps. Colours and word lists sit in two vectors indexed by part position; CreateColors fills
 * the one and AfterConstruction the other, so a part cannot be reached before its step has run.
 * BuildTable publishes the same parts as properties whose getters go through those indices. The
 * parser helpers share FPosition and FTokenKind: they move the position past what they take and
 * leave the kind of the token behind.
 */
#include "colouring/languages/LanguageFountain.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tev::colouring {

using platform::TPropertyInfo;
using platform::TPropertyTable;
using platform::TPropertyTableBuilder;

namespace {

// All three values are written, even clNone and style 0, so a field omitted from the description
// resets what the colour object began with.
void ApplyDefault(TFountainColor& color, const TColourDefault& d) {
    color.SetColor(d.Color);
    color.SetStyle(d.Style);
    color.SetBkColor(d.BkColor);
}

}  // namespace

void AddWords(TStringList& list, TWords words) {
    for (std::string_view w : words) list.Add(std::string(w));
}

// The description is kept by reference and must outlive the fountain. Both vectors get one slot
// per part, so the same index serves either; the slots are null until the objects are created.
TLanguageFountain::TLanguageFountain(const TLanguageDescription& description)
    : description_(description),
      colours_(description.Parts.size()),
      lists_(description.Parts.size()) {}

TLanguageFountain::~TLanguageFountain() = default;

// Works in two passes: the first makes entries for colours and word lists, the second weaves the
// custom ones in. For parts colour A, custom B, list C, `built` holds A and C, and `own` ends as
// A, B, C, which keeps the stream order.
TPropertyTable TLanguageFountain::BuildTable(const TLanguageDescription& description,
                                             std::vector<TPropertyInfo> custom) {
    using C = TLanguageFountain;
    TPropertyTableBuilder<C> parts("", nullptr);
    for (size_t i = 0; i < description.Parts.size(); ++i) {
        const TLanguagePart& part = description.Parts[i];
        const int index = static_cast<int>(i);
        const std::string name(part.Name);
        switch (part.Kind) {
            case TLanguagePart::TKind::Colour:
                parts.Object(
                    name, [index](const C& c) -> const TFountainColor& { return c.Colour(index); });
                break;
            case TLanguagePart::TKind::WordList:
                parts.StringList(
                    name, [index](const C& c) -> const TStringList& { return c.WordList(index); });
                break;
            case TLanguagePart::TKind::Custom:
                break;
        }
    }
    std::vector<TPropertyInfo> built = parts.Build().Items();
    std::vector<TPropertyInfo> own;
    auto next = built.begin();
    for (const TLanguagePart& part : description.Parts) {
        if (part.Kind != TLanguagePart::TKind::Custom) {
            // `next` moves on for non-custom parts alone, matching the first loop, which adds
            // nothing for a custom part. A new part kind must be handled in both loops or the
            // entries shift.
            own.push_back(std::move(*next++));
            continue;
        }
        const auto found = std::find_if(custom.begin(), custom.end(), [&](const TPropertyInfo& p) {
            return p.Name == part.Name;
        });
        if (found == custom.end())
            throw std::logic_error("no property " + std::string(part.Name) + " for " +
                                   std::string(description.ClassName));
        own.push_back(std::move(*found));
    }
    return TPropertyTable(std::string(description.ClassName), &TFountain::ClassProperties(),
                          std::move(own));
}

void TLanguageFountain::AfterConstruction() {
    TFountain::AfterConstruction();
    for (size_t i = 0; i < description_.Parts.size(); ++i) {
        const TLanguagePart& part = description_.Parts[i];
        if (part.Kind != TLanguagePart::TKind::WordList) continue;
        lists_[i] = CreateWordList();
        const TListWords* words = ListWordsOf(part.Name);
        // A list part without starting words still gets its list, empty and with the settings
        // CreateWordList gave it.
        if (!words) continue;
        lists_[i]->SetCaseSensitive(words->CaseSensitive);
        // Case rule, duplicate rule and sorting are set before the words go in, because a sorted
        // list applies them as each word is added. Set afterwards, they would come too late for a
        // repeat that was already dropped.
        if (words->Order == TListOrder::SortedWithRepeats)
            lists_[i]->SetDuplicates(platform::TDuplicates::dupAccept);
        lists_[i]->SetSorted(words->Order != TListOrder::AsGiven);
        AddWords(*lists_[i], words->Words);
    }
}

const TListWords* TLanguageFountain::ListWordsOf(std::string_view list) const {
    for (const TListWords& w : description_.Words)
        if (w.List == list) return &w;
    return nullptr;
}

void TLanguageFountain::InitFileExtList() {
    AddWords(FileExtList(), description_.Extensions);
}

void TLanguageFountain::AddDefaultBrackets() {
    for (const TBracketDefault& b : description_.Brackets) {
        TFountainBracketItem& item = Brackets().Add();
        item.SetLeftBracket(std::string(b.Left));
        item.SetRightBracket(std::string(b.Right));
        ApplyDefault(item.ItemColor(), b.Colour);
    }
}

void TLanguageFountain::InitBrackets() {
    AddDefaultBrackets();
}

void TLanguageFountain::InitReserveWords() {
    if (const TListWords* words = ListWordsOf("ReserveWordList")) {
        ReserveWordList().SetCaseSensitive(words->CaseSensitive);
        AddWords(ReserveWordList(), words->Words);
    }
}

void TLanguageFountain::InitOutLineWords() {
    if (const TListWords* words = ListWordsOf("OutLineWordList"))
        AddWords(OutLineWordList(), words->Words);
}

void TLanguageFountain::CreateColors() {
    TFountain::CreateColors();
    // The base call has to come first, since Reserve() belongs to TFountain and is dereferenced
    // here.
    ApplyDefault(*Reserve(), description_.Reserve);
    for (size_t i = 0; i < description_.Parts.size(); ++i) {
        const TLanguagePart& part = description_.Parts[i];
        if (part.Kind != TLanguagePart::TKind::Colour) continue;
        colours_[i] = CreateFountainColor();
        ApplyDefault(*colours_[i], part.Default);
    }
}

void TLanguageFountain::ApplyColorProp(TPersistent& instance, const TPropertyInfo& prop) {
    auto kept = [&prop](TWords names) {
        return std::any_of(names.begin(), names.end(), [&prop](std::string_view n) {
            return platform::SameIdent(prop.Name, n);
        });
    };
    // Returning early is what keeps a colour. With KeepSharedColours set, "Comment" stops here
    // while "TagColor" goes on to TFountain; with neither field set, everything goes on.
    if ((description_.KeepSharedColours && kept(kSharedColourNames)) ||
        kept(description_.KeepColours))
        return;
    TFountain::ApplyColorProp(instance, prop);
}

// An index outside the parts throws, and so does -1, which turns into a huge size_t. The index of
// a word-list part passes that check but its slot here is null, so callers must name a colour
// part.
TFountainColor& TLanguageFountain::Colour(int part) {
    return *colours_.at(static_cast<size_t>(part));
}

const TFountainColor& TLanguageFountain::Colour(int part) const {
    return *colours_.at(static_cast<size_t>(part));
}

TStringList& TLanguageFountain::WordList(int part) {
    return *lists_.at(static_cast<size_t>(part));
}

const TStringList& TLanguageFountain::WordList(int part) const {
    return *lists_.at(static_cast<size_t>(part));
}

// The value is copied into the existing object, so the pointers that parsers took from Colour()
// for their colour maps stay valid and show the new colour.
void TLanguageFountain::SetColour(int part, const TFountainColor& value) {
    if (description_.Parts[static_cast<size_t>(part)].Set != TSetRule::Ignore)
        Colour(part).Assign(value);
}

void TLanguageFountain::SetPartWordList(int part, const TStringList& value) {
    TStringList& list = WordList(part);
    switch (description_.Parts[static_cast<size_t>(part)].Set) {
        case TSetRule::Copy:
            if (&list != &value) list.Assign(value);
            break;
        case TSetRule::CopyAndNotify:
            SetWordList(list, value);
            break;
        case TSetRule::Ignore:
            break;
    }
}

// ---- TLanguageParser

void TLanguageParser::MapCommonKinds(const TCommonKinds& parts) {
    // Every kind below is written, with null where the part is -1. A parser that wants another
    // colour for one of them, as for half-width kana, must set it after this call.
    auto colour = [this](int part) { return part < 0 ? nullptr : Colour(part); };
    SetKindColor(tkSymbol, colour(parts.Symbol));
    SetKindColors({tkInteger, tkFloat}, colour(parts.Int));
    SetKindColor(tkLineComment, colour(parts.Comment));
    SetKindColor(tkReserved, Language().Reserve());
    SetKindColor(tkAnkWord, colour(parts.Ank));
    SetKindColors(kDoubleByteKinds, colour(parts.DBCS));
    SetKindColors(kHalfKanaKinds, colour(parts.DBCS));
    SetKindColor(tkUrl, colour(parts.Url));
    SetKindColor(tkMail, colour(parts.Mail));
}

void TLanguageParser::ContinuedWordProc() {
    // The kind is saved first because the byte's handler sets its own. If "TABLE" is cut after
    // "TAB" with kind 66, the handler for "L" scans "LE" and the token is then put back to 66.
    const TFountainTokenKind kind = FStartToken != 0 ? FStartToken : FTokenKind;
    (this->*FMethodTable[Peek()])();
    FTokenKind = kind;
}

void TLanguageParser::RestOfRowProc() {
    const TFountainTokenKind kind = FStartToken != 0 ? FStartToken : FTokenKind;
    // Used for its scan to the row end; the kind it leaves is replaced below.
    CommentProc();
    FTokenKind = kind;
}

void TLanguageParser::DoubledCommentProc() {
    if (Peek(1) == Peek())
        CommentProc();
    else
        SymbolProc();
}

void TLanguageParser::ZeroProcOf(TFountainTokenKind hexKind) {
    if (Peek(1) != 'x' && Peek(1) != 'X') {
        ++FPosition;
        NumberProc();
        return;
    }
    // In "0x1F;" this steps over "0x", and the digits "1F" follow up to the ";".
    FPosition += 2;
    HexDigitsOf(hexKind);
}

void TLanguageParser::CharCodeProcOf(TFountainTokenKind decimalKind, TFountainTokenKind hexKind) {
    if (Peek(1) == '$') {
        FPosition += 2;
        HexDigitsOf(hexKind);
    } else {
        ++FPosition;
        DecimalDigitsOf(decimalKind);
    }
}

// The first match wins, so with "my" listed before "my-" the text "my-x" gives up just "my";
// longer prefixes must come earlier, which a sorted list does not provide. A false result leaves
// FPosition untouched, while a true one has already moved it, so a second call would test the text
// after the prefix.
bool TLanguageParser::AtWorkerPrefix(const TStringList& prefixes, bool caseSensitive) {
    for (int i = 0; i < prefixes.Count(); ++i) {
        const std::string& prefix = prefixes[i];
        // An empty entry would match everywhere and take nothing.
        if (prefix.empty() || !(caseSensitive ? At(prefix) : AtFolded(prefix))) continue;
        FPosition += static_cast<int>(prefix.size());
        return true;
    }
    return false;
}

TByteSet TLanguageParser::WorkerFirst(const TStringList& prefixes) {
    TByteSet first;
    for (int i = 0; i < prefixes.Count(); ++i) first |= FirstOf(prefixes[i]);
    return first;
}

TByteSet TLanguageParser::BlankWorkerFirst(const TStringList& prefixes) {
    TByteSet first;
    for (int i = 0; i < prefixes.Count(); ++i) first |= BlankFirst(prefixes[i]);
    return first;
}

// The kind is set before the scan, so it holds even when no name byte follows the prefix.
void TLanguageParser::WorkerNameOf(TFountainTokenKind kind) {
    FTokenKind = kind;
    TakeWhile([](std::uint8_t b) { return IsWordByte(b) || b == '-'; });
}

}  // namespace tev::colouring
