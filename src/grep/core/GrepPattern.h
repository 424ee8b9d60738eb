#pragma once
// What a grep run searches for: a literal (the editor's Shift-JIS literal search) or a
// regular expression, behind one small interface so that the pipeline never asks which.
// Regular expressions go through Oniguruma when its library is there, as in the editor,
// and through the built-in engine otherwise.
//
// Matching follows the editor's search layers: a pattern is searched within one line at
// a time (a regular expression sees the line with CR LF after it when a line break
// follows), unless it is a regular expression that spells out CR LF, which is searched in
// the whole text. Empty matches are never hits; the search steps one character past them.

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "editorctl/search/SjisLiteralMatcher.h"

namespace tev::editorctl {
class TOnigurumaLibrary;
}

namespace tev::grep {

struct TGrepSearchOptions {
    bool MatchCase = false;
    bool WholeWord = false;
    bool Regexp = false;
};

// A pattern the run refuses before it reads any file; what() is UTF-8, Text() the message.
class EGrepPatternRefused : public std::runtime_error {
public:
    explicit EGrepPatternRefused(std::u16string text);
    const std::u16string& Text() const { return text_; }

private:
    std::u16string text_;
};

struct TGrepHit {
    std::size_t Start = 0;
    std::size_t Length = 0;
    // The texts of the match's groups when the pattern has them (index 0 the whole match).
    std::vector<std::string> Captures{};
};

class TGrepPattern {
public:
    virtual ~TGrepPattern() = default;

    // False when a match may run over line ends, so the text must be searched whole.
    virtual bool SingleLine() const { return true; }
    // The literal behind the pattern, for searching a whole file at once.
    virtual const editorctl::TSjisLiteralMatcher* Literal() const { return nullptr; }
    // The first non-empty match starting at or after `from`. `text` starts a line; `from`
    // and `base` (base <= from) start characters, and the pattern looks back no further
    // than `base`. A regular expression may raise when a search grows too complex.
    virtual bool Next(std::string_view text, std::size_t from, std::size_t base,
                      TGrepHit& hit) const = 0;
    // The replacement made ready for a run of matches (escapes expanded for regular
    // expressions), and appended to `out` for one match (capture references substituted).
    virtual std::string ReplacementText(std::string_view replacement) const {
        return std::string(replacement);
    }
    virtual void AppendReplacement(std::string& out, std::string_view prepared,
                                   const TGrepHit& hit) const {
        (void)hit;
        out.append(prepared);
    }
};

// Builds a regular-expression pattern from Shift-JIS text, or raises EGrepPatternRefused.
using TGrepRegexFactory = std::function<std::unique_ptr<TGrepPattern>(
    const std::string& text, const TGrepSearchOptions& options)>;

// The editor's test before a search: regular expressions that are just "^" or "$" (their
// every match is empty) are refused.
bool IsValidFindPattern(std::string_view text, const TGrepSearchOptions& options);

// The pattern of a run. Raises EGrepPatternRefused for a pattern the editor would refuse
// and for one the engine rejects. Without a factory, regular expressions use the built-in
// engine, which, like the editor's built-in search layer, ignores match case and whole
// words.
std::unique_ptr<TGrepPattern> CreateGrepPattern(const std::string& text,
                                                const TGrepSearchOptions& options,
                                                const TGrepRegexFactory& regexFactory = {});

// The built-in engine's pattern.
std::unique_ptr<TGrepPattern> CreateBuiltInRegexPattern(const std::string& text,
                                                        const TGrepSearchOptions& options);

// Oniguruma's patterns from `library`, as the editor's Oniguruma layer searches: match
// case, whole words, escapes and capture references in replacements; a line is searched
// without its line break. Each pattern compiles and searches on its own, so each worker
// builds its own. Empty when the library is not bound.
TGrepRegexFactory OnigurumaRegexFactory(const editorctl::TOnigurumaLibrary& library);
// What a run uses unless told otherwise: Oniguruma's when its library is bound.
TGrepRegexFactory DefaultGrepRegexFactory();

}  // namespace tev::grep
