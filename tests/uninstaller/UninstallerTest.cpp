/*
 * Runs the TevUnInstall program as a separate process in a sandbox and checks what it leaves in
 * the registry database. Where a test needs a database, it writes one first and lets go of it
 * before the program starts. The exit code and the error output are then checked, and the result
 * is read from a newly opened store, from the list of files or from the raw bytes. A run with
 * nothing to remove counts as success, while an unreadable database gives exit code 1 and a
 * message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/ProgramSandbox.h"
#include "platform/core/RegistryStore.h"

using namespace tev::platform;
using tev::test::ProgramSandbox;
using tev::test::RunningProgram;
using tev::test::ScopedEnv;
using tev::test::TempFolder;

namespace {

class UninstallerTest : public ::testing::Test {
protected:
    UninstallerTest() { box_.CopyProgram("TevUnInstall", "TevUnInstall"); }

    RunningProgram Run() { return RunningProgram({box_.Bin() + "TevUnInstall"}, "", box_ / "err"); }

    // Every file and folder below the sandbox's config folder.
    std::vector<std::string> ConfigTree() {
        std::vector<std::string> names;
        // The iterator throws if the config folder itself does not exist, so the sandbox must
        // provide it before this is called.
        for (const auto& e : std::filesystem::recursive_directory_iterator(box_ / "config"))
            names.push_back(e.path().string());
        // The order in which a folder is listed is not specified, so the names are sorted to make
        // two lists comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    ProgramSandbox box_;
};

}  // namespace

TEST_F(UninstallerTest, RemovesTheEditorsKeyWithAllBelowItAndNothingElse) {
    {
        std::filesystem::create_directories(box_ / "config/Kesto");
        // The store lives in this inner block so that it is closed before the program opens the
        // same database.
        TRegistryStore reg(box_.Registry());
        reg.WriteString("\\Software\\Kesto\\TevEditor\\MAIN", "FNeoSDI", "1");
        reg.WriteBinary("\\Software\\Kesto\\TevEditor\\MAIN", "USERProp", "TPF0");
        reg.WriteString("\\Software\\Kesto\\TevEditor\\Main\\RECENTDOC", "0", "a.txt");
        reg.WriteInteger("\\Software\\Kesto\\TevEditor\\FCustomToolbar2\\Bar", "Count", 3);
        reg.WriteString("\\Software\\Kesto\\TevEditor", "Top", "x");
        // These neighbours must survive. TevEditor2 begins with the name of the removed key, so a
        // removal that compared only the beginning of the path would take it too. The value
        // directly in Kesto shows that the parent key is kept.
        reg.WriteString("\\Software\\Kesto\\Sifter7\\MAIN", "Mask", "*.txt");
        reg.WriteString("\\Software\\Kesto\\TevEditor2\\MAIN", "Kept", "1");
        reg.WriteString("\\Software\\Kesto", "Parent", "stays");
        reg.WriteString("\\Software\\Other", "Value", "stays");
    }
    RunningProgram run = Run();
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_EQ(run.Errors(), "");

    // A new store is opened after the program has ended, so the checks see what was really written
    // to the database.
    TRegistryStore reg(box_.Registry());
    for (const char* gone : {"\\Software\\Kesto\\TevEditor", "\\Software\\Kesto\\TevEditor\\MAIN",
                             "\\Software\\Kesto\\TevEditor\\Main\\RECENTDOC",
                             "\\Software\\Kesto\\TevEditor\\FCustomToolbar2\\Bar"})
        EXPECT_FALSE(reg.KeyExists(gone)) << gone;
    EXPECT_FALSE(reg.ValueExists("\\Software\\Kesto\\TevEditor\\MAIN", "FNeoSDI"));
    EXPECT_EQ(reg.ReadString("\\Software\\Kesto\\Sifter7\\MAIN", "Mask"), "*.txt");
    EXPECT_EQ(reg.ReadString("\\Software\\Kesto\\TevEditor2\\MAIN", "Kept"), "1");
    EXPECT_EQ(reg.ReadString("\\Software\\Kesto", "Parent"), "stays");
    EXPECT_EQ(reg.ReadString("\\Software\\Other", "Value"), "stays");
}

TEST_F(UninstallerTest, ASecondRunOrAMissingDatabaseEndsQuietlyAndCreatesNothing) {
    // No database at TEV_REGISTRY, and none in the user's config folder.
    {
        RunningProgram run = Run();
        EXPECT_EQ(run.Wait(), 0);
        EXPECT_EQ(run.Errors(), "");
        // Declared after the first run, so that run still has the sandbox's setting. The second
        // run has to look in the user's config folder instead.
        ScopedEnv noOverride("TEV_REGISTRY", nullptr);
        RunningProgram plain = Run();
        EXPECT_EQ(plain.Wait(), 0);
        EXPECT_EQ(plain.Errors(), "");
        EXPECT_EQ(ConfigTree(), std::vector<std::string>{});
    }
    {
        std::filesystem::create_directories(box_ / "config/Kesto");
        // The store is a temporary and is gone at the end of this statement, before the program
        // runs.
        TRegistryStore(box_.Registry()).WriteString("\\Software\\Kesto\\TevEditor\\MAIN", "a", "1");
    }
    // The first pass removes the key and the second finds nothing left to remove. Only names are
    // compared, so the database may change inside, but no file may appear or vanish.
    for (int run = 0; run < 2; ++run) {
        const auto before = ConfigTree();
        RunningProgram r = Run();
        EXPECT_EQ(r.Wait(), 0) << run;
        EXPECT_EQ(r.Errors(), "") << run;
        EXPECT_EQ(ConfigTree(), before) << run;
    }
    EXPECT_FALSE(TRegistryStore(box_.Registry()).KeyExists("\\Software\\Kesto\\TevEditor"));
}

TEST_F(UninstallerTest, ADatabaseThatCannotBeReadIsReportedAndLeftAsItWas) {
    std::filesystem::create_directories(box_ / "config/Kesto");
    const std::string garbage(4096, 'x');
    TempFolder::Write(box_.Registry(), garbage);
    RunningProgram run = Run();
    EXPECT_EQ(run.Wait(), 1);
    const std::string errors = run.Errors();
    // Exactly one line break means that the failure is reported as a single line.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("were not removed"), std::string::npos) << errors;
    // Comparing the whole content shows that the program neither repaired nor replaced a file it
    // could not read.
    EXPECT_EQ(TempFolder::Read(box_.Registry()), garbage);
}
