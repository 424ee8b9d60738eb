#pragma once
// Memory that a buffer holds but will never use again, given back to the system without
// moving what it does use.

#include <cstddef>

namespace tev::platform {

// Gives the whole pages within [begin, end) back to the system; the buffer they lie in stays
// allocated, and any of its bytes there reads as zero when next touched. The bytes before
// `begin` and from `end` on are left as they are. Returns how many bytes were given back: 0
// when the range holds no whole page or the system declines.
std::size_t GiveBackPages(char* begin, char* end);

// Asks for the memory of [begin, end), not yet touched, to come in large pages where the
// system offers them: a buffer of many megabytes filled at once then costs far fewer page
// faults. Only a hint; the bytes stay as they are.
void PreferLargePages(char* begin, char* end);

// Has the system provide the memory of [begin, end), not yet touched, in one call rather than
// a page fault for each page: a buffer about to be written whole comes at a fraction of the
// cost. Only a hint; the bytes stay as they are. Returns whether the system provided the
// range's whole pages (true when it holds none), false where it cannot.
bool ProvidePagesNow(char* begin, char* end);

// Both at once for a buffer of many megabytes about to be written on a thread that must not
// wait long (the window's): its memory in large pages, provided a stretch at a time on
// several threads.
void ProvideLargePagesNow(char* begin, char* end);

// Reads a byte of each page of [begin, end), so that the pages are mapped for the program:
// for memory the system could not provide at once, done on a worker, the thread that then
// writes it finds it mapped. Not for memory the system provided: where it keeps page tables
// of its own (a virtual machine), each read costs a fault that the later write is not spared.
// The memory must stay allocated, and unwritten by other threads, until this returns.
void MapPagesNow(const char* begin, const char* end);

// Gives the heap's free memory back to the system, wherever it lies in the heap: after large
// blocks in its middle were freed, which the heap would otherwise keep for good.
void GiveBackFreeHeap();

// The program's heap in large pages where the system offers them: every window takes a few
// MiB of fresh memory (its images, its widgets), and where first touching a page is dear that
// is a large part of what a new window costs. Blocks of up to 32 MiB (window images among
// them) come from the heap rather than mappings of their own, and the heap grows and shrinks
// in steps of megabytes. Called once as the program starts, before its windows.
void TakeHeapInLargePages();

// Extends that hint over what the heap grew by since; cheap when it did not grow. Called
// where windows are made and drawn. The memory itself is taken only as it is first touched:
// memory provided ahead of need is cleared by the system whether it is used or not.
void KeepHeapInLargePages();

// Once the many windows opened together are open, the memory the heap holds free (what they
// took while they were made and gave back) goes back to the system.
class TManyWindowsHeap {
public:
    explicit TManyWindowsHeap(bool many);
    ~TManyWindowsHeap();
    TManyWindowsHeap(const TManyWindowsHeap&) = delete;
    TManyWindowsHeap& operator=(const TManyWindowsHeap&) = delete;

private:
    bool many_;
};

}  // namespace tev::platform
