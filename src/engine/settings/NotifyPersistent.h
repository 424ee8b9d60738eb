#pragma once
// Change notification: settings objects that call their owner back on every change, and
// one-source, many-listener notification (every editor showing a fountain hears of its
// changes).

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/core/PropertyTable.h"

namespace tev::engine {

using platform::TPersistent;

// A change event; the sender is the object that changed.
using TNotifyEvent = std::function<void(TPersistent* Sender)>;

// Calls the event, when set, with the sender. The handler is copied first: it may replace
// the event it was called through.
void CallNotifyEvent(const TNotifyEvent& event, TPersistent* sender);

// A settings object that calls OnChange with itself on every change. BeginUpdate and
// EndUpdate bracket a batch, which ends in one call. An owner sets a sub-object's OnChange
// to its own ChildChanged, so that changes bubble up one call per level.
class TNotifyPersistent : public TPersistent {
public:
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }

    TNotifyEvent OnChange;

    virtual void Changed();
    virtual void BeginUpdate();
    virtual void EndUpdate();
    virtual void ChildChanged(TPersistent* Sender);
    int UpdateCount() const { return updateCount_; }

private:
    int updateCount_ = 0;
};

// A collection that calls OnChange with itself when it or one of its items changes.
class TNotifyCollection : public platform::TCollection {
public:
    TNotifyCollection(TPersistent* owner, TItemFactory factory)
        : TCollection(std::move(factory)), owner_(owner) {}

    TNotifyEvent OnChange;
    TPersistent* GetOwner() const { return owner_; }
    virtual void ChildChanged(TPersistent* Sender);

protected:
    void Update(platform::TCollectionItem* item) override;

private:
    TPersistent* owner_;
};

// A listener's handler with an identity, so that it can be removed again: the listening
// object and its member function.
class TNotifyMethod {
public:
    template <class C>
    TNotifyMethod(C* object, void (C::*method)(TPersistent*))
        : data_(object),
          type_(&typeid(C)),
          code_([object, method](TPersistent* sender) { (object->*method)(sender); }) {
        static_assert(sizeof(method) <= sizeof(key_));
        std::memcpy(key_.data(), &method, sizeof(method));
    }
    // A handler known by its owner alone.
    TNotifyMethod(const void* owner, std::function<void(TPersistent*)> code)
        : data_(owner), code_(std::move(code)) {}

    void operator()(TPersistent* sender) const { code_(sender); }
    bool operator==(const TNotifyMethod& o) const {
        return data_ == o.data_ && type_ == o.type_ && key_ == o.key_;
    }

private:
    const void* data_;
    const std::type_info* type_ = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> key_{};
    std::function<void(TPersistent*)> code_;
};

// Handlers in the order they were added. Each entry has a serial number, so that a caller
// walking a snapshot can tell whether an entry is still there.
class TMethodList {
public:
    int Count() const { return static_cast<int>(entries_.size()); }
    void Clear() { entries_.clear(); }
    void Add(const TNotifyMethod& method);
    // Removes the last entry equal to `method`; nothing when there is none.
    void Remove(const TNotifyMethod& method);

    std::vector<std::uint64_t> Serials() const;
    const TNotifyMethod* Find(std::uint64_t serial) const;

private:
    struct Entry {
        std::uint64_t serial;
        TNotifyMethod method;
    };
    std::vector<Entry> entries_;
    std::uint64_t nextSerial_ = 0;
};

// One source, many listeners: Changed calls every handler with the owner as sender. The
// call walks a snapshot taken when it begins, skipping handlers removed meanwhile, so a
// handler may unsubscribe itself or others, free a listener or even the list itself.
class TNotifyEventList : public TNotifyPersistent {
public:
    explicit TNotifyEventList(TPersistent* owner) : owner_(owner) {}
    ~TNotifyEventList() override;

    TPersistent* GetOwner() const { return owner_; }
    virtual void Add(const TNotifyMethod& handler) { list_.Add(handler); }
    virtual void Remove(const TNotifyMethod& handler) { list_.Remove(handler); }
    int Count() const { return list_.Count(); }
    void Changed() override;

private:
    TPersistent* owner_;
    TMethodList list_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tev::engine
