#include "editorctl/import/Xdoc2txtThread.h"

namespace tev::editorctl {

void TXdoc2txtThread::Start() {
    FWorker.Start([this](std::stop_token stop) {
        TConverterResult result = RunDocumentConverter(FConverter, FArgument, stop);
        // The result moves in on the main thread, where OnEnd reads it; a destroyed thread
        // object drops the report unrun.
        FWorker.Report([this, result = std::move(result)]() mutable {
            FResult = std::move(result);
            // A copy runs: the handler may let this thread object go.
            if (const auto onEnd = OnEnd) onEnd(*this);
        });
    });
}

}  // namespace tev::editorctl
