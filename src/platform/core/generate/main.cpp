// Writes the code page 932 tables as a C++ source of constant arrays (see Cp932TableData.h),
// derived from the system's converter. Usage: <program> OUTPUT.cpp
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "platform/core/generate/Cp932DerivedTables.h"

namespace {

// One array, as dense hexadecimal numbers, many to a line, for a quick compile.
template <class Table>
void WriteArray(std::ofstream& out, const char* type, const char* name, const Table& table) {
    out << "alignas(64) const " << type << ' ' << name << '[' << table.size() << "] = {\n";
    char number[24];
    for (std::size_t i = 0; i < table.size(); ++i) {
        std::snprintf(number, sizeof number, "0x%llX,", static_cast<unsigned long long>(table[i]));
        out << number << ((i + 1) % 24 == 0 ? '\n' : ' ');
    }
    out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    try {
        const auto tables = tev::platform::DeriveCp932Tables();
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out << "// Derived by the build from the system's code page 932 converter; do not "
               "edit.\n#include \"platform/core/Cp932TableData.h\"\n\n"
               "namespace tev::platform::cp932_data {\n\n";
        WriteArray(out, "char16_t", "kDecode", tables->decode);
        WriteArray(out, "std::uint16_t", "kEncode", tables->encode);
        WriteArray(out, "std::uint64_t", "kOneWay", tables->oneWay);
        WriteArray(out, "std::uint32_t", "kWritten", tables->written);
        out << "\n}  // namespace tev::platform::cp932_data\n";
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
            std::remove(argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
