#pragma once
// Who keeps a pointer to an object it does not own registers with the object's notifier
// and is told when the object goes, so it can drop the pointer. The owner calls Notify at
// the start of its destructor; each handler runs once and is forgotten.

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace tev::platform {

class TFreeNotifier {
public:
    // One registration per owner key; a second replaces the first.
    void Add(const void* owner, std::function<void()> handler) {
        Remove(owner);
        handlers_.emplace_back(owner, std::move(handler));
    }
    void Remove(const void* owner) {
        std::erase_if(handlers_, [owner](const auto& e) { return e.first == owner; });
    }
    void Notify() {
        auto handlers = std::move(handlers_);
        handlers_.clear();
        for (auto& [owner, handler] : handlers) handler();
    }

private:
    std::vector<std::pair<const void*, std::function<void()>>> handlers_;
};

}  // namespace tev::platform
