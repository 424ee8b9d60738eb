/*
 * Exercises the editor's settings objects: the limits on their values, their defaults, change
 * notification, copying and streaming. The limits are driven by a table of cases that reaches
 * properties by name, so one loop covers several classes and sends each value through the setter,
 * Assign and the stream reader. A helper object without limits writes the streams that hold
 * out-of-range values. The notification tests count calls to OnChange, so each expected count
 * builds on the steps before it in the same test.
 */
#include "engine/settings/EditorProperties.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ComponentStream.h"

using namespace tev::engine;
using tev::platform::TPersistent;
using tev::platform::TPropertyInfo;
using tev::platform::TPropertyTable;

namespace {

// An object with one unchecked integer property of a given name, to write streams that
// hold values no settings object would accept.
class TRawValue : public TPersistent {
public:
    // The table is built per object because the property's name varies. The outer lambda runs at
    // once, so capturing name by reference is fine; the accessors outlive the constructor and
    // therefore capture nothing, taking the object as an argument.
    explicit TRawValue(const std::string& name)
        : table_("TRawValue", &TPersistent::ClassProperties(), {[&] {
                     TPropertyInfo p;
                     p.Name = name;
                     p.Kind = tev::platform::TPropertyKind::Integer;
                     // The downcast holds because this table is handed out by TRawValue objects
                     // alone.
                     p.GetOrdinal = [](const TPersistent& o) {
                         return static_cast<const TRawValue&>(o).value;
                     };
                     p.SetOrdinal = [](TPersistent& o, std::int64_t v) {
                         static_cast<TRawValue&>(o).value = v;
                     };
                     return p;
                 }()}) {}
    const TPropertyTable& Properties() const override { return table_; }
    std::int64_t value = 0;

private:
    TPropertyTable table_;
};

// Class just labels failure messages. Make returns a new object on each call, since every case
// needs three untouched ones.
struct TClampCase {
    const char* Class;
    std::function<std::unique_ptr<TPersistent>()> Make;
    const char* Property;
    int Given;
    int Stored;
};

template <class T>
std::function<std::unique_ptr<TPersistent>()> Maker() {
    return [] { return std::make_unique<T>(); };
}

// Most rows go just past a limit: TabSpaceCount runs from 2 to 8, so 1 becomes 2 and 12 becomes 8,
// while 5 stays. GaugeRange is no plain range: 20 becomes 10, but 9 becomes 8 although it lies
// between the two.
std::vector<TClampCase> ClampCases() {
    return {
        {"caret", Maker<TEditorCaret>(), "TabSpaceCount", 1, 2},
        {"caret", Maker<TEditorCaret>(), "TabSpaceCount", 12, 8},
        {"caret", Maker<TEditorCaret>(), "TabSpaceCount", 5, 5},
        {"ruler", Maker<TEditorRuler>(), "GaugeRange", 9, 8},
        {"ruler", Maker<TEditorRuler>(), "GaugeRange", 20, 10},
        {"ruler", Maker<TEditorRuler>(), "GaugeRange", 3, 8},
        {"leftbar", Maker<TEditorLeftbar>(), "Column", 0, 1},
        {"leftbar", Maker<TEditorLeftbar>(), "Column", 9, 8},
        {"leftbar", Maker<TEditorLeftbar>(), "LeftMargin", -5, 0},
        {"leftbar", Maker<TEditorLeftbar>(), "RightMargin", 250, 100},
        {"margin", Maker<TEditorMargin>(), "Character", -5, 0},
        {"margin", Maker<TEditorMargin>(), "Left", 250, 100},
        {"margin", Maker<TEditorMargin>(), "Line", 101, 100},
        {"margin", Maker<TEditorMargin>(), "Top", -1, 0},
        {"imagebar", Maker<TEditorImagebar>(), "DigitWidth", 250, 100},
        {"imagebar", Maker<TEditorImagebar>(), "MarkWidth", -5, 0},
        {"speed", Maker<TEditorSpeed>(), "PageVerticalRange", 0, 1},
        {"speed", Maker<TEditorSpeed>(), "CaretVerticalAc", 9, 4},
        {"speed", Maker<TEditorSpeed>(), "PageVerticalRangeAc", 3, 3},
    };
}

// Find's result is used unchecked, so the name must exist in the object's table; the test asserts
// that before calling this.
std::int64_t Get(const TPersistent& o, const char* name) {
    return o.Properties().Find(name)->GetOrdinal(o);
}

}  // namespace

TEST(EditorProperties, ValuesAreClampedThroughSetterAssignAndStream) {
    for (const TClampCase& c : ClampCases()) {
        SCOPED_TRACE(std::string(c.Class) + "." + c.Property + " := " + std::to_string(c.Given));
        auto bySetter = c.Make();
        const TPropertyInfo* p = bySetter->Properties().Find(c.Property);
        ASSERT_NE(p, nullptr);
        p->SetOrdinal(*bySetter, c.Given);
        EXPECT_EQ(Get(*bySetter, c.Property), c.Stored);

        // The source already holds the corrected value, so this checks that copying keeps it.
        auto byAssign = c.Make();
        byAssign->Assign(*bySetter);
        EXPECT_EQ(Get(*byAssign, c.Property), c.Stored);

        // A real settings object would correct the value before writing it. The raw one stores 12
        // under "TabSpaceCount" as it is, so the correction to 8 has to happen while reading.
        TRawValue raw(c.Property);
        raw.value = c.Given;
        auto byStream = c.Make();
        std::string error;
        ASSERT_TRUE(tev::platform::ReadComponentStream(
            *byStream, tev::platform::WriteComponentStream(raw), &error))
            << error;
        EXPECT_EQ(Get(*byStream, c.Property), c.Stored);
    }
}

TEST(EditorProperties, ObjectsStartWithTheirDocumentedValues) {
    TEditorCaret caret;
    EXPECT_TRUE(caret.AutoCursor() && caret.AutoIndent() && caret.BackSpaceUnIndent());
    EXPECT_TRUE(caret.FreeCaret() && caret.RowSelect() && caret.SelMove());
    EXPECT_FALSE(caret.FreeRow() || caret.InTab() || caret.SoftTab() || caret.TokenEndStop());
    EXPECT_EQ(caret.SelDragMode(), dmAutomatic);
    EXPECT_EQ(caret.TabSpaceCount(), 8);
    EXPECT_EQ(caret.Cursors().DefaultCursor(), tev::platform::crIBeam);
    EXPECT_EQ(caret.Cursors().LeftMarginCursor(), tev::platform::crEditorRightArrow);

    TEditorImagebar imagebar;
    // The default width is a sum of parts, 12 in total, and a hidden bar takes no room at all.
    EXPECT_EQ(imagebar.Width(), 2 + 8 + 0 + 2);
    imagebar.SetVisible(false);
    EXPECT_EQ(imagebar.Width(), 0);

    TEditorMarks marks;
    EXPECT_EQ(marks.Underline().Color(), tev::platform::clGray);
    EXPECT_FALSE(marks.EofMark().Visible());
}

TEST(EditorProperties, OnlyRealChangesNotify) {
    TEditorCaret caret;
    int calls = 0;
    // The handler also checks the sender on each call, not just the count.
    caret.OnChange = [&](TPersistent* sender) {
        EXPECT_EQ(sender, &caret);
        ++calls;
    };
    caret.SetTabSpaceCount(8);   // already 8
    caret.SetTabSpaceCount(12);  // clamped to 8: no change either
    EXPECT_EQ(calls, 0);
    caret.SetTabSpaceCount(4);
    EXPECT_EQ(calls, 1);

    TEditorCaret equal;
    equal.SetTabSpaceCount(4);
    // Both now hold 4 and defaults elsewhere, so nothing differs and the count stays at 1.
    caret.Assign(equal);
    EXPECT_EQ(calls, 1) << "assigning equal settings notifies nobody";

    TEditorCaret other;
    other.SetSoftTab(true);
    other.SetStyle(csBrief);
    other.SetTabSpaceCount(2);
    caret.Assign(other);
    EXPECT_EQ(calls, 2) << "one notification for the whole copy";
    EXPECT_TRUE(caret.SoftTab());
    EXPECT_EQ(caret.TabSpaceCount(), 2);

    // The cursors belong to the caret but their changes reach nobody.
    caret.Cursors().SetDefaultCursor(tev::platform::crArrow);
    EXPECT_EQ(calls, 2);
    // Assign does copy the cursors, all of them: the arrow set on caret above gives way to the
    // I-beam that other still has.
    other.Cursors().SetInSelCursor(tev::platform::crHandPoint);
    caret.Assign(other);
    EXPECT_EQ(caret.Cursors().InSelCursor(), tev::platform::crHandPoint);
    EXPECT_EQ(caret.Cursors().DefaultCursor(), tev::platform::crIBeam);

    // Updates nest: the change is held back until the outermost EndUpdate, so the first one leaves
    // the count at 2 and the second raises it to 3.
    caret.BeginUpdate();
    caret.BeginUpdate();
    caret.SetFreeRow(true);
    caret.EndUpdate();
    EXPECT_EQ(calls, 2);
    caret.EndUpdate();
    EXPECT_EQ(calls, 3);
    // FreeRow is already true, so the batch contains no real change.
    caret.BeginUpdate();
    caret.SetFreeRow(true);
    caret.EndUpdate();
    EXPECT_EQ(calls, 3) << "a batch without a change is silent";
}

TEST(EditorProperties, MarksNotifyOnceWithThemselvesAsSender) {
    TEditorMarks marks;
    std::vector<TPersistent*> senders;
    marks.OnChange = [&](TPersistent* sender) { senders.push_back(sender); };

    // The change is made on a single mark, but the sender reported is the object that owns it.
    marks.RetMark().SetVisible(true);
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], &marks);

    TEditorMarks other;
    // Each of the five marks gets a new colour and visibility, so an Assign that passed on every
    // inner change would notify several times rather than once.
    for (TEditorMark* m : {&other.EofMark(), &other.RetMark(), &other.WrapMark(), &other.HideMark(),
                           &other.Underline()}) {
        m->SetColor(tev::platform::clRed);
        m->SetVisible(true);
    }
    marks.Assign(other);
    EXPECT_EQ(senders.size(), 2u) << "five marks change, one notification";
    EXPECT_EQ(marks.HideMark().Color(), tev::platform::clRed);
    marks.Assign(other);
    EXPECT_EQ(senders.size(), 2u);
}

TEST(EditorProperties, CursorsStreamByNameTheEditorsOwnToo) {
    TEditorCaret caret;
    caret.Cursors().SetTopMarginCursor(tev::platform::crEditorDragSelCopy);
    const std::string bytes = tev::platform::WriteComponentStream(caret);
    // Cursors are written as identifiers, not numbers, and the editor's own lose "Editor" there:
    // crEditorDragSelCopy is stored as crDragSelCopy. The other two names come from cursors left
    // at their defaults, so defaults are written too.
    EXPECT_NE(bytes.find("crDragSelCopy"), std::string::npos);
    EXPECT_NE(bytes.find("crRightArrow"), std::string::npos);
    EXPECT_NE(bytes.find("crIBeam"), std::string::npos);

    TEditorCaret copy;
    ASSERT_TRUE(tev::platform::ReadComponentStream(copy, bytes));
    EXPECT_EQ(copy.Cursors().TopMarginCursor(), tev::platform::crEditorDragSelCopy);
    // Identifiers are looked up regardless of case, and an unknown one gives an empty result
    // rather than some default cursor.
    EXPECT_EQ(CursorIdents().FromIdent("CRRIGHTARROW"), tev::platform::crEditorRightArrow);
    EXPECT_FALSE(CursorIdents().FromIdent("crNoSuchCursor").has_value());
}

TEST(EditorProperties, AssignFromAnUnrelatedObjectIsAnError) {
    TEditorRuler ruler;
    TEditorLeftbar leftbar;
    // Both classes share the base that Assign accepts, so the compiler lets this through and the
    // mismatch shows only at run time, as an exception.
    EXPECT_THROW(ruler.Assign(leftbar), tev::platform::EConvertError);
}

// Underline is not part of the stream, so a copy that covered just the stored properties would
// lose it. Left and Underline both change here, yet one call is expected.
TEST(EditorProperties, MarginAssignCopiesTheUnstoredUnderlineInTheSameNotification) {
    TEditorMargin margin;
    int calls = 0;
    margin.OnChange = [&](TPersistent*) { ++calls; };
    TEditorMargin other;
    other.SetLeft(7);
    other.SetUnderline(true);
    margin.Assign(other);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(margin.Left(), 7);
    EXPECT_TRUE(margin.Underline());
    // Written from the object whose Underline is true, so the name is missing because the property
    // is not stored, not because it has its default value.
    EXPECT_EQ(tev::platform::WriteComponentStream(other).find("Underline"), std::string::npos);
}
