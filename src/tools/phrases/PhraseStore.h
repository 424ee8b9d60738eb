#pragma once
// What the fixed-phrase dialogs ask of the program: the ten phrases and their store. The
// settings live above the tools, so the program implements this over its settings (read the
// loaded phrases; write them and load them again).

#include <array>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/SafeFile.h"

namespace tev::tools {

inline constexpr int kFixedPhraseCount = 10;
using TFixedPhrases = std::array<std::string, kFixedPhraseCount>;  // Shift-JIS, CR LF breaks

class IPhraseStore {
public:
    // The phrases as the program holds them now.
    virtual TFixedPhrases FixedPhrases() const = 0;
    // Stores the ten phrases ("TEIKEI", "KeySQL1".."KeySQL10") and has the program take them
    // up; a failure with its message leaves the stored ones as they were.
    virtual platform::TFileResult StoreFixedPhrases(const TFixedPhrases& phrases) = 0;

protected:
    ~IPhraseStore() = default;
};

// The keyword help of the settings dialog: its lines for the date and time placeholders,
// each with an example of now.
std::u16string PhraseKeywordHelp();

// The phrase a palette button inserts: the button's tag 1 to 5, plus 5 on the second tab.
int PalettePhraseNumber(int tabIndex, int tag);

// Where the palette opens: its stored position, or `caret` without one, kept in the work
// area (4 pixels inside its right and bottom edges, never left of or above it).
platform::TPoint PalettePosition(const platform::TPoint* stored, platform::TPoint caret, int width,
                                 int height, const platform::TRect& workArea);

}  // namespace tev::tools
