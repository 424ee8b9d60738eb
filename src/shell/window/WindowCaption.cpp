/*
 * Builds a window's caption from a snapshot of its state alone. CaptionText picks the name, going
 * to EditorWindowFileName for a window without a document, and BuildWindowCaption appends the
 * state marks in a fixed order.
 */
#include "shell/window/WindowCaption.h"

namespace tev::shell {

std::u16string TabInfoUntitledCaption(const TCaptionState& state) {
    return state.untitledName + state.untitledNumber;
}

std::u16string EditorWindowFileName(const TCaptionState& state, bool nameOnly) {
    // Numbering applies only while the file name is still the untitled name: "無題" with number "2"
    // gives "無題2".
    if (state.numberUntitled && state.fileName == state.untitledName)
        return TabInfoUntitledCaption(state);
    return nameOnly ? foundation::WideExtractFileName(state.fileName) : state.fileName;
}

std::u16string CaptionText(const TCaptionState& state, const foundation::TTextMeasure& measure) {
    if (!state.visible) return {};
    const bool untitled = state.documentName.empty();
    // In mode 1 an inactive or minimized window falls back to the name alone.
    const bool nameOnly =
        state.captionMode == 2 || (state.captionMode == 1 && (!state.active || state.minimized));
    if (untitled) return EditorWindowFileName(state, nameOnly);
    if (nameOnly) return foundation::WideExtractFileName(state.documentName);
    if (!state.shortenPath || !measure) return state.documentName;
    // A window 800 wide leaves 800 - 250 = 550 pixels for the path.
    return foundation::WideMinimizeName(state.documentName, measure,
                                        state.windowWidth - kCaptionWidthReserve);
}

std::u16string BuildWindowCaption(const TCaptionState& state,
                                  const foundation::TTextMeasure& measure) {
    std::u16string caption = CaptionText(state, measure);
    if (state.readOnly) caption += u" -[ReadOnly]";
    // A compare window does not carry the modified mark.
    if (state.modified && !state.compare) caption += u"(更新)";
    if (state.recording) caption += u" - 記録中";
    if (state.loading) caption += u" ** 読み込み中 **";
    return caption;
}

}  // namespace tev::shell
