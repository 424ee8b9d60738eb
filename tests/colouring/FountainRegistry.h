#pragma once
// The fountains that the golden token tests and the robustness test know by name. A
// fountain's test file registers it once:
//
//   static const bool registered = tev::colouring::testing::RegisterFountain(
//       "cpp", [] { return tev::engine::CreateComponent<TCppFountain>(); });
//
// and its golden cases live in tests/fixtures/colouring/<name>/.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "colouring/Fountain.h"

namespace tev::colouring::testing {

using TFountainMaker = std::function<std::unique_ptr<TFountain>()>;

inline std::map<std::string, TFountainMaker>& Fountains() {
    static std::map<std::string, TFountainMaker> fountains;
    return fountains;
}

inline bool RegisterFountain(const std::string& name, TFountainMaker make) {
    Fountains()[name] = std::move(make);
    return true;
}

}  // namespace tev::colouring::testing
