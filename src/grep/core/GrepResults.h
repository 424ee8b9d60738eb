#pragma once
// The rows of a run as the result grid shows them, kept in little more memory than their
// own text: a folder's names once for all its files, a file's name once for all its rows,
// a hit's line once for all its hits in a row, the Shift-JIS bytes as read (a row's text is
// made when it is shown), and each row a small fixed record. Rows are only ever added, and
// all cleared at once. The lines stay in the buffers the search filled: copying them would
// have the window's thread touch fresh memory for every hit, most of its work in a run of
// many hits.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grep/core/GrepRun.h"

namespace tev::grep {

class TGrepResults {
public:
    TGrepResults() = default;
    TGrepResults(const TGrepResults&) = delete;
    TGrepResults& operator=(const TGrepResults&) = delete;

    // Takes the rows' lines over; the rest is left to the caller to free.
    void Append(TGrepFileRows&& rows);
    void Clear();
    std::size_t Count() const { return count_; }

    bool IsError(std::size_t i) const { return (Rec(i).Flags & kError) != 0; }
    // 1-based; -1 for reports and errors.
    std::int64_t Line(std::size_t i) const;
    // 1-based byte column of a hit; 0 for reports and errors.
    std::int64_t Column(std::size_t i) const { return Rec(i).Column; }
    const std::u16string& FileName(std::size_t i) const { return files_[Rec(i).File].Name; }
    const std::u16string& Folder(std::size_t i) const {
        return folders_[files_[Rec(i).File].Folder].Folder;
    }
    const std::u16string& RelativeFolder(std::size_t i) const {
        return folders_[files_[Rec(i).File].Folder].RelativeFolder;
    }
    // Rows of one file, next to each other, share this number.
    std::size_t FileIndex(std::size_t i) const { return Rec(i).File; }
    // A hit's line as read, tabs as they are; empty for reports and errors.
    std::string_view LineBytes(std::size_t i) const;
    // What the text column shows: the line with each tab as four blanks, or the message.
    std::u16string Text(std::size_t i) const;
    // At most this many characters of Text, for drawing and measuring: a line of megabytes
    // would cost more to lay out than the cell could ever show.
    std::u16string TextHead(std::size_t i, std::size_t characters) const;
    // An upper bound of the character cells Text takes (a full-width character two).
    std::size_t TextCells(std::size_t i) const;

    // The memory the rows take: records, text, names and messages.
    std::size_t MemoryBytes() const;

private:
    static constexpr std::uint8_t kError = 1;
    static constexpr std::uint8_t kMessage = 2;

    struct TRowRec {
        std::uint32_t File = 0;
        std::uint32_t Buffer = 0;  // of the line, or the message's index
        std::uint32_t Offset = 0;
        std::uint32_t Length = 0;
        std::uint32_t Line = 0;  // 0 for reports and errors
        std::uint32_t Column = 0;
        std::uint8_t Flags = 0;
    };
    struct TFileRec {
        std::u16string Name;
        std::uint32_t Folder = 0;
    };
    struct TFolderRec {
        std::u16string Folder;
        std::u16string RelativeFolder;
    };

    // Rows are kept in blocks of this many.
    static constexpr std::size_t kRowBlock = 4096;

    const TRowRec& Rec(std::size_t i) const { return rows_[i / kRowBlock][i % kRowBlock]; }
    void Push(const TRowRec& rec);

    std::vector<std::unique_ptr<TRowRec[]>> rows_;
    std::size_t count_ = 0;
    std::vector<TFileRec> files_;
    std::vector<TFolderRec> folders_;
    // The lines of each batch of a file's rows, as the search kept them.
    std::vector<std::string> lineBuffers_;
    std::vector<std::u16string> messages_;
};

}  // namespace tev::grep
