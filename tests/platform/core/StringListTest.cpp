#include "platform/core/StringList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "platform/core/MainThread.h"

using tev::platform::TDuplicates;
using tev::platform::TStringList;
using tev::platform::TWideStringList;

TEST(StringList, CommaTextRoundTripsAwkwardItems) {
    struct Case {
        std::vector<std::string> items;
        std::string comma;
    } cases[] = {
        {{"a", "b"}, "a,b"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{""}, "\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{"x,y"}, "\"x,y\""},
        {{"\x95\x5C", "\x83\x5C"}, "\x95\x5C,\x83\x5C"},  // trail byte 5C is not a delimiter
        {{}, ""},
    };
    for (const Case& c : cases) {
        TStringList list;
        for (const auto& s : c.items) list.Add(s);
        EXPECT_EQ(list.CommaText(), c.comma);
        TStringList back;
        back.SetCommaText(c.comma);
        EXPECT_EQ(back.ToVector(), c.items) << c.comma;
    }
}

TEST(StringList, CommaTextParsingOfHandWrittenText) {
    struct Case {
        std::string text;
        std::vector<std::string> items;
    } cases[] = {
        {"a b", {"a", "b"}},  // a blank separates unquoted items
        {" a , b ", {"a", "b"}},
        {"a,", {"a", ""}},     // a trailing comma adds an empty item
        {"\"open", {"open"}},  // an unclosed quote takes the rest
        {".css,.htm", {".css", ".htm"}},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetCommaText(c.text);
        EXPECT_EQ(list.ToVector(), c.items) << c.text;
    }
}

TEST(StringList, SortedListFoldsAsciiCaseAndHandlesDuplicates) {
    TStringList list;
    list.SetSorted(true);
    list.Add("select");
    list.Add("FROM");
    EXPECT_EQ(list.Add("Select"), 1);  // dupIgnore keeps the first
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOf("from"), 0);
    list.SetDuplicates(TDuplicates::dupError);
    EXPECT_THROW(list.Add("from"), tev::platform::EStringListError);
    list.SetCaseSensitive(true);
    list.SetDuplicates(TDuplicates::dupAccept);
    list.Add("from");
    EXPECT_EQ(list.Count(), 3);
    // A trail byte that looks like a lower-case letter is not folded: 82 61 is not 82 41.
    TStringList kana;
    kana.SetSorted(true);
    kana.Add("\x82\x61");
    EXPECT_EQ(kana.IndexOf("\x82\x41"), -1);
    EXPECT_EQ(kana.IndexOf("\x82\x61"), 0);
}

TEST(StringList, TextAndValues) {
    TWideStringList list;
    list.SetText(u"a=1\r\nb=2\rc\nd=");
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Values(u"B"), u"2");
    EXPECT_EQ(list.Values(u"c"), u"");
    list.SetValues(u"a", u"");
    EXPECT_EQ(list.IndexOfName(u"a"), -1);
    list.SetValues(u"e", u"5");
    EXPECT_EQ(list.Text(), u"b=2\r\nc\r\nd=\r\ne=5\r\n");
}

TEST(StringList, BatchedChangesNotifyOnce) {
    TStringList list;
    int changes = 0;
    list.OnChange = [&] { ++changes; };
    list.BeginUpdate();
    list.Add("a");
    list.Add("b");
    list.EndUpdate();
    EXPECT_EQ(changes, 1);
    list.BeginUpdate();
    list.EndUpdate();
    EXPECT_EQ(changes, 1);
}

TEST(StringList, ABatchThatADuplicateStopsStillEnds) {
    TStringList twice;
    twice.Add("a");
    twice.Add("A");
    const std::function<void(TStringList&)> batches[] = {
        [&](TStringList& l) { l.Assign(twice); },
        [&](TStringList& l) { l.AddStrings(twice); },
        [](TStringList& l) { l.SetText("a\r\nA"); },
        [](TStringList& l) { l.SetCommaText("a,A"); },
    };
    for (const auto& batch : batches) {
        TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(TDuplicates::dupError);
        int changes = 0;
        list.OnChange = [&] { ++changes; };
        EXPECT_THROW(batch(list), tev::platform::EStringListError);
        EXPECT_EQ(list.UpdateCount(), 0);
        EXPECT_EQ(changes, 1);  // what the batch added before the duplicate
        list.Add("b");
        EXPECT_EQ(changes, 2);
    }
}

TEST(MainThread, WorkerCallsRunOnTheMainThread) {
    tev::platform::SetMainThread();
    int value = 0;
    bool ranOnMain = false;
    std::thread worker([&] {
        tev::platform::PostToMainThread([&] { value += 1; });
        tev::platform::SendToMainThread([&] {
            value += 10;
            ranOnMain = tev::platform::IsMainThread();
        });
    });
    while (value < 11) tev::platform::ProcessPendingCalls();
    worker.join();
    EXPECT_EQ(value, 11);
    EXPECT_TRUE(ranOnMain);
}

TEST(MainThread, ACallThatThrowsLeavesTheCallsBehindItQueued) {
    tev::platform::SetMainThread();
    int ran = 0;
    // Behind a failing call may wait a worker's SendToMainThread, which returns only when its
    // call has run.
    tev::platform::PostToMainThread([] { throw std::runtime_error("failed"); });
    tev::platform::PostToMainThread([&] { ++ran; });
    EXPECT_THROW(tev::platform::ProcessPendingCalls(), std::runtime_error);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(tev::platform::ProcessPendingCalls(), 1);
    EXPECT_EQ(ran, 1);
}

TEST(MainThread, AnEventLoopTurnYieldsAfterItsBudgetAndWakesOnceForTheRest) {
    using namespace std::chrono_literals;
    tev::platform::SetMainThread();
    int wakeups = 0;
    tev::platform::SetMainThreadWakeup([&] { ++wakeups; });
    // Each call takes 5 ms of a fake clock; a turn of 16 ms runs four, then yields.
    std::chrono::steady_clock::time_point clock{};
    int ran = 0;
    for (int i = 0; i < 10; ++i)
        tev::platform::PostToMainThread([&] {
            clock += 5ms;
            ++ran;
        });
    EXPECT_EQ(wakeups, 1) << "a burst of calls needs one wake-up";
    const auto now = [&] { return clock; };
    EXPECT_EQ(tev::platform::ProcessPendingCallsFor(16ms, now), 4);
    EXPECT_EQ(wakeups, 2) << "the calls left over wake the loop again";
    EXPECT_EQ(tev::platform::ProcessPendingCallsFor(16ms, now), 4);
    EXPECT_EQ(tev::platform::ProcessPendingCallsFor(16ms, now), 2);
    EXPECT_EQ(ran, 10);
    EXPECT_EQ(wakeups, 3);
    // A single call longer than the budget still runs: a turn always makes progress.
    tev::platform::PostToMainThread([&] { clock += 50ms; });
    EXPECT_EQ(tev::platform::ProcessPendingCallsFor(16ms, now), 1);
    tev::platform::SetMainThreadWakeup({});
}
