/*
 * Maps clipboard format names to numbers and back through one process-wide list guarded by a
 * mutex. Names are only appended, so a number stays valid once given.
 */
#include "platform/ui/Clipboard.h"

#include <algorithm>
#include <mutex>

namespace tev::platform {
namespace {

constexpr TClipFormat kFirstRegistered = 0xC000;

struct TRegistry {
    std::mutex lock;
    std::vector<std::string> names;  // index i is format kFirstRegistered + i
};

TRegistry& Registry() {
    static TRegistry registry;
    return registry;
}

}  // namespace

TClipFormat RegisterClipboardFormat(std::string_view name) {
    // The two standard formats have fixed numbers and never enter the list.
    if (name == CF_TEXT) return cfText;
    if (name == CF_HDROP) return cfHDrop;
    TRegistry& r = Registry();
    std::lock_guard guard(r.lock);
    auto it = std::find(r.names.begin(), r.names.end(), name);
    if (it == r.names.end()) it = r.names.insert(r.names.end(), std::string(name));
    // The position gives the number: the third distinct name becomes 0xC002.
    return static_cast<TClipFormat>(kFirstRegistered + (it - r.names.begin()));
}

std::string ClipboardFormatName(TClipFormat format) {
    if (format == cfText) return std::string(CF_TEXT);
    if (format == cfHDrop) return std::string(CF_HDROP);
    TRegistry& r = Registry();
    std::lock_guard guard(r.lock);
    // A format below 0xC000 wraps to a huge index here; the test below rejects it before names is
    // indexed.
    const size_t index = static_cast<size_t>(format) - kFirstRegistered;
    return format >= kFirstRegistered && index < r.names.size() ? r.names[index] : std::string();
}

}  // namespace tev::platform
