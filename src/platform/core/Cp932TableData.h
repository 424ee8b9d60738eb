#pragma once
// The code page 932 tables as constant data. The build derives them from the system's
// converter (generate/) and compiles them in, so that no program spends its start deriving
// them; Cp932Tables() is the view the rest of the program reads them through.

#include <cstdint>

namespace tev::platform::cp932_data {

extern const char16_t kDecode[0x10000];
extern const std::uint16_t kEncode[0x10000];
extern const std::uint64_t kOneWay[0x10000 / 64];
extern const std::uint32_t kWritten[0x10000];

}  // namespace tev::platform::cp932_data
