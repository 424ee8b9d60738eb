#pragma once
// What the grep core's tests share: Shift-JIS text from UTF-16 literals, files in the
// program's encodings, a sink that records what a run reports, a prompter that answers as
// told, and a loop that runs the main-thread queue until a run has finished.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/TextForms.h"
#include "foundation/CharCode.h"
#include "foundation/TextEncoding.h"
#include "grep/core/GrepEditor.h"
#include "grep/core/GrepRun.h"
#include "platform/core/MainThread.h"

namespace tev::grep::test {

using tev::test::Sjis;

// The bytes of Shift-JIS text written in `code`.
inline std::string Encoded(std::u16string_view text, foundation::TCharCode code) {
    std::string bytes;
    EXPECT_TRUE(foundation::EncodeText(Sjis(text), code, bytes));
    return bytes;
}

inline std::string Utf8(std::u16string_view text) {
    return Encoded(text, foundation::ccUTF8N);
}

// A row with its file and its text, as the sink was handed it.
struct TFileRow {
    TGrepFile File;
    TGrepRow Row;
    std::u16string Text;
};

class TRecordingSink : public TGrepSink {
public:
    void GrepStarted(TGrepMode mode) override { ++started; }
    void GrepStatus(std::u16string_view text) override { statuses.emplace_back(text); }
    void GrepRows(std::vector<TGrepFileRows>& batch) override {
        for (const TGrepFileRows& file : batch)
            for (const TGrepRow& row : file.Rows) rows.push_back({file.File, row, file.Text(row)});
    }
    void GrepFinished(const TGrepSummary& s) override {
        summary = s;
        ++finished;
    }

    int started = 0;
    int finished = 0;
    std::vector<std::u16string> statuses;
    std::vector<TFileRow> rows;
    TGrepSummary summary;
};

class TFakePrompter : public TGrepPrompter {
public:
    void GrepError(std::u16string_view text) override { errors.emplace_back(text); }
    bool GrepConfirm(std::u16string_view text) override {
        questions.emplace_back(text);
        return answer;
    }

    bool answer = true;
    std::vector<std::u16string> errors;
    std::vector<std::u16string> questions;
};

// Runs the main-thread queue until the runner has finished, for at most ten seconds.
inline void RunToEnd(const TGrepRunner& runner) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (runner.Running() && std::chrono::steady_clock::now() < until) {
        if (platform::ProcessPendingCalls() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(runner.Running()) << "the run did not finish";
}

}  // namespace tev::grep::test
