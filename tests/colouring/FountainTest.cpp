/*
 * Checks what a fountain does whatever its language, using the sample fountain as the subject and
 * TNoneFountain as the case with no reserve colour. Edits made through colours, bracket items and
 * list setters should reach the fountain's change list, where a TChangeCounter counts them, and
 * only when a value really differs. Streams serve both as the thing tested and as a snapshot:
 * writing a fountain before and after a step shows whether anything changed. A counter has to be
 * attached after the setup edits, or those would be counted too.
 */
#include "colouring/Fountain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ChangeCounter.h"
#include "SampleFountain.h"
#include "colouring/NoneFountain.h"
#include "platform/core/ComponentStream.h"

using namespace tev::colouring;
using tev::colouring::testing::TChangeCounter;
using tev::colouring::testing::TSampleFountain;
using tev::engine::CreateComponent;
using tev::engine::TNotifyMethod;
using tev::platform::clNone;
using tev::platform::fsBold;
using tev::platform::fsItalic;
using tev::platform::TPersistent;

namespace {

// Writes bracket items without any limit, as a damaged or foreign stream might hold them.
class TUnlimitedBrackets : public TPersistent {
public:
    // The table gives the class name of the sample fountain, so a stream written from this object
    // is read as one of its own. The only property is Brackets, backed by a plain collection
    // without the limit of fourteen.
    static const tev::platform::TPropertyTable& ClassProperties() {
        static const tev::platform::TPropertyTable table =
            tev::platform::TPropertyTableBuilder<TUnlimitedBrackets>(
                "TSampleFountain", &TPersistent::ClassProperties())
                .Collection("Brackets",
                            [](const TUnlimitedBrackets& c) -> const tev::platform::TCollection& {
                                return c.items;
                            })
                .Build();
        return table;
    }
    const tev::platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    // The factory makes real bracket items, which is what allows the test below to cast the result
    // of Add to TFountainBracketItem.
    tev::platform::TCollection items{[] { return std::make_unique<TFountainBracketItem>(); }};
};

}  // namespace

TEST(Fountain, ANewFountainHasTheDocumentedDisplayValues) {
    auto f = CreateComponent<TSampleFountain>();
    EXPECT_EQ(f->TabCount(), 4);
    EXPECT_EQ(f->BackColor(), tev::platform::clWhite);
    EXPECT_FALSE(f->HTMLMenuFlag() || f->OrgFont() || f->OrgEditor() || f->OrgWrap());
    EXPECT_EQ(f->ViewFont().Color(), tev::platform::clWindowText);
    EXPECT_EQ(f->Entity().Color(), clNone);
    EXPECT_EQ(f->Entity().BkColor(), clNone);
    EXPECT_EQ(f->Reserve()->Style(), fsBold);
    // Sorted and case-insensitive together are what let a reserve word be found however it is
    // typed.
    EXPECT_TRUE(f->ReserveWordList().Sorted());
    EXPECT_FALSE(f->ReserveWordList().CaseSensitive());
    EXPECT_TRUE(f->HasFileExt(".SMP"));
    EXPECT_EQ(f->Brackets().Count(), 2);
    EXPECT_EQ(f->BracketCount(), 2);
    EXPECT_EQ(f->Brackets().Items(0).ItemColor().Color(), tev::platform::clGreen);
}

TEST(Fountain, ChangesReachTheChangeListOnlyWhenSomethingChanged) {
    auto f = CreateComponent<TSampleFountain>();
    TChangeCounter counter(*f);

    f->Str().SetColor(tev::platform::clMaroon);  // the value it has
    f->Str().SetBkColor(tev::platform::clYellow);
    EXPECT_EQ(counter.count, 1);

    TFountainColor same;
    same.Assign(f->Str());
    // Assigning an equal colour must stay silent, just as setting a single part to the value it
    // has.
    f->Str().Assign(same);
    EXPECT_EQ(counter.count, 1);
    same.SetStyle(fsBold | fsItalic);
    same.SetColor(tev::platform::clRed);
    f->Str().Assign(same);
    EXPECT_EQ(counter.count, 2) << "two parts change, one notification";

    f->Brackets().Items(1).ItemColor().SetColor(tev::platform::clBlue);
    EXPECT_EQ(counter.count, 3);
    // The sample's second bracket already ends in this text, so nothing is reported; the different
    // text set next brings the count to 4.
    f->Brackets().Items(1).SetRightBracket(">>>");
    EXPECT_EQ(counter.count, 3);
    f->Brackets().Items(1).SetRightBracket("]]");
    EXPECT_EQ(counter.count, 4);

    TStringList words;
    words.Assign(f->ReserveWordList());
    // The list handed in has the same words, so the setter reports nothing. Adding "until" to the
    // copy and setting it again gives the fifth notification.
    f->SetReserveWordList(words);
    EXPECT_EQ(counter.count, 4);
    words.Add("until");
    f->SetReserveWordList(words);
    EXPECT_EQ(counter.count, 5);
    EXPECT_TRUE(f->ReserveWordList().Sorted()) << "the setter copies into the fountain's list";
    f->ReserveWordList().Add("loop");  // edits in place tell nobody
    EXPECT_EQ(counter.count, 5);
    TStringList outline;
    outline.Add("procedure");
    f->SetOutLineWordList(outline);
    EXPECT_EQ(counter.count, 6);
}

TEST(Fountain, BracketsHoldAtMostFourteenItemsHoweverTheyCome) {
    auto f = CreateComponent<TSampleFountain>();
    // Made without an owning fountain, so filling it notifies nobody.
    TFountainBracketCollection full(nullptr);
    for (int i = 0; i < 14; ++i) {
        TFountainBracketItem& item = full.Add();
        item.SetLeftBracket("<" + std::to_string(i));
        item.SetRightBracket(std::to_string(i) + ">");
    }
    f->SetBrackets(full);
    ASSERT_EQ(f->Brackets().Count(), 14);
    // Caught by hand rather than with EXPECT_THROW, because the full message matters, including
    // its CR LF line break.
    try {
        f->Brackets().Add();
        FAIL() << "a fifteenth item was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "TFountainBracketCollection\r\nYou can not add item over 14");
    }
    // The refused item must not linger: the limit is tested before anything is added or the
    // addition is undone.
    EXPECT_EQ(f->Brackets().Count(), 14);

    // A stored fountain with fifteen items does not load, and leaves the fountain as it was.
    TUnlimitedBrackets raw;
    for (int i = 0; i < 15; ++i)
        static_cast<TFountainBracketItem&>(raw.items.Add()).SetLeftBracket("x");
    auto target = CreateComponent<TSampleFountain>();
    // Taken before the failing read, so that the comparison afterwards reveals any item that was
    // loaded before the fifteenth was refused.
    const std::string before = tev::platform::WriteComponentStream(*target);
    std::string error;
    EXPECT_FALSE(tev::platform::ReadComponentStream(
        *target, tev::platform::WriteComponentStream(raw), &error));
    EXPECT_NE(error.find("You can not add item over 14"), std::string::npos) << error;
    EXPECT_EQ(tev::platform::WriteComponentStream(*target), before);
    // Index 14 is the fifteenth item. With it gone the same source loads, which shows that the
    // count alone caused the refusal.
    raw.items.Delete(14);
    EXPECT_TRUE(
        tev::platform::ReadComponentStream(*target, tev::platform::WriteComponentStream(raw)));
    // The load replaces the sample's two brackets. Had it appended, 2 + 14 would have gone over
    // the limit.
    EXPECT_EQ(target->Brackets().Count(), 14);
}

TEST(Fountain, ApplyColorToAllCopiesTheMaskedPartsIntoEveryColour) {
    auto f = CreateComponent<TSampleFountain>();
    f->Comment().SetBkColor(tev::platform::clYellow);
    TFountainColor source;
    source.SetBkColor(tev::platform::clBlack);
    source.SetColor(tev::platform::clRed);
    source.SetStyle(fsItalic);
    TChangeCounter counter(*f);
    // Mask 6 takes colour and style but not the background, so the source's black must appear
    // nowhere: the comment keeps its yellow and the string colour its clNone.
    f->ApplyColorToAll(*f, source, 6);
    // The list mixes plain colours, the reserve colour, which is reached by pointer, and one
    // inside a bracket item, since each is reached in a different way.
    for (TFountainColor* c : {&f->Comment(), &f->Entity(), &f->Str(), &f->Type(), f->Reserve(),
                              &f->Brackets().Items(1).ItemColor()}) {
        EXPECT_EQ(c->Color(), tev::platform::clRed);
        EXPECT_EQ(c->Style(), fsItalic);
    }
    EXPECT_EQ(f->Comment().BkColor(), tev::platform::clYellow);
    EXPECT_EQ(f->Str().BkColor(), clNone);
    // Only some notification is required; how many one call sends is left open.
    EXPECT_GT(counter.count, 0);
}

TEST(Fountain, HasItalicColorLooksIntoBracketItemsToo) {
    auto f = CreateComponent<TSampleFountain>();
    EXPECT_FALSE(f->HasItalicColor(*f));
    f->Brackets().Items(1).ItemColor().SetStyle(fsItalic);
    EXPECT_TRUE(f->HasItalicColor(*f));

    auto none = CreateComponent<TNoneFountain>();
    // Reserve may be null, so code that walks a fountain's colours has to allow for it. The two
    // calls below run on such a fountain.
    EXPECT_EQ(none->Reserve(), nullptr);
    EXPECT_FALSE(none->HasItalicColor(*none));
    const std::string before = tev::platform::WriteComponentStream(*none);
    none->ApplyColorToAll(*none, f->Brackets().Items(1).ItemColor(), 7);
    // With no colour to take the source, the call must leave the stream exactly as it was.
    EXPECT_EQ(tev::platform::WriteComponentStream(*none), before);
}

TEST(Fountain, AFountainReadBackFromItsStreamEqualsTheOriginal) {
    auto a = CreateComponent<TSampleFountain>();
    a->SetName("SampleFountain1");
    // The edits cover each kind of stored value: colours, an item within a collection, word lists,
    // the font, numbers and a flag.
    a->Str().SetStyle(fsBold | fsItalic);
    a->Brackets().Items(1).SetLeftBracket("[[");
    a->Brackets().Items(1).ItemColor().SetBkColor(tev::platform::clAqua);
    a->ReserveWordList().Add("goto");
    // Removing a word tests that a load replaces the list: b starts with three type words and must
    // end with two, which merging would not give.
    a->TypeWordList().Delete(0);
    a->ViewFont().SetName("IPAGothic");
    a->SetTabCount(8);
    a->SetOrgWrap(true);
    a->SetAutoWrap(2);
    const std::string stream = tev::platform::WriteComponentStream(*a);

    auto b = CreateComponent<TSampleFountain>();
    b->SetName("SampleFountain1");
    TChangeCounter counter(*b);
    std::string error;
    ASSERT_TRUE(tev::platform::ReadComponentStream(*b, stream, &error)) << error;
    EXPECT_EQ(tev::platform::WriteComponentStream(*b), stream);
    EXPECT_EQ(counter.count, 1) << "one notification for the whole load";
    EXPECT_EQ(b->TypeWordList().Count(), 2);
    // Looking up "goto" in capitals shows that the list still ignores case after being loaded.
    EXPECT_TRUE(b->ReserveWordList().IndexOf("GOTO") >= 0);

    // The second load brings the same values, so the count stays at 1.
    ASSERT_TRUE(tev::platform::ReadComponentStream(*b, stream));
    EXPECT_EQ(counter.count, 1) << "loading what is there already tells nobody";
}

TEST(Fountain, ParsersAreMadeForAFountainOnly) {
    auto f = CreateComponent<TSampleFountain>();
    auto parser = f->CreateParser();
    ASSERT_NE(parser, nullptr);
    try {
        // The constructor itself must refuse a null fountain, so no parser can exist without one.
        TFountainParser p(nullptr);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "TFountainParser.Create need instance of TFountain");
    }
}
