#include "engine/editor/EditorScreen.h"

#include <gtest/gtest.h>

#include <string>

#include "common/RowListFakes.h"

using namespace tev::engine;
using namespace tev::engine::testing;

namespace {

// A view that repaints through TEditorScreen on every change and records what it did.
class TScreenView : public TFakeView, public IEditorScreenView {
public:
    TEditorScreenStrings* ScreenStrings() const override { return TFakeView::ScreenStrings(); }
    int TopRow() const override { return topRow; }
    int VisibleRows() const override { return visibleRows; }
    int LastShownRow() const override { return topRow + visibleRows; }
    void InvalidateTextArea() override { log += "all;"; }
    void InvalidateRows(int from, int to) override {
        log += "rows " + std::to_string(from) + "-" + std::to_string(to) + ";";
    }
    bool ImagebarVisible() const override { return imagebar; }
    void ScrollRowsInView(int row, int count) override {
        log += "image " + std::to_string(row) + "+" + std::to_string(count) + ";";
    }
    void ScrollRowsAfterEdit(int row, int count) override {
        log += "scroll " + std::to_string(row) + "+" + std::to_string(count) + ";";
    }
    bool NumbersShown() const override { return numbers; }
    bool LineNumberMode() const override { return lineMode; }
    void InvalidateLeftbar(int from, int to) override {
        log += "numbers " + std::to_string(from) + "-" + std::to_string(to) + ";";
    }
    void DoChange() override {
        TFakeView::DoChange();
        screen.Update();
    }

    TEditorScreen screen{this};
    int visibleRows = 10;
    bool imagebar = false, numbers = false, lineMode = false;
    std::string log;
};

}  // namespace

TEST(EditorScreen, RepaintsWhatTheChangeRecordSays) {
    std::string start;
    for (int i = 0; i < 20; ++i) start += "row" + std::to_string(i) + "\r\n";
    const struct {
        int index, count;
        std::string text;
        bool imagebar, numbers, lineMode;
        const char* log;
    } cases[] = {
        // Typing: the row and the next line taken in, nothing moves.
        {5, 1, "rowX5\r\n", false, true, false, "rows 5-6;"},
        {5, 1, "rowX5\r\n", false, true, true, "rows 5-6;numbers 7-10;"},
        // A line break typed: the rows below scroll down one row.
        {5, 1, "ro\r\nw5\r\n", true, false, false, "rows 5-7;image 8+1;scroll 8+1;"},
        // A deleted line at the end: the end-of-text mark is repainted too.
        {19, 1, "", false, true, false, "scroll 19+-1;rows 19-20;"},
        // More rows than the view shows: everything.
        {0, 0, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n", false, true, false,
         "all;"},
    };
    for (const auto& c : cases) {
        TScreenView view;
        Load(view, start);
        view.imagebar = c.imagebar;
        view.numbers = c.numbers;
        view.lineMode = c.lineMode;
        view.log.clear();
        ASSERT_TRUE(view.List().ReplaceRows(c.index, c.count, c.text));
        EXPECT_EQ(view.log, c.log) << c.index << " " << c.text;
    }
}
