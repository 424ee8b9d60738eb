// The import of a settings file that holds far more than settings: an export of the editor's
// own settings followed by some hundred thousand stray sections, about 10 MB in all, as a
// damaged or hostile file may be. Beside it a plain parse written here, independent of the
// editor's: the file read whole, split into lines, each line a section name or a key and its
// value, all of them kept as strings by section; and the editor's own ini parse of the
// file. Each side is run once untimed, then the medians of the runs (taking turns) are
// compared: `RATIO settings_import_x_parse` is the import beside the plain parse. Then a
// file whose one value is 30 MB, which is refused.
//
// Usage: bench_settings [megabytes (10)] [runs (5)]
// Runs in a sandbox of its own (settings database and data folder).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/IniFile.h"
#include "foundation/RegManager.h"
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
    return v[v.size() / 2];
}

// Untimed once, then `runs` timed runs: the median.
double Timed(int runs, const std::function<void()>& run) {
    run();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(Ms(run));
    return Median(times);
}

// The file in one read of its size, as a plain program reads a file whole.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

struct TPlainSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
};

// The plain parse: lines split at LF (a CR before it dropped), "[name]" starts a section,
// "key=value" adds to the current one; other lines are skipped.
std::vector<TPlainSection> PlainParse(const std::string& path) {
    const std::string text = Slurp(path);
    std::vector<TPlainSection> sections(1);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            sections.push_back({std::string(line.substr(1, line.size() - 2)), {}});
        } else if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
            sections.back().keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        }
        at = end + 1;
    }
    return sections;
}

}  // namespace

int main(int argc, char** argv) {
    const double megabytes = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 10.0;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    char pattern[] = "/tmp/tev-bench-settings-XXXXXX";
    const std::string root = mkdtemp(pattern);
    setenv("TEV_REGISTRY", (root + "/registry.db").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);

    TRegManager store;
    TPreferences prefs(store);
    prefs.LoadSettings(true);
    const std::string exported = root + "/exported.ini";
    if (!prefs.ExportSettingsFile(tev::platform::NativeToWide(exported))) {
        std::fprintf(stderr, "the export failed\n");
        return 1;
    }

    // The export, then stray sections up to the size asked for.
    const std::string big = root + "/big.ini";
    std::string text = Slurp(exported);
    const std::size_t target = static_cast<std::size_t>(megabytes * 1024 * 1024);
    int sections = 0;
    char line[64];
    while (text.size() < target) {
        std::snprintf(line, sizeof line, "[S%07d]\r\na=1\r\n", sections++);
        text += line;
    }
    std::ofstream(big, std::ios::binary) << text;
    const std::u16string bigName = tev::platform::NativeToWide(big);

    bool imported = true;
    std::size_t plainSections = 0;
    const std::vector<std::function<void()>> sides = {
        [&] {
            imported =
                imported && prefs.ImportSettingsFile(bigName, [](const auto&) { return true; });
        },
        [&] { plainSections = PlainParse(big).size(); },
        [&] {
            const TMemIniFile ini(big);
            if (!ini.LoadError()) std::abort();
        },
    };
    // Untimed once each, then the sides take turns.
    for (const auto& side : sides) side();
    std::vector<std::vector<double>> times(sides.size());
    for (int i = 0; i < runs; ++i)
        for (std::size_t k = 0; k < sides.size(); ++k) times[k].push_back(Ms(sides[k]));
    const double import = Median(times[0]), plain = Median(times[1]), floor = Median(times[2]);

    // One value of 30 MB: refused with a message.
    const std::string huge = root + "/huge.ini";
    std::ofstream(huge, std::ios::binary)
        << Slurp(exported) << "[MAIN]\r\nFDblClickBrowser=" << std::string(30u << 20, 'x')
        << "\r\n";
    tev::prefs::TImportResult refused;
    const double hugeImport = Timed(runs, [&] {
        refused = prefs.ImportSettingsFile(tev::platform::NativeToWide(huge),
                                           [](const auto&) { return true; });
    });

    std::printf("settings file of %.1f MB: the export and %d stray sections\n",
                text.size() / 1048576.0, sections);
    std::printf("%-44s median %9.1f ms\n", "import (TPreferences::ImportSettingsFile)", import);
    std::printf("%-44s median %9.1f ms  (%zu sections)\n", "plain parse (lines, sections, keys)",
                plain, plainSections);
    std::printf("%-44s median %9.1f ms\n", "the editor's ini parse of the file", floor);
    std::printf("ratio import / plain parse: %.2f   goal import <= 1000 ms: %s%s\n", import / plain,
                import <= 1000 ? "met" : "NOT MET", imported ? "" : "   (the import FAILED)");
    std::printf("RATIO settings_import_x_parse %.3f\n", import / plain);
    std::printf("%-44s median %9.1f ms   %s\n", "one 30 MB value", hugeImport,
                refused.outcome == tev::prefs::TImportResult::Rejected ? "refused" : "NOT REFUSED");
    std::ifstream load("/proc/loadavg");
    std::string loadavg;
    std::getline(load, loadavg);
    std::printf("load average: %s\n", loadavg.c_str());
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
