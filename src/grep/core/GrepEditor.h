#pragma once
// The hidden editor of the grep tool, without a window: one file at a time is loaded into
// it as Shift-JIS text with its character code and line break (by the foundation's
// detection and conversions), searched, rewritten line by line, and encoded again for
// saving. It has no undo and paints nothing, so large files cost little.
//
// Lines follow the editor: CR LF, a lone CR and a lone LF each end a line, and a text
// whose end has no line break keeps none when it is saved.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CharCode.h"
#include "grep/core/GrepPattern.h"
#include "platform/core/FileAccess.h"

namespace tev::grep {

// Files above this are not loaded.
inline constexpr std::int64_t kGrepMaxFileBytes = std::int64_t{1} << 30;
// The editor refuses a text without any line break that is longer than this.
inline constexpr std::size_t kGrepMaxUnbrokenText = 0x7FFF;

// A hit of a search: the 1-based line, that line's text without its break, and the
// 1-based byte column of the match start.
struct TGrepLineHit {
    std::int64_t Line = 0;
    std::string_view LineText;
    std::size_t Column = 0;
    std::size_t Length = 0;
};

// Why a file could not be loaded.
enum class TGrepLoadFailure { None, Unreadable, TooLarge, NotDecodable, UnbrokenLine };

// Why a file may not be rewritten, checked before its first byte would change: its text does
// not encode back to the bytes read (NoRoundTrip), or it ends its lines in more than one way
// (MixedLineBreaks).
enum class TRewriteCheck { Ok, DetectFailed, Uncertain, HoldsNul, NoRoundTrip, MixedLineBreaks };

// The number of line ends in text[from, to): CR LF counts once; a CR at to - 1 counts
// unless text[to] is LF.
std::int64_t CountLineBreaks(std::string_view text, std::size_t from, std::size_t to);

class TKestoEditorSpGrep {
public:
    // Loads a file in `code` (ccAuto detects it). With `forRewrite` the bytes read are
    // kept for the rewrite checks and the backup, with the state of the file they were read
    // from. False when the file cannot be read, is too large, cannot be decoded or is one
    // long line (LoadFailure says which); the editor is then empty. A turned `stop` ends a
    // long read as a failure to read.
    bool LoadFromFile(const std::string& path, foundation::TCharCode code, bool detectUtf7,
                      bool forRewrite, const std::stop_token& stop = {});
    void Clear();
    TGrepLoadFailure LoadFailure() const { return loadFailure_; }
    // The error number of a failed read.
    int LoadError() const { return loadError_; }
    // The file as it stood while it was read for a rewrite (size, time, device, inode):
    // what a rewrite compares with the file before it replaces it.
    const platform::TFileStatus& ReadFrom() const { return readFrom_; }

    // The code the text was read with (ccUnknown when detection failed).
    foundation::TCharCode CharCode() const { return charCode_; }
    // How a Unicode file spells the twins of the JIS table; a rewrite spells them so again.
    foundation::TJisSpelling JisSpelling() const { return spelling_; }
    // The file's first line break, lbNone when it has none.
    foundation::TLineBreakCode LineBreak() const { return lineBreak_; }
    // The text as loaded (later edits go to Lines()).
    const std::string& Text() const { return text_; }
    const std::string& FileBytes() const { return bytes_; }

    // Every hit, in order, until `stop` turns.
    void FindAll(const TGrepPattern& pattern, const std::stop_token& stop,
                 const std::function<void(const TGrepLineHit&)>& onHit) const;

    // The lines, built from the text on first use.
    const std::vector<std::string>& Lines();
    bool EndsWithLineBreak();

    // Rewriting, each returning its count; a cancelled call changes nothing and gives 0.
    // Every match replaced: line by line, or over the whole text for a pattern that spans
    // lines; a match that takes a line's break with it joins the line to the next.
    int ReplaceAllMatches(const TGrepPattern& pattern, std::string_view replacement,
                          const std::stop_token& stop);
    // Lines with a match (or, with containing false, without one) are deleted; nothing
    // is deleted when the text has no match at all.
    int DeleteLines(const TGrepPattern& pattern, bool containing, const std::stop_token& stop);
    // Leading tabs to blanks, or leading blanks to tabs (a part of a tab stop counts as a
    // whole tab); the count is of changed lines.
    int ConvertIndent(bool tabsToSpaces, int tabWidth);
    // Trailing blanks, tabs and ideographic spaces removed; the count is of changed lines.
    int TrimLineEnds();

    foundation::TCharCode SaveCharCode() const { return saveCode_; }
    void SetSaveCharCode(foundation::TCharCode code) { saveCode_ = code; }
    foundation::TLineBreakCode SaveLineBreak() const { return saveLineBreak_; }
    void SetSaveLineBreak(foundation::TLineBreakCode lb) { saveLineBreak_ = lb; }

    // Whether the file may be rewritten at all: its encoding known for sure, no NUL, and
    // its unchanged text encoding back to exactly the bytes read. Needs forRewrite.
    TRewriteCheck CheckRewritable();
    // The bytes of the current lines in the save code and line break; false when that
    // code cannot hold them.
    bool EncodeForSave(std::string& bytes);

private:
    void BuildLines();
    void SetLinesFromText(std::string_view text);
    std::string JoinedText(foundation::TLineBreakCode lb);

    std::string text_;
    std::string bytes_;
    TGrepLoadFailure loadFailure_ = TGrepLoadFailure::None;
    int loadError_ = 0;
    platform::TFileStatus readFrom_;
    foundation::TCharCode charCode_ = foundation::ccSJIS;
    foundation::TJisSpelling spelling_ = 0;
    foundation::TLineBreakCode lineBreak_ = foundation::lbNone;
    bool certain_ = true;
    bool keptBytes_ = false;
    TRewriteCheck roundTrip_ = TRewriteCheck::Ok;  // known once the lines are built
    std::vector<std::string> lines_;
    bool finalBreak_ = false;
    bool linesBuilt_ = false;
    bool edited_ = false;  // the lines no longer say what Text() says
    foundation::TCharCode saveCode_ = foundation::ccSJIS;
    foundation::TLineBreakCode saveLineBreak_ = foundation::lbNone;
};

}  // namespace tev::grep
