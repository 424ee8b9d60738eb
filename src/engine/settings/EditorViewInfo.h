#pragma once
// The colouring settings of an editor view: a view onto the configurable fountain that the
// view owns and paints with whenever no language fountain is attached. The fountain lives
// in the colouring layer above the engine, which registers how to make one at start-up.

#include <functional>
#include <memory>
#include <string>

#include "engine/document/FountainInterface.h"
#include "engine/settings/SettingsPersistent.h"
#include "platform/core/PropertyTable.h"
#include "platform/core/StringList.h"

namespace tev::engine {

// What the view settings reach of the editor's own fountain.
class TEditorViewFountain {
public:
    virtual ~TEditorViewFountain() = default;

    // The fountain itself, for parsing and painting.
    virtual TFountainBase& ViewFountain() = 0;
    // Hears every change of the fountain.
    virtual TNotifyEventList& ViewNotifyEventList() = 0;
    virtual platform::TCollection& ViewBrackets() = 0;
    virtual platform::TPersistent& ViewColors() = 0;
    // The reserved words the fountain colours (the editor's ReserveWordList).
    virtual platform::TStringList& ViewReserveWordList() = 0;
    // The colours of a selection and of a search hit; clNone parts show inverse video.
    virtual TTokenColor SelectColor() const { return {}; }
    virtual TTokenColor HitColor() const { return {}; }

    virtual const std::string& Commenter() const = 0;
    virtual void SetCommenter(const std::string& v) = 0;
    virtual bool ControlCode() const = 0;
    virtual void SetControlCode(bool v) = 0;
    virtual const std::string& HexPrefix() const = 0;
    virtual void SetHexPrefix(const std::string& v) = 0;
    virtual bool Mail() const = 0;
    virtual void SetMail(bool v) = 0;
    virtual const std::string& Quotation() const = 0;
    virtual void SetQuotation(const std::string& v) = 0;
    virtual bool Url() const = 0;
    virtual void SetUrl(bool v) = 0;
};

using TEditorFountainFactory = std::function<std::unique_ptr<TEditorViewFountain>()>;

// How view settings make their fountain; the colouring layer sets it once at start-up.
void SetEditorFountainFactory(TEditorFountainFactory factory);
bool HasEditorFountainFactory();

class TEditorViewInfo : public TSettingsPersistent {
public:
    // Makes its fountain through the registered factory; throws when there is none.
    explicit TEditorViewInfo(platform::TPersistent* owner);
    ~TEditorViewInfo() override;

    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    // Copies the eight settings with one notification, none when they are equal.

    platform::TPersistent* GetOwner() const { return owner_; }
    TEditorViewFountain& Fountain() { return *fountain_; }
    const TEditorViewFountain& Fountain() const { return *fountain_; }

    platform::TCollection& Brackets() { return fountain_->ViewBrackets(); }
    const platform::TCollection& Brackets() const { return fountain_->ViewBrackets(); }
    void SetBrackets(const platform::TCollection& v) { fountain_->ViewBrackets().Assign(v); }
    platform::TPersistent& Colors() { return fountain_->ViewColors(); }
    const platform::TPersistent& Colors() const { return fountain_->ViewColors(); }
    void SetColors(const platform::TPersistent& v) { fountain_->ViewColors().Assign(v); }
    const std::string& Commenter() const { return fountain_->Commenter(); }
    void SetCommenter(const std::string& v) { fountain_->SetCommenter(v); }
    bool ControlCode() const { return fountain_->ControlCode(); }
    void SetControlCode(bool v) { fountain_->SetControlCode(v); }
    const std::string& HexPrefix() const { return fountain_->HexPrefix(); }
    void SetHexPrefix(const std::string& v) { fountain_->SetHexPrefix(v); }
    bool Mail() const { return fountain_->Mail(); }
    void SetMail(bool v) { fountain_->SetMail(v); }
    const std::string& Quotation() const { return fountain_->Quotation(); }
    // Keeps the first character only.
    void SetQuotation(const std::string& v);
    bool Url() const { return fountain_->Url(); }
    void SetUrl(bool v) { fountain_->SetUrl(v); }

protected:
    // For a view that makes its own kind of fountain.
    TEditorViewInfo(platform::TPersistent* owner, std::unique_ptr<TEditorViewFountain> fountain);

private:
    TNotifyMethod Handler();

    platform::TPersistent* owner_;
    std::unique_ptr<TEditorViewFountain> fountain_;
};

}  // namespace tev::engine
