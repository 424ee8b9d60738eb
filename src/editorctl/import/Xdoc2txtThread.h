#pragma once
// The worker that runs the outside document converter for an import: the converter's run
// and the decoding of its output happen off the main thread; the end is told on the main
// thread, and not at all once the thread object is gone, so a closed window never receives
// a late result. Letting it go stops a converter that still runs.

#include <functional>
#include <string>

#include "editorctl/import/DocumentConverter.h"
#include "platform/core/WorkerThread.h"

namespace tev::editorctl {

class TXdoc2txtThread {
public:
    TXdoc2txtThread(TConverterCommand Converter, std::u16string Argument)
        : FConverter(std::move(Converter)), FArgument(std::move(Argument)) {}

    // Runs on the main thread when the converter has ended (also after a failure).
    std::function<void(TXdoc2txtThread&)> OnEnd;

    void Start();
    bool Running() const { return FWorker.Running(); }
    void Cancel() { FWorker.Cancel(); }

    // Read once OnEnd runs.
    bool Success() const { return FResult.Succeeded; }
    const std::u16string& Message() const { return FResult.Message; }
    const std::u16string& ShortMessage() const { return FResult.ShortMessage; }
    // The converter's text as Shift-JIS.
    std::string& Output() { return FResult.Text; }
    const std::u16string& Argument() const { return FArgument; }

private:
    TConverterCommand FConverter;
    std::u16string FArgument;
    TConverterResult FResult;
    platform::TWorkerThread FWorker;  // last: joined before the fields it reads go
};

}  // namespace tev::editorctl
