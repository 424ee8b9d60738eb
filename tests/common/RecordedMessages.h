/*
 * Installs a message handler that copies each text and type into a list and answers at once with
 * the default of the offered buttons, so the caller runs on without a person.
 */
#pragma once
// Records the message boxes shown while it lives, in place of the console fallback.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/MessageTexts.h"

namespace tev::test {

class RecordedMessages {
public:
    struct Box {
        std::u16string text;
        foundation::TMsgDlgType type;
    };

    RecordedMessages() {
        foundation::SetShowOwnedMessage([this](foundation::TMessageOwner, std::u16string_view text,
                                               foundation::TMsgDlgType type,
                                               foundation::TMsgDlgButtons buttons) {
            boxes.push_back({std::u16string(text), type});
            return foundation::DefaultButtonResult(buttons);
        });
    }
    // Leaves an empty handler, not the one found at construction, so an outer recorder gets
    // nothing after an inner one ends.
    ~RecordedMessages() { foundation::SetShowOwnedMessage({}); }
    RecordedMessages(const RecordedMessages&) = delete;
    RecordedMessages& operator=(const RecordedMessages&) = delete;

    std::vector<Box> boxes;
};

}  // namespace tev::test
