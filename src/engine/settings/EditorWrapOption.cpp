/*
 * Supplies the default character lists, the property table, the equality test and the width limits
 * of the wrap settings. The lists are written as UTF-16 literals but held as Shift-JIS bytes, so
 * comparisons and getters work on bytes. Setters, whether called directly or through the table,
 * end in SetField, which notifies only on a real difference.
 */
#include "engine/settings/EditorWrapOption.h"

#include <algorithm>

#include "foundation/CharCode.h"

namespace tev::engine {

TEditorWrapOption::TEditorWrapOption()
    : followStr_(
          foundation::WideToSJIS(u"、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ")),
      leadStr_(foundation::WideToSJIS(u"（［｛「『([{｢")),
      punctuationStr_(foundation::WideToSJIS(u"、。，．,.｡､")) {}

const platform::TPropertyTable& TEditorWrapOption::ClassProperties() {
    using C = TEditorWrapOption;
    // No defaults: all eight are always written.
    static const platform::TPropertyTable table =
        platform::TPropertyTableBuilder<C>("TEditorWrapOption",
                                           &TSettingsPersistent::ClassProperties())
            .Boolean("FollowRetMark", &C::FollowRetMark, &C::SetFollowRetMark)
            .Boolean("FollowPunctuation", &C::FollowPunctuation, &C::SetFollowPunctuation)
            .String("FollowStr", &C::FollowStr, &C::SetFollowStr)
            .Boolean("Leading", &C::Leading, &C::SetLeading)
            .String("LeadStr", &C::LeadStr, &C::SetLeadStr)
            .String("PunctuationStr", &C::PunctuationStr, &C::SetPunctuationStr)
            .Boolean("WordBreak", &C::WordBreak, &C::SetWordBreak)
            .Integer("WrapByte", &C::WrapByte, &C::SetWrapByte)
            .Build();
    return table;
}

// The character lists count even while the switches are off, so two options that differ only in
// leadStr_ are unequal with leading_ false in both.
bool TEditorWrapOption::CutsAlike(const TEditorWrapOption& o) const {
    return followRetMark_ == o.followRetMark_ && followPunctuation_ == o.followPunctuation_ &&
           followStr_ == o.followStr_ && leading_ == o.leading_ && leadStr_ == o.leadStr_ &&
           punctuationStr_ == o.punctuationStr_ && wordBreak_ == o.wordBreak_ &&
           wrapByte_ == o.wrapByte_;
}

// Clamping comes before the comparison in StoreWrapByte: 5 becomes 20, and on a width already 20
// that notifies nobody.
void TEditorWrapOption::UpdateWrapByte(int value) {
    StoreWrapByte(std::clamp(value, kMinWrapByte, kMaxWrapByte));
}

}  // namespace tev::engine
