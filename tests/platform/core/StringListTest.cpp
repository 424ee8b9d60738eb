#include "platform/core/StringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <random>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "platform/core/MainThread.h"
#include "platform/core/StringListFuzz.h"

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

namespace {

// `read` of every text, made on a worker: a reading that never ended would fill the memory
// long before ctest's time-out, so the program ends, naming the text, after 5 s.
template <class R>
std::vector<R> ReadEachWithinDeadline(const std::vector<std::string>& texts,
                                      R (*read)(const std::string&)) {
    std::atomic<size_t> at{0};
    auto run = std::async(std::launch::async, [&] {
        std::vector<R> out;
        for (; at < texts.size(); ++at) out.push_back(read(texts[at]));
        return out;
    });
    if (run.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        const std::string text = texts[std::min(at.load(), texts.size() - 1)];
        std::fprintf(stderr, "The reading of %s does not end.\n",
                     testing::PrintToString(text).c_str());
        std::abort();
    }
    return run.get();
}

std::vector<std::string> CommaItems(const std::string& text) {
    TStringList list;
    list.SetCommaText(text);
    return list.ToVector();
}

std::string CommaTextFault(const std::string& text) {
    return tev::test::CheckCommaTextReading(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size());
}

}  // namespace

// Stored lists that no writer of ours leaves, as damage or another program gives them: NUL
// and the other control characters separate unquoted items as blanks do and are kept inside
// quotes, so every reading ends and keeps what it can.
TEST(StringList, CommaTextWithControlCharactersOpenQuotesAndEdgeDelimitersKeepsWhatItCan) {
    using namespace std::string_view_literals;
    const struct {
        std::string_view text;
        std::vector<std::string> items;
    } cases[] = {
        {"a\0b"sv, {"a", "b"}},
        {"\0"sv, {}},
        {"\0\0,\0"sv, {""}},  // a comma ends with an empty item only as the last character
        {"a,\0b"sv, {"a", "b"}},
        {"a\0,b"sv, {"a", "b"}},
        {"\"a\0b\",c"sv, {std::string("a\0b", 3), "c"}},
        {"\"open\0"sv, {std::string("open\0", 5)}},
        {"\"open,\"\"", {"open,\""}},
        {"a\"b", {"a\"b"}},
        {"\"a\"b", {"a", "b"}},
        {"\x01\x1f\x7f,\x7f", {"\x7f", "\x7f"}},
        {",", {"", ""}},
        {",a,", {"", "a", ""}},
        {",,", {"", "", ""}},
        {"\x81\x40,\xff", {"\x81\x40", "\xff"}},
    };
    std::vector<std::string> texts;
    for (const auto& c : cases) texts.emplace_back(c.text);
    const auto read = ReadEachWithinDeadline(texts, CommaItems);
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(read[i], cases[i].items) << testing::PrintToString(texts[i]);
    // The favourites of a UTF-7 value "a+AAA-b": a NUL between two folders.
    TWideStringList wide;
    wide.SetCommaText(u"a\0b"sv);
    EXPECT_EQ(wide.ToVector(), (std::vector<std::u16string>{u"a", u"b"}));
}

TEST(StringList, CommaTextKeepsAtMostTheItemsAskedFor) {
    const struct {
        size_t max;
        std::vector<std::string> items;
    } cases[] = {{0, {}}, {1, {"a"}}, {2, {"a", ""}}, {3, {"a", "", "c"}}, {9, {"a", "", "c"}}};
    for (const auto& c : cases) {
        TStringList list;
        list.SetCommaText("a,,c", c.max);
        EXPECT_EQ(list.ToVector(), c.items) << c.max;
    }
    TStringList trailing;
    trailing.SetCommaText("a,", 1);
    EXPECT_EQ(trailing.ToVector(), std::vector<std::string>{"a"});
}

// The fuzzer's check over hand-picked texts and thousands of seeded random ones, weighted
// towards the characters the reader treats apart.
TEST(StringList, CommaTextReadingOfAnyTextEndsBoundedAndRoundTrips) {
    using namespace std::string_view_literals;
    std::vector<std::string> texts;
    for (std::string_view text : {""sv, ","sv, "\""sv, "\"\""sv, "\"\"\""sv, "a\0b"sv, "\0"sv,
                                  "\"\0"sv, " , ,"sv, "a,\"b\"\"c\",\0,"sv, "\x81\x2c\x81\x22"sv,
                                  "\x2c\x00\x22\x00\x00\x00\x41\x00"sv})  // as UTF-16: ,"NUL A
        texts.emplace_back(text);
    std::mt19937 rng(122);
    const char alphabet[] = {',', '"', ' ', '\0', '\t', '\n', '\x1f', 'a', 'b', '\x81', '\xff'};
    for (int n = 0; n < 4000; ++n) {
        std::string text(rng() % 24, '\0');
        for (char& c : text)
            c = rng() % 4 ? alphabet[rng() % sizeof alphabet] : static_cast<char>(rng());
        texts.push_back(std::move(text));
    }
    const std::vector<std::string> faults = ReadEachWithinDeadline(texts, CommaTextFault);
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(faults[i], "") << testing::PrintToString(texts[i]);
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
