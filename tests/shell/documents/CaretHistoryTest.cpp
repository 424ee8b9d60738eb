/*
 * Tests the record of caret places and bookmarks kept per file, and how both are taken from an
 * editor and put back. The history tests write through one object and mostly read through a second
 * one on the same path, so that what they see has come from the disk. The editor tests need no
 * file: they read a place or the bookmarks from one state of an editor and apply them to another,
 * with different wrapping or a shorter text. Places and bookmarks are in logical lines throughout,
 * which is what makes them independent of wrapping.
 */
#include "shell/documents/CaretHistory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "colouring/EditorFountain.h"
#include "common/ChildProcess.h"
#include "common/FakeSurface.h"
#include "common/TempFolder.h"
#include "editorctl/document/KestoEditors2.h"
#include "platform/core/NativeText.h"

namespace tev::shell {
namespace {

class CaretHistoryTest : public ::testing::Test {
protected:
    std::u16string HistoryPath() const { return platform::NativeToWide(box_ / "history.ini"); }

    test::TempFolder box_;
};

TEST_F(CaretHistoryTest, AFileNeverRecordedStartsAtTheTopWithoutBookmarks) {
    TCaretHistory history(HistoryPath());
    EXPECT_EQ(history.ReadPlace(u"/doc/new.txt"), TCaretPlace{});
    EXPECT_EQ(history.ReadBookmarks(u"/doc/new.txt"), kNoBookmarks);
}

TEST_F(CaretHistoryTest, ARecordIsOnTheDiskAtOnceAndAPartLeftOutKeepsItsEarlierRecord) {
    const TCaretPlace place{12, 7, 3, 2};
    TBookmarkLines marks = kNoBookmarks;
    marks[0] = 4;
    marks[9] = 40;
    {
        TCaretHistory history(HistoryPath());
        ASSERT_TRUE(history.Record(u"/doc/a.txt", &place, &marks));
        const TCaretPlace later{1, 1, 0, 0};
        // A null part means "leave as recorded", not "clear": the place is replaced while the
        // bookmarks written before must still be read back.
        ASSERT_TRUE(history.Record(u"/doc/a.txt", &later, nullptr));
    }
    TCaretHistory reread(HistoryPath());
    EXPECT_EQ(reread.ReadPlace(u"/doc/a.txt"), (TCaretPlace{1, 1, 0, 0}));
    EXPECT_EQ(reread.ReadBookmarks(u"/doc/a.txt"), marks);
}

TEST_F(CaretHistoryTest, EveryFileNameIsItsOwnEntryWhateverCharactersItHolds) {
    // Names chosen to upset an ini file: brackets, an equals sign, a semicolon, blanks at both
    // ends, and a line break followed by what looks like a Row entry. A.txt and a.txt must stay
    // two entries.
    const std::u16string names[] = {
        u"/doc/a]b.txt", u"/doc/x=y.txt",  u"/doc/;c.txt",      u"[d].txt",
        u" /doc/e.txt ", u"/doc/f\nRow=9", u"/doc/日本語.sql",  u"/doc/A.txt",
        u"/doc/a.txt",   u"/doc/+AGEA-",   u"/doc/bad\xDC\xE9", u"/doc/Row",
    };
    {
        TCaretHistory history(HistoryPath());
        int n = 1;
        for (const std::u16string& name : names) {
            // Each name gets its own numbers, 1 2 3 4 for the first and 2 3 4 5 for the next, so
            // two entries that fell together would show.
            const TCaretPlace place{n, n + 1, n + 2, n + 3};
            ASSERT_TRUE(history.Record(name, &place, nullptr));
            ++n;
        }
    }
    TCaretHistory reread(HistoryPath());
    int n = 1;
    for (const std::u16string& name : names) {
        EXPECT_EQ(reread.ReadPlace(name), (TCaretPlace{n, n + 1, n + 2, n + 3}))
            << platform::WideToNative(name);
        ++n;
    }
}

TEST_F(CaretHistoryTest, TheOldestEntriesGoBeyondTheLimitAndARecordMakesAFileTheNewest) {
    TCaretHistory history(HistoryPath(), 3);
    const TCaretPlace place{5, 0, 0, 0};
    for (const char16_t* name : {u"/1", u"/2", u"/3"})
        ASSERT_TRUE(history.Record(name, &place, nullptr));
    // The order from oldest to newest becomes /2, /3, /1, so recording /4 over the limit of 3
    // pushes out /2 and not /1.
    ASSERT_TRUE(history.Record(u"/1", &place, nullptr));  // used again: now the newest
    ASSERT_TRUE(history.Record(u"/4", &place, nullptr));

    TCaretHistory reread(HistoryPath(), 3);
    EXPECT_FALSE(reread.HasEntry(u"/2")) << "the least recently used entry goes";
    for (const char16_t* name : {u"/1", u"/3", u"/4"})
        EXPECT_TRUE(reread.HasEntry(name)) << platform::WideToNative(name);
}

TEST_F(CaretHistoryTest, AHistoryThatCannotBeWrittenKeepsTheOldFileAndTheNewRecordInMemory) {
    const TCaretPlace first{1, 0, 0, 0};
    const TCaretPlace second{2, 0, 0, 0};
    ASSERT_TRUE(TCaretHistory(HistoryPath()).Record(u"/a", &first, nullptr));
    const std::string before = test::TempFolder::Read(box_ / "history.ini");
    // Without write permission on the folder, no file can be created in it or renamed into it.
    chmod(box_.Path().c_str(), 0555);
    // As an ordinary user, for whom the folder is read-only.
    const int failures = test::RunInChild(
        [&] {
            TCaretHistory history(HistoryPath());
            // Each failed check sets its own bit, so the one number handed back by the child names
            // them all: 5 would mean that both the first and the third failed.
            int bad = 0;
            if (history.Record(u"/b", &second, nullptr)) bad |= 1;
            if (test::TempFolder::Read(box_ / "history.ini") != before) bad |= 2;
            if (!(history.ReadPlace(u"/b") == second)) bad |= 4;
            return bad;
        },
        true);
    EXPECT_EQ(failures, 0) << "1: reported written, 2: file changed, 4: record lost";
}

TEST_F(CaretHistoryTest, DamagedValuesReadAsTheTopAndAsNoBookmarks) {
    // Bad items do not shift the good ones: 3 stays in slot 0 and 5 in slot 5, with -1 for the
    // empty, non-numeric, negative and oversized items between them. The bad Row and Col read as
    // 0.
    test::TempFolder::Write(box_ / "history.ini",
                            "[/d]\r\nRow=-5\r\nCol=x\r\nBookmarks=3,,zz,-7,99999999999,5\r\n");
    TCaretHistory history(HistoryPath());
    EXPECT_EQ(history.ReadPlace(u"/d"), TCaretPlace{});
    EXPECT_EQ(history.ReadBookmarks(u"/d"), (TBookmarkLines{3, -1, -1, -1, -1, 5, -1, -1, -1, -1}));
}

// The place as lines and byte columns: it survives a change of the wrap width.
class CaretPlaceTest : public ::testing::Test {
protected:
    CaretPlaceTest() {
        colouring::RegisterEditorFountain();
        editor = engine::TEditor::Create<editorctl::TKestoEditors2>();
        editor->SetSurface(&surface);
    }
    void Wrap(int bytes) {
        editor->WrapOption().SetWrapByte(bytes);
        editor->SetWordWrap(true);
    }

    // Declared before the editor, which is given a pointer to it: members are destroyed in reverse
    // order, so the surface outlives the editor.
    platform::TFakeSurface surface;
    std::unique_ptr<editorctl::TKestoEditors2> editor;
};

TEST_F(CaretPlaceTest, ThePlaceIsTheLogicalLineAndByteOffsetWhateverTheWrapping) {
    editor->AssignText("first\r\n" + std::string(50, 'x') + "\tyz\r\nlast");
    Wrap(20);
    // Each full row holds 20 bytes, so the third row starts at byte 40 of the line, and column 5
    // in it is byte 45.
    const int row = editor->LineToRow(1) + 2;  // the third row of the long line
    editor->SetRowCol(row, 5);
    const TCaretPlace place = CaretPlaceOf(*editor);
    EXPECT_EQ(place.Line, 1);
    EXPECT_EQ(place.Col, 45);

    editor->SetWordWrap(false);
    // Moves the caret away first, so that the checks can only be met by ApplyCaretPlace. Without
    // wrapping, row and line are the same.
    editor->SetRowCol(0, 0);
    ApplyCaretPlace(*editor, place);
    EXPECT_EQ(editor->Row(), 1);
    EXPECT_EQ(editor->Col(), 45);
}

TEST_F(CaretPlaceTest, APlaceBeyondTheTextComesBackInsideIt) {
    editor->AssignText("one\r\ntwo");
    ApplyCaretPlace(*editor, TCaretPlace{40, 99, 40, 0});
    EXPECT_EQ(editor->Row(), 1);
    EXPECT_EQ(editor->Col(), 3);
}

TEST_F(CaretPlaceTest, BookmarksAreKeptByLineAndThoseBeyondTheTextAreDropped) {
    editor->AssignText(std::string(50, 'a') + "\r\nb\r\nc");
    Wrap(20);
    editor->PutRowMark(editor->LineToRow(1), 3);
    editor->PutRowMark(editor->LineToRow(2), 0);
    TBookmarkLines lines = BookmarkLinesOf(*editor);
    EXPECT_EQ(lines, (TBookmarkLines{2, -1, -1, 1, -1, -1, -1, -1, -1, -1}));

    auto other = engine::TEditor::Create<editorctl::TKestoEditors2>();
    other->AssignText("a\r\nb");
    lines[5] = 7;
    ApplyBookmarkLines(*other, lines);
    EXPECT_EQ(other->GetRowMarks(1), 1u << 3);
    EXPECT_EQ(other->GetRowMarks(0), 0u);
}

}  // namespace
}  // namespace tev::shell
