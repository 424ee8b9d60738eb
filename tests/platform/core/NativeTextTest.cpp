/*
 * Checks the conversions between native byte strings and UTF-16. NativeToWide has to take any
 * bytes and WideToNative has to restore them, while Utf8ToUtf16 refuses malformed input instead of
 * carrying it through.
 */
#include "platform/core/NativeText.h"

#include <gtest/gtest.h>

using namespace tev::platform;

TEST(NativeText, EveryByteStringComesBackUnchanged) {
    const std::string cases[] = {
        "",
        "plain/ascii.txt",
        "\xE8\xA1\xA8\xE7\xA4\xBA.txt",  // 表示.txt in UTF-8
        "\x95\x5C\x8E\xA6.txt",          // 表示.txt in Shift-JIS: not UTF-8
        "\xF0\x9F\x98\x80",              // outside the BMP
        "\xC0\xAF",                      // overlong "/"
        "\xED\xA0\x80",                  // encoded surrogate
        "\xE3\x81",                      // truncated sequence
        std::string("a\0b", 3),
    };
    for (const std::string& s : cases) EXPECT_EQ(WideToNative(NativeToWide(s)), s) << s;
    EXPECT_EQ(NativeToWide("\xE8\xA1\xA8"), u"表");
    // 0x95 cannot start a UTF-8 sequence, so it travels as the lone surrogate 0xDC00 + 0x95 =
    // 0xDC95; 0x5C is ASCII and stays a backslash.
    EXPECT_EQ(NativeToWide("\x95\x5C"), std::u16string({0xDC95, u'\\'}));
    EXPECT_EQ(NativeToWide("\xF0\x9F\x98\x80"), u"\U0001F600");
}

TEST(NativeText, WideTextBecomesUtf8AndLoneSurrogatesAreReplaced) {
    EXPECT_EQ(WideToNative(u"表\U0001F600"), "\xE8\xA1\xA8\xF0\x9F\x98\x80");
    EXPECT_EQ(WideToNative(std::u16string(1, 0xD800)), "\xEF\xBF\xBD");
    // 0xDC10 would stand for byte 0x10, which is ASCII and needs no escape, so it becomes U+FFFD.
    EXPECT_EQ(WideToNative(std::u16string(1, 0xDC10)), "\xEF\xBF\xBD");
}

TEST(NativeText, StrictUtf8RefusesMalformedInput) {
    std::u16string out;
    EXPECT_TRUE(Utf8ToUtf16("\xE3\x81\x82", out));
    EXPECT_EQ(out, u"あ");
    for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xE3\x81", "\x80", "\xF5\x80\x80\x80"}) {
        EXPECT_FALSE(Utf8ToUtf16(bad, out)) << bad;
        // In the first round out still holds the あ from above, so a refusal has to clear it.
        EXPECT_TRUE(out.empty());
    }
}
