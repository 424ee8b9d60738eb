/*
 * Turns a search text and its options into a matcher behind one interface: a literal search, the
 * built-in regular-expression engine or Oniguruma. CreateGrepPattern turns down bare anchors, then
 * chooses the literal class for a plain search and the given factory, or else the built-in engine,
 * for a regular expression. Both regular-expression classes compile in their constructors and
 * rethrow the engine's standard exceptions as EGrepPatternRefused, so a bad pattern shows before
 * Next is ever called. For replacing, ReplacementText prepares the text once and AppendReplacement
 * uses it for each hit that Next fills.
 */
#include "grep/core/GrepPattern.h"

#include "editorctl/search/AWKStrEx.h"
#include "editorctl/search/EscapeSequences.h"
#include "editorctl/search/oniguruma/OnigSearchMatcher.h"
#include "editorctl/search/oniguruma/OnigurumaBinding.h"
#include "editorctl/search/oniguruma/OnigurumaSearch.h"
#include "foundation/MessageTexts.h"
#include "platform/core/Cp932.h"
#include "platform/core/NativeText.h"

namespace tev::grep {
namespace {

using foundation::AppMessageText;

// Keeps the inherited replacement methods, so a replacement goes in byte for byte, with no escapes
// expanded.
class TLiteralPattern final : public TGrepPattern {
public:
    TLiteralPattern(const std::string& text, const TGrepSearchOptions& options)
        // The editor searches a literal line by line, so one holding a line break never
        // matches; an empty matcher says so at once.
        : matcher_(text.find_first_of("\r\n") == std::string::npos ? text : std::string(),
                   options.MatchCase, options.WholeWord) {}

    // Points into this object, so it must not be used after the pattern is destroyed.
    const editorctl::TSjisLiteralMatcher* Literal() const override { return &matcher_; }

    bool Next(std::string_view text, std::size_t from, std::size_t base,
              TGrepHit& hit) const override {
        const std::size_t p = matcher_.Find(text, from, base);
        if (p == editorctl::TSjisLiteralMatcher::npos) return false;
        // Assigning the whole hit also empties Captures that an earlier search left in it.
        hit = {p, matcher_.Length()};
        return true;
    }

private:
    editorctl::TSjisLiteralMatcher matcher_;
};

class TBuiltInRegexPattern final : public TGrepPattern {
public:
    explicit TBuiltInRegexPattern(const std::string& text) {
        const editorctl::TREPatternReach reach = editorctl::BuiltInPatternReach(text);
        if (reach == editorctl::TREPatternReach::Unsearchable)
            throw EGrepPatternRefused(AppMessageText(foundation::kMsgBadRegexCombination));
        // Any reach other than SingleLine that gets here makes the caller search the text as a
        // whole.
        singleLine_ = reach == editorctl::TREPatternReach::SingleLine;
        try {
            awk_.SetRegExp(text);
        } catch (const std::exception& e) {
            throw EGrepPatternRefused(AppMessageText(foundation::kMsgBadRegexCombination) +
                                      u"\r\n" + platform::NativeToWide(e.what()));
        }
    }

    bool SingleLine() const override { return singleLine_; }

    // The unnamed parameter is `base`: this engine receives only the text and a start position, so
    // the limit on looking back is not passed on.
    bool Next(std::string_view text, std::size_t from, std::size_t, TGrepHit& hit) const override {
        std::size_t pos = from;
        while (pos <= text.size()) {
            const std::optional<editorctl::TREMatch> m = awk_.FindFrom(text, pos);
            if (!m) return false;
            if (m->End > m->Start) {
                hit = {m->Start, m->End - m->Start};
                return true;
            }
            // An empty match is no hit: go on one character after it.
            if (m->Start >= text.size()) return false;
            // The step counts from the match, which may lie beyond pos, and covers a whole
            // character, since the second byte of a double-byte one can look like ASCII. With "x*"
            // on "abxx", the empty matches at 0 and 1 are passed over and the hit is Start 2,
            // Length 2.
            pos = m->Start + platform::Cp932CharLength(text, m->Start);
        }
        return false;
    }

    std::string ReplacementText(std::string_view replacement) const override {
        return editorctl::ExpandEscapes(replacement);
    }

private:
    editorctl::TAWKStrEx awk_;
    bool singleLine_ = true;
};

class TOnigurumaPattern final : public TGrepPattern {
public:
    TOnigurumaPattern(const editorctl::TOnigurumaLibrary& library, const std::string& text,
                      const TGrepSearchOptions& options)
        : matcher_(library) {
        using editorctl::ExOption;
        editorctl::TKestoExSearchOptions kept = ExOption(editorctl::keRegexp);
        if (options.MatchCase) kept |= ExOption(editorctl::keMatchCase);
        if (options.WholeWord) kept |= ExOption(editorctl::keWholeWord);
        try {
            matcher_.SetPattern(text, matcher_.NormalizeOptions(kept));
        } catch (const std::exception& e) {
            throw EGrepPatternRefused(AppMessageText(foundation::kMsgBadRegexCombination) +
                                      u"\r\n" + platform::NativeToWide(e.what()));
        }
    }

    bool SingleLine() const override { return matcher_.SingleLine(); }

    // Dropping the break shortens only this call's view. Offsets count from the front, so
    // hit.Start still fits the caller's text: "abc\r\n" is searched as the three bytes "abc". A
    // false return leaves `hit` untouched.
    bool Next(std::string_view text, std::size_t from, std::size_t base,
              TGrepHit& hit) const override {
        // Within lines Oniguruma sees the line without its break, as the editor's rows are.
        if (matcher_.SingleLine() && text.ends_with("\r\n")) text.remove_suffix(2);
        editorctl::TSearchMatch m;
        if (!matcher_.Find(text, from, base, m)) return false;
        hit.Start = m.Start;
        hit.Length = m.Length;
        hit.Captures = std::move(m.Captures);
        return true;
    }

    std::string ReplacementText(std::string_view replacement) const override {
        return editorctl::ExpandOnigReplacementEscapes(replacement);
    }

    // `prepared` still holds its capture references, which are filled from this hit's own
    // Captures; the hit must therefore come from this pattern's Next.
    void AppendReplacement(std::string& out, std::string_view prepared,
                           const TGrepHit& hit) const override {
        out += editorctl::SubstituteCaptures(prepared, hit.Captures);
    }

private:
    editorctl::TOnigSearchMatcher matcher_;
};

}  // namespace

// The base class is initialized before text_, so the conversion reads `text` before the move
// empties it.
EGrepPatternRefused::EGrepPatternRefused(std::u16string text)
    : std::runtime_error(platform::WideToNative(text)), text_(std::move(text)) {}

// Only the exact one-character texts fail: "^a" passes, and so does "^" in a literal search.
bool IsValidFindPattern(std::string_view text, const TGrepSearchOptions& options) {
    return !(options.Regexp && (text == "^" || text == "$"));
}

std::unique_ptr<TGrepPattern> CreateBuiltInRegexPattern(const std::string& text,
                                                        const TGrepSearchOptions&) {
    return std::make_unique<TBuiltInRegexPattern>(text);
}

TGrepRegexFactory OnigurumaRegexFactory(const editorctl::TOnigurumaLibrary& library) {
    // An empty factory is the signal on which CreateGrepPattern falls back to the built-in engine.
    // The library is asked once, here, and not again for each pattern.
    if (!library.Bound()) return {};
    // Holds the library by reference, so the library must outlive the factory and its copies.
    return [&library](const std::string& text, const TGrepSearchOptions& options) {
        return std::make_unique<TOnigurumaPattern>(library, text, options);
    };
}

TGrepRegexFactory DefaultGrepRegexFactory() {
    return OnigurumaRegexFactory(editorctl::TOnigurumaLibrary::Get());
}

std::unique_ptr<TGrepPattern> CreateGrepPattern(const std::string& text,
                                                const TGrepSearchOptions& options,
                                                const TGrepRegexFactory& regexFactory) {
    if (!IsValidFindPattern(text, options))
        throw EGrepPatternRefused(AppMessageText(foundation::kMsgEmptyMatchUnsupported));
    if (!options.Regexp) return std::make_unique<TLiteralPattern>(text, options);
    return regexFactory ? regexFactory(text, options) : CreateBuiltInRegexPattern(text, options);
}

}  // namespace tev::grep
