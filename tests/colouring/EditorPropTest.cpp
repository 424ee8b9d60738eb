// The editor settings holder, with the editor's own fountain behind its view settings.

#include "engine/settings/EditorProp.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "colouring/EditorFountain.h"
#include "platform/core/ComponentStream.h"

using namespace tev::engine;
using tev::platform::TPersistent;

namespace {

// An editor as far as the holder sees one. It counts how often its document would be
// re-wrapped: when wrapping goes on, and when the options change while it is on.
class TFakeEditor : public TPersistent, public IEditorSettings {
public:
    TFakeEditor() : view_(this) {}

    tev::platform::TColor Color() const override { return color_; }
    void SetColor(tev::platform::TColor v) override { color_ = v; }
    const TEditorCaret& Caret() const override { return caret_; }
    void SetCaret(const TEditorCaret& v) override { caret_.Assign(v); }
    const tev::platform::TFont& Font() const override { return font_; }
    void SetFont(const tev::platform::TFont& v) override { font_.Assign(v); }
    TEditorHitStyle HitStyle() const override { return hitStyle_; }
    void SetHitStyle(TEditorHitStyle v) override { hitStyle_ = v; }
    const TEditorImagebar& Imagebar() const override { return imagebar_; }
    void SetImagebar(const TEditorImagebar& v) override { imagebar_.Assign(v); }
    const TEditorLeftbar& Leftbar() const override { return leftbar_; }
    void SetLeftbar(const TEditorLeftbar& v) override { leftbar_.Assign(v); }
    const TEditorMargin& Margin() const override { return margin_; }
    void SetMargin(const TEditorMargin& v) override { margin_.Assign(v); }
    const TEditorMarks& Marks() const override { return marks_; }
    void SetMarks(const TEditorMarks& v) override { marks_.Assign(v); }
    const tev::platform::TStringList& ReserveWordList() const override { return words_; }
    void SetReserveWordList(const tev::platform::TStringList& v) override { words_.Assign(v); }
    const TEditorRuler& Ruler() const override { return ruler_; }
    // Throws before assigning, so a failing call leaves ruler_ as it was; failOnRuler lets a test
    // stop a copy at this point.
    void SetRuler(const TEditorRuler& v) override {
        if (failOnRuler) throw std::runtime_error("ruler");
        ruler_.Assign(v);
    }
    TScrollStyle ScrollBars() const override { return scrollBars_; }
    void SetScrollBars(TScrollStyle v) override { scrollBars_ = v; }
    const TEditorSpeed& Speed() const override { return speed_; }
    void SetSpeed(const TEditorSpeed& v) override { speed_.Assign(v); }
    const TEditorViewInfo& View() const override { return view_; }
    void SetView(const TEditorViewInfo& v) override { view_.Assign(v); }
    bool WordWrap() const override { return wordWrap_; }
    // Only the step from off to on counts; on to on and on to off leave rewraps alone.
    void SetWordWrap(bool v) override {
        if (v && !wordWrap_) ++rewraps;
        wordWrap_ = v;
    }
    const TEditorWrapOption& WrapOption() const override { return wrapOption_; }
    // The stream text taken before the copy shows whether a streamed option really changed. A
    // width of 60 replaced by 40 counts one re-wrap while wrapping is on and none while it is off,
    // so the order in which a caller sets options and wrapping shows in rewraps.
    void SetWrapOption(const TEditorWrapOption& v) override {
        const std::string before = tev::platform::WriteComponentStream(wrapOption_);
        wrapOption_.Assign(v);
        if (wordWrap_ && tev::platform::WriteComponentStream(wrapOption_) != before) ++rewraps;
    }
    TScrollbarSumOption ScrollbarSumOption() const override { return sumOption_; }
    void SetScrollbarSumOption(TScrollbarSumOption v) override { sumOption_ = v; }
    bool HScrollMaxAuto() const override { return hScrollMaxAuto_; }
    void SetHScrollMaxAuto(bool v) override { hScrollMaxAuto_ = v; }

    // Changes made through these references bypass the setters above, so preparing an editor with
    // them adds nothing to rewraps and cannot trip failOnRuler.
    TEditorWrapOption& MutableWrapOption() { return wrapOption_; }
    TEditorRuler& MutableRuler() { return ruler_; }
    TEditorCaret& MutableCaret() { return caret_; }
    int rewraps = 0;
    bool failOnRuler = false;

private:
    // Some of these starting values differ from a new holder's (clWhite against clWindow,
    // hScrollMaxAuto_ false against true), which lets a test see that the holder's value arrived.
    tev::platform::TColor color_ = tev::platform::clWhite;
    TEditorCaret caret_;
    tev::platform::TFont font_;
    TEditorHitStyle hitStyle_ = hsSelect;
    TEditorImagebar imagebar_;
    TEditorLeftbar leftbar_;
    TEditorMargin margin_;
    TEditorMarks marks_;
    tev::platform::TStringList words_;
    TEditorRuler ruler_;
    TScrollStyle scrollBars_ = ssNone;
    TEditorSpeed speed_;
    TEditorViewInfo view_;
    bool wordWrap_ = false;
    TEditorWrapOption wrapOption_;
    TScrollbarSumOption sumOption_ = ksAutoSize;
    bool hScrollMaxAuto_ = false;
};

class EditorProp : public ::testing::Test {
protected:
    // Runs before each test body. The holder and the fake editor both contain view settings, so
    // the editor's fountain is registered before either is made.
    void SetUp() override { tev::colouring::RegisterEditorFountain(); }
};

}  // namespace

TEST_F(EditorProp, ANewHolderGivesAnEditorTheDefaults) {
    auto holder = CreateComponent<TEditorProp>();
    TFakeEditor editor;
    editor.SetWordWrap(true);
    holder->AssignToEditor(editor);
    EXPECT_EQ(editor.Color(), tev::platform::clWindow);
    EXPECT_EQ(editor.Font().Name(), "FixedSys");
    EXPECT_EQ(editor.Font().Color(), tev::platform::clWindowText);
    EXPECT_FALSE(editor.WordWrap());
    EXPECT_TRUE(editor.HScrollMaxAuto());
    EXPECT_EQ(editor.Caret().TabSpaceCount(), 8);
    EXPECT_EQ(holder->View().GetOwner(), holder.get());
}

TEST_F(EditorProp, ApplyingCapturedSettingsReWrapsAnEditorOnce) {
    TFakeEditor first;
    first.SetWordWrap(true);
    first.MutableWrapOption().SetWrapByte(40);
    first.MutableRuler().SetVisible(true);
    auto holder = CreateComponent<TEditorProp>();
    // The cast leaves the holder with a plain TPersistent, so it has to find out by itself that
    // the object offers editor settings.
    holder->Assign(static_cast<const TPersistent&>(first));
    EXPECT_TRUE(holder->WordWrap());
    EXPECT_EQ(holder->WrapOption().WrapByte(), 40);
    EXPECT_TRUE(holder->Ruler().Visible());

    // The holder wraps at 40. An editor already wrapping at 60 gets one re-wrap from the options;
    // at 40 nothing changes; one not wrapping gets its re-wrap when wrapping goes on. The last
    // case gives 1 only if the options are copied before wrapping is turned on: the other order
    // would count the switch and then the options, 2 in all.
    struct TCase {
        const char* name;
        bool wraps;
        int wrapByte;
        int rewraps;
    } cases[] = {
        {"wrapping with other options", true, 60, 1},
        {"wrapping with the same options", true, 40, 0},
        {"not wrapping", false, 60, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeEditor second;
        second.SetWordWrap(c.wraps);
        second.MutableWrapOption().SetWrapByte(c.wrapByte);
        // In the wrapping cases SetWordWrap above has already counted one, which is not the
        // copy's.
        second.rewraps = 0;
        holder->AssignTo(static_cast<TPersistent&>(second));
        EXPECT_EQ(second.rewraps, c.rewraps);
        EXPECT_EQ(second.WrapOption().WrapByte(), 40);
        EXPECT_TRUE(second.Ruler().Visible());
    }

    // Turning wrapping off re-wraps nothing although the options differ.
    holder->SetWordWrap(false);
    // Here wrapping has to go off before the options are copied, the reverse of the order needed
    // to turn it on: changing 60 to 40 while it is still on would count 1.
    TFakeEditor third;
    third.SetWordWrap(true);
    third.MutableWrapOption().SetWrapByte(60);
    third.rewraps = 0;
    holder->AssignToEditor(third);
    EXPECT_EQ(third.rewraps, 0);
    EXPECT_FALSE(third.WordWrap());
}

TEST_F(EditorProp, EventsFireOnRealChangesOnly) {
    auto holder = CreateComponent<TEditorProp>();
    std::vector<std::string> events;
    holder->OnColorChange = [&](TPersistent*) { events.push_back("color"); };
    holder->OnHitStyleChange = [&](TPersistent*) { events.push_back("hit"); };
    holder->OnScrollBarsChange = [&](TPersistent*) { events.push_back("bars"); };
    holder->OnWordWrapChange = [&](TPersistent*) { events.push_back("wrap"); };
    // Off and clWindow are what a new holder already has, so setting them is no change; the sum
    // option raises none of the four events watched here.
    holder->SetWordWrap(false);
    holder->SetColor(tev::platform::clWindow);
    holder->SetScrollbarSumOption(ksFixSize);
    EXPECT_TRUE(events.empty());
    holder->SetWordWrap(true);
    holder->SetScrollBars(ssBoth);
    holder->SetHitStyle(hsDraw);
    EXPECT_EQ(events, (std::vector<std::string>{"wrap", "bars", "hit"}));

    // Taken from an editor the hit style is stored without its event.
    events.clear();
    // The fake's untouched values matter too: its scroll bars are ssNone and its wrapping is off,
    // while the holder stands at ssBoth and on, so both events fire. The expected list also fixes
    // the copying order: colour, scroll bars, wrapping.
    TFakeEditor editor;
    editor.SetHitStyle(hsCaret);
    editor.SetColor(tev::platform::clRed);
    holder->AssignFromEditor(editor);
    EXPECT_EQ(holder->HitStyle(), hsCaret);
    EXPECT_EQ(events, (std::vector<std::string>{"color", "bars", "wrap"}));
}

TEST_F(EditorProp, ExtensionsTravelBetweenHoldersOnly) {
    auto a = CreateComponent<TEditorProp>();
    a->FileExtList().Add(".txt");
    auto b = CreateComponent<TEditorProp>();
    b->Assign(*a);
    EXPECT_EQ(b->FileExtList().Count(), 1);
    auto c = CreateComponent<TEditorProp>();
    a->AssignTo(*c);
    EXPECT_EQ(c->FileExtList().Count(), 1);

    TFakeEditor editor;
    // The settings the fake implements include no extension list, so taking them over must leave
    // the holder's own entry in place.
    b->AssignFromEditor(editor);
    EXPECT_EQ(b->FileExtList().Count(), 1);
}

TEST_F(EditorProp, AFailingValueEndsTheCopyQuietly) {
    TFakeEditor editor;
    editor.failOnRuler = true;
    auto holder = CreateComponent<TEditorProp>();
    holder->Marks().EofMark().SetVisible(true);
    holder->SetScrollBars(ssVertical);
    // The ruler's exception is swallowed and nothing is rolled back: the editor keeps the marks
    // copied before it, and its old scroll bars, whose turn comes after the ruler.
    EXPECT_NO_THROW(holder->AssignToEditor(editor));
    EXPECT_TRUE(editor.Marks().EofMark().Visible()) << "copied before the ruler";
    EXPECT_EQ(editor.ScrollBars(), ssNone) << "not reached";
}

TEST_F(EditorProp, AHolderReadBackFromItsStreamEqualsTheOriginal) {
    auto a = CreateComponent<TEditorProp>();
    a->SetName("EditorProp1");
    a->Caret().SetTabSpaceCount(4);
    a->Caret().Cursors().SetLeftMarginCursor(tev::platform::crArrow);
    a->Font().SetName("IPAGothic");
    a->Marks().Underline().SetVisible(true);
    a->Leftbar().SetColumn(6);
    a->ReserveWordList().Add("begin");
    a->View().SetCommenter("//");
    // Set on the fountain behind the view, so the round trip has to reach through the holder's
    // view into the fountain's colours.
    static_cast<tev::colouring::TEditorFountain&>(a->View().Fountain())
        .Colors()
        .Str()
        .SetColor(tev::platform::clRed);
    a->SetWordWrap(true);
    a->WrapOption().SetWrapByte(72);
    a->SetScrollbarSumOption(ksFixSize);
    a->SetbHScrollMax(false);
    a->FileExtList().Add(".ini");
    const std::string stream = tev::platform::WriteComponentStream(*a);

    auto b = CreateComponent<TEditorProp>();
    // The name is set alike on both holders, since their streams are compared as whole texts.
    b->SetName("EditorProp1");
    std::string error;
    ASSERT_TRUE(tev::platform::ReadComponentStream(*b, stream, &error)) << error;
    // Equal texts show that what was written was also read back. A setting absent from both
    // streams would go unnoticed, so two values are checked directly as well.
    EXPECT_EQ(tev::platform::WriteComponentStream(*b), stream);
    EXPECT_EQ(b->View().Commenter(), "//");
    EXPECT_EQ(b->WrapOption().WrapByte(), 72);
}
