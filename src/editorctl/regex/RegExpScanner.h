#pragma once
// Pattern errors and the tokenizer of the built-in regular-expression engine. Patterns are
// Shift-JIS bytes; a character is a 16-bit code (a double-byte character is lead * 256 +
// trail).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tev::editorctl {

// A bad pattern. ErrorPos is the 1-based byte index in the pattern where scanning stood.
class ERegExpParser : public std::runtime_error {
public:
    ERegExpParser(const std::string& message, int errorPos)
        : std::runtime_error(message), errorPos_(errorPos) {}
    int ErrorPos() const { return errorPos_; }

private:
    int errorPos_;
};

// A pattern whose automaton, nesting or search work would pass the engine's caps. It is a
// pattern error so that callers that fall back on a bad pattern also fall back here;
// ErrorPos is 0 when the cap is not tied to a place in the pattern.
class ERegExpTooComplex : public ERegExpParser {
public:
    using ERegExpParser::ERegExpParser;
};

// The messages, UTF-8.
inline constexpr const char* kREMsgBadDoubleByte = "不正な２バイト文字コードです。";
inline constexpr const char* kREMsgNeedCharAfterBackslash = "\"\\\"の次には文字が必要です。";
inline constexpr const char* kREMsgBadHex = "不正な１６進数コード表記です。";
inline constexpr const char* kREMsgBadOctal = "不正な８進数コード表記です。";
inline constexpr const char* kREMsgNeedRBracket = "右ブラケット\"]\"が必要です";
inline constexpr const char* kREMsgBadRange = "不正なキャラクタ範囲です";
inline constexpr const char* kREMsgBadClass = "不正なキャラクタクラス指定です。";
inline constexpr const char* kREMsgNeedRParen = "右(閉じ)括弧が必要です";
inline constexpr const char* kREMsgNeedPrimary = "普通の文字、または左括弧\"(\"が必要です";
inline constexpr const char* kREMsgExtraChars = "正規表現に余分な文字があります";
inline constexpr const char* kREMsgTooComplex = "正規表現が複雑すぎます。";
inline constexpr const char* kREMsgParseTreeFatal = "TREParseTree : 致命的エラー";
inline constexpr const char* kREMsgNfaFatal = "This cannot happen in TRE_NFA.GenerateStateList";

enum TRETokenKind : int {
    retkChar = 0,      // literal character: Code
    retkRange = 1,     // Code..High, only inside a bracket expression
    retkUnion = 2,     // |
    retkLPar = 3,      // (
    retkRPar = 4,      // )
    retkStar = 5,      // *
    retkPlus = 6,      // +
    retkQuestion = 7,  // ?
    retkLBra = 8,      // [
    retkLBraNeg = 9,   // [^
    retkRBra = 10,     // ]
    retkDot = 11,      // .
    retkLHead = 12,    // ^
    retkLTail = 13,    // $
    retkEnd = 14,
};

struct TREToken {
    TRETokenKind Kind = retkEnd;
    std::uint16_t Code = 0;  // the character, or the low end of a range
    std::uint16_t High = 0;  // the high end of a range
    int Start = 0;           // byte span in the pattern, 0-based, End exclusive
    int End = 0;
};

class TREScanner {
public:
    explicit TREScanner(std::string_view pattern) : pattern_(pattern) {}
    virtual ~TREScanner() = default;

    // The next token outside a bracket expression.
    virtual TRETokenKind GetToken();
    // The next token inside a bracket expression: a character, a range or the closing ].
    virtual TRETokenKind GetClassToken();

    const TREToken& Token() const { return token_; }
    // 1-based byte index of the next byte to scan; the position that errors carry.
    int Position() const { return static_cast<int>(pos_) + 1; }
    const std::string& Pattern() const { return pattern_; }

private:
    [[noreturn]] void Fail(const char* message) const;
    std::uint16_t ReadChar();
    // After a backslash. Returns false for a failed escape outside a bracket expression,
    // which then stands for a literal backslash.
    bool ReadEscape(bool inClass, std::uint16_t& code);
    std::uint16_t ReadClassChar();

    std::string pattern_;
    std::size_t pos_ = 0;
    TREToken token_;
};

// Reads the character of a Shift-JIS text at `pos`: its code and byte length. A NUL byte
// or the end of the text reads as code 0 with length 0. A lead byte pairs with a valid
// trail byte after it, as the codec reads it; before any other byte (a line end, NUL) or at
// the end it stands alone, so it never hides the character after it.
struct TRETextChar {
    std::uint16_t Code;
    std::size_t Length;
};
TRETextChar ReadTextChar(std::string_view text, std::size_t pos);

}  // namespace tev::editorctl
