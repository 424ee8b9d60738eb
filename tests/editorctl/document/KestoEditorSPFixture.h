#pragma once
// The windows' editor control in a fresh folder, with a load that runs the main thread's
// queue until the background load has ended and checks the control around it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "editorctl/KestoEditorFixture.h"
#include "editorctl/document/KestoEditorSP.h"
#include "platform/core/MainThread.h"
#include "platform/core/NativeText.h"

namespace tev::editorctl::testing {

using tev::test::W;

class KestoEditorSPTest : public KestoEditorTestT<TKestoEditorSP> {
protected:
    KestoEditorSPTest() {
        platform::ProcessPendingCalls();  // this thread is the main thread
        editor->OnReadStart = [this](platform::TPersistent*) { ++starts; };
        editor->OnReadEnd = [this](platform::TPersistent*) { ++ends; };
    }

    std::string File(const std::string& name, const std::string& bytes) {
        const std::string path = dir / name;
        test::TempFolder::Write(path, bytes);
        return path;
    }

    // Runs the main thread's queue until OnReadEnd has come once more.
    void WaitForReadEnd(int endsBefore) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ends == endsBefore && std::chrono::steady_clock::now() < deadline) {
            if (platform::ProcessPendingCalls() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(ends, endsBefore + 1) << "the load did not end";
    }

    // Loads in the background: the control is read-only while the worker runs, writable
    // afterwards, and the end is told once.
    void Load(const std::string& path, TCharCode code = foundation::ccAuto) {
        const int endsBefore = ends;
        ASSERT_TRUE(editor->LoadFromFile(W(path), code));
        EXPECT_TRUE(editor->ReadOnly());
        EXPECT_TRUE(editor->IsLoading());
        WaitForReadEnd(endsBefore);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        platform::ProcessPendingCalls();
        EXPECT_EQ(ends, endsBefore + 1);
        EXPECT_FALSE(editor->ReadOnly());
        EXPECT_FALSE(editor->IsLoading());
        EXPECT_FALSE(editor->Reading());
    }

    test::TempFolder dir;
    int starts = 0;
    int ends = 0;
};

}  // namespace tev::editorctl::testing
