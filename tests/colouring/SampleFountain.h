/*
 * Defines a fountain for a toy language and the parser that cuts its text, both on top of the
 * framework's base classes. The fountain owns the colours and the type word list, and the parser
 * reaches them through its fountain pointer. The parser's setup hooks fill a byte table, a
 * dispatch chain and a colour map, so a byte or a word leads to a token kind and the kind leads to
 * a colour. Kind 60 belongs to this language and links its type words, their colour and the method
 * that resumes them. Setup order matters: brackets and colours must exist before the bracket is
 * coloured.
 */
#pragma once
// A small language described the way the language fountains describe theirs: colours,
// two word lists, two brackets, a byte table that routes quotes, "#", "&" and the
// platform-dependent lead bytes to the framework's recognisers, URL and mail recognition
// in the dispatch chain, and a colour per kind.

#include <memory>

#include "colouring/Fountain.h"
#include "colouring/FountainParser.h"

namespace tev::colouring::testing {

class TSampleFountain : public TFountain {
public:
    // The table is a local static, built on the first call and shared by later ones. Its getters
    // return references to live members, so they need an object whose colours and word list have
    // been created.
    static const platform::TPropertyTable& ClassProperties() {
        using C = TSampleFountain;
        using R = const TFountainColor&;
        static const platform::TPropertyTable table =
            platform::TPropertyTableBuilder<C>("TSampleFountain", &TFountain::ClassProperties())
                .Object("Comment", [](const C& c) -> R { return *c.comment_; })
                .Object("Entity", [](const C& c) -> R { return *c.entity_; })
                .Object("Str", [](const C& c) -> R { return *c.str_; })
                .Object("Type", [](const C& c) -> R { return *c.type_; })
                .StringList("TypeWordList",
                            [](const C& c) -> const TStringList& { return *c.typeWordList_; })
                .Build();
        return table;
    }
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<TPersistent> CreateNew() const override {
        return engine::CreateComponent<TSampleFountain>();
    }
    // The base call goes first. By the last step comment_ is dereferenced and bracket 0 is looked
    // up, so CreateColors and InitBrackets must both have run by then.
    void AfterConstruction() override {
        TFountain::AfterConstruction();
        typeWordList_ = CreateWordList();
        for (const char* w : {"int", "char", "long"}) typeWordList_->Add(w);
        // Brackets take their colours once the colours exist.
        Brackets().Items(0).SetItemColor(*comment_);
    }

    TFountainColor& Comment() { return *comment_; }
    TFountainColor& Entity() { return *entity_; }
    TFountainColor& Str() { return *str_; }
    TFountainColor& Type() { return *type_; }
    TStringList& TypeWordList() { return *typeWordList_; }
    void SetTypeWordList(const TStringList& v) { SetWordList(*typeWordList_, v); }

    TFountainParserClass ParserClass() const override;
    bool IsCommentBracket(int index) const override { return index == 0; }

protected:
    void InitFileExtList() override { FileExtList().Add(".smp"); }
    void InitBrackets() override {
        TFountainBracketItem& comment = Brackets().Add();
        comment.SetLeftBracket("/*");
        comment.SetRightBracket("*/");
        TFountainBracketItem& block = Brackets().Add();
        block.SetLeftBracket("<<<");
        block.SetRightBracket(">>>");
    }
    void InitReserveWords() override {
        for (const char* w : {"if", "else", "return", "while"}) ReserveWordList().Add(w);
    }
    void InitOutLineWords() override { OutLineWordList().Add("function"); }
    // Reserve() is styled straight after the base call, so that call has to stay first. The entity
    // and type colours are left with the values CreateFountainColor gives them.
    void CreateColors() override {
        TFountain::CreateColors();
        Reserve()->SetStyle(platform::fsBold);
        comment_ = CreateFountainColor();
        comment_->SetColor(platform::clGreen);
        entity_ = CreateFountainColor();
        str_ = CreateFountainColor();
        str_->SetColor(platform::clMaroon);
        type_ = CreateFountainColor();
    }

private:
    // Null until CreateColors runs; the getters dereference these directly.
    std::unique_ptr<TFountainColor> comment_, entity_, str_, type_;
    std::unique_ptr<TStringList> typeWordList_;
};

class TSampleParser : public TFountainParser {
public:
    using TFountainParser::TFountainParser;

protected:
    // The cast is unchecked. It holds because ParserClass of TSampleFountain is what names this
    // parser, so the two are used as a pair.
    TSampleFountain& Sample() const { return static_cast<TSampleFountain&>(*FFountain); }

    void InitMethodTable() override {
        TFountainParser::InitMethodTable();
        SetMethod('\'', '\'', &TSampleParser::SingleQuotationProc);
        SetMethod('"', '"', &TSampleParser::DoubleQuotationProc);
        SetMethod('#', '#', &TSampleParser::CommentProc);
        SetMethod('&', '&', &TSampleParser::EntityProc);
        // Both ends of a range are given, and the last two ranges adjoin, so together they cover
        // 0xEB to 0xFF.
        SetMethod(0x85, 0x88, &TSampleParser::DependentCharProc);
        SetMethod(0xEB, 0xFC, &TSampleParser::DependentCharProc);
        SetMethod(0xFD, 0xFF, &TSampleParser::DependentCharProc);
        // These entries are keyed by token kind instead of by byte: the rest of a wrapped token
        // may start with a byte that the table above would route elsewhere.
        SetTokenMethod(tkAmpersand, &TSampleParser::EntityProc);
        SetTokenMethod(tkPlatformDependent, &TSampleParser::DependentCharProc);
        SetTokenMethod(60, &TSampleParser::AnkProc);  // a type word cut by a wrap
    }
    void InitDispatchChain() override {
        TFountainParser::InitDispatchChain();
        AddDispatch(&TSampleParser::IsUrl, &TSampleParser::UrlProc, UrlFirst());
        AddDispatch(&TSampleParser::IsMailAddress, &TSampleParser::MailProc, MailFirst());
    }
    void InitColorMap() override {
        TFountainParser::InitColorMap();
        // The number 60 must agree in three places: here, in SetKindColor below and in
        // SetTokenMethod above.
        AddWordList(Sample().TypeWordList(), &Sample().Type(), 60);
        SetKindColor(tkLineComment, &Sample().Comment());
        SetKindColor(tkSingleQuoted, &Sample().Str());
        SetKindColor(tkDoubleQuoted, &Sample().Str());
        SetKindColor(tkAmpersand, &Sample().Entity());
        SetKindColor(tkReserved, Sample().Reserve());
        SetKindColor(60, &Sample().Type());
    }
};

// Defined after TSampleParser because the template needs that class declared, and inline so that
// several source files can include this header.
inline TFountainParserClass TSampleFountain::ParserClass() const {
    return ParserClassOf<TSampleParser>();
}

}  // namespace tev::colouring::testing
