// The grep window's hand-over to the real programs: the launcher TevEditor and the editor
// TevEditor2 of one program folder, under a home of the test's own. What the editor keeps
// when it ends (its recent documents, the caret's place in each file it closed) tells what
// it opened and where.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <chrono>
#include <filesystem>
#include <thread>

#include "colouring/EditorFountain.h"
#include "common/ProgramSandbox.h"
#include "common/TextForms.h"
#include "foundation/WideIniFile.h"
#include "grep/window/FormGrep2005.h"
#include "grep/window/GrepHandOver.h"
#include "grep/window/GrepResultGrid.h"
#include "grep/window/GrepSettings.h"
#include "platform/core/NativeText.h"
#include "platform/core/RegistryStore.h"
#include "platform/qt/MainThreadWakeup.h"
#include "platform/qt/QtTestApp.h"

namespace tev::grep {
namespace {

using namespace std::chrono_literals;

using tev::test::W;

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s) {
    for (auto end = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(5ms)) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (done()) return true;
    }
    return done();
}

class GrepToEditor : public ::testing::Test {
protected:
    GrepToEditor() {
        testing::QtTestApp();
        static const bool once = [] {
            platform::InstallMainThreadWakeup();
            colouring::RegisterEditorFountain();
            return true;
        }();
        (void)once;
        for (const char* program : {"TevGrep", "TevEditor", "TevEditor2"})
            box_.CopyProgram(program, program);
        // After the application, which names a file of its own in the platform's setting
        // and the temporary folder: the programs started here run offscreen too.
        offscreen_ = std::make_unique<test::ScopedEnv>("QT_QPA_PLATFORM", "offscreen");
        std::filesystem::create_directories(box_ / "tmp");
        tmpdir_ = std::make_unique<test::ScopedEnv>("TMPDIR", (box_ / "tmp").c_str());
        std::filesystem::create_directories(std::filesystem::path(box_.Registry()).parent_path());
        // Stored settings that keep the caret's place of each file the editor closes.
        platform::TRegistryStore store(box_.Registry());
        for (const char* name : {"UserDefFlgEx", "FSaveRowCol"})
            store.WriteString(std::string(kEditorSettingsKey) + "\\MAIN", name, "1");
    }
    ~GrepToEditor() override {
        form_.reset();
        EndEditor();
    }

    // The editor the launcher started: not a child of this test.
    int EditorPid() const {
        const std::string editor = box_.Bin() + "TevEditor2";
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
            std::error_code ignored;
            if (std::filesystem::read_symlink(entry.path() / "exe", ignored) == editor)
                return std::atoi(entry.path().filename().c_str());
        }
        return 0;
    }
    // Asks the editor to end, as the desktop does; it closes its windows in order.
    void EndEditor() {
        const int pid = EditorPid();
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        if (!WaitFor([&] { return EditorPid() == 0; }, 20s)) kill(pid, SIGKILL);
    }
    void WaitForLaunchers() {
        ASSERT_TRUE(WaitFor([&] { return form_->PendingOutputs() == 0; }))
            << "the launcher did not end";
    }

    test::ProgramSandbox box_;
    std::unique_ptr<test::ScopedEnv> offscreen_;
    std::unique_ptr<test::ScopedEnv> tmpdir_;
    std::unique_ptr<TFormGrep2005> form_;
};

TEST_F(GrepToEditor, AHitOpensAtItsLineAndColumnAndTheResultListIsReadThenDeleted) {
    std::filesystem::create_directories(box_ / "tree");
    const std::string tree = std::filesystem::canonical(box_ / "tree").string();
    std::string text;
    for (int line = 1; line <= 30; ++line) text += line == 12 ? "    needle\r\n" : "hay\r\n";
    test::TempFolder::Write(tree + "/code.txt", text);

    form_ = std::make_unique<TFormGrep2005>(
        std::vector<std::u16string>{W(box_.Bin() + "TevGrep"), W(tree), u"*.txt", u"needle"});
    form_->SetEditorExePath(W(box_.Bin() + "TevEditor"));
    form_->show();
    form_->StartSearch();
    ASSERT_TRUE(WaitFor([&] { return !form_->Running(); }));
    ASSERT_EQ(form_->Grid()->RowCount(), 2);
    form_->Grid()->SetRow(1);

    form_->OpenHitInEditor();
    WaitForLaunchers();
    EXPECT_EQ(form_->StatusText().find(u"エラー"), std::u16string::npos) << "launcher failed";

    form_->findChild<QComboBox*>("ComboBoxFileType")->setCurrentIndex(otFileNames);
    form_->OutputResultsToEditor();
    ASSERT_EQ(form_->PendingOutputs(), 1u);
    std::string handed;
    for (const auto& entry : std::filesystem::directory_iterator(box_ / "tmp"))
        handed = entry.path().string();
    ASSERT_FALSE(handed.empty());
    WaitForLaunchers();
    EXPECT_FALSE(std::filesystem::exists(handed)) << "the result file is gone";
    EXPECT_EQ(form_->StatusText().find(u"エラー"), std::u16string::npos) << "launcher failed";

    EndEditor();
    ASSERT_EQ(EditorPid(), 0) << "the editor did not end";
    // The editor opened the hit's file as a document of its own, and the result list as an
    // untitled document, without recording it.
    platform::TRegistryStore store(box_.Registry());
    const std::string recent = std::string(kEditorSettingsKey) + "\\Main\\RECENTDOC";
    EXPECT_EQ(store.ReadString(recent, "DOC1").value_or(""), tree + "/code.txt");
    EXPECT_FALSE(store.ReadString(recent, "DOC2").has_value());
    // Its caret stood at the hit's line and column; an untitled document has no place kept.
    foundation::TMemIniFileW history(W(box_ / "data/TevEditor/FileRowColHistry.ini"));
    const std::u16string code = W(tree + "/code.txt");
    EXPECT_EQ(history.ReadIntegerW(code, u"Row", -1), 11);
    EXPECT_EQ(history.ReadIntegerW(code, u"Col", -1), 4);
    EXPECT_EQ(history.ReadIntegerW(W(handed), u"Row", -1), -1);
}

}  // namespace
}  // namespace tev::grep
