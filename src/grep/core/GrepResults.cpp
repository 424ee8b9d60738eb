/*
 * Packs batches of search rows into fixed records that point, by index, into shared tables of
 * files, folders, line buffers and messages. Append fills the tables first and then pushes the
 * records that refer to them; the readers go the other way, from a row number through its record
 * to the text. The message flag decides which table a record's Buffer indexes, so readers of text
 * test it first. Row numbers are not checked against the count, and nothing here locks.
 */
#include "grep/core/GrepResults.h"

#include <algorithm>

#include "platform/core/Cp932.h"

namespace tev::grep {

namespace {

// Negative values become 0 and those past 32 bits stay at the maximum, where a bare cast would
// wrap to a wrong but plausible number.
std::uint32_t Clamp32(std::int64_t n) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(n, 0, UINT32_MAX));
}

}  // namespace

void TGrepResults::Push(const TRowRec& rec) {
    // A multiple of the block size means the last block is full or none exists: row 4096 opens the
    // second block and takes its slot 0, where Rec(4096) looks. Earlier records never move.
    if (count_ % kRowBlock == 0)
        rows_.push_back(std::make_unique_for_overwrite<TRowRec[]>(kRowBlock));
    rows_.back()[count_ % kRowBlock] = rec;
    ++count_;
}

void TGrepResults::Append(TGrepFileRows&& rows) {
    if (rows.Rows.empty()) return;
    // Only the last entry is compared, which keeps this cheap; a folder met again after another
    // one gets a second entry.
    if (folders_.empty() || folders_.back().Folder != rows.File.Folder ||
        folders_.back().RelativeFolder != rows.File.RelativeFolder)
        folders_.push_back({rows.File.Folder, rows.File.RelativeFolder});
    const auto folder = static_cast<std::uint32_t>(folders_.size() - 1);
    // The folder index is compared too, so files of the same name in two successive folders stay
    // apart, while a file sent in several batches keeps one entry.
    if (files_.empty() || files_.back().Folder != folder ||
        files_.back().Name != rows.File.FileName)
        files_.push_back({rows.File.FileName, folder});
    const auto file = static_cast<std::uint32_t>(files_.size() - 1);
    // Offsets into the lines are 32 bits: lines beyond that reach, never met in practice,
    // are kept one by one.
    const bool whole = rows.Lines.size() <= UINT32_MAX;
    const auto lines = static_cast<std::uint32_t>(lineBuffers_.size());
    // Moved only when whole: otherwise LineOf still reads these lines in the loop below.
    if (whole && !rows.Lines.empty()) lineBuffers_.push_back(std::move(rows.Lines));
    const TGrepRow* last = nullptr;
    for (const TGrepRow& row : rows.Rows) {
        TRowRec rec;
        rec.File = file;
        rec.Column = Clamp32(row.Column);
        if (row.Error) rec.Flags |= kError;
        if (!row.IsHit()) {
            rec.Flags |= kMessage;
            rec.Buffer = static_cast<std::uint32_t>(messages_.size());
            messages_.push_back(row.Message);
        } else {
            rec.Line = Clamp32(row.Line);
            // The hits of one line keep it once.
            if (last != nullptr && last->IsHit() && last->LineStart == row.LineStart &&
                last->LineLength == row.LineLength) {
                // The row before was pushed last, so its record is at count_ - 1, whichever branch
                // filled it.
                const TRowRec& previous = Rec(count_ - 1);
                rec.Buffer = previous.Buffer;
                rec.Offset = previous.Offset;
                rec.Length = previous.Length;
            } else if (whole) {
                rec.Buffer = lines;
                rec.Offset = static_cast<std::uint32_t>(row.LineStart);
                rec.Length = static_cast<std::uint32_t>(row.LineLength);
            } else {
                rec.Buffer = static_cast<std::uint32_t>(lineBuffers_.size());
                // The buffer holds just this line, so Offset stays 0.
                lineBuffers_.emplace_back(rows.LineOf(row));
                rec.Length = static_cast<std::uint32_t>(lineBuffers_.back().size());
            }
        }
        Push(rec);
        last = &row;
    }
}

void TGrepResults::Clear() {
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<std::unique_ptr<TRowRec[]>>().swap(rows_);
    count_ = 0;
    std::vector<TFileRec>().swap(files_);
    std::vector<TFolderRec>().swap(folders_);
    std::vector<std::string>().swap(lineBuffers_);
    std::vector<std::u16string>().swap(messages_);
}

std::int64_t TGrepResults::Line(std::size_t i) const {
    return (Rec(i).Flags & kMessage) != 0 ? -1 : static_cast<std::int64_t>(Rec(i).Line);
}

std::string_view TGrepResults::LineBytes(std::size_t i) const {
    const TRowRec& rec = Rec(i);
    if ((rec.Flags & kMessage) != 0) return {};
    // The view points into the stored buffer: use it before the next Append or Clear, since growth
    // of the vector can move a short string's characters.
    return std::string_view(lineBuffers_[rec.Buffer]).substr(rec.Offset, rec.Length);
}

std::u16string TGrepResults::Text(std::size_t i) const {
    if ((Rec(i).Flags & kMessage) != 0) return messages_[Rec(i).Buffer];
    return GrepLineText(LineBytes(i));
}

std::u16string TGrepResults::TextHead(std::size_t i, std::size_t characters) const {
    if ((Rec(i).Flags & kMessage) != 0) return messages_[Rec(i).Buffer].substr(0, characters);
    // A character takes a byte or two: twice as many bytes, cut at a character's start, hold
    // that many characters.
    std::string_view bytes = LineBytes(i);
    // For 10 characters the cut is at 20 bytes, or at 19 if byte 20 is the second half of a
    // character.
    if (bytes.size() > characters * 2)
        bytes = bytes.substr(0, platform::Cp932CharStart(bytes, characters * 2));
    std::u16string text = GrepLineText(bytes);
    // Tabs widen after the cut: 20 of them become 80 blanks, trimmed here to 10.
    if (text.size() > characters) text.resize(characters);
    return text;
}

std::size_t TGrepResults::TextCells(std::size_t i) const {
    if ((Rec(i).Flags & kMessage) != 0) return messages_[Rec(i).Buffer].size() * 2;
    // "a", a tab and "b" are 3 bytes and give 3 + 3 = 6 cells.
    const std::string_view bytes = LineBytes(i);
    // A Shift-JIS character takes as many cells as it has bytes; a tab shows as four blanks.
    return bytes.size() +
           3 * static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\t'));
}

std::size_t TGrepResults::MemoryBytes() const {
    // Blocks count in full, so a single row already counts 4096 records.
    std::size_t bytes = rows_.size() * kRowBlock * sizeof(TRowRec);
    for (const std::string& buffer : lineBuffers_) bytes += sizeof buffer + buffer.capacity();
    for (const TFileRec& f : files_) bytes += sizeof f + f.Name.capacity() * sizeof(char16_t);
    for (const TFolderRec& f : folders_)
        bytes += sizeof f + (f.Folder.capacity() + f.RelativeFolder.capacity()) * sizeof(char16_t);
    for (const std::u16string& m : messages_) bytes += sizeof m + m.capacity() * sizeof(char16_t);
    return bytes;
}

}  // namespace tev::grep
