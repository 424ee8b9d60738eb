/*
 * Cuts the bytes of a pattern into tokens and decodes single characters of searched text. One
 * cursor, pos_, drives the scanner: GetToken and GetClassToken note it as the token's Start, move
 * it through the character and escape readers, and note it again as End. The scanner does not
 * remember being inside brackets, so its caller must change to GetClassToken after retkLBra or
 * retkLBraNeg and back to GetToken after retkRBra.
 */
#include "editorctl/regex/RegExpScanner.h"

#include "platform/core/Cp932.h"

namespace tev::editorctl {
namespace {

// The -1 for a byte that is no hex digit is what ends the digit loop in ReadEscape.
int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

TRETextChar ReadTextChar(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return {0, 0};
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b == 0) return {0, 0};
    // The bytes 0x82 0xA0 come back as code 0x82A0 with length 2.
    if (platform::Cp932CharLength(text, pos) == 2)
        return {static_cast<std::uint16_t>((b << 8) | static_cast<unsigned char>(text[pos + 1])),
                2};
    return {b, 1};
}

void TREScanner::Fail(const char* message) const {
    throw ERegExpParser(message, Position());
}

// Needs pos_ inside the pattern; the callers check this first.
std::uint16_t TREScanner::ReadChar() {
    const std::size_t length = platform::Cp932CharLength(pattern_, pos_);
    const auto b = static_cast<unsigned char>(pattern_[pos_++]);
    // A lead byte at the end is a broken pattern; elsewhere the pattern is read as the text
    // is read, so that it still spells the bytes it holds.
    if (platform::Cp932IsLeadByte(b) && pos_ >= pattern_.size()) Fail(kREMsgBadDoubleByte);
    // A lead byte without a valid trail byte is returned alone, and the next byte is then read as
    // a character of its own.
    if (length == 1) return b;
    return static_cast<std::uint16_t>((b << 8) | static_cast<unsigned char>(pattern_[pos_++]));
}

// Called with pos_ just past the backslash. The escapes mean the same inside and outside brackets;
// only the failures differ, raising an error inside and giving a literal backslash outside.
bool TREScanner::ReadEscape(bool inClass, std::uint16_t& code) {
    const std::size_t n = pattern_.size();
    if (pos_ >= n) {
        if (inClass) Fail(kREMsgNeedCharAfterBackslash);
        code = '\\';
        return false;
    }
    const auto c = static_cast<unsigned char>(pattern_[pos_]);
    switch (c) {
        // This is the backspace character, not a word boundary.
        case 'b':
            code = 8;
            ++pos_;
            return true;
        case 'n':
            code = 10;
            ++pos_;
            return true;
        case 'r':
            code = 13;
            ++pos_;
            return true;
        case 't':
            code = 9;
            ++pos_;
            return true;
        case 'x': {
            ++pos_;
            unsigned value = 0;
            int digits = 0;
            // Takes as many digits as it finds, up to four, so the value always fits in 16 bits:
            // "\x41bc" is the one code 0x41BC, not "A" followed by "bc".
            while (digits < 4 && pos_ < n && HexValue(pattern_[pos_]) >= 0) {
                value = value * 16 + HexValue(pattern_[pos_++]);
                ++digits;
            }
            if (digits == 0) {
                if (inClass) Fail(kREMsgBadHex);
                code = '\\';
                return false;
            }
            code = static_cast<std::uint16_t>(value);
            return true;
        }
        default:
            break;
    }
    // A digit from 0 to 7 starts an octal code, so "\1" is character 1 and not a back reference.
    if (c >= '0' && c <= '7') {
        unsigned value = 0;
        int digits = 0;
        while (digits < 6 && pos_ < n && pattern_[pos_] >= '0' && pattern_[pos_] <= '7') {
            value = value * 8 + (pattern_[pos_++] - '0');
            ++digits;
        }
        // Six octal digits can exceed 16 bits: "\177777" is 65535 and passes, "\200000" is 65536
        // and fails.
        if (value > 0xFFFF) {
            if (inClass) Fail(kREMsgBadOctal);
            code = '\\';
            return false;
        }
        code = static_cast<std::uint16_t>(value);
        return true;
    }
    // Any other character stands for itself, as in "\*". ReadChar keeps an escaped double-byte
    // character whole.
    code = ReadChar();
    return true;
}

TRETokenKind TREScanner::GetToken() {
    // Clears Code and High, so that nothing from the previous token carries over.
    token_ = TREToken{};
    token_.Start = static_cast<int>(pos_);
    // The cursor stays put at the end, so further calls keep returning retkEnd.
    if (pos_ >= pattern_.size()) {
        token_.Kind = retkEnd;
        token_.End = token_.Start;
        return token_.Kind;
    }
    // Looking at a single byte is enough because pos_ stands at the start of a character. A trail
    // byte equal to an operator, such as the 0x5C in 0x95 0x5C, is consumed by ReadChar together
    // with its lead byte.
    switch (pattern_[pos_]) {
        case '$':
            token_.Kind = retkLTail;
            ++pos_;
            break;
        case '(':
            token_.Kind = retkLPar;
            ++pos_;
            break;
        case ')':
            token_.Kind = retkRPar;
            ++pos_;
            break;
        case '*':
            token_.Kind = retkStar;
            ++pos_;
            break;
        case '+':
            token_.Kind = retkPlus;
            ++pos_;
            break;
        case '?':
            token_.Kind = retkQuestion;
            ++pos_;
            break;
        case '.':
            token_.Kind = retkDot;
            ++pos_;
            break;
        case '^':
            token_.Kind = retkLHead;
            ++pos_;
            break;
        case '|':
            token_.Kind = retkUnion;
            ++pos_;
            break;
        case ']':
            token_.Kind = retkRBra;
            ++pos_;
            break;
        case '[':
            ++pos_;
            if (pos_ >= pattern_.size()) Fail(kREMsgNeedRBracket);
            if (pattern_[pos_] == '^') {
                ++pos_;
                token_.Kind = retkLBraNeg;
            } else {
                token_.Kind = retkLBra;
            }
            break;
        case '\\':
            ++pos_;
            token_.Kind = retkChar;
            // The result can be ignored: on failure Code already holds the backslash.
            ReadEscape(false, token_.Code);
            break;
        default:
            token_.Kind = retkChar;
            token_.Code = ReadChar();
            break;
    }
    token_.End = static_cast<int>(pos_);
    return token_.Kind;
}

std::uint16_t TREScanner::ReadClassChar() {
    if (pattern_[pos_] != '\\') return ReadChar();
    ++pos_;
    std::uint16_t code = 0;
    ReadEscape(true, code);
    return code;
}

TRETokenKind TREScanner::GetClassToken() {
    token_ = TREToken{};
    token_.Start = static_cast<int>(pos_);
    const std::size_t n = pattern_.size();
    if (pos_ >= n) Fail(kREMsgNeedRBracket);
    // A "]" closes the expression even as its first character, so a literal one has to be written
    // "\]".
    if (pattern_[pos_] == ']') {
        ++pos_;
        token_.Kind = retkRBra;
    } else {
        token_.Code = ReadClassChar();
        token_.Kind = retkChar;
        // A hyphen makes a range only with a character other than "]" after it: in "[a-]" both "a"
        // and "-" are literals.
        if (pos_ + 1 < n && pattern_[pos_] == '-' && pattern_[pos_ + 1] != ']') {
            ++pos_;
            token_.High = ReadClassChar();
            // Ends are compared as 16-bit codes and may be equal, so "[a-a]" is valid.
            if (token_.High < token_.Code) Fail(kREMsgBadRange);
            token_.Kind = retkRange;
        }
    }
    token_.End = static_cast<int>(pos_);
    return token_.Kind;
}

}  // namespace tev::editorctl
