/*
 * Compares a remembered stamp of the document's file with one freshly read from disk, and words
 * and asks the question when they differ. The stamp stays empty until a record or a kept edit
 * fills it, and an empty one silences the check.
 */
#include "shell/documents/DiskChange.h"

#include "foundation/MessageTexts.h"
#include "shell/documents/FlowPrompter.h"

namespace tev::shell {

namespace fnd = tev::foundation;

void TDiskChangeWatch::Record(std::u16string_view fileName) {
    stamp_ = ReadFileStamp(fileName);
}

void TDiskChangeWatch::Record(const TFileStamp& read) {
    stamp_ = read;
}

void TDiskChangeWatch::Forget() {
    stamp_.reset();
}

bool TDiskChangeWatch::NeedsQuestion(std::u16string_view fileName) const {
    if (!stamp_) return false;
    const std::optional<TFileStamp> now = ReadFileStamp(fileName);
    // An empty `now` means no stamp could be read, which counts as no change.
    return now && *now != *stamp_;
}

void TDiskChangeWatch::KeepEdits(std::u16string_view fileName) {
    // A failed read leaves the old stamp; storing the empty result would switch off later checks.
    if (std::optional<TFileStamp> now = ReadFileStamp(fileName)) stamp_ = now;
}

std::u16string OutsideChangeQuestion(std::u16string_view fileName, bool saving) {
    const auto text = [](int id) { return std::u16string(fnd::AppMessageTexts[id]); };
    std::u16string q(fileName);
    q += u"\r\n\r\n" + text(fnd::kMsgMayBeChangedElsewhere) + u"\r\n";
    // Saving yields two lines here, otherwise one.
    q += saving ? text(fnd::kMsgStopSaveAndDiscard) + u"\r\n" + text(fnd::kMsgReloadFileQuestion)
                : text(fnd::kMsgDiscardEditsAndReloadQuestion);
    q += u"\r\n" + text(fnd::kMsgYesDiscardsEditsNoUndo) + u"\r\n";
    return q;
}

bool AskAboutOutsideChange(TDiskChangeWatch& watch, IFlowPrompter& prompter,
                           std::u16string_view fileName, bool saving) {
    if (!watch.NeedsQuestion(fileName)) return false;
    // Yes leaves the old stamp in place, so the question returns until the caller records the
    // reloaded file.
    if (prompter.AskYesCancelCaptioned(OutsideChangeQuestion(fileName, saving),
                                       u"警告が発生しました"))
        return true;
    watch.KeepEdits(fileName);
    return false;
}

}  // namespace tev::shell
