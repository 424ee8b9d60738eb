// The import of a settings file that holds far more than settings: an export of the editor's
// own settings followed by some hundred thousand stray sections, about 10 MB in all, as a
// damaged or hostile file may be.
//
// The import is timed as a user does it in TevEditor2 as it ships, started as a program of its
// own on an X server of the benchmark's (see outside/ScreenUser.h) with settings of its own:
// ツール › オプション › 設定の読込 › 設定ファイルの読込, the file's name typed into the file
// dialog (not timed), then the clock runs from Return going down on the keyboard until the
// box saying that the settings were read has come and the screen's picture has been still for
// 600 ms, the caret's blink not counted; the still time is not counted either. The file
// changes one setting from its default, as the user's own; after each import the settings
// store must hold it.
// Beside it the plain parse of bench_plain_parse (the file read, split into lines, its sections
// and pairs kept in order, then freed), written without anything of the editor's, as a program
// of its own under the same watch of the screen. One untimed run of each side first, then the sides
// take turns: `RATIO settings_import_x_parse` from the medians.
//
// Then, in this process: the editor's own ini parse of the file, and a file whose one value
// is 30 MB, which the import refuses.
//
// Usage: bench_settings [megabytes (10)] [runs (5)]
// Runs in a sandbox of its own (home, settings database and data folder).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "XDisplay.h"
#include "common/ProgramSandbox.h"
#include "foundation/IniFile.h"
#include "foundation/RegManager.h"
#include "outside/ProgramAtScreen.h"
#include "outside/ScreenUser.h"
#include "platform/core/NativeText.h"
#include "prefs/model/Preferences.h"

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;
using tev::foundation::TMemIniFile;
using tev::foundation::TRegManager;
using tev::prefs::TPreferences;

double Ms(const std::function<void()>& run) {
    const auto t0 = TClock::now();
    run();
    return std::chrono::duration<double, std::milli>(TClock::now() - t0).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The setting the file changes, and the value it gives it (the default is 1).
constexpr const char* kMarkedSetting = "FDiffMax=";
constexpr int kMarkedValue = 0;

// A fresh settings store: each import starts from the editor's defaults.
void ForgetSettings(const tev::test::ProgramSandbox& box) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(box.Registry() + suffix);
}

int StoredMarkedValue() {
    TRegManager store;
    TPreferences prefs(store);
    prefs.LoadSettings(false);
    return prefs.Vars.FDiffMax;
}

class TImportAtScreen {
public:
    TImportAtScreen(tev::bench::TScreenUser& user, const tev::test::ProgramSandbox& box)
        : user_(user), box_(box) {}

    // Milliseconds from Return in the file dialog to the settled picture with the box.
    double Import() {
        ForgetSettings(box_);
        double ms = 0;
        {
            tev::bench::TProgramAtScreen editor(user_, box_, "TevEditor2", {}, "無題");
            for (const char* key : {"alt+t", "p", "r", "r"}) {
                user_.Key(key);
                user_.Settle();
            }
            if (!user_.WaitActive("設定ファイルの読込"))
                throw std::runtime_error("the file dialog did not come");
            user_.Type(u"big.ini");
            user_.Settle();
            const std::vector<tev::bench::TClientWindow> before = user_.Clients();
            std::int64_t t0 = 0;
            std::optional<std::int64_t> end;
            {
                const tev::bench::TProfile profile(editor.Pid());
                t0 = user_.Key("Return");
                end = user_.WaitStill(
                    t0, [&] { return tev::bench::HasNewWindow(user_, before, "情報"); });
            }
            if (!end) throw std::runtime_error("the box after the import did not come");
            ms = static_cast<double>(*end - t0) / 1e6;
            if (const char* picture = std::getenv("TEV_BENCH_PICTURE")) user_.SavePicture(picture);
            user_.Key("Return");
            user_.Settle();
        }
        if (StoredMarkedValue() != kMarkedValue)
            throw std::runtime_error("the import did not store the file's settings");
        return ms;
    }

private:
    tev::bench::TScreenUser& user_;
    const tev::test::ProgramSandbox& box_;
};

}  // namespace

int main(int argc, char** argv) {
    const double megabytes = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 10.0;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    try {
        const tev::test::ProgramSandbox box;
        tev::bench::TScreenUser user;
        if (!user.Ready())
            throw std::runtime_error("needs Xvfb, openbox and XTest: " + user.Describe());
        std::printf("screen: %s; load average before: %s\n", user.Describe().c_str(),
                    tev::bench::LoadAverage().c_str());

        // The export of the default settings with the marked setting changed, then stray
        // sections up to the size asked for.
        const std::string exported = box / "exported.ini", big = box / "home/big.ini";
        {
            TRegManager store;
            TPreferences prefs(store);
            prefs.LoadSettings(true);
            if (!prefs.ExportSettingsFile(tev::platform::NativeToWide(exported)))
                throw std::runtime_error("the export failed");
        }
        ForgetSettings(box);
        std::string text = Slurp(exported);
        // As a user's export: its values are taken only with the mark of settings the user set.
        for (const auto& [setting, value] :
             {std::pair{"UserDefFlgEx=", 1}, std::pair{kMarkedSetting, kMarkedValue}}) {
            const std::size_t at = text.find(std::string("\n") + setting);
            if (at == std::string::npos)
                throw std::runtime_error(std::string("the export lacks ") + setting);
            const std::size_t from = at + 1 + std::string(setting).size();
            text.replace(from, text.find('\r', from) - from, std::to_string(value));
        }
        const std::size_t target = static_cast<std::size_t>(megabytes * 1024 * 1024);
        int sections = 0;
        char line[64];
        while (text.size() < target) {
            std::snprintf(line, sizeof line, "[S%07d]\r\na=1\r\n", sections++);
            text += line;
        }
        std::ofstream(big, std::ios::binary) << text;

        TImportAtScreen import(user, box);
        const auto plain = [&] {
            const std::optional<double> took = user.TimePeer(
                {std::string(TEV_BIN_DIR) + "/bench_plain_parse", big}, box / "plain.txt");
            if (!took) throw std::runtime_error("the plain parse failed");
            return *took * 1e3;
        };
        // Untimed once each, then the sides take turns.
        plain();
        import.Import();
        std::vector<double> imports, plains;
        for (int i = 0; i < runs; ++i) {
            plains.push_back(plain());
            imports.push_back(import.Import());
        }
        const double importMs = Median(imports), plainMs = Median(plains);

        // In this process: the editor's ini parse, and one value of 30 MB refused.
        const double floorMs =
            Median({Ms([&] { TMemIniFile ini(big); }), Ms([&] { TMemIniFile ini(big); }),
                    Ms([&] { TMemIniFile ini(big); })});
        const std::string huge = box / "huge.ini";
        std::ofstream(huge, std::ios::binary)
            << Slurp(exported) << "[MAIN]\r\nFDblClickBrowser=" << std::string(30u << 20, 'x')
            << "\r\n";
        tev::prefs::TImportResult refused;
        const double hugeMs = Ms([&] {
            TRegManager store;
            TPreferences prefs(store);
            prefs.LoadSettings(true);
            refused = prefs.ImportSettingsFile(tev::platform::NativeToWide(huge),
                                               [](const auto&) { return true; });
        });

        std::printf("settings file of %.1f MB: the export and %d stray sections\n",
                    text.size() / 1048576.0, sections);
        std::printf("%-50s median %9.1f ms\n", "import through 設定ファイルの読込 in TevEditor2",
                    importMs);
        std::printf("%-50s median %9.1f ms  (%s)\n", "plain parse, a program of its own", plainMs,
                    [&] {
                        std::string s = Slurp(box / "plain.txt");
                        while (!s.empty() && s.back() == '\n') s.pop_back();
                        return s;
                    }()
                        .c_str());
        std::printf("%-50s median %9.1f ms\n", "the editor's ini parse of the file, in here",
                    floorMs);
        std::printf("RATIO settings_import_x_parse %.3f\n", importMs / plainMs);
        std::printf(
            "%-50s %9.1f ms   %s\n", "one 30 MB value", hugeMs,
            refused.outcome == tev::prefs::TImportResult::Rejected ? "refused" : "NOT REFUSED");
        std::printf("load average after: %s\n", tev::bench::LoadAverage().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
