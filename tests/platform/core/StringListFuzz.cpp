/*
 * Applies one templated check to three readings of the same input and returns the first fault as
 * text, prefixed with the reading's name. The libFuzzer entry point prints that text and aborts,
 * which libFuzzer reports as a crash.
 */
#include "platform/core/StringListFuzz.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/StringList.h"

namespace tev::test {
namespace {

template <class List>
std::string CheckReading(typename List::View text, const char* as) {
    List list;
    list.SetCommaText(text);
    const auto items = list.ToVector();
    // Commas alone reach this bound: ",," is two characters and reads as three empty items.
    if (items.size() > text.size() + 1)
        return std::string(as) + ": " + std::to_string(items.size()) + " items from " +
               std::to_string(text.size()) + " characters";
    List again;
    again.SetCommaText(list.CommaText());
    if (again.ToVector() != items) return std::string(as) + ": the written list reads otherwise";
    // Taking the cap, 0 to 3, from the length keeps a failing input reproducible: five characters
    // always give a cap of 1.
    const std::size_t cap = text.size() % 4;
    List capped;
    capped.SetCommaText(text, cap);
    auto first = items;
    first.resize(std::min(first.size(), cap));
    if (capped.ToVector() != first)
        return std::string(as) + ": keeping " + std::to_string(cap) +
               " items did not keep the first ones";
    return {};
}

}  // namespace

std::string CheckCommaTextReading(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::u16string widened(data, data + size), pairs;
    // The low byte comes first, so 2c 00 becomes a comma; an odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < size; i += 2)
        pairs += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    for (std::string fault : {CheckReading<platform::TStringList>(bytes, "bytes"),
                              CheckReading<platform::TWideStringList>(widened, "widened"),
                              CheckReading<platform::TWideStringList>(pairs, "pairs")})
        if (!fault.empty()) return fault;
    return {};
}

}  // namespace tev::test

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fault = tev::test::CheckCommaTextReading(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
