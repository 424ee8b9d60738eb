#pragma once
// What a fuzzer holds the comma-text reader to, for any bytes: read as bytes, as one UTF-16
// unit per byte and as UTF-16 units of byte pairs, a reading ends with no more items than the
// text has characters plus one, the list written and read again comes back the same, and a
// reading that keeps at most n items keeps the first n. The test program runs it over a
// seeded set; with TEV_FUZZ a libFuzzer program runs it over whatever it finds.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tev::test {

// Empty when every reading held, else what went wrong.
std::string CheckCommaTextReading(const std::uint8_t* data, std::size_t size);

}  // namespace tev::test
