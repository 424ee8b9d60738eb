#pragma once
// Rewrites a pattern before it is compiled: each literal character or run of literals that
// spells an item of a dictionary group becomes the alternation of the whole group.

#include <string>
#include <vector>

#include "editorctl/regex/FuzzyCharDictionary.h"
#include "editorctl/regex/RegExpScanner.h"

namespace tev::editorctl {

class TREPreProcessor {
public:
    bool UseSynonymDic() const { return useSynonymDic_; }
    void SetUseSynonymDic(bool value) { useSynonymDic_ = value; }
    bool UseFuzzyCharDic() const { return useFuzzyCharDic_; }
    void SetUseFuzzyCharDic(bool value) { useFuzzyCharDic_ = value; }

    TREDictionaryList& SynonymDictionaries() { return synonymDictionaries_; }
    TREDictionaryList& FuzzyDictionaries() { return fuzzyDictionaries_; }

    // The expanded pattern; the pattern itself with both switches off. Raises the
    // scanner's ERegExpParser when a switch is on and the pattern cannot be tokenized.
    std::string Run(const std::string& pattern);
    const std::string& ExpandedPattern() const { return expanded_; }

private:
    void Tokenize(const std::string& pattern);
    std::string Expand(const std::string& pattern, const TREDictionaryList& dictionaries);

    bool useSynonymDic_ = false;
    bool useFuzzyCharDic_ = false;
    TREDictionaryList synonymDictionaries_;
    TREDictionaryList fuzzyDictionaries_;
    std::vector<TREToken> tokens_;
    std::string expanded_;
};

}  // namespace tev::editorctl
