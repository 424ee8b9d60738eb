// The fountains of the framework itself, by the names of their case folders.

#include "FountainRegistry.h"
#include "SampleFountain.h"
#include "colouring/EditorFountain.h"
#include "colouring/NoneFountain.h"

namespace tev::colouring::testing {
namespace {

const bool registered = [] {
    RegisterFountain("editor", [] { return engine::CreateComponent<TEditorFountain>(); });
    RegisterFountain("none", [] { return engine::CreateComponent<TNoneFountain>(); });
    RegisterFountain("sample", [] { return engine::CreateComponent<TSampleFountain>(); });
    return true;
}();

}  // namespace
}  // namespace tev::colouring::testing
