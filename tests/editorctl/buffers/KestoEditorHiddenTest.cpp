// The editors without a window: text buffers that load, convert and save with the whole
// machinery of their class and never paint, even when a window reaches them by accident.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "editorctl/KestoEditorFixture.h"
#include "editorctl/buffers/KestoEditorExHidden.h"
#include "editorctl/buffers/KestoEditorSpHidden.h"
#include "platform/core/MainThread.h"
#include "platform/core/NativeText.h"

namespace tev::editorctl::testing {
namespace {

namespace fnd = foundation;
namespace fs = std::filesystem;

using tev::test::W;

// "日本語のテキスト" CR LF "二行目" CR LF in Shift-JIS.
const std::string kSjisFile = Sjis(u"日本語のテキスト\r\n二行目\r\n");

class HiddenSpEditor : public KestoEditorTestT<TKestoEditorSpHidden> {
protected:
    HiddenSpEditor() {
        platform::ProcessPendingCalls();  // this thread is the main thread
        editor->OnReadEnd = [this](platform::TPersistent*) { ++ends; };
    }

    // Loads in the background and runs the main thread's queue until the load has ended.
    void Load(const std::string& path) {
        ASSERT_TRUE(editor->LoadFromFile(W(path), fnd::ccAuto));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ends == 0 && std::chrono::steady_clock::now() < deadline)
            if (platform::ProcessPendingCalls() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(ends, 1) << "the load did not end";
        ASSERT_TRUE(editor->ReadSucceeded());
    }

    test::TempFolder dir;
    int ends = 0;
};

TEST_F(HiddenSpEditor, LoadsAShiftJisFileAndSavesItConvertedAndUnchangedWithoutAWindow) {
    const std::string source = dir / "source.txt";
    test::TempFolder::Write(source, kSjisFile);
    fs::permissions(source, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Load(source);
    EXPECT_FALSE(editor->HandleAllocated());
    EXPECT_EQ(editor->CharCode(), fnd::ccSJIS);
    EXPECT_EQ(editor->LineBreak(), fnd::lbCRLF);
    EXPECT_FALSE(editor->WordWrap());

    struct Case {
        fnd::TCharCode code;
        fnd::TLineBreakCode lineBreak;
        std::string expected;
    };
    const Case cases[] = {
        {fnd::ccUTF8N, fnd::lbLF, "日本語のテキスト\n二行目\n"},
        {fnd::ccUTF8, fnd::lbCRLF, "\xEF\xBB\xBF日本語のテキスト\r\n二行目\r\n"},
        {fnd::ccEUC, fnd::lbCRLF,
         "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xA5\xC6\xA5\xAD\xA5\xB9\xA5\xC8\r\n"
         "\xC6\xF3\xB9\xD4\xCC\xDC\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        const std::string target = dir / "converted.txt";
        ASSERT_TRUE(editor->SaveToFile(W(target), c.code, c.lineBreak, false, false))
            << platform::WideToNative(editor->ErrorText());
        EXPECT_EQ(test::TempFolder::Read(target), c.expected);
    }
    // Saved over itself the unedited text comes back byte for byte, and the file keeps its
    // mode, as every save under the saving rule does.
    ASSERT_TRUE(editor->SaveToFile(W(source), fnd::ccSJIS, fnd::lbCRLF, false, false));
    EXPECT_EQ(test::TempFolder::Read(source), kSjisFile);
    EXPECT_EQ(fs::status(source).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(HiddenSpEditor, PaintsNothingWhenAWindowReachesItByAccident) {
    const std::string source = dir / "source.txt";
    test::TempFolder::Write(source, kSjisFile);
    Load(source);
    Attach();
    editor->SetRowCol(0, 2);
    Select(0, 0, 1, 2);
    surface.FakeCanvas().Ops.clear();
    surface.InvalidateAll();
    surface.Update();
    EXPECT_TRUE(surface.FakeCanvas().Ops.empty());
    EXPECT_FALSE(editor->WordWrap());
    EXPECT_FALSE(editor->Leftbar().Visible());
    EXPECT_FALSE(editor->Ruler().Visible());
}

using HiddenExEditor = KestoEditorTestT<TKestoEditorExHidden>;

TEST_F(HiddenExEditor, LoadsAnEucFileAsShiftJisAndReplacesInItWithoutAWindow) {
    test::TempFolder dir;
    const std::string source = dir / "euc.txt";
    // "検索と置換" LF "置換" in EUC-JP.
    test::TempFolder::Write(source, "\xB8\xA1\xBA\xF7\xA4\xC8\xC3\xD6\xB4\xB9\n\xC3\xD6\xB4\xB9");
    ASSERT_TRUE(editor->LoadFromFile(W(source), fnd::ccAuto));
    EXPECT_EQ(editor->CharCode(), fnd::ccEUC);
    EXPECT_EQ(Text(), Sjis(u"検索と置換\r\n置換"));
    editor->SetExSearchOptions(0);
    editor->SetFindString(Sjis(u"置換"));
    EXPECT_EQ(editor->ReplaceAll(Sjis(u"変換"), false, true), 2);
    EXPECT_EQ(Text(), Sjis(u"検索と変換\r\n変換"));
    EXPECT_FALSE(editor->HandleAllocated());
}

}  // namespace
}  // namespace tev::editorctl::testing
