/*
 * Opens shared libraries by name and checks both outcomes: a loaded one that resolves symbols, and
 * an unloaded one that carries an error text and gives null for a symbol.
 */
#include "platform/core/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

using tev::platform::TDynamicLibrary;

namespace {

TEST(DynamicLibrary, OpensALibraryBySonameAndResolvesItsExports) {
    const TDynamicLibrary math = TDynamicLibrary::Open("libm.so.6");
    ASSERT_TRUE(math.Loaded()) << math.Error();
    EXPECT_EQ(math.Error(), "");
    // The cast alone supplies the signature, so it must match the C library's cos; the null check
    // has to precede the call.
    const auto cosine = reinterpret_cast<double (*)(double)>(math.Symbol("cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(math.Symbol("tev_no_such_export"), nullptr);
}

TEST(DynamicLibrary, RefusesPathsAndUnversionedNamesAndReportsMissingLibraries) {
    // The first four are refused for their form; the last has a valid form, so its error names the
    // library instead.
    const struct {
        const char* name;
        const char* inError;
    } cases[] = {
        {"/usr/lib/x86_64-linux-gnu/libm.so.6", "not a library soname"},
        {"./libm.so.6", "not a library soname"},
        {"libm.so", "not a library soname"},
        {"", "not a library soname"},
        {"libtev-no-such-library.so.1", "libtev-no-such-library.so.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TDynamicLibrary library = TDynamicLibrary::Open(c.name);
        EXPECT_FALSE(library.Loaded());
        EXPECT_NE(library.Error().find(c.inError), std::string::npos) << library.Error();
        EXPECT_EQ(library.Symbol("cos"), nullptr);
    }
}

}  // namespace
