#pragma once
// The word-wrap settings of a document: the wrap width and the Japanese line-breaking
// rules (characters that may not begin or end a row, punctuation that may hang past the
// wrap column, breaking between words).

#include <memory>
#include <string>

#include "engine/settings/SettingsPersistent.h"

namespace tev::engine {

// A batch that changes nothing (Assign of equal settings) tells nobody, so editors do not
// re-wrap for nothing.
class TEditorWrapOption : public TSettingsPersistent {
public:
    static constexpr int kMinWrapByte = 20;
    static constexpr int kMaxWrapByte = 2000;

    TEditorWrapOption();

    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<TPersistent> CreateNew() const override {
        return std::make_unique<TEditorWrapOption>();
    }
    // Whether rows are cut alike by both options (all eight settings equal).
    bool CutsAlike(const TEditorWrapOption& other) const;

    // A line that fills its last row exactly ends on that row (no empty row after it).
    bool FollowRetMark() const { return followRetMark_; }
    void SetFollowRetMark(bool v) { SetField(followRetMark_, v); }
    // Characters of PunctuationStr may hang past the wrap column.
    bool FollowPunctuation() const { return followPunctuation_; }
    void SetFollowPunctuation(bool v) { SetField(followPunctuation_, v); }
    // Characters that may not begin a row (Shift-JIS).
    const std::string& FollowStr() const { return followStr_; }
    void SetFollowStr(const std::string& v) { SetField(followStr_, v); }
    // Apply the LeadStr and FollowStr rules.
    bool Leading() const { return leading_; }
    void SetLeading(bool v) { SetField(leading_, v); }
    // Characters that may not end a row.
    const std::string& LeadStr() const { return leadStr_; }
    void SetLeadStr(const std::string& v) { SetField(leadStr_, v); }
    const std::string& PunctuationStr() const { return punctuationStr_; }
    void SetPunctuationStr(const std::string& v) { SetField(punctuationStr_, v); }
    bool WordBreak() const { return wordBreak_; }
    void SetWordBreak(bool v) { SetField(wordBreak_, v); }
    // Wrap width in display columns, clamped to 20..2000.
    int WrapByte() const { return wrapByte_; }
    void SetWrapByte(int v) { UpdateWrapByte(v); }

protected:
    // Clamps, compares and stores the wrap width; a derived option may clamp otherwise.
    virtual void UpdateWrapByte(int value);
    void StoreWrapByte(int v) { SetField(wrapByte_, v); }

private:
    bool followRetMark_ = false;
    bool followPunctuation_ = false;
    std::string followStr_;
    bool leading_ = false;
    std::string leadStr_;
    std::string punctuationStr_;
    bool wordBreak_ = false;
    int wrapByte_ = 80;
};

}  // namespace tev::engine
