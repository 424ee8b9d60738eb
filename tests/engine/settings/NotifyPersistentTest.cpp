/*
 * Checks how change notifications travel from a settings object to its handlers, directly, through
 * an owner, through a list of listeners and through a collection. A setter calls Changed, which
 * reaches OnChange at once or, between BeginUpdate and EndUpdate, is held back and sent once at
 * the end. An owner passes a part's change on through ChildChanged, naming itself as sender. The
 * list tests then let handlers remove entries, free listeners or free the list during a round. The
 * last test walks the property tables of a small object tree.
 */
#include "engine/settings/NotifyPersistent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/settings/PropUtils.h"

using namespace tev::engine;
using tev::platform::TPersistent;

namespace {

// The smallest object that reports: one value, with a report just when it really changes.
class TSample : public TNotifyPersistent {
public:
    int Value() const { return value_; }
    void SetValue(int v) {
        if (v == value_) return;
        value_ = v;
        Changed();
    }

private:
    int value_ = 0;
};

// An owner that hears its sub-object's changes.
class TOwnerSettings : public TNotifyPersistent {
public:
    TOwnerSettings() {
        // The handler keeps a pointer to this owner, so the owner must stay at its address for as
        // long as sub can change.
        sub.OnChange = [this](TPersistent* s) { ChildChanged(s); };
    }
    TSample sub;
};

// Joins the list on construction and leaves it on destruction, so the list must outlive the
// listener. The log shows who was called and in what order.
class TListener {
public:
    TListener(TNotifyEventList& list, std::string name, std::string& log)
        : list_(list), name_(std::move(name)), log_(log) {
        list_.Add(Handler());
    }
    ~TListener() { list_.Remove(Handler()); }
    // Builds a new TNotifyMethod at each call. Remove still finds the entry added earlier, so a
    // match rests on the object and method, not on one shared handler instance.
    TNotifyMethod Handler() { return TNotifyMethod(this, &TListener::PropertyChanged); }
    void PropertyChanged(TPersistent* sender) {
        // Logged before the call, because members may be gone once the handler has run.
        log_ += name_;
        // A copy: the call may free this listener.
        if (auto call = onCall) call(sender);
    }
    std::function<void(TPersistent*)> onCall;

private:
    TNotifyEventList& list_;
    std::string name_;
    std::string& log_;
};

}  // namespace

TEST(NotifyPersistent, ABatchNotifiesOnceAndChangesBubbleOneCallPerLevel) {
    TSample s;
    std::vector<TPersistent*> senders;
    s.OnChange = [&](TPersistent* sender) { senders.push_back(sender); };
    s.SetValue(1);
    s.SetValue(1);  // no change
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], &s);

    // Updates nest: the three changes and the inner EndUpdate stay silent, and the outer EndUpdate
    // sends one call, taking the count from 1 to 2.
    s.BeginUpdate();
    s.BeginUpdate();
    for (int v = 2; v <= 4; ++v) s.SetValue(v);
    s.EndUpdate();
    EXPECT_EQ(senders.size(), 1u);
    s.EndUpdate();
    EXPECT_EQ(senders.size(), 2u);

    TOwnerSettings owner;
    int ownerCalls = 0;
    owner.OnChange = [&](TPersistent* sender) {
        EXPECT_EQ(sender, &owner);
        ++ownerCalls;
    };
    // The path is sub.Changed, sub.OnChange, owner.ChildChanged(&sub), then owner.OnChange with
    // the owner as sender.
    owner.sub.SetValue(9);
    EXPECT_EQ(ownerCalls, 1);
    owner.ChildChanged(&owner);  // its own change does not come back to it
    EXPECT_EQ(ownerCalls, 1);

    // A handler that replaces the event it was called through.
    s.OnChange = [&](TPersistent*) { s.OnChange = nullptr; };
    // The value is 4 after the batch, so 10 passes the equality guard and the handler runs. It
    // clears the very event that is calling it.
    s.SetValue(10);
    EXPECT_FALSE(s.OnChange);
}

TEST(NotifyPersistent, EventListCallsListenersInOrderWithTheOwnerAsSender) {
    TSample fountain;
    TNotifyEventList list(&fountain);
    std::string log;
    TListener a(list, "a", log), b(list, "b", log);
    a.onCall = [&](TPersistent* sender) { EXPECT_EQ(sender, &fountain); };
    list.Changed();
    EXPECT_EQ(log, "ab");

    // Added twice, removed once: the later one goes.
    list.Add(a.Handler());
    // The entries are now a, b, a. Removing the later a leaves "ab"; removing the first would have
    // left "ba".
    log.clear();
    list.Changed();
    EXPECT_EQ(log, "aba");
    list.Remove(a.Handler());
    log.clear();
    list.Changed();
    EXPECT_EQ(log, "ab");
    list.Remove(TNotifyMethod(&fountain, [](TPersistent*) {}));  // absent: nothing
    EXPECT_EQ(list.Count(), 2);

    // The log is not cleared here, so "abab" means that the held change produced exactly one more
    // round.
    list.BeginUpdate();
    list.Changed();
    EXPECT_EQ(log, "ab");
    list.EndUpdate();
    EXPECT_EQ(log, "abab");
}

TEST(NotifyPersistent, HandlersMayUnsubscribeOrFreeListenersWhileTheListCalls) {
    TSample fountain;
    TNotifyEventList list(&fountain);
    std::string log;
    TListener a(list, "a", log);
    auto b = std::make_unique<TListener>(list, "b", log);
    auto c = std::make_unique<TListener>(list, "c", log);
    TListener d(list, "d", log);
    // Runs first and takes out both b and d before their turn, so the first round logs just a and
    // c. In the second round its two removals find nothing left to do.
    a.onCall = [&](TPersistent*) {
        b.reset();  // frees a later listener, which unsubscribes itself
        list.Remove(d.Handler());
    };
    c->onCall = [&](TPersistent*) {
        // Destroys the listener and its onCall, but PropertyChanged is running a copy, so the
        // captured references used on the next line are still there.
        c.reset();  // frees itself while being called
        list.Add(TNotifyMethod(&log, [&](TPersistent*) { log += "n"; }));
    };
    list.Changed();
    EXPECT_EQ(log, "ac");  // the new handler waits for the next round
    log.clear();
    list.Changed();
    EXPECT_EQ(log, "an");
}

TEST(NotifyPersistent, AHandlerMayFreeTheListItself) {
    TSample fountain;
    auto list = std::make_unique<TNotifyEventList>(&fountain);
    int calls = 0;
    // The first handler destroys the list during the round. A count of 1 shows that the round
    // stops there; going on to the second handler would give 2.
    list->Add(TNotifyMethod(&calls, [&](TPersistent*) {
        ++calls;
        list.reset();
    }));
    list->Add(TNotifyMethod(&fountain, [&](TPersistent*) { ++calls; }));
    list->Changed();
    EXPECT_EQ(calls, 1);
}

namespace {

class TColorItem : public tev::platform::TCollectionItem {
public:
    static const tev::platform::TPropertyTable& ClassProperties() {
        static const tev::platform::TPropertyTable t =
            tev::platform::TPropertyTableBuilder<TColorItem>("TColorItem",
                                                             &TPersistent::ClassProperties())
                .Integer("Width", &TColorItem::Width, &TColorItem::SetWidth)
                .Build();
        return t;
    }
    const tev::platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    int Width() const { return width_; }
    // Has no equality guard, unlike TSample, so setting the same width again also calls Changed.
    void SetWidth(int v) {
        width_ = v;
        Changed(false);
    }

private:
    int width_ = 0;
};

// Declares Zeta before Alpha and Items, so that a walk in name order can be told from one in
// declaration order.
class THolder : public TNotifyPersistent {
public:
    static const tev::platform::TPropertyTable& ClassProperties() {
        static const tev::platform::TPropertyTable t =
            tev::platform::TPropertyTableBuilder<THolder>("THolder",
                                                          &TNotifyPersistent::ClassProperties())
                .Integer("Zeta", &THolder::Zeta, &THolder::SetZeta)
                .Object("Alpha", [](const THolder& h) -> const TSample& { return h.alpha; })
                .Collection("Items",
                            [](const THolder& h) -> const TNotifyCollection& { return h.items; })
                .Build();
        return t;
    }
    const tev::platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    int Zeta() const { return 0; }
    void SetZeta(int) {}

    TSample alpha;
    // The factory makes TColorItem objects, which is what makes the static_cast on the result of
    // Add valid.
    TNotifyCollection items{this, [] { return std::make_unique<TColorItem>(); }};
};

}  // namespace

TEST(NotifyPersistent, CollectionReportsItemChangesAsItself) {
    THolder holder;
    std::vector<TPersistent*> senders;
    holder.items.OnChange = [&](TPersistent* s) { senders.push_back(s); };
    auto& item = static_cast<TColorItem&>(holder.items.Add());
    item.SetWidth(3);
    EXPECT_EQ(senders.size(), 2u);  // the addition and the item's change
    EXPECT_EQ(senders.back(), &holder.items);
    EXPECT_EQ(holder.items.GetOwner(), &holder);

    // A width change and an addition in one batch give one call, from 2 to 3.
    holder.items.BeginUpdate();
    item.SetWidth(4);
    holder.items.Add();
    EXPECT_EQ(senders.size(), 2u);
    holder.items.EndUpdate();
    EXPECT_EQ(senders.size(), 3u);
    // The collection ignores itself as the changed child, so the count stays at 3; an item as the
    // child raises it to 4.
    holder.items.ChildChanged(&holder.items);
    EXPECT_EQ(senders.size(), 3u);
    holder.items.ChildChanged(&item);
    EXPECT_EQ(senders.size(), 4u);
}

TEST(NotifyPersistent, EnumPropertiesWalksNamesInOrderIntoObjectsAndItems) {
    THolder holder;
    holder.items.Add();
    holder.items.Add();
    std::vector<std::string> seen;
    auto visit = [&](TPersistent& o, const tev::platform::TPropertyInfo& p) {
        seen.push_back(o.ClassName() + "." + p.Name);
    };
    // Each of the two items gives a Width right after Items and before Zeta. TSample declares no
    // table of its own, so nothing is listed under Alpha.
    EnumProperties(holder, TPropertyKinds::All(), visit);
    EXPECT_EQ(seen, (std::vector<std::string>{"THolder.Alpha", "THolder.Items", "TColorItem.Width",
                                              "TColorItem.Width", "THolder.Zeta"}));
    seen.clear();
    // Width is an Integer too, yet is not visited: with collections left out of the kinds, the
    // walk does not enter Items.
    EnumProperties(holder, {tev::platform::TPropertyKind::Integer}, visit);
    EXPECT_EQ(seen, (std::vector<std::string>{"THolder.Zeta"}));
}
