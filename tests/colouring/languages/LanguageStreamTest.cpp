// Every colour and word list of the markup and script languages and of the user-defined
// fountain is a stored property: a
// fountain whose colours and lists all changed reads back from its stream unchanged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colouring/ChangeCounter.h"
#include "colouring/FountainRegistry.h"
#include "platform/core/ComponentStream.h"

using namespace tev::colouring;
using tev::colouring::testing::Fountains;
using tev::platform::TPropertyKind;

namespace {

// A local static, built when first asked for. The test registration below calls this during
// start-up, when a global in another source file might not be ready yet.
const std::vector<std::string>& Languages() {
    static const std::vector<std::string> names = {"html", "jsp",   "perl", "php",
                                                   "ruby", "shell", "xml",  "user"};
    return names;
}

class LanguageStream : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(LanguageStream, EveryColourAndWordListReadsBackFromTheStream) {
    std::unique_ptr<TFountain> a = Fountains().at(GetParam())();
    TFountainColor odd;
    // Text colour, background and style are all set, so losing one of the three on the way through
    // the stream would show.
    odd.SetColor(0x123456);
    odd.SetBkColor(0x654321);
    odd.SetStyle(tev::platform::fsItalic);
    a->ApplyColorToAll(*a, odd, 7);
    int lists = 0;
    // Walks the property table instead of naming lists, so a list property added to a language
    // later is covered without a change here.
    for (const tev::platform::TPropertyInfo& p : a->Properties().Items()) {
        if (p.Kind != TPropertyKind::StringList) continue;
        // The running number gives each list a word of its own, "zzword1", then "zzword2". Two
        // lists swapped while reading would therefore give a different stream.
        p.MutableStringList(*a).Add("zzword" + std::to_string(++lists));
    }
    const std::string stream = tev::platform::WriteComponentStream(*a);

    std::unique_ptr<TFountain> b = Fountains().at(GetParam())();
    tev::colouring::testing::TChangeCounter counter(*b);
    std::string error;
    ASSERT_TRUE(tev::platform::ReadComponentStream(*b, stream, &error)) << error;
    // The second fountain started from its defaults, so equal text means the changes came across.
    EXPECT_EQ(tev::platform::WriteComponentStream(*b), stream);
    // Many colours and lists differ, yet the read is reported once.
    EXPECT_EQ(counter.count, 1);
    EXPECT_TRUE(b->HasItalicColor());
}

INSTANTIATE_TEST_SUITE_P(MarkupAndScript, LanguageStream, ::testing::ValuesIn(Languages()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // The language name serves directly as the test name, so it must be
                             // unique and made of letters, digits or underscores.
                             return info.param;
                         });
