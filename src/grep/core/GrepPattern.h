#pragma once
// What a grep run searches for: a literal (the editor's Shift-JIS literal search) or a
// regular expression, behind one small interface so that the pipeline never asks which.
// The built-in engine serves regular expressions now; the Oniguruma layer plugs in a
// TGrepRegexFactory of its own once its binding is there.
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

#include "editorctl/search/SjisLiteralMatcher.h"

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
    // The replacement as it is inserted for a match (escapes expanded for regular
    // expressions).
    virtual std::string ReplacementText(std::string_view replacement) const {
        return std::string(replacement);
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

// The built-in engine's pattern (the default factory).
std::unique_ptr<TGrepPattern> CreateBuiltInRegexPattern(const std::string& text,
                                                        const TGrepSearchOptions& options);

}  // namespace tev::grep
