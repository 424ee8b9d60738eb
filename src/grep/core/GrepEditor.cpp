#include "grep/core/GrepEditor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/EncodingConvert.h"
#include "foundation/EncodingDetect.h"
#include "foundation/StringUtils.h"
#include "foundation/TextEncoding.h"
#include "platform/core/Cp932.h"
#include "platform/core/FileAccess.h"
#include "platform/core/FileLock.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tev::grep {
namespace fnd = foundation;

namespace {

using foundation::kCrLf;
// A literal search hands its text over in pieces of about this size, ending at a line
// break, so that a cancel reaches it within a few milliseconds.
constexpr std::size_t kSearchChunk = std::size_t{4} << 20;
constexpr int kCancelEveryLines = 256;

std::string_view BreakOf(fnd::TLineBreakCode lb) {
    switch (lb) {
        case fnd::lbCR:
            return "\r";
        case fnd::lbLF:
            return "\n";
        default:
            return kCrLf;
    }
}

bool IsJis(fnd::TCharCode code) {
    return code == fnd::ccJIS || code == fnd::ccJISAscii;
}

// Walks the lines of a text: each call gives the next line without its break and tells
// whether a break followed it.
class TLineWalker {
public:
    explicit TLineWalker(std::string_view text) : text_(text) {}
    bool Next(std::string_view& line, bool& hasBreak) {
        if (pos_ >= text_.size()) return false;
        std::size_t end = pos_;
        while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
        line = text_.substr(pos_, end - pos_);
        hasBreak = end < text_.size();
        pos_ = end;
        if (hasBreak)
            pos_ +=
                (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') ? 2 : 1;
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Line numbers and line texts for hits that come in text order.
class TLineCursor {
public:
    explicit TLineCursor(std::string_view text) : text_(text) {}

    TGrepLineHit At(std::size_t p, std::size_t length) {
        // A hit that starts on the LF of a CR LF belongs to the line that CR ends.
        std::size_t q = p;
        if (q > 0 && q < text_.size() && text_[q] == '\n' && text_[q - 1] == '\r') --q;
        if (q > scanned_) {
            const std::int64_t n = CountLineBreaks(text_, scanned_, q);
            if (n > 0) {
                line_ += n;
                std::size_t s = q;
                while (s > scanned_ && text_[s - 1] != '\r' && text_[s - 1] != '\n') --s;
                lineStart_ = s;
                lineEnd_ = std::string_view::npos;
            }
            scanned_ = q;
        }
        if (lineEnd_ == std::string_view::npos) {
            lineEnd_ = text_.find_first_of(kCrLf, lineStart_);
            if (lineEnd_ == std::string_view::npos) lineEnd_ = text_.size();
        }
        return {line_ + 1, text_.substr(lineStart_, lineEnd_ - lineStart_), p - lineStart_ + 1,
                length};
    }

private:
    std::string_view text_;
    std::size_t scanned_ = 0;
    std::size_t lineStart_ = 0;
    std::size_t lineEnd_ = std::string_view::npos;
    std::int64_t line_ = 0;
};

// Replaces every hit of `pattern` in `text` by `replacement`, appending to `out`.
int ReplaceInString(const TGrepPattern& pattern, std::string_view text,
                    std::string_view replacement, std::string& out) {
    int count = 0;
    std::size_t from = 0, base = 0;
    TGrepHit hit;
    while (from <= text.size() && pattern.Next(text, from, base, hit)) {
        out.append(text.substr(from, hit.Start - from));
        pattern.AppendReplacement(out, replacement, hit);
        base = hit.Start;
        from = hit.Start + hit.Length;
        ++count;
    }
    if (from < text.size()) out.append(text.substr(from));
    return count;
}

// The width of the blanks that start `line` with tab stops every `tabWidth` columns, and
// the number of bytes they take.
void MeasureIndent(std::string_view line, int tabWidth, int& width, std::size_t& bytes,
                   bool& hasTab) {
    width = 0;
    bytes = 0;
    hasTab = false;
    while (bytes < line.size()) {
        if (line[bytes] == ' ') {
            width += 1;
            bytes += 1;
        } else if (line[bytes] == '\t') {
            width += tabWidth - width % tabWidth;
            bytes += 1;
            hasTab = true;
        } else if (platform::Cp932CharLength(line, bytes) == 2 &&
                   static_cast<unsigned char>(line[bytes]) == 0x81 && line[bytes + 1] == 0x40) {
            width += 2;
            bytes += 2;
        } else {
            break;
        }
    }
}

}  // namespace

std::int64_t CountLineBreaks(std::string_view text, std::size_t from, std::size_t to) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::int64_t n = 0;
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i lfs = _mm_set1_epi8('\n');
    const __m128i crs = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    // Each lane counts up to 255 breaks before the lanes are summed.
    while (i + 16 <= to && i + 17 <= text.size()) {
        __m128i acc = zero;
        for (int round = 0; round < 255 && i + 16 <= to && i + 17 <= text.size(); ++round) {
            const __m128i cur = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i nxt = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 1));
            const __m128i lf = _mm_cmpeq_epi8(cur, lfs);
            const __m128i cr = _mm_cmpeq_epi8(cur, crs);
            const __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(nxt, lfs), cr);
            acc = _mm_sub_epi8(acc, _mm_or_si128(lf, loneCr));
            i += 16;
        }
        const __m128i sums = _mm_sad_epu8(acc, zero);
        n += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
#endif
    for (; i < to; ++i) {
        if (s[i] == '\n') {
            ++n;
        } else if (s[i] == '\r') {
            if (!(i + 1 < text.size() && s[i + 1] == '\n')) ++n;
        }
    }
    return n;
}

void TKestoEditorSpGrep::Clear() {
    text_.clear();
    bytes_.clear();
    charCode_ = fnd::ccSJIS;
    spelling_ = 0;
    lineBreak_ = fnd::lbNone;
    certain_ = true;
    keptBytes_ = false;
    roundTrip_ = TRewriteCheck::Ok;
    loadFailure_ = TGrepLoadFailure::None;
    loadError_ = 0;
    readFrom_ = {};
    lines_.clear();
    finalBreak_ = false;
    linesBuilt_ = false;
    edited_ = false;
    saveCode_ = fnd::ccSJIS;
    saveLineBreak_ = fnd::lbNone;
}

bool TKestoEditorSpGrep::LoadFromFile(const std::string& path, fnd::TCharCode code, bool detectUtf7,
                                      bool forRewrite, const std::stop_token& stop) {
    Clear();
    auto fail = [this](TGrepLoadFailure why, int error = 0) {
        Clear();
        loadFailure_ = why;
        loadError_ = error;
        return false;
    };
    // The room of the file read before, read into again: one file after another, a helper
    // takes no fresh memory for each.
    std::string raw;
    raw.swap(text_);
    platform::TFileResult read;
    if (forRewrite) {
        // The state of the file while its bytes were read, for the rewrite to compare with.
        platform::TLockedFile file;
        read = file.OpenAndReadSettled(path, false, raw, kGrepMaxFileBytes, stop, readFrom_);
    } else {
        read = platform::ReadRegularFile(path, raw, kGrepMaxFileBytes, stop);
    }
    if (!read)
        return fail(read.error == EFBIG ? TGrepLoadFailure::TooLarge : TGrepLoadFailure::Unreadable,
                    read.error);
    if (code == fnd::ccAuto) {
        fnd::TDetectStream quick{raw, 0};
        code = fnd::DetectStreamCharCodeQuick(quick, detectUtf7);
        if (forRewrite && code != fnd::ccUnknown) {
            // The quick guess drives the load; a rewrite also wants the careful guess to
            // agree, or the file's text could be rewritten in the wrong encoding.
            fnd::TDetectStream careful{raw, 0};
            fnd::TCharCode c1 = code, c2 = code, second = code;
            const bool sure = fnd::DetectStreamCharCode(careful, c1, c2, second);
            certain_ = sure && (second == code || (IsJis(second) && IsJis(code)));
            // Write the JIS runs back with the ending the file uses.
            code = fnd::JisCodeByEnding(raw, code);
        }
    }
    charCode_ = code;

    if ((code == fnd::ccSJIS || code == fnd::ccRaw) && !forRewrite) {
        text_ = std::move(raw);  // the common case reads the bytes as they are, uncopied
    } else {
        fnd::TConvertCounts met;
        if (!fnd::DecodeText(raw, code, text_, &met)) return fail(TGrepLoadFailure::NotDecodable);
        spelling_ = met.SpellingToKeep();
    }
    if (text_.size() > kGrepMaxUnbrokenText && text_.find_first_of(kCrLf) == std::string::npos)
        return fail(TGrepLoadFailure::UnbrokenLine);
    lineBreak_ = fnd::DetectLineBreak(text_);
    saveCode_ = charCode_;
    saveLineBreak_ = lineBreak_;
    if (forRewrite) {
        bytes_ = std::move(raw);
        keptBytes_ = true;
    }
    return true;
}

void TKestoEditorSpGrep::FindAll(const TGrepPattern& pattern, const std::stop_token& stop,
                                 const std::function<void(const TGrepLineHit&)>& onHit) const {
    TGrepHit hit;
    if (pattern.SingleLine() && pattern.Literal()) {
        const editorctl::TSjisLiteralMatcher& literal = *pattern.Literal();
        if (literal.Empty()) return;
        TLineCursor cursor(text_);
        std::size_t chunkStart = 0;
        while (chunkStart < text_.size()) {
            if (stop.stop_requested()) return;
            std::size_t chunkEnd = text_.size();
            if (text_.size() - chunkStart > kSearchChunk) {
                const std::size_t lf = text_.find('\n', chunkStart + kSearchChunk);
                if (lf != std::string::npos) chunkEnd = lf + 1;
            }
            // Lines never cross the cut, and a line start is a character start.
            const std::string_view view = std::string_view(text_).substr(0, chunkEnd);
            std::size_t from = chunkStart, base = chunkStart;
            for (;;) {
                const std::size_t p = literal.Find(view, from, base);
                if (p == std::string_view::npos) break;
                onHit(cursor.At(p, literal.Length()));
                base = p;
                from = p + literal.Length();
            }
            chunkStart = chunkEnd;
        }
        return;
    }
    if (pattern.SingleLine()) {
        TLineWalker walker(text_);
        std::string_view line;
        bool hasBreak = false;
        std::string buffer;
        std::int64_t number = 0;
        while (walker.Next(line, hasBreak)) {
            ++number;
            if (number % kCancelEveryLines == 0 && stop.stop_requested()) return;
            buffer.assign(line);
            if (hasBreak) buffer += kCrLf;
            std::size_t from = 0, base = 0;
            while (pattern.Next(buffer, from, base, hit)) {
                onHit({number, line, hit.Start + 1, hit.Length});
                base = hit.Start;
                from = hit.Start + hit.Length;
            }
        }
        return;
    }
    // A pattern over line ends sees the lines joined by CR LF, as the editor holds them.
    std::string joined;
    joined.reserve(text_.size() + text_.size() / 32);
    TLineWalker walker(text_);
    std::string_view line;
    bool hasBreak = false;
    while (walker.Next(line, hasBreak)) {
        joined += line;
        if (hasBreak) joined += kCrLf;
    }
    TLineCursor cursor(joined);
    std::size_t from = 0, base = 0;
    while (!stop.stop_requested() && pattern.Next(joined, from, base, hit)) {
        onHit(cursor.At(hit.Start, hit.Length));
        base = hit.Start;
        from = hit.Start + hit.Length;
    }
}

void TKestoEditorSpGrep::SetLinesFromText(std::string_view text) {
    lines_.clear();
    TLineWalker walker(text);
    std::string_view line;
    bool hasBreak = false;
    finalBreak_ = false;
    while (walker.Next(line, hasBreak)) {
        lines_.emplace_back(line);
        finalBreak_ = hasBreak;
    }
    linesBuilt_ = true;
}

void TKestoEditorSpGrep::BuildLines() {
    if (linesBuilt_) return;
    SetLinesFromText(text_);
    if (keptBytes_) {
        // Whether the unchanged text saves back to the very bytes that were read: this
        // fails for characters the load could not hold, for a stray byte-order mark and
        // for line ends of more than one kind.
        const std::string joined = JoinedText(lineBreak_);
        std::string again;
        if (joined != text_)
            roundTrip_ = TRewriteCheck::MixedLineBreaks;
        else if (!fnd::EncodeText(joined, charCode_, again, spelling_) || again != bytes_)
            roundTrip_ = TRewriteCheck::NoRoundTrip;
    }
}

const std::vector<std::string>& TKestoEditorSpGrep::Lines() {
    BuildLines();
    return lines_;
}

bool TKestoEditorSpGrep::EndsWithLineBreak() {
    BuildLines();
    return finalBreak_;
}

std::string TKestoEditorSpGrep::JoinedText(fnd::TLineBreakCode lb) {
    const std::string_view brk = BreakOf(lb);
    std::size_t size = 0;
    for (const std::string& l : lines_) size += l.size() + brk.size();
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i];
        if (i + 1 < lines_.size() || finalBreak_) out += brk;
    }
    return out;
}

int TKestoEditorSpGrep::ReplaceAllMatches(const TGrepPattern& pattern, std::string_view replacement,
                                          const std::stop_token& stop) {
    BuildLines();
    // Most files of a run hold no match; a literal tells so without building anything.
    if (pattern.SingleLine() && pattern.Literal() && !edited_ &&
        pattern.Literal()->Find(text_) == std::string::npos)
        return 0;
    const std::string with = pattern.ReplacementText(replacement);
    std::string out;
    int count = 0;
    if (pattern.SingleLine()) {
        std::string buffer;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            if (i % kCancelEveryLines == 0 && stop.stop_requested()) return 0;
            buffer.assign(lines_[i]);
            // The line is searched with its break, as the editor's hit collection does; a
            // match that takes the break joins this line to the next.
            if (i + 1 < lines_.size() || finalBreak_) buffer += kCrLf;
            count += ReplaceInString(pattern, buffer, with, out);
        }
    } else {
        count = ReplaceInString(pattern, JoinedText(fnd::lbCRLF), with, out);
    }
    if (count == 0 || stop.stop_requested()) return 0;
    SetLinesFromText(out);
    edited_ = true;
    return count;
}

int TKestoEditorSpGrep::DeleteLines(const TGrepPattern& pattern, bool containing,
                                    const std::stop_token& stop) {
    BuildLines();
    std::vector<char> matches(lines_.size(), 0);
    bool any = false;
    std::string buffer;
    TGrepHit hit;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i % kCancelEveryLines == 0 && stop.stop_requested()) return 0;
        buffer.assign(lines_[i]);
        if (i + 1 < lines_.size() || finalBreak_) buffer += kCrLf;
        matches[i] = pattern.Next(buffer, 0, 0, hit);
        any = any || matches[i];
    }
    if (!any) return 0;
    std::vector<std::string> kept;
    kept.reserve(lines_.size());
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if ((matches[i] != 0) != containing) kept.push_back(std::move(lines_[i]));
    const int deleted = static_cast<int>(lines_.size() - kept.size());
    lines_ = std::move(kept);
    edited_ = edited_ || deleted > 0;
    return deleted;
}

int TKestoEditorSpGrep::ConvertIndent(bool tabsToSpaces, int tabWidth) {
    BuildLines();
    if (tabWidth < 1) tabWidth = 1;
    int changed = 0;
    for (std::string& line : lines_) {
        int width = 0;
        std::size_t bytes = 0;
        bool hasTab = false;
        MeasureIndent(line, tabWidth, width, bytes, hasTab);
        std::string indent;
        if (tabsToSpaces) {
            if (!hasTab) continue;
            // Blanks and ideographic spaces stay; each tab becomes the blanks up to its stop.
            int column = 0;
            for (std::size_t i = 0; i < bytes;) {
                if (line[i] == '\t') {
                    const int n = tabWidth - column % tabWidth;
                    indent.append(static_cast<std::size_t>(n), ' ');
                    column += n;
                    i += 1;
                } else if (line[i] == ' ') {
                    indent += ' ';
                    column += 1;
                    i += 1;
                } else {
                    indent.append(line, i, 2);
                    column += 2;
                    i += 2;
                }
            }
        } else {
            if (bytes == 0) continue;
            const int tabs = width / tabWidth + (width % tabWidth > 0 ? 1 : 0);
            indent.assign(static_cast<std::size_t>(tabs), '\t');
        }
        std::string converted = indent + line.substr(bytes);
        if (converted == line) continue;
        line = std::move(converted);
        ++changed;
    }
    return changed;
}

int TKestoEditorSpGrep::TrimLineEnds() {
    BuildLines();
    int changed = 0;
    for (std::string& line : lines_) {
        std::string trimmed = fnd::TrimRightFullWidth(line);
        if (trimmed.size() == line.size()) continue;
        line = std::move(trimmed);
        ++changed;
    }
    return changed;
}

TRewriteCheck TKestoEditorSpGrep::CheckRewritable() {
    if (charCode_ == fnd::ccUnknown) return TRewriteCheck::DetectFailed;
    if (!certain_) return TRewriteCheck::Uncertain;
    if (std::memchr(text_.data(), 0, text_.size()) != nullptr) return TRewriteCheck::HoldsNul;
    BuildLines();
    return keptBytes_ ? roundTrip_ : TRewriteCheck::NoRoundTrip;
}

bool TKestoEditorSpGrep::EncodeForSave(std::string& bytes) {
    BuildLines();
    return fnd::EncodeText(JoinedText(saveLineBreak_), saveCode_, bytes, spelling_);
}

}  // namespace tev::grep
