// The settings benchmark's reference: a plain parse of a settings file, written without
// anything of the editor's. The file is read whole and split into lines (a CR before the LF
// dropped); "[name]" starts a section, "key=value" adds a pair to the current one; the
// sections are a hash map by name, each of its pairs in order, all of them views of the text
// read. Prints how many sections and pairs it holds, so that nothing of the work can be left
// out.
//
// Usage: bench_plain_parse FILE

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_plain_parse FILE\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) {
        std::perror(argv[1]);
        return 1;
    }
    std::fseek(in, 0, SEEK_END);
    std::string text(static_cast<std::size_t>(std::max(std::ftell(in), 0L)), '\0');
    std::rewind(in);
    text.resize(std::fread(text.data(), 1, text.size(), in));
    std::fclose(in);

    using TPairs = std::vector<std::pair<std::string_view, std::string_view>>;
    std::unordered_map<std::string_view, TPairs> sections;
    TPairs* current = &sections[""];
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = &sections[line.substr(1, line.size() - 2)];
        } else if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
            current->emplace_back(line.substr(0, eq), line.substr(eq + 1));
        }
        at = end + 1;
    }
    std::size_t pairs = 0;
    for (const auto& [name, values] : sections) pairs += values.size();
    std::printf("%zu sections, %zu pairs\n", sections.size(), pairs);
    return 0;
}
