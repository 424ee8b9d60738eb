#pragma once
// The editor settings holder of the editor controls: the engine's settings plus the added
// marks, the search options and text, the read size and the guide-line colour, carried
// between editors and the stored settings.

#include <memory>
#include <string>
#include <string_view>

#include "editorctl/search/KestoExSearchOptions.h"
#include "editorctl/settings/KestoEditorExMarks.h"
#include "engine/settings/EditorProp.h"

namespace tev::editorctl {

class TKestoEditorBase;

class TKestoEditorExProp : public engine::TEditorProp {
public:
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<platform::TPersistent> CreateNew() const override {
        return engine::CreateComponent<TKestoEditorExProp>();
    }
    void AfterConstruction() override;

    // The engine's settings, then the added ones, from a holder or an editor control; a
    // failure while copying keeps what was copied.
    void Assign(const platform::TPersistent& Source) override;
    // To a holder, or to an editor control through its setters (its search layer then
    // normalises the options).
    void AssignTo(platform::TPersistent& Dest) const;
    // What an editor window's editor takes of the settings: the engine's, the added marks,
    // the read size and the guide-line colour. Its search (the text, the options and whether
    // its hits are marked) is its window's, and stays.
    void AssignSettingsTo(TKestoEditorBase& editor) const;

    TKestoEditorExMarks& ExMarks() { return *exMarks_; }
    const TKestoEditorExMarks& ExMarks() const { return *exMarks_; }
    void SetExMarks(const TKestoEditorExMarks& v) { exMarks_->Assign(v); }
    TKestoExSearchOptions ExSearchOptions() const { return exSearchOptions_; }
    void SetExSearchOptions(TKestoExSearchOptions v);
    const std::string& FindString() const { return findString_; }
    void SetFindString(std::string_view v);
    int MaxReadSize() const { return maxReadSize_; }
    void SetMaxReadSize(int v) { maxReadSize_ = v; }
    platform::TColor VerticalLineColor() const { return verticalLineColor_; }
    // clNone changes nothing.
    void SetVerticalLineColor(platform::TColor v);

    engine::TNotifyEvent OnExSearchOptionsChange;
    engine::TNotifyEvent OnFindStringChange;

protected:
    virtual std::unique_ptr<TKestoEditorExMarks> CreateExMarks();

private:
    void CopyAdded(const TKestoEditorExProp& Source);
    void CopyAddedFrom(const TKestoEditorBase& Source);

    std::unique_ptr<TKestoEditorExMarks> exMarks_;
    TKestoExSearchOptions exSearchOptions_ = 0;
    std::string findString_;
    int maxReadSize_ = 2;
    platform::TColor verticalLineColor_ = 0xC0C0C0;
};

}  // namespace tev::editorctl
