// The caption of an editor window by the caption setting and the window's state.

#include "shell/window/WindowCaption.h"

#include <gtest/gtest.h>

using namespace tev::shell;

namespace {

// Every character is 10 pixels wide.
int Measure(std::u16string_view text) {
    return static_cast<int>(text.size()) * 10;
}

// The width of 2000 leaves room for the whole path unless a case narrows it: at 10 pixels a
// character, "/home/u/proj/query.sql" takes 220.
TCaptionState Document(std::u16string path) {
    TCaptionState s;
    s.documentName = path;
    s.fileName = path;
    s.untitledName = u"無題";
    s.windowWidth = 2000;
    return s;
}

// Unlike Document, this leaves documentName and windowWidth at their defaults.
TCaptionState Untitled(std::u16string number, bool numbered) {
    TCaptionState s;
    s.fileName = u"無題";
    s.untitledName = u"無題";
    s.untitledNumber = number;
    s.numberUntitled = numbered;
    return s;
}

}  // namespace

TEST(WindowCaptionTest, TheCaptionFollowsTheSettingTheWindowAndItsDocument) {
    struct Case {
        const char* what;
        TCaptionState state;
        std::u16string want;
    };
    std::vector<Case> cases;
    // Takes the state by value, so changing `s` afterwards does not alter cases already added.
    // Each case does inherit what earlier lines set in `s` until it is assigned anew, so the order
    // of the lines matters.
    auto add = [&](const char* what, TCaptionState s, std::u16string want) {
        cases.push_back({what, std::move(s), std::move(want)});
    };
    TCaptionState s = Document(u"/home/u/proj/query.sql");
    s.captionMode = 0;
    add("full path", s, u"/home/u/proj/query.sql");
    s.captionMode = 2;
    add("name only", s, u"query.sql");
    s.captionMode = 1;
    add("mode 1, active: full path", s, u"/home/u/proj/query.sql");
    s.active = false;
    add("mode 1, another window active: name only", s, u"query.sql");
    // Active again, so that being minimised is the only reason left for the short name.
    s.active = true;
    s.minimized = true;
    add("mode 1, minimised: name only", s, u"query.sql");
    s = Document(u"/home/u/a/very/deep/folder/query.sql");
    s.captionMode = 0;
    // The full path needs 360 pixels and 250 are left. "/.../folder/query.sql" takes 210; keeping
    // "/deep" as well would take 260, so that folder goes too.
    s.windowWidth = 250 + 25 * 10;  // room for 25 characters
    add("a long path shortened to the width", s, u"/.../folder/query.sql");
    s.shortenPath = false;
    add("shortening off", s, u"/home/u/a/very/deep/folder/query.sql");
    s = Document(u"/tmp/a.txt");
    s.visible = false;
    // Set so that there is a mark to show while the path is left out.
    s.modified = true;
    add("an invisible window has only the marks", s, u"(更新)");
    add("untitled without numbering", Untitled(u"3", false), u"無題");
    add("untitled with numbering", Untitled(u"3", true), u"無題3");
    s = Untitled(u"2", true);
    s.captionMode = 2;
    add("untitled, name only, numbered", s, u"無題2");
    s = Document(u"/tmp/a.txt");
    s.readOnly = true;
    s.modified = true;
    s.recording = true;
    s.loading = true;
    add("every mark, in order", s, u"/tmp/a.txt -[ReadOnly](更新) - 記録中 ** 読み込み中 **");
    s = Document(u"/tmp/a.txt");
    // Set together with `compare`, so the missing mark can only come from the comparison.
    s.modified = true;
    s.compare = true;
    add("a compare window shows no modified mark", s, u"/tmp/a.txt");

    for (const Case& c : cases) EXPECT_EQ(BuildWindowCaption(c.state, Measure), c.want) << c.what;
}

TEST(WindowCaptionTest, TheUntitledCaptionIsTheNameFollowedByTheNumber) {
    // Numbering is off, yet the tab caption still carries the number, while EditorWindowFileName
    // gives the bare name.
    const TCaptionState s = Untitled(u"12", false);
    EXPECT_EQ(TabInfoUntitledCaption(s), u"無題12");
    EXPECT_EQ(EditorWindowFileName(s, false), u"無題");
    TCaptionState path = Document(u"/x/y.txt");
    // For a document with a path, the second argument chooses between the last component and the
    // full path.
    EXPECT_EQ(EditorWindowFileName(path, true), u"y.txt");
    EXPECT_EQ(EditorWindowFileName(path, false), u"/x/y.txt");
}
