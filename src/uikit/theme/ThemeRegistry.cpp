/*
 * Keeps one program-wide list of theme names behind a mutex, built on first use: the default name,
 * then the program's own styles, then whatever RegisterTheme adds. Lookups ignore ASCII letter
 * case.
 */
#include "uikit/theme/ThemeRegistry.h"

#include "uikit/theme/ThemeStyles.h"

#include <algorithm>
#include <mutex>

namespace tev::uikit {
namespace {

// Folds A to Z only: other bytes must match exactly, and names of different length never match.
bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

struct TRegistry {
    std::mutex lock;
    std::vector<std::string> names = {std::string(kDefaultThemeName)};
};

TRegistry& Registry() {
    // The program's own themes, drawn by styles of their own, come after the desktop's look.
    static TRegistry registry;
    // Runs once even when threads race here, so the names are in before any caller gets the
    // registry.
    static const bool withStyles = [] {
        for (std::string& name : RegisteredThemeStyles()) registry.names.push_back(std::move(name));
        return true;
    }();
    (void)withStyles;
    return registry;
}

}  // namespace

void RegisterTheme(std::string_view name) {
    if (name.empty()) return;
    TRegistry& r = Registry();
    // Check and append share one lock, so two threads cannot both add a name.
    const std::lock_guard guard(r.lock);
    if (std::ranges::none_of(r.names, [&](const std::string& n) { return SameName(n, name); }))
        r.names.emplace_back(name);
}

std::vector<std::string> RegisteredThemeNames() {
    TRegistry& r = Registry();
    const std::lock_guard guard(r.lock);
    return r.names;
}

bool IsRegisteredTheme(std::string_view name) {
    TRegistry& r = Registry();
    const std::lock_guard guard(r.lock);
    return std::ranges::any_of(r.names, [&](const std::string& n) { return SameName(n, name); });
}

std::string DrawnThemeName(std::string_view name) {
    TRegistry& r = Registry();
    const std::lock_guard guard(r.lock);
    const auto found =
        std::ranges::find_if(r.names, [&](const std::string& n) { return SameName(n, name); });
    // Copied under the lock, since an append may move the strings; "default" gives "Default".
    return found != r.names.end() ? *found : std::string(kDefaultThemeName);
}

}  // namespace tev::uikit
