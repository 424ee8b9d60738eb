#pragma once
// The windows of a program the test started, as the X server shows them, read and driven
// with xdotool: the program's visible windows, the active one and its name.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace tev::test {

// What a command prints; empty when it fails or is not installed.
inline std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(("timeout 30 " + command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

inline std::string Xdo(const std::string& arguments) {
    return CommandOutput("xdotool " + arguments);
}

// The program's visible windows, as xdotool names them (those whose _NET_WM_PID says so).
inline std::vector<std::string> WindowsOf(int pid) {
    std::vector<std::string> ids;
    const std::string out = Xdo("search --onlyvisible --pid " + std::to_string(pid));
    for (std::size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
        ids.push_back(out.substr(at, end - at));
    return ids;
}

// The window the window manager made the active one, and its name ("" for none).
inline std::string ActiveWindow() {
    const std::string out = Xdo("getactivewindow");
    return out.substr(0, out.find('\n'));
}
inline std::string WindowName(const std::string& window) {
    if (window.empty()) return {};
    const std::string out = Xdo("getwindowname " + window);
    return out.substr(0, out.find('\n'));
}

// Whether `condition` holds within `limit`, looked at every 50 ms.
template <class TCondition>
bool Within(std::chrono::milliseconds limit, TCondition condition) {
    for (auto end = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(50)))
        if (condition()) return true;
    return condition();
}

// The window captioned `caption`, once the window manager has made it the active one; empty
// when none is within `limit`.
inline std::string ActiveWindowNamed(const std::string& caption, std::chrono::milliseconds limit) {
    std::string window;
    Within(limit, [&] {
        window = ActiveWindow();
        return WindowName(window) == caption;
    });
    return WindowName(window) == caption ? window : std::string();
}

// The text of the active box as its Ctrl+C copies it, read with xclip from an emptied
// clipboard; empty when none comes.
inline std::string ActiveBoxText() {
    // xclip stays behind to hold the empty clipboard, its output let go.
    std::system("xclip -selection clipboard -i < /dev/null > /dev/null 2>&1");
    std::string text;
    Within(std::chrono::seconds(5), [&] {
        Xdo("key ctrl+c");
        return !(text = CommandOutput("xclip -selection clipboard -o")).empty();
    });
    return text;
}

}  // namespace tev::test
