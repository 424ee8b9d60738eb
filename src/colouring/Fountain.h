#pragma once
// The colouring definition of a language: colours per token class, word lists, the
// multi-row constructs (brackets) and display preferences. A fountain is a stored
// component; every change of its colours, brackets or word lists reaches the editors that
// show it through its change list.

#include <memory>
#include <string>
#include <string_view>

#include "engine/document/FountainInterface.h"
#include "engine/settings/NotifyPersistent.h"
#include "engine/settings/PropUtils.h"
#include "engine/settings/SettingsPersistent.h"
#include "engine/settings/StoreComponent.h"
#include "platform/core/Graphics.h"
#include "platform/core/StringList.h"

namespace tev::colouring {

using engine::TNotifyEventList;
using platform::TColor;
using platform::TFontStyles;
using platform::TPersistent;
using platform::TStringList;

class TFountain;
class TFountainParser;

// The colours of one class of token. clNone means "not set": the editor's own colour.
class TFountainColor : public engine::TSettingsPersistent {
public:
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<TPersistent> CreateNew() const override {
        return std::make_unique<TFountainColor>();
    }

    TColor BkColor() const { return bkColor_; }
    void SetBkColor(TColor v) { SetField(bkColor_, v); }
    TColor Color() const { return color_; }
    void SetColor(TColor v) { SetField(color_, v); }
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles v) { SetField(style_, static_cast<TFontStyles>(v & 0x0F)); }

    bool operator==(const TFountainColor& o) const {
        return bkColor_ == o.bkColor_ && color_ == o.color_ && style_ == o.style_;
    }

private:
    TColor bkColor_ = platform::clNone;
    TColor color_ = platform::clNone;
    TFontStyles style_ = 0;
};

// A collection item that owns a colour; a change of the colour notifies the collection.
class TFountainColorItem : public platform::TCollectionItem {
public:
    TFountainColorItem();

    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }

    TFountainColor& ItemColor() { return itemColor_; }
    const TFountainColor& ItemColor() const { return itemColor_; }
    void SetItemColor(const TFountainColor& v) { itemColor_.Assign(v); }

private:
    TFountainColor itemColor_;
};

// One multi-row construct: from LeftBracket to RightBracket, both compared byte for byte.
// An item with an empty LeftBracket or RightBracket never opens.
class TFountainBracketItem : public TFountainColorItem {
public:
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    void Assign(const TPersistent& source) override;

    const std::string& LeftBracket() const { return leftBracket_; }
    void SetLeftBracket(const std::string& v);
    const std::string& RightBracket() const { return rightBracket_; }
    void SetRightBracket(const std::string& v);

    bool SameAs(const TFountainBracketItem& o) const {
        return leftBracket_ == o.leftBracket_ && rightBracket_ == o.rightBracket_ &&
               ItemColor() == o.ItemColor();
    }

private:
    std::string leftBracket_;
    std::string rightBracket_;
};

// The brackets of a fountain, in the order in which they are tried. The row state keeps
// the open bracket's index in four bits (index + 2), hence at most 14 items; the limit
// holds for every way of adding, reading a stream included.
class TFountainBracketCollection : public engine::TNotifyCollection {
public:
    static constexpr int kMaxItems = 14;

    explicit TFountainBracketCollection(TPersistent* owner);

    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }

    // Throws when the collection is full.
    TFountainBracketItem& Add();
    TFountainBracketItem& Items(int index) { return ItemAs<TFountainBracketItem>(index); }
    const TFountainBracketItem& Items(int index) const {
        return ItemAs<TFountainBracketItem>(index);
    }
    void SetItems(int index, const TFountainBracketItem& item) { Items(index).Assign(item); }
    // Copies the items of another bracket collection with one notification, and none when
    // they are equal already.
    void Assign(const TPersistent& source) override;

protected:
    // A derived collection that makes items of its own class.
    TFountainBracketCollection(TPersistent* owner, TItemFactory factory);
    static TItemFactory LimitedFactory(TFountainBracketCollection* self, TItemFactory make);
};

// A factory of a fountain's parser, given as the fountain's parser class.
using TFountainParserClass = std::unique_ptr<TFountainParser> (*)(TFountain& fountain);

class TFountain : public engine::TFileExtComponent, public engine::TFountainBase {
public:
    TFountain();
    ~TFountain() override;

    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    void AfterConstruction() override;
    // Copies every published property; the change list hears of it once, and only when a
    // colour, a bracket or a word list really changed.
    void Assign(const TPersistent& source) override;

    // The change list: editors add their handler and hear every change with the fountain
    // as sender.
    TNotifyEventList& NotifyEventList() { return *notifyEventList_; }

    TFountainBracketCollection& Brackets() { return *brackets_; }
    const TFountainBracketCollection& Brackets() const { return *brackets_; }
    void SetBrackets(const TFountainBracketCollection& v) { brackets_->Assign(v); }
    // The colour of reserved words; nil for a fountain that creates no colours.
    TFountainColor* Reserve() const { return reserve_.get(); }
    void SetReserve(const TFountainColor& v);
    TStringList& ReserveWordList() { return *reserveWordList_; }
    const TStringList& ReserveWordList() const { return *reserveWordList_; }
    void SetReserveWordList(const TStringList& v) { SetWordList(*reserveWordList_, v); }
    bool HTMLMenuFlag() const { return GetHTMLMenuFlag(); }
    void SetHTMLMenuFlag(bool v) { htmlMenuFlag_ = v; }
    platform::TFont& ViewFont() { return *viewFont_; }
    const platform::TFont& ViewFont() const { return *viewFont_; }
    void SetViewFont(const platform::TFont& v) { viewFont_->Assign(v); }
    bool OrgFont() const { return orgFont_; }
    void SetOrgFont(bool v) { orgFont_ = v; }
    bool OrgEditor() const { return orgEditor_; }
    void SetOrgEditor(bool v) { orgEditor_ = v; }
    int TabCount() const { return tabCount_; }
    void SetTabCount(int v) { tabCount_ = v; }
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor v) { backColor_ = v; }
    bool OrgWrap() const { return orgWrap_; }
    void SetOrgWrap(bool v) { orgWrap_ = v; }
    int AutoWrap() const { return autoWrap_; }
    void SetAutoWrap(int v) { autoWrap_ = v; }
    TStringList& OutLineWordList() { return *outLineWordList_; }
    const TStringList& OutLineWordList() const { return *outLineWordList_; }
    void SetOutLineWordList(const TStringList& v) { SetWordList(*outLineWordList_, v); }

    // A colour whose changes reach the change list; the fountain owns what it creates
    // through CreateColors.
    std::unique_ptr<TFountainColor> CreateFountainColor();
    // A new word list: sorted, duplicates ignored, compared without regard to case.
    static std::unique_ptr<TStringList> CreateWordList();

    virtual TFountainParserClass ParserClass() const = 0;
    // A new parser of ParserClass for this fountain, owned by the caller.
    std::unique_ptr<TFountainParser> CreateFountainParser();
    std::unique_ptr<engine::TFountainParserBase> CreateParser() override;
    int BracketCount() const override { return brackets_->Count(); }

    virtual bool GetHTMLMenuFlag() const { return htmlMenuFlag_; }
    // True when a colour reachable from `instance` is italic.
    bool HasItalicColor(TPersistent& instance);
    bool HasItalicColor() override { return HasItalicColor(*this); }
    bool CanSmartIndent() const override { return true; }
    // Whether the bracket of this index is a comment, which bracket matching skips.
    bool IsCommentBracket(int index) const override { return false; }
    TNotifyEventList* ChangeList() override { return notifyEventList_.get(); }

    // Copies parts of `source` into every colour reachable from `target`: mask bit 1 the
    // background, 2 the text colour, 4 the style. Each colour that changes notifies.
    void ApplyColorToAll(TPersistent& target, const TFountainColor& source, int mask);

protected:
    virtual void InitOutLineWords() {}
    virtual void CreateColors();
    virtual std::unique_ptr<TFountainBracketCollection> CreateBrackets();
    virtual void InitBrackets() {}
    virtual void InitReserveWords() {}
    // The visitors of HasItalicColor and ApplyColorToAll, called for every property.
    virtual void CheckItalicProp(TPersistent& instance, const platform::TPropertyInfo& prop);
    virtual void ApplyColorProp(TPersistent& instance, const platform::TPropertyInfo& prop);

    // Copies `value` into a word list of this fountain and notifies when it changed.
    void SetWordList(TStringList& list, const TStringList& value);
    // Stores a colour created by CreateColors as Reserve; nil leaves it unset.
    void SetReserveColor(std::unique_ptr<TFountainColor> color) { reserve_ = std::move(color); }
    // The table entries that TFountain adds after TFileExtComponent's; a fountain that
    // leaves one out builds its table from these.
    static std::vector<platform::TPropertyInfo> OwnProperties();

private:
    std::unique_ptr<TNotifyEventList> notifyEventList_;
    std::unique_ptr<TFountainBracketCollection> brackets_;
    std::unique_ptr<TFountainColor> reserve_;
    std::unique_ptr<TStringList> reserveWordList_;
    bool htmlMenuFlag_ = false;
    std::unique_ptr<platform::TFont> viewFont_;
    bool orgFont_ = false;
    bool orgEditor_ = false;
    int tabCount_ = 4;
    TColor backColor_ = platform::clWhite;
    bool orgWrap_ = false;
    int autoWrap_ = 0;
    std::unique_ptr<TStringList> outLineWordList_;

    // While ApplyColorToAll runs.
    const TFountainColor* applySource_ = nullptr;
    int applyMask_ = 0;
    bool italicFound_ = false;
};

// The parser class of parser type P.
template <class P>
TFountainParserClass ParserClassOf() {
    return [](TFountain& fountain) -> std::unique_ptr<TFountainParser> {
        auto parser = std::make_unique<P>(&fountain);
        parser->Initialize();
        return parser;
    };
}

}  // namespace tev::colouring
