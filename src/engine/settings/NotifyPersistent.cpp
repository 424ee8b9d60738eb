/*
 * Carries change notices from a settings object to its OnChange handler, or from one source to a
 * list of handlers. A counter silences Changed while a batch is open, and EndUpdate ends in a call
 * to Changed, where overrides can decide whether to notify. The handler list is walked by serial
 * number, because a handler may alter or destroy the list during the walk.
 */
#include "engine/settings/NotifyPersistent.h"

#include <algorithm>

namespace tev::engine {

void CallNotifyEvent(const TNotifyEvent& event, TPersistent* sender) {
    if (!event) return;
    const TNotifyEvent handler = event;
    handler(sender);
}

const platform::TPropertyTable& TNotifyPersistent::ClassProperties() {
    static const platform::TPropertyTable table("TNotifyPersistent",
                                                &TPersistent::ClassProperties(), {});
    return table;
}

void TNotifyPersistent::Changed() {
    if (updateCount_ == 0) CallNotifyEvent(OnChange, this);
}

void TNotifyPersistent::BeginUpdate() {
    ++updateCount_;
}

// With two nested batches the inner call lowers the count from 2 to 1 and Changed stays silent;
// the outer one reaches 0 and notifies. Without an open batch the count stays at 0 and the notice
// still goes out.
void TNotifyPersistent::EndUpdate() {
    if (updateCount_ > 0) --updateCount_;
    Changed();
}

void TNotifyPersistent::ChildChanged(TPersistent* Sender) {
    if (Sender != this) Changed();
}

void TNotifyCollection::ChildChanged(TPersistent* Sender) {
    if (Sender != this) Changed();
}

void TNotifyCollection::Update(platform::TCollectionItem* /*item*/) {
    CallNotifyEvent(OnChange, this);
}

void TMethodList::Add(const TNotifyMethod& method) {
    entries_.push_back(Entry{nextSerial_++, method});
}

void TMethodList::Remove(const TNotifyMethod& method) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->method == method) {
            // base() of a reverse iterator points one element further on, so the next iterator's
            // base() is the entry just found.
            entries_.erase(std::next(it).base());
            return;
        }
    }
}

std::vector<std::uint64_t> TMethodList::Serials() const {
    std::vector<std::uint64_t> serials;
    serials.reserve(entries_.size());
    for (const Entry& e : entries_) serials.push_back(e.serial);
    return serials;
}

const TNotifyMethod* TMethodList::Find(std::uint64_t serial) const {
    for (const Entry& e : entries_)
        if (e.serial == serial) return &e.method;
    return nullptr;
}

TNotifyEventList::~TNotifyEventList() {
    *alive_ = false;
}

void TNotifyEventList::Changed() {
    if (UpdateCount() != 0) return;
    // This copy keeps the flag readable after the destructor has set it to false; list_ and owner_
    // may be used only after checking it.
    const std::shared_ptr<bool> alive = alive_;
    for (std::uint64_t serial : list_.Serials()) {
        if (!*alive) return;  // a handler freed this list
        const TNotifyMethod* method = list_.Find(serial);
        if (!method) continue;  // removed by an earlier handler
        // The copy keeps the running code alive if the handler removes itself or adds another and
        // makes the vector reallocate.
        const TNotifyMethod handler = *method;
        handler(owner_);
    }
}

}  // namespace tev::engine
