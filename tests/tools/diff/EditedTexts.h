#pragma once
// Two texts of 200 lines and the edits a user made to them, for the compare window's tests.

#include <string>
#include <vector>

namespace tev::tools::testing {

using TText = std::vector<std::string>;

// A user's edits: line 10 changed, lines 50 to 52 deleted, two lines
// inserted after line 101, line 151 changed (numbers of the first text).
inline TText UsersEdits(TText lines) {
    lines[150] += " // changed";
    lines.insert(lines.begin() + 101, {"    log(\"one\");", "    log(\"two\");"});
    lines.erase(lines.begin() + 49, lines.begin() + 52);
    lines[9] += " // changed";
    return lines;
}

// 200 numbered lines, each found once.
inline TText NumberedLines() {
    TText lines;
    for (int i = 1; i <= 200; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

// 200 lines of source text, where the same line comes again and again: functions of one to
// five equal statements.
inline TText SourceLines() {
    TText lines;
    for (int k = 0; lines.size() < 200; ++k) {
        lines.push_back("void f" + std::to_string(k + 1) + "(void)");
        lines.push_back("{");
        lines.insert(lines.end(), static_cast<std::size_t>(k * 3 % 5 + 1), "    step();");
        lines.push_back("}");
        lines.push_back("");
    }
    lines.resize(200);
    return lines;
}

}  // namespace tev::tools::testing
