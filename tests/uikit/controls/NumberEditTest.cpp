// The number edit: its text format, the key and paste filters, the range setters and the
// fallback, and texts that read as no number.

#include "uikit/controls/TBXKestoNumberEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QtTest/QTest>

#include "platform/qt/QtTestApp.h"

using namespace tev::uikit;

namespace {

// Figure is the number of decimals; -1 shows as many as the value needs. With fixed unset,
// trailing zeros are left off: 5 with two decimals gives "5", and "5.00" when fixed.
TNumberFormat Fmt(int figure, TRoundMode mode = TRoundMode::rmDown, bool fixed = false,
                  bool comma = false) {
    TNumberFormat f;
    f.Figure = figure;
    f.RoundMode = mode;
    f.Fixed = fixed;
    f.Comma = comma;
    return f;
}

TNumberFormat Hex() {
    TNumberFormat f;
    f.NumberType = TNumberType::ntHex;
    return f;
}

// Converts to UTF-8, which GoogleTest prints readably when a comparison fails.
std::string Narrow(const std::u16string& s) {
    return QString::fromStdU16String(s).toStdString();
}

}  // namespace

TEST(NumberFormat, ValueAndSettingsGiveTheText) {
    using enum TRoundMode;
    struct Case {
        long double value;
        TNumberFormat format;
        bool plus;
        const char* text;
    };
    // rmDown cuts towards zero (-2.7 gives -2), rmUp goes away from zero (-2.1 gives -3), and
    // rmRound takes halves away from zero (-2.5 gives -3). 1.1 and 0.29 are plain doubles on
    // purpose: the first lies slightly above 1.1 and the second slightly below 0.29, so rounding
    // their raw bits would give 1.2 and 0.28. In hexadecimal, -1 shows as 32-bit two's complement.
    const Case cases[] = {
        {2.5L, Fmt(0, rmRound), false, "3"},
        {2.5L, Fmt(0, rmDown), false, "2"},
        {2.1L, Fmt(0, rmUp), false, "3"},
        {-2.1L, Fmt(0, rmUp), false, "-3"},
        {-2.5L, Fmt(0, rmRound), false, "-3"},
        {-2.7L, Fmt(0, rmDown), false, "-2"},
        {5, Fmt(2, rmDown, true), false, "5.00"},
        {5, Fmt(2, rmDown, false), false, "5"},
        {2.567L, Fmt(2, rmDown), false, "2.56"},
        {2.567L, Fmt(2, rmRound), false, "2.57"},
        {1.1, Fmt(1, rmUp), false, "1.1"},
        {0.29, Fmt(2, rmDown), false, "0.29"},
        {3.14159L, Fmt(2, rmDown, true), false, "3.14"},
        {0.001L, Fmt(2, rmDown, true), false, "0.00"},
        {0.05L, Fmt(-1), false, "0.05"},
        {0.5L, Fmt(-1), false, "0.5"},
        {0, Fmt(-1), false, "0"},
        {0.1, Fmt(-1), false, "0.1"},
        {1e20L, Fmt(-1), false, "100000000000000000000"},
        {1000000, Fmt(-1, rmDown, false, true), false, "1,000,000"},
        {-123, Fmt(-1, rmDown, false, true), false, "-123"},
        {1234.5L, Fmt(-1, rmDown, false, true), false, "1,234.5"},
        {-1234567, Fmt(-1, rmDown, false, true), false, "-1,234,567"},
        {12.5L, Fmt(-1), true, "+12.5"},
        {255, Hex(), false, "FF"},
        {-1, Hex(), false, "FFFFFFFF"},
        {0, Hex(), false, "0"},
        {-2147483647.0L, Fmt(-1), false, "-2147483647"},
        {2147483647.0L, Fmt(-1), false, "2147483647"},
        {-2147483647.0L, Fmt(0, rmRound, false, true), false, "-2,147,483,647"},
    };
    for (const Case& c : cases) {
        // FormatNumber takes the value by reference and writes the rounded number back, so it gets
        // a copy and the table stays const.
        long double value = c.value;
        EXPECT_EQ(Narrow(FormatNumber(value, c.format, c.plus)), c.text)
            << static_cast<double>(c.value);
    }
}

TEST(NumberFormat, RoundingChangesTheValue) {
    // The caller's variable must end up equal to what the text shows: 2.5 becomes 3 along with the
    // text "3".
    long double value = 2.5L;
    FormatNumber(value, Fmt(0, TRoundMode::rmRound), false);
    EXPECT_EQ(value, 3.0L);
    value = 254.7L;
    FormatNumber(value, Hex(), false);
    EXPECT_EQ(value, 254.0L) << "hexadecimal shows the integer, rounded down by default";
}

TEST(NumberFormat, ReadingTexts) {
    struct Case {
        std::u16string text;
        TNumberFormat format;
        std::optional<long double> value;
    };
    // An empty text counts as 0, while a lone point is no number. "inf" and "0x10" are refused
    // although the C library's strtold would read them; an exponent is accepted. Eight hexadecimal
    // digits are read as a signed 32-bit value, so FFFFFFFF gives -1, matching what the formatter
    // writes, and a ninth significant digit no longer fits.
    const Case cases[] = {
        {u"1,234.5", Fmt(-1), 1234.5L},
        {u"-12", Fmt(-1), -12},
        {u"+7", Fmt(-1), 7},
        {u"", Fmt(-1), 0},
        {u".", Fmt(-1), std::nullopt},
        {u"1.2.3", Fmt(-1), std::nullopt},
        {u"inf", Fmt(-1), std::nullopt},
        {u"0x10", Fmt(-1), std::nullopt},
        {u"1e3", Fmt(-1), 1000},
        {u"FF", Hex(), 255},
        {u"$ff", Hex(), 255},
        {u"FFFFFFFF", Hex(), -1},
        {u"1FFFFFFFF", Hex(), std::nullopt},
        {u"G", Hex(), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadNumber(c.text, c.format), c.value) << Narrow(c.text);
}

TEST(NumberPaste, OnlyANumberGetsIn) {
    // The clip replaces selLength characters from selStart. A result of nullopt means that the
    // paste is refused as a whole.
    struct Case {
        std::u16string text;
        int selStart, selLength;
        std::u16string clip;
        TNumberFormat format;
        std::optional<std::u16string> result;
    };
    // Characters that cannot stand at the insertion point are dropped and the rest goes in: "3.4"
    // after "1.2" loses its point and gives "1.234", and "-5" after "12" loses its sign and gives
    // "125". Nothing may go before an existing sign, so "5" at the start of "-12" is refused. When
    // the selection covers the old sign, the clip may bring its own, as "-9" over "-12" does.
    const Case cases[] = {
        {u"12", 2, 0, u"3.4", Fmt(-1), u"123.4"},    {u"1.2", 3, 0, u"3.4", Fmt(-1), u"1.234"},
        {u"12", 0, 0, u"-5", Fmt(-1), u"-512"},      {u"12", 2, 0, u"-5", Fmt(-1), u"125"},
        {u"-12", 0, 0, u"5", Fmt(-1), std::nullopt}, {u"-12", 3, 0, u"+4", Fmt(-1), u"-124"},
        {u"12", 0, 2, u"abc 7", Fmt(-1), u"7"},      {u"-12", 0, 3, u"-9", Fmt(-1), u"-9"},
        {u"F", 1, 0, u"1g.A", Hex(), u"F1A"},
    };
    for (const Case& c : cases) {
        const auto pasted = FilterNumberPaste(c.text, c.selStart, c.selLength, c.clip, c.format);
        // An ASSERT, because the lines below dereference c.result once pasted holds a value; the
        // two must agree on that first.
        ASSERT_EQ(pasted.has_value(), c.result.has_value())
            << Narrow(c.text) << " + " << Narrow(c.clip);
        if (pasted) {
            EXPECT_EQ(Narrow(pasted->Text), Narrow(*c.result));
        }
    }
}

namespace {

class NumberEditTest : public ::testing::Test {
protected:
    // app_ is declared before edit, so the QApplication exists by the time the widget is built.
    // The two handlers only record, which lets a test tell an accepted change from a reported
    // text.
    NumberEditTest() : app_(tev::testing::QtTestApp()) {
        edit.OnChange = [this] { ++changes; };
        edit.OnConvertError = [this](const std::u16string& text) { errors.push_back(text); };
    }
    // Hands the edit a focus-out event directly, so the code that tidies the text on leaving runs
    // without a shown window or a second widget to take the focus.
    void Leave() {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&edit, &out);
    }
    std::string Text() const { return edit.text().toStdString(); }

    QApplication& app_;
    TTBXKestoNumberEdit edit;
    int changes = 0;
    std::vector<std::u16string> errors;
};

}  // namespace

TEST_F(NumberEditTest, TypedKeysAreFiltered) {
    struct Case {
        bool hex;
        const char* start;
        const char* keys;
        const char* text;
    };
    // A sign key acts on the front of the text wherever the caret is: "-" after "12" gives "-12",
    // a second "-" removes it again, and "+" replaces it. A second point and letters that are no
    // digits are dropped, and so is the sign in hexadecimal, where the case of typed letters is
    // kept.
    const Case cases[] = {
        {false, "12", "-", "-12"},  {false, "12", "--", "12"},  {false, "-12", "+", "+12"},
        {false, "+12", "-", "-12"}, {false, "1.5", ".", "1.5"}, {false, "12", "3x4", "1234"},
        {false, "1", ".5.", "1.5"}, {true, "F", "g1a", "F1a"},  {true, "F", "-", "F"},
    };
    for (const Case& c : cases) {
        // The type is set before the start text, so that "F" is read as hexadecimal and not
        // reported as a decimal that cannot be read.
        edit.SetNumberType(c.hex ? TNumberType::ntHex : TNumberType::ntDecimal);
        edit.setText(QString::fromLatin1(c.start));
        edit.end(false);
        QTest::keyClicks(&edit, QString::fromLatin1(c.keys));
        EXPECT_EQ(Text(), c.text) << c.start << " + " << c.keys;
    }
    // This covers the texts in between too: the "1." that stands there after the first key of
    // ".5." must not be reported.
    EXPECT_TRUE(errors.empty());
}

TEST_F(NumberEditTest, APasteGoesThroughTheFilter) {
    edit.setText(QStringLiteral("1.2"));
    edit.end(false);
    // The text already has a point and x is no digit, so only 3 and 4 go in at the caret.
    edit.PasteText(QStringLiteral("3.4x"));
    EXPECT_EQ(Text(), "1.234");
    // Compared with a long double literal: where that type is wider than double, a value that had
    // passed through a double would differ.
    EXPECT_EQ(edit.Value(), 1.234L);
}

TEST_F(NumberEditTest, MinAndMaxSetters) {
    edit.SetValue(5);
    // Raising Min above the current value pulls the value up with it, and the text follows at
    // once.
    edit.SetMin(10);
    EXPECT_EQ(edit.Value(), 10);
    EXPECT_EQ(Text(), "10");
    edit.SetMax(100);
    // A refused limit must leave the old one in place; the range stays 10 to 100 through both
    // calls, so Min never passes Max.
    edit.SetMin(200);
    EXPECT_EQ(edit.Min(), 10) << "a Min above Max is ignored";
    edit.SetMax(5);
    EXPECT_EQ(edit.Max(), 100) << "a Max below Min is ignored";
}

TEST_F(NumberEditTest, TypingOutOfRangeFallsBack) {
    edit.SetMin(10);
    edit.SetMax(100);
    edit.setText(QStringLiteral("500"));
    EXPECT_EQ(edit.Value(), 100) << "no valid value yet, above Max";
    // 50 lies inside 10 to 100 and becomes the value to fall back on. The 5 that follows is below
    // Min, so Value() answers 50, and leaving the edit writes that into the text.
    edit.setText(QStringLiteral("50"));
    edit.setText(QStringLiteral("5"));
    EXPECT_EQ(edit.Value(), 50) << "the last valid value";
    Leave();
    EXPECT_EQ(Text(), "50");
}

TEST_F(NumberEditTest, LeavingAnEmptyEditRestoresTheLastValidValue) {
    edit.setText(QStringLiteral("7"));
    const int before = changes;
    edit.setText(QString());
    // While the edit is being emptied it reads as 0, but that 0 does not replace the 7 kept as the
    // last valid value, which is why leaving can bring the 7 back.
    EXPECT_EQ(edit.Value(), 0);
    EXPECT_EQ(changes, before) << "an empty text fires no change";
    Leave();
    EXPECT_EQ(edit.Value(), 7);
    EXPECT_EQ(Text(), "7");
}

TEST_F(NumberEditTest, ATextThatIsNoNumberIsReportedAndKeepsTheValue) {
    edit.setText(QStringLiteral("42"));
    const int before = changes;
    edit.setText(QStringLiteral("."));
    // An ASSERT, since the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], u".");
    EXPECT_EQ(edit.Value(), 42);
    EXPECT_EQ(changes, before);
    // Leaving reads the text once more, so the same "." is reported a second time before the kept
    // value replaces it.
    Leave();
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(Text(), "42") << "the text of the kept value comes back";
}

TEST_F(NumberEditTest, EnteringShowsThePlainNumberAndLeavingGroupsIt) {
    edit.SetComma(true);
    edit.SetValue(1234567);
    EXPECT_EQ(Text(), "1,234,567");
    // The Tab reason matters: QLineEdit selects its whole text when focus arrives that way. The
    // selection must cover the plain digits, so the change of text may not lose it.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &in);
    EXPECT_EQ(Text(), "1234567");
    EXPECT_EQ(edit.selectedText().toStdString(), "1234567");
    Leave();
    EXPECT_EQ(Text(), "1,234,567");
}
