/*
 * Exercises the editor's fountain and the view settings placed in front of one: default colours,
 * bulk changes, copying, streaming and change notifications. Each test builds its own objects. Two
 * tests attach a TChangeCounter and compare a running total, so a new step that notifies shifts
 * the numbers expected after it. The view test counts through OnChange instead and casts the
 * view's fountain to TEditorFountain, so the fixture registers that class first.
 */
#include "colouring/EditorFountain.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ChangeCounter.h"
#include "engine/settings/EditorViewInfo.h"
#include "platform/core/ComponentStream.h"

using namespace tev::colouring;
using tev::colouring::testing::TChangeCounter;
using tev::engine::CreateComponent;
using tev::engine::TNotifyMethod;
using tev::platform::clNavy;
using tev::platform::clNone;
using tev::platform::clRed;
using tev::platform::clWhite;
using tev::platform::TPersistent;

namespace {

// Returns pointers into the fountain's own colours, so they are valid only while that fountain
// lives. Select and Hit are left out because the SetAll calls skip them.
std::vector<TEditorColor*> AllButSelectAndHit(TEditorColors& c) {
    return {&c.Ank(),     &c.Comment(), &c.DBCS(),   &c.Int(), &c.Mail(),
            &c.Reserve(), &c.Str(),     &c.Symbol(), &c.Url()};
}

}  // namespace

TEST(EditorFountain, AFreshFountainColoursOnlyTheSelection) {
    auto f = CreateComponent<TEditorFountain>();
    for (TEditorColor* c : AllButSelectAndHit(f->Colors())) {
        EXPECT_EQ(c->Color(), clNone);
        EXPECT_EQ(c->BkColor(), clNone);
    }
    EXPECT_EQ(f->Colors().Hit().Color(), clNone);
    EXPECT_EQ(f->Colors().Select().BkColor(), clNavy);
    EXPECT_EQ(f->Colors().Select().Color(), clWhite);
    EXPECT_EQ(&f->Colors().Reserve(), f->Reserve());
    EXPECT_EQ(f->Brackets().Count(), 0);
    EXPECT_EQ(f->FileExtList().Count(), 0);
}

TEST(EditorFountain, SetAllChangesEveryColourButSelectAndHitWithOneNotification) {
    auto f = CreateComponent<TEditorFountain>();
    TChangeCounter counter(*f);
    f->SetAllBkColor(clRed);
    EXPECT_EQ(counter.count, 1);
    for (TEditorColor* c : AllButSelectAndHit(f->Colors())) EXPECT_EQ(c->BkColor(), clRed);
    EXPECT_EQ(f->Colors().Select().BkColor(), clNavy);
    EXPECT_EQ(f->Colors().Hit().BkColor(), clNone);

    f->SetAllBkColor(clRed);
    EXPECT_EQ(counter.count, 1) << "nothing changed";
    f->SetAllStyle(tev::platform::fsUnderline);
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(f->Reserve()->Style(), tev::platform::fsUnderline);
    EXPECT_EQ(f->Colors().Select().Style(), 0);
}

TEST(EditorFountain, CopiesAndSettingsNotifyOnceAndOnlyOnChange) {
    auto f = CreateComponent<TEditorFountain>();
    auto g = CreateComponent<TEditorFountain>();
    g->Colors().Str().SetColor(clRed);
    g->Colors().Reserve().SetColor(clRed);
    g->Colors().Select().SetBkColor(clRed);
    // Attached after g is prepared and only to f, so the total starts at 0; three differing
    // colours then arrive as one notification.
    TChangeCounter counter(*f);
    f->SetColors(g->Colors());
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(f->Reserve()->Color(), clRed) << "Reserve is the fountain's own colour";
    EXPECT_EQ(f->Colors().Select().BkColor(), clRed);
    f->SetColors(g->Colors());
    EXPECT_EQ(counter.count, 1);

    // The total goes from 1 to 2 on the first call, stays there on the repeat and reaches 3 with
    // SetUrl.
    f->SetCommenter("//");
    f->SetCommenter("//");
    f->SetUrl(true);
    EXPECT_EQ(counter.count, 3);

    for (int i = 0; i < 3; ++i) f->Brackets().Add().SetLeftBracket("<" + std::to_string(i));
    // Building the brackets may notify as well, so the total starts again before the bulk change,
    // which must count once for three items.
    counter.count = 0;
    f->EditorBrackets().SetItemsColor(clRed);
    EXPECT_EQ(counter.count, 1);
    f->EditorBrackets().SetItemsColor(clRed);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(f->Brackets().Items(2).ItemColor().Color(), clRed);
}

TEST(EditorFountain, StreamsWithEverySetting) {
    auto f = CreateComponent<TEditorFountain>();
    f->SetName("EditorFountain1");
    f->SetCommenter(";");
    f->SetQuotation("'");
    f->SetHexPrefix("$");
    f->SetControlCode(true);
    f->SetMail(true);
    f->Colors().Url().SetStyle(tev::platform::fsUnderline);
    f->Brackets().Add().SetLeftBracket("{");
    const std::string stream = tev::platform::WriteComponentStream(*f);
    auto g = CreateComponent<TEditorFountain>();
    // Both fountains carry the same name so that the two streams can be compared as whole texts.
    g->SetName("EditorFountain1");
    ASSERT_TRUE(tev::platform::ReadComponentStream(*g, stream));
    EXPECT_EQ(tev::platform::WriteComponentStream(*g), stream);
    EXPECT_EQ(g->Commenter(), ";");
    EXPECT_TRUE(g->Mail());
}

class EditorViewInfo : public ::testing::Test {
protected:
    void SetUp() override { RegisterEditorFountain(); }
};

TEST_F(EditorViewInfo, IsAViewOntoItsOwnFountain) {
    tev::engine::TEditorViewInfo view(nullptr);
    auto& fountain = static_cast<TEditorFountain&>(view.Fountain());
    int calls = 0;
    view.OnChange = [&](TPersistent* sender) {
        EXPECT_EQ(sender, &view);
        ++calls;
    };
    // Of the two characters only the first is kept, so setting "'" afterwards is no change and the
    // count stays at 1.
    view.SetQuotation("'x");
    EXPECT_EQ(fountain.Quotation(), "'");
    EXPECT_EQ(calls, 1);
    view.SetQuotation("'");
    EXPECT_EQ(calls, 1);
    // An empty quotation is accepted and counts as the second change; the fountain's own colour
    // below is the third.
    view.SetQuotation("");
    EXPECT_EQ(view.Quotation(), "");
    fountain.Colors().Comment().SetColor(clRed);  // a change of the fountain itself
    EXPECT_EQ(calls, 3);

    tev::engine::TEditorViewInfo other(nullptr);
    other.SetCommenter("--");
    other.SetUrl(true);
    other.SetHexPrefix("0x");
    static_cast<TEditorFountain&>(other.Fountain()).Colors().Int().SetColor(clRed);
    static_cast<TEditorFountain&>(other.Fountain()).Brackets().Add().SetLeftBracket("(*");
    calls = 0;
    view.Assign(other);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fountain.Commenter(), "--");
    EXPECT_EQ(fountain.Colors().Int().Color(), clRed);
    // It was red before the copy: Assign replaces the view's settings rather than merging them, so
    // a colour that other never set goes back to clNone.
    EXPECT_EQ(fountain.Colors().Comment().Color(), clNone);
    EXPECT_EQ(fountain.Brackets().Count(), 1);
    view.Assign(other);
    EXPECT_EQ(calls, 1) << "equal settings tell nobody";
}
