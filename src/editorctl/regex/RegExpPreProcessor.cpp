/*
 * Works on tokens rather than raw bytes: Tokenize fills tokens_, and Expand walks them, comparing
 * literal codes with the dictionary items and copying everything else from its byte span in the
 * pattern. Run chains up to two such passes, so the fuzzy pass tokenizes what the synonym pass
 * wrote. tokens_ is scratch state that each pass refills, and the walk in Expand relies on the
 * final retkEnd token to stop.
 */
#include "editorctl/regex/RegExpPreProcessor.h"

namespace tev::editorctl {
namespace {

// The first group item that the literal codes from `pos` (before `end`) spell: the group
// and the number of literals it takes.
const TREDictionary::TGroup* FindGroup(const TREDictionaryList& dictionaries,
                                       const std::vector<TREToken>& tokens, std::size_t pos,
                                       std::size_t end, std::size_t& taken) {
    // The first hit in list order wins, not the longest: a one-character item in an earlier group
    // hides a longer item in a later one.
    for (const TREDictionary* dictionary : dictionaries) {
        for (int g = 0; g < dictionary->Count(); ++g) {
            const TREDictionary::TGroup& group = dictionary->Group(g);
            for (const std::vector<std::uint16_t>& codes : group.Codes) {
                // An empty item would match with nothing taken, and the loop in Expand would never
                // advance. The subtraction is unsigned, so `pos` must not pass `end`.
                if (codes.empty() || codes.size() > end - pos) continue;
                std::size_t k = 0;
                while (k < codes.size() && tokens[pos + k].Code == codes[k]) ++k;
                if (k == codes.size()) {
                    taken = k;
                    return &group;
                }
            }
        }
    }
    return nullptr;
}

}  // namespace

void TREPreProcessor::Tokenize(const std::string& pattern) {
    tokens_.clear();
    TREScanner scanner(pattern);
    for (;;) {
        const TRETokenKind kind = scanner.GetToken();
        tokens_.push_back(scanner.Token());
        if (kind == retkEnd) break;
        // Operators are plain characters inside brackets, so the scanner has to be switched to
        // class tokens here. "[a-c]x" gives retkLBra, retkRange, retkRBra, retkChar, retkEnd.
        if (kind == retkLBra || kind == retkLBraNeg) {
            while (scanner.GetClassToken() != retkRBra) tokens_.push_back(scanner.Token());
            tokens_.push_back(scanner.Token());
        }
    }
}

std::string TREPreProcessor::Expand(const std::string& pattern,
                                    const TREDictionaryList& dictionaries) {
    Tokenize(pattern);
    auto written = [&](const TREToken& t) {
        return std::string_view(pattern).substr(static_cast<std::size_t>(t.Start),
                                                static_cast<std::size_t>(t.End - t.Start));
    };
    std::string out;
    std::size_t i = 0;
    while (tokens_[i].Kind != retkEnd) {
        const TREToken& t = tokens_[i];
        if (t.Kind == retkLBra || t.Kind == retkLBraNeg) {
            // A bracket expression is copied whole.
            std::size_t close = i + 1;
            while (tokens_[close].Kind != retkRBra) ++close;
            out += std::string_view(pattern).substr(
                static_cast<std::size_t>(t.Start),
                static_cast<std::size_t>(tokens_[close].End - t.Start));
            i = close + 1;
            continue;
        }
        if (t.Kind != retkChar) {
            out += written(t);
            ++i;
            continue;
        }
        std::size_t end = i;
        while (tokens_[end].Kind == retkChar) ++end;
        // A quantifier after the run binds to its last literal alone, so that literal
        // cannot close an item of several characters ("は゛*" is not "ば*").
        const TRETokenKind after = tokens_[end].Kind;
        const bool quantified = after == retkStar || after == retkPlus || after == retkQuestion;
        // Three literals at 0 to 2 before a "*" give end 3 and joined 2: items starting at 0 or 1
        // must finish by 2, and literal 2 is looked up alone.
        const std::size_t joined = quantified ? end - 1 : end;
        while (i < end) {
            std::size_t taken = 0;
            if (const auto* group =
                    FindGroup(dictionaries, tokens_, i, i < joined ? joined : end, taken)) {
                out += group->Expansion;
                i += taken;
            } else {
                // Copying the source span keeps an escape such as "\t" as it was written.
                out += written(tokens_[i]);
                ++i;
            }
        }
    }
    return out;
}

std::string TREPreProcessor::Run(const std::string& pattern) {
    std::string expanded = pattern;
    if (useSynonymDic_) expanded = Expand(expanded, synonymDictionaries_);
    if (useFuzzyCharDic_) expanded = Expand(expanded, fuzzyDictionaries_);
    // Reached only when both passes succeed, so a throw leaves the previous expansion in place.
    expanded_ = expanded;
    return expanded;
}

}  // namespace tev::editorctl
