// The settings benchmark's reference: a plain parse of a settings file as a program of its
// own, written without anything of the editor's. The file is read whole and split into lines
// (a CR before the LF dropped); "[name]" starts a section, "key=value" adds a pair to the
// current one. The sections and their pairs are kept in the order they come, as views of the
// text read, and freed before the program ends, as a parse that is done with them. Prints how
// many sections and pairs it held, so that nothing of the work can be left out.
//
// Usage: bench_plain_parse FILE

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct TSection {
    std::string_view name;
    std::size_t firstPair = 0, pairs = 0;
};

}  // namespace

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
    // Read whole in one go, and room for as many sections and pairs as it has lines at most,
    // as a plain parse that knows its file's size does.
    std::fseek(in, 0, SEEK_END);
    std::string text(static_cast<std::size_t>(std::max(std::ftell(in), 0L)), '\0');
    std::rewind(in);
    text.resize(std::fread(text.data(), 1, text.size(), in));
    std::fclose(in);
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;

    std::vector<TSection> sections{{}};
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    sections.reserve(lines + 1);
    pairs.reserve(lines);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            sections.push_back({line.substr(1, line.size() - 2), pairs.size(), 0});
        } else if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
            pairs.emplace_back(line.substr(0, eq), line.substr(eq + 1));
            ++sections.back().pairs;
        }
        at = end + 1;
    }
    const std::size_t sectionCount = sections.size(), pairCount = pairs.size();
    // Done with what it read: all of it goes before the figures are told.
    std::vector<TSection>().swap(sections);
    std::vector<std::pair<std::string_view, std::string_view>>().swap(pairs);
    std::string().swap(text);
    std::printf("%zu sections, %zu pairs\n", sectionCount, pairCount);
    return 0;
}
