#pragma once
// The editor's own configurable fountain: no words, brackets or extensions of its own,
// its behaviour set by a line-comment string, a quotation character, a hexadecimal prefix,
// control codes and URL and mail recognition, and one set of colours. Every editor view
// owns one and colours with it when no language fountain is attached.

#include <memory>
#include <string>

#include "colouring/Fountain.h"
#include "colouring/FountainParser.h"
#include "engine/settings/EditorViewInfo.h"

namespace tev::colouring {

class TEditorFountain;

using TEditorColor = TFountainColor;

// The colours of the editor fountain. Reserve is the fountain's own Reserve colour.
class TEditorColors : public engine::TSettingsPersistent {
public:
    explicit TEditorColors(TEditorFountain& fountain);

    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    // Copies the eleven colours with one notification, none when they are equal.
    void Assign(const TPersistent& source) override;

    TEditorColor& Ank() { return *ank_; }
    const TEditorColor& Ank() const { return *ank_; }
    void SetAnk(const TEditorColor& v) { ank_->Assign(v); }
    TEditorColor& Comment() { return *comment_; }
    const TEditorColor& Comment() const { return *comment_; }
    void SetComment(const TEditorColor& v) { comment_->Assign(v); }
    TEditorColor& DBCS() { return *dbcs_; }
    const TEditorColor& DBCS() const { return *dbcs_; }
    void SetDBCS(const TEditorColor& v) { dbcs_->Assign(v); }
    TEditorColor& Hit() { return *hit_; }
    const TEditorColor& Hit() const { return *hit_; }
    void SetHit(const TEditorColor& v) { hit_->Assign(v); }
    TEditorColor& Int() { return *int_; }
    const TEditorColor& Int() const { return *int_; }
    void SetInt(const TEditorColor& v) { int_->Assign(v); }
    TEditorColor& Mail() { return *mail_; }
    const TEditorColor& Mail() const { return *mail_; }
    void SetMail(const TEditorColor& v) { mail_->Assign(v); }
    TEditorColor& Reserve();
    const TEditorColor& Reserve() const;
    void SetReserve(const TEditorColor& v) { Reserve().Assign(v); }
    TEditorColor& Select() { return *select_; }
    const TEditorColor& Select() const { return *select_; }
    void SetSelect(const TEditorColor& v) { select_->Assign(v); }
    TEditorColor& Str() { return *str_; }
    const TEditorColor& Str() const { return *str_; }
    void SetStr(const TEditorColor& v) { str_->Assign(v); }
    TEditorColor& Symbol() { return *symbol_; }
    const TEditorColor& Symbol() const { return *symbol_; }
    void SetSymbol(const TEditorColor& v) { symbol_->Assign(v); }
    TEditorColor& Url() { return *url_; }
    const TEditorColor& Url() const { return *url_; }
    void SetUrl(const TEditorColor& v) { url_->Assign(v); }

private:
    std::unique_ptr<TEditorColor> Own();

    TEditorFountain& fountain_;
    std::unique_ptr<TEditorColor> ank_, comment_, dbcs_, hit_, int_, mail_, select_, str_, symbol_,
        url_;
};

// Brackets of the editor fountain, with operations that set one colour part of every item.
class TEditorBracketCollection : public TFountainBracketCollection {
public:
    using TFountainBracketCollection::TFountainBracketCollection;

    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }

    virtual void SetItemsBkColor(TColor value);
    virtual void SetItemsColor(TColor value);
    virtual void SetItemsStyle(TFontStyles value);

private:
    template <class F>
    void ForEachColor(F&& apply);
};

class TEditorFountain : public TFountain, public engine::TEditorViewFountain {
public:
    TEditorFountain();
    ~TEditorFountain() override;

    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<TPersistent> CreateNew() const override;
    void AfterConstruction() override;

    TEditorColors& Colors() { return *colors_; }
    const TEditorColors& Colors() const { return *colors_; }
    void SetColors(const TEditorColors& v) { colors_->Assign(v); }
    TEditorBracketCollection& EditorBrackets() {
        return static_cast<TEditorBracketCollection&>(Brackets());
    }
    // Settings of the recognisers; each change reaches the change list.
    const std::string& Commenter() const override { return commenter_; }
    void SetCommenter(const std::string& v) override { Store(commenter_, v); }
    bool ControlCode() const override { return controlCode_; }
    void SetControlCode(bool v) override { Store(controlCode_, v); }
    const std::string& HexPrefix() const override { return hexPrefix_; }
    void SetHexPrefix(const std::string& v) override { Store(hexPrefix_, v); }
    bool Mail() const override { return mail_; }
    void SetMail(bool v) override { Store(mail_, v); }
    // Its first byte is the quotation character.
    const std::string& Quotation() const override { return quotation_; }
    void SetQuotation(const std::string& v) override { Store(quotation_, v); }
    bool Url() const override { return url_; }
    void SetUrl(bool v) override { Store(url_, v); }

    TFountainParserClass ParserClass() const override;

    // Set one colour part of every colour except Select and Hit, with one notification.
    void SetAllBkColor(TColor value);
    void SetAllColor(TColor value);
    void SetAllStyle(TFontStyles value);

    // ---- the view settings' access
    engine::TFountainBase& ViewFountain() override { return *this; }
    engine::TNotifyEventList& ViewNotifyEventList() override { return NotifyEventList(); }
    platform::TCollection& ViewBrackets() override { return Brackets(); }
    TPersistent& ViewColors() override { return Colors(); }
    platform::TStringList& ViewReserveWordList() override { return ReserveWordList(); }
    engine::TTokenColor SelectColor() const override { return TokenColorOf(Colors().Select()); }
    engine::TTokenColor HitColor() const override { return TokenColorOf(Colors().Hit()); }

protected:
    std::unique_ptr<TFountainBracketCollection> CreateBrackets() override;
    virtual std::unique_ptr<TEditorColors> CreateEditorColors();
    void ApplyColorProp(TPersistent& instance, const platform::TPropertyInfo& prop) override;

private:
    template <class T>
    void Store(T& field, const T& v) {
        if (field == v) return;
        field = v;
        NotifyEventList().Changed();
    }
    void SetAll(int mask, const TFountainColor& source);
    static engine::TTokenColor TokenColorOf(const TFountainColor& c) {
        return {c.BkColor(), c.Color(), c.Style()};
    }

    std::unique_ptr<TEditorColors> colors_;
    std::string commenter_;
    bool controlCode_ = false;
    std::string hexPrefix_;
    bool mail_ = false;
    std::string quotation_;
    bool url_ = false;
};

// Makes view settings create editor fountains and word lookups use the token parser; run
// once at start-up.
void RegisterEditorFountain();

// Token kinds of the editor parser.
enum : TFountainTokenKind {
    tkQuotation = 26,
    tkControlCode = 27,
    tkControlHex = 28,
};

class TEditorParser : public TFountainParser {
public:
    using TFountainParser::TFountainParser;

protected:
    void InitMethodTable() override;
    void InitDispatchChain() override;
    void InitColorMap() override;
    void InitStateBytes() override;
    TTokenKindSet RescanTokens() const override {
        return TFountainParser::RescanTokens().Add(tkQuotation);
    }

    virtual bool IsQuotation();
    virtual void QuotationProc();
    virtual bool IsCommenter();
    virtual bool IsHexPrefix();
    virtual bool IsControlHex();
    virtual void ControlHexProc();
    virtual bool IsControlCode();
    virtual void ControlCodeProc();

    TEditorFountain& EditorFountain() const { return static_cast<TEditorFountain&>(*FFountain); }
};

}  // namespace tev::colouring
