#include "grep/core/GrepPattern.h"

#include "editorctl/regex/RegularExpression.h"
#include "editorctl/search/EscapeSequences.h"
#include "foundation/MessageTexts.h"
#include "foundation/StringUtils.h"
#include "platform/core/Cp932.h"
#include "platform/core/NativeText.h"

namespace tev::grep {
namespace {

std::u16string TableText(int index) {
    return std::u16string(foundation::AppMessageTexts[static_cast<std::size_t>(index)]);
}

class TLiteralPattern final : public TGrepPattern {
public:
    TLiteralPattern(const std::string& text, const TGrepSearchOptions& options)
        // The editor searches a literal line by line, so one holding a line break never
        // matches; an empty matcher says so at once.
        : matcher_(text.find_first_of("\r\n") == std::string::npos ? text : std::string(),
                   options.MatchCase, options.WholeWord) {}

    const editorctl::TSjisLiteralMatcher* Literal() const override { return &matcher_; }

    bool Next(std::string_view text, std::size_t from, std::size_t base,
              TGrepHit& hit) const override {
        const std::size_t p = matcher_.Find(text, from, base);
        if (p == editorctl::TSjisLiteralMatcher::npos) return false;
        hit = {p, matcher_.Length()};
        return true;
    }

private:
    editorctl::TSjisLiteralMatcher matcher_;
};

class TBuiltInRegexPattern final : public TGrepPattern {
public:
    explicit TBuiltInRegexPattern(const std::string& text) {
        const std::string expanded = editorctl::ExpandEscapes(text);
        // An escaped backslash before "n" is left as the two characters by the expansion,
        // which the built-in layer cannot search.
        if (foundation::SjisFind(expanded, "\\n") != std::string::npos)
            throw EGrepPatternRefused(TableText(foundation::kMsgBadRegexCombination));
        singleLine_ = expanded.find("\r\n") == std::string::npos;
        try {
            awk_.SetRegExp(text);
        } catch (const std::exception& e) {
            throw EGrepPatternRefused(TableText(foundation::kMsgBadRegexCombination) + u"\r\n" +
                                      platform::NativeToWide(e.what()));
        }
        anchored_ = awk_.HasLineHeadAnchor() || awk_.HasLineTailAnchor();
    }

    bool SingleLine() const override { return singleLine_; }

    bool Next(std::string_view text, std::size_t from, std::size_t, TGrepHit& hit) const override {
        std::size_t pos = from;
        while (pos < text.size()) {
            const std::string_view rest = text.substr(pos);
            std::optional<editorctl::TREMatch> m;
            if (!anchored_)
                m = awk_.SearchPlain(rest);
            else if (pos == 0 || text[pos - 1] == '\n')
                m = awk_.SearchAtLineStart(rest);
            else
                m = awk_.SearchAfterLineStart(rest);
            if (!m) return false;
            if (m->End > m->Start) {
                hit = {pos + m->Start, m->End - m->Start};
                return true;
            }
            // An empty match is no hit: go on one character after it.
            const std::size_t at = pos + m->Start;
            if (at >= text.size()) return false;
            pos = at + platform::Cp932CharLength(text, at);
        }
        return false;
    }

    std::string ReplacementText(std::string_view replacement) const override {
        return editorctl::ExpandEscapes(replacement);
    }

private:
    editorctl::TAWKStr awk_;
    bool anchored_ = false;
    bool singleLine_ = true;
};

}  // namespace

EGrepPatternRefused::EGrepPatternRefused(std::u16string text)
    : std::runtime_error(platform::WideToNative(text)), text_(std::move(text)) {}

bool IsValidFindPattern(std::string_view text, const TGrepSearchOptions& options) {
    return !(options.Regexp && (text == "^" || text == "$"));
}

std::unique_ptr<TGrepPattern> CreateBuiltInRegexPattern(const std::string& text,
                                                        const TGrepSearchOptions&) {
    return std::make_unique<TBuiltInRegexPattern>(text);
}

std::unique_ptr<TGrepPattern> CreateGrepPattern(const std::string& text,
                                                const TGrepSearchOptions& options,
                                                const TGrepRegexFactory& regexFactory) {
    if (!IsValidFindPattern(text, options))
        throw EGrepPatternRefused(TableText(foundation::kMsgEmptyMatchUnsupported));
    if (!options.Regexp) return std::make_unique<TLiteralPattern>(text, options);
    return regexFactory ? regexFactory(text, options) : CreateBuiltInRegexPattern(text, options);
}

}  // namespace tev::grep
