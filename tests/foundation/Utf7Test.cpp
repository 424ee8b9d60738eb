/*
 * Checks two UTF-7 codecs against fixed strings and by random round trips. One, WideToUtf7String
 * with Utf7StringToWide, has buffer-level functions beside it that move their source and target
 * pointers and return a status; the other, WideToUtf7 with Utf7ToWide, works on whole strings and
 * has a run reader that advances an index. Their output differs: the first leaves out a closing
 * hyphen where it can, the second closes its runs with one. Each decoder has to accept runs ended
 * either way.
 */
#include "foundation/Utf7.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

using namespace tev::foundation;

namespace {

// The examples of RFC 2152 in the form the RFC writes them.
struct RfcExample {
    const char* utf7;
    const char16_t* text;
} const kRfcExamples[] = {
    {"A+ImIDkQ.", u"A\u2262\u0391."},
    {"Hi Mom -+Jjo--!", u"Hi Mom -\u263A-!"},
    {"+ZeVnLIqe-", u"日本語"},
    {"Item 3 is +AKM-1.", u"Item 3 is \u00A31."},
};

// The examples end their runs in different ways: the full stop after ImIDkQ ends the run and stays
// as text, while in +Jjo--! the first hyphen closes the run and only the second is text.
TEST(Utf7, BothDecodersReadTheRfcExamples) {
    for (const auto& e : kRfcExamples) {
        EXPECT_EQ(Utf7StringToWide(e.utf7), e.text) << e.utf7;
        EXPECT_EQ(Utf7ToWide(e.utf7), e.text) << e.utf7;
    }
}

TEST(Utf7, StoreEncoderOutputs) {
    // 日 is U+65E5, bits 0110 0101 1110 0101, cut into sixes as 25, 30 and 20 with two zero bits
    // added, which gives ZeU. A run is closed with a hyphen when a letter or a hyphen follows,
    // because a decoder would otherwise take that byte for part of the run or for its end.
    struct Case {
        const char16_t* text;
        const char* utf7;
    } const cases[] = {
        {u"", ""},
        {u"A+B", "A+-B"},
        {u"A\u2262\u0391.", "A+ImIDkQ."},
        {u"Hi Mom -\u263A-!", "Hi Mom -+Jjo--!"},
        {u"Item 3 is \u00A31.", "Item 3 is +AKM-1."},
        // No hyphen at the end of the text, none before a byte that cannot be base64.
        {u"日本語", "+ZeVnLIqe"},
        {u"日本語 x", "+ZeVnLIqe x"},
        {u"日本語-", "+ZeVnLIqe--"},
        {u"日本語a", "+ZeVnLIqe-a"},
        {u"a!b", "a!b"},
        {u"~\\", "+AH4AXA"},
        {u"a+あ", "a+-+MEI"},
        {u"あ+", "+MEIAKw"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WideToUtf7String(c.text), c.utf7);
        EXPECT_EQ(Utf7StringToWide(c.utf7), c.text) << c.utf7;
    }
}

TEST(Utf7, StoreEncoderCoreFlags) {
    auto encode = [](std::u16string_view text, bool verbose, bool directSetO) {
        // A unit costs at most five bytes (plus sign, three base64 digits, hyphen), so seven for
        // each one leaves room to spare and usOk is expected.
        std::string out(text.size() * 7, '\0');
        const char16_t* src = text.data();
        char* dst = out.data();
        EXPECT_EQ(Utf7EncodeBuffer(src, src + text.size(), dst, out.data() + out.size(), verbose,
                                   directSetO),
                  usOk);
        EXPECT_EQ(src, text.data() + text.size());
        out.resize(static_cast<std::size_t>(dst - out.data()));
        return out;
    };
    EXPECT_EQ(encode(u"日本語", true, true), "+ZeVnLIqe-");
    EXPECT_EQ(encode(u"日 !", true, true), "+ZeU- !");
    // Without directSetO the exclamation mark, U+0021, becomes the run ACE; the space stays direct
    // either way.
    EXPECT_EQ(encode(u"日 !", false, false), "+ZeU +ACE");

    // A full target stops the core, which says so.
    std::u16string text = u"日本語";
    // The text needs nine bytes, so these four are full after the plus sign and three digits, and
    // dst has to stop exactly at the end.
    char small[4];
    const char16_t* src = text.data();
    char* dst = small;
    EXPECT_EQ(Utf7EncodeBuffer(src, src + text.size(), dst, small + sizeof small, false, true),
              usTargetExhausted);
    EXPECT_EQ(dst, small + sizeof small);
}

TEST(Utf7, StoreDecoderStatus) {
    struct Case {
        const char* in;
        const char16_t* out;
        TUtf7Status status;
    } const cases[] = {
        {"plain text", u"plain text", usOk},
        {"+-", u"+", usOk},
        {"+ZeVnLIqe x", u"日本語 x", usOk},
        {"+ZeVnLIqe", u"日本語", usOk},
        {"+ZeU", u"日", usOk},
        {"+ZeV", u"日", usMalformed},   // non-zero bits left over
        {"a+ b", u"a b", usMalformed},  // a run that yields nothing
        {"a+", u"a", usMalformed},
        {"+AGE\xE9", u"a\u00E9", usMalformed},  // an 8-bit byte ends the run, then stands as itself
        {"\x80", u"\u0080", usMalformed},
    };
    for (const Case& c : cases) {
        const std::string_view in = c.in;
        // Decoding cannot yield more units than it reads bytes, since a unit inside a run takes 16
        // bits of six-bit digits, so in.size() is enough.
        std::u16string out(in.size(), u'\0');
        const char* src = in.data();
        char16_t* dst = out.data();
        // A malformed run does not end the decoding: the text is still read to its end and the
        // status reports the fault. In +ZeV the digit V is 21, binary 010101, so the two bits left
        // after 日 are 01 and not zero.
        EXPECT_EQ(Utf7DecodeBuffer(src, src + in.size(), dst, out.data() + out.size()), c.status)
            << c.in;
        out.resize(static_cast<std::size_t>(dst - out.data()));
        EXPECT_EQ(out, c.out) << c.in;
        EXPECT_EQ(Utf7StringToWide(in), c.out) << c.in;
    }
    char16_t one[1];
    const std::string_view in = "ab";
    const char* src = in.data();
    char16_t* dst = one;
    EXPECT_EQ(Utf7DecodeBuffer(src, src + in.size(), dst, one + 1), usTargetExhausted);
    // Only the a fits, and src stays on the unread b, so a caller can go on from there with a new
    // target.
    EXPECT_EQ(src, in.data() + 1);
}

TEST(Utf7, HubEncoderOutputs) {
    // Here a run is closed even at the end of the text. Two units are 32 bits and take six digits,
    // four of the bits being padding; three units are 48 bits and fill eight digits exactly.
    struct Case {
        const char16_t* text;
        bool encodeSetO;
        const char* utf7;
    } const cases[] = {
        {u"", true, ""},
        {u"a!b", true, "a+ACE-b"},
        {u"a!b", false, "a!b"},
        {u"A+B", true, "A+-B"},
        {u"日本語", true, "+ZeVnLIqe-"},
        {u"日本", true, "+ZeVnLA-"},
        {u"日", true, "+ZeU-"},
        {u"日本語漢", true, "+ZeVnLIqebyI-"},
        {u"あ+い", true, "+MEIAKzBE-"},  // a plus sign inside a run goes with the run
        {u"Hi Mom -\u263A-!", true, "Hi Mom -+Jjo--+ACE-"},
        {u"\u263A!", false, "+Jjo-!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WideToUtf7(c.text, c.encodeSetO), c.utf7) << c.utf7;
        EXPECT_EQ(Utf7ToWide(c.utf7), c.text) << c.utf7;
    }
}

TEST(Utf7, HubDecoderRunEnds) {
    struct Case {
        const char* in;
        const char16_t* out;
    } const cases[] = {
        {"", u""},           {"+-", u"+"}, {"+ZeU-x", u"日x"},  // the hyphen is consumed
        {"+ZeU.x", u"日.x"},                                    // any other byte is kept
        {"+ZeU--", u"日-"},  {"+", u""},   {"a+ b", u"a b"},   {"\xE9", u"\u00E9"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf7ToWide(c.in), c.out) << c.in;

    std::u16string out;
    // The index goes in at the plus sign and comes out at 6, the y after the consumed hyphen.
    std::size_t pos = 1;
    Utf7DecodeRun("x+ZeU-y", pos, out);
    EXPECT_EQ(out, u"日");
    EXPECT_EQ(pos, 6u);
}

// Any UTF-16 text, odd surrogates included, survives both codecs.
TEST(Utf7, RandomTextRoundTrips) {
    // The fixed seed makes a failure repeatable with the same library. The pool includes U+0000,
    // so a step that measured text by its terminator would lose the rest.
    std::mt19937 rng(2152);
    const char16_t pool[] = {u'a',
                             u'Z',
                             u'0',
                             u'+',
                             u'-',
                             u'!',
                             u' ',
                             u'\r',
                             u'\n',
                             u'~',
                             u'\\',
                             u'\0',
                             u'あ',
                             u'日',
                             u'\u00A5',
                             char16_t{0xD800},
                             char16_t{0xDC00},
                             u'\uFFFF'};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 2000; ++round) {
        std::u16string text;
        for (int i = length(rng); i > 0; --i) text += pool[pick(rng)];
        ASSERT_EQ(Utf7StringToWide(WideToUtf7String(text)), text);
        ASSERT_EQ(Utf7ToWide(WideToUtf7(text, true)), text);
        ASSERT_EQ(Utf7ToWide(WideToUtf7(text, false)), text);
    }
}

TEST(Utf7, StoreTablesFromManyThreads) {
    std::vector<std::thread> threads;
    // The vector has its full size before the threads start, so no element moves, and each thread
    // writes only its own slot. The checks wait for join, which makes those writes visible here.
    std::vector<std::u16string> results(8);
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] { results[i] = Utf7StringToWide("+ZeVnLIqe-"); });
    for (auto& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(r, u"日本語");
}

}  // namespace
