#pragma once
// The literal search of the editor's search layers and the grep tool, over Shift-JIS bytes.
// A match starts and ends on character boundaries, so 事 (8E 96) is not found inside
// ヮ万 (83 8E 96 9C) and "\" not in the trail byte of 表. Without match case the ASCII
// letters of single-byte characters fold; a trail byte never does, so ヂ (83 61) does not
// find ア (83 41). With whole words a match must also pass IsWholeWordAt.
//
// Candidates are found by testing two bytes of the pattern sixteen positions at a time;
// only those are checked in full, so text without the pattern costs little more than
// reading it.

#include <cstddef>
#include <string>
#include <string_view>

namespace tev::editorctl {

class TSjisLiteralMatcher {
public:
    static constexpr std::size_t npos = std::string_view::npos;

    TSjisLiteralMatcher() = default;
    TSjisLiteralMatcher(std::string_view pattern, bool matchCase, bool wholeWord);

    bool Empty() const { return pattern_.empty(); }
    std::size_t Length() const { return pattern_.size(); }
    bool MatchCase() const { return matchCase_; }
    bool WholeWord() const { return wholeWord_; }

    // The first match in `text` that starts at or after `from`; npos when none (always for
    // an empty pattern). `text` starts on a character boundary, and so do `from` and
    // `base` (base <= from): the matcher looks back no further than `base` to tell a
    // lead byte from a trail byte, so a caller stepping through a text passes the start
    // of its previous match.
    std::size_t Find(std::string_view text, std::size_t from = 0, std::size_t base = 0) const;

private:
    bool IsMatchAt(const unsigned char* p) const;
    bool Accept(std::string_view text, std::size_t p, std::size_t& anchor) const;

    std::string pattern_;   // ASCII letters of single-byte characters lower-cased when folding
    std::string foldBits_;  // per byte: 0x20 where the text's byte is lower-cased to compare
    bool matchCase_ = true;
    bool wholeWord_ = false;
    bool folds_ = false;
    bool endsWithLoneLead_ = false;  // the last byte would pair with a trail byte after it
    std::size_t second_ = 0;         // offset of the second byte tested for candidates
};

}  // namespace tev::editorctl
