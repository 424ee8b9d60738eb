/*
 * Exercises the binary component stream and the property tables that drive it, with small classes
 * whose tables cover the property kinds. Fill gives a component values unlike its initial ones,
 * WriteComponentStream turns it into bytes, ReadComponentStream puts them into another component,
 * and ExpectSame or a second write shows whether anything was lost. Streams put together byte by
 * byte pin the layout itself, and damaged ones show that a failed read changes nothing. The hex
 * line form of a stream, and Assign, which copies through the same tables, come last.
 */
#include "platform/core/ComponentStream.h"

#include <gtest/gtest.h>

#include "platform/core/PropertyTable.h"

using namespace tev::platform;

namespace {

// The bytes of a string literal that may hold zero bytes.
template <size_t N>
std::string Bytes(const char (&s)[N]) {
    // N counts the literal's closing zero, which is left off: "\x00\x00" has N = 3 and gives two
    // bytes. The explicit length keeps inner zeros, where a string made from the bare pointer
    // would end at the first.
    return std::string(s, N - 1);
}

// The order has to match the names given in the table of TAllKinds, whose default 0 stands for
// shCircle.
enum class TShape { shCircle, shSquare, shTriangle };

// An object nested in others. Its properties appear in the stream under a dotted name such as
// Inner.Back.
class TInner : public TPersistent {
public:
    static const TPropertyTable& ClassProperties() {
        // Built once, on first use; asking for the ancestor's table here makes sure that one is
        // built before it.
        static const TPropertyTable t =
            TPropertyTableBuilder<TInner>("TInner", &TPersistent::ClassProperties())
                .Integer("Width", &TInner::Width, &TInner::SetWidth, 1)
                .Color("Back", &TInner::Back, &TInner::SetBack, clNone)
                .Build();
        return t;
    }
    const TPropertyTable& Properties() const override { return ClassProperties(); }
    int Width() const { return width_; }
    void SetWidth(int v) { width_ = v; }
    TColor Back() const { return back_; }
    void SetBack(TColor v) { back_ = v; }

private:
    // Has to agree with the default in the table. A value equal to the default is left out on
    // writing and set again on reading, so a different start value would not survive a round trip.
    int width_ = 1;
    TColor back_ = clNone;
};

// An element of the Items collection, holding an object itself, so that nesting inside a
// collection is covered as well.
class TItem : public TCollectionItem {
public:
    static const TPropertyTable& ClassProperties() {
        static const TPropertyTable t =
            TPropertyTableBuilder<TItem>("TItem", &TPersistent::ClassProperties())
                .String("Left", &TItem::LeftText, &TItem::SetLeftText)
                .Object("Inner", [](const TItem& i) -> const TInner& { return i.inner_; })
                .Build();
        return t;
    }
    const TPropertyTable& Properties() const override { return ClassProperties(); }
    const std::string& LeftText() const { return left_; }
    void SetLeftText(const std::string& v) { left_ = v; }
    TInner& Inner() { return inner_; }

private:
    std::string left_;
    TInner inner_;
};

// A component with a property of every kind the stored classes use.
class TAllKinds : public TComponent {
public:
    static const TPropertyTable& ClassProperties() {
        // Count and Shape name a default and are left out of the stream when equal to it; Flag
        // names none and is written even when false. The lambdas give the table const access to
        // members whose public getters hand out changeable references.
        static const TPropertyTable t =
            TPropertyTableBuilder<TAllKinds>("TAllKinds", &TComponent::ClassProperties())
                .Boolean("Flag", &TAllKinds::Flag, &TAllKinds::SetFlag)
                .Integer("Count", &TAllKinds::Count, &TAllKinds::SetCount, 5)
                .Enumeration("Shape", {"shCircle", "shSquare", "shTriangle"}, &TAllKinds::Shape,
                             &TAllKinds::SetShape, 0)
                .Set("Options", {"opA", "opB", "opC"}, &TAllKinds::Options, &TAllKinds::SetOptions)
                .String("Caption", &TAllKinds::Caption, &TAllKinds::SetCaption)
                .WideString("Title", &TAllKinds::Title, &TAllKinds::SetTitle)
                .Color("Fore", &TAllKinds::Fore, &TAllKinds::SetFore)
                .Font("Font", [](const TAllKinds& c) -> const TFont& { return c.font_; })
                .StringList("Words", [](const TAllKinds& c) { return &c.words_; })
                .Object("Inner", [](const TAllKinds& c) -> const TInner& { return c.inner_; })
                .Collection("Items",
                            [](const TAllKinds& c) -> const TCollection& { return c.items_; })
                .Build();
        return t;
    }
    const TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<TPersistent> CreateNew() const override {
        return std::make_unique<TAllKinds>();
    }

    bool Flag() const { return flag_; }
    void SetFlag(bool v) { flag_ = v; }
    int Count() const { return count_; }
    void SetCount(int v) { count_ = v; }
    TShape Shape() const { return shape_; }
    void SetShape(TShape v) { shape_ = v; }
    std::uint8_t Options() const { return options_; }
    void SetOptions(std::uint8_t v) { options_ = v; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& v) { caption_ = v; }
    const std::u16string& Title() const { return title_; }
    void SetTitle(const std::u16string& v) { title_ = v; }
    TColor Fore() const { return fore_; }
    void SetFore(TColor v) { fore_ = v; }
    // This getter and the three below return changeable references, so a test alters the member in
    // place; there are no setters for them.
    TFont& Font() { return font_; }
    TStringList& Words() { return words_; }
    TInner& Inner() { return inner_; }
    TCollection& Items() { return items_; }

private:
    bool flag_ = false;
    int count_ = 5;
    TShape shape_ = TShape::shCircle;
    std::uint8_t options_ = 0;
    // No default in the table, only a start value: the truncation test looks for it to see that a
    // failed read applied nothing.
    std::string caption_ = "start";
    std::u16string title_;
    TColor fore_ = clBlack;
    TFont font_;
    TStringList words_;
    TInner inner_;
    // The collection makes its elements with this function, which is why the casts to TItem in
    // Fill and ExpectSame are valid.
    TCollection items_{[] { return std::make_unique<TItem>(); }};
};

// Meant for a fresh component: Words and Items are added to, not replaced, so a second call would
// double them.
void Fill(TAllKinds& c) {
    // Too large for 16 bits, as is the 100000 below, while Count = -2 fits into one byte, so
    // integers of different stored sizes are written.
    c.SetTag(-70000);
    c.SetFlag(true);
    c.SetCount(-2);
    c.SetShape(TShape::shTriangle);
    // Bits 0 and 2, that is opA and opC with a gap between them.
    c.SetOptions(0b101);
    // 304 bytes, more than a one-byte length can tell, so the string needs the form with a
    // four-byte length.
    c.SetCaption(std::string(300, 'x') + "\x93\xFA\x96\x7B");  // long, and Japanese
    c.SetTitle(u"題名+\u00E9");
    c.SetFore(0x00123456);
    c.Font().SetName("\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E");  // ＭＳ ゴシック
    c.Font().SetHeight(-16);
    c.Font().SetColor(clRed);
    c.Font().SetStyle(fsBold | fsStrikeOut);
    c.Font().SetCharset(SHIFTJIS_CHARSET);
    c.Font().SetPitch(TFontPitch::fpFixed);
    c.Words().Add("one");
    // An empty entry in the middle must neither vanish nor end the list.
    c.Words().Add("");
    c.Words().Add("three");
    c.Inner().SetWidth(100000);
    c.Inner().SetBack(clWindow);
    for (const char* left : {"/*", "{"}) {
        auto& item = static_cast<TItem&>(c.Items().Add());
        item.SetLeftText(left);
        // The character code serves as a width that differs between the items: 47 for the slash,
        // 123 for the brace.
        item.Inner().SetWidth(left[0]);
    }
}

// The names are not compared, since neither reading nor Assign takes them over.
void ExpectSame(TAllKinds& a, TAllKinds& b) {
    EXPECT_EQ(a.Tag(), b.Tag());
    EXPECT_EQ(a.Flag(), b.Flag());
    EXPECT_EQ(a.Count(), b.Count());
    EXPECT_EQ(a.Shape(), b.Shape());
    EXPECT_EQ(a.Options(), b.Options());
    EXPECT_EQ(a.Caption(), b.Caption());
    EXPECT_EQ(a.Title(), b.Title());
    EXPECT_EQ(a.Fore(), b.Fore());
    EXPECT_TRUE(a.Font() == b.Font());
    EXPECT_EQ(a.Words().ToVector(), b.Words().ToVector());
    EXPECT_EQ(a.Inner().Width(), b.Inner().Width());
    EXPECT_EQ(a.Inner().Back(), b.Inner().Back());
    // Guards the loop against an index beyond the shorter collection. A failure leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ(a.Items().Count(), b.Items().Count());
    for (int i = 0; i < a.Items().Count(); ++i) {
        auto& x = a.Items().ItemAs<TItem>(i);
        auto& y = b.Items().ItemAs<TItem>(i);
        EXPECT_EQ(x.LeftText(), y.LeftText());
        EXPECT_EQ(x.Inner().Width(), y.Inner().Width());
    }
}

// A small component as the Windows version writes it.
class TSmall : public TComponent {
public:
    static const TPropertyTable& ClassProperties() {
        // The table's name, not the C++ one, is what the stream carries: TSmallComponent, 15
        // letters, hence the length byte 0x0F in kSmallStream.
        static const TPropertyTable t =
            TPropertyTableBuilder<TSmall>("TSmallComponent", &TComponent::ClassProperties())
                .Integer("Count", &TSmall::Count, &TSmall::SetCount, 0)
                .String("Caption", &TSmall::Caption, &TSmall::SetCaption)
                .Set("Options", {"soA", "soB", "soC"}, &TSmall::Options, &TSmall::SetOptions, 0)
                .StringList("Items", [](const TSmall& s) -> const TStringList& { return s.items_; })
                .Build();
        return t;
    }
    const TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<TPersistent> CreateNew() const override { return std::make_unique<TSmall>(); }
    int Count() const { return count_; }
    void SetCount(int v) { count_ = v; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& v) { caption_ = v; }
    int Options() const { return options_; }
    void SetOptions(int v) { options_ = v; }
    TStringList& Items() { return items_; }

private:
    int count_ = 0;
    std::string caption_;
    int options_ = 0;
    TStringList items_;
};

// Built byte by byte from the platform's layout: signature, class name, component name,
// Count = 300 (16-bit integer), Caption = 'abc', Options = [soA, soC],
// Items.Strings = ('x', '日本'), end of properties, end of children.
// clang-format off
const std::string kSmallStream = Bytes(
    "TPF0"
    "\x0FTSmallComponent"
    "\x06Small1"
    "\x05" "Count" "\x03\x2C\x01"
    "\x07" "Caption" "\x06\x03" "abc"
    "\x07" "Options" "\x0B\x03soA\x03soC\x00"
    "\x0DItems.Strings" "\x01" "\x06\x01x" "\x06\x04\x93\xFA\x96\x7B" "\x00"
    "\x00"
    "\x00");
// clang-format on

}  // namespace

TEST(ComponentStream, EveryKindRoundTrips) {
    TAllKinds a;
    a.SetName("All1");
    Fill(a);
    const std::string bytes = WriteComponentStream(a);
    ASSERT_EQ(bytes.substr(0, 4), "TPF0");

    TAllKinds b;
    b.SetName("Other");
    std::string error;
    ASSERT_TRUE(ReadComponentStream(b, bytes, &error)) << error;
    ExpectSame(a, b);
    EXPECT_EQ(b.Name(), "Other");  // the stream's name is not taken over
    // The name is part of the stream, so both must have the same one before the bytes can match.
    // The second write also covers what ExpectSame does not compare, such as the Back colour
    // inside the items.
    b.SetName("All1");
    EXPECT_EQ(WriteComponentStream(b), bytes);
}

TEST(ComponentStream, DefaultsAreLeftOutAndComeBackOnRead) {
    TAllKinds fresh;
    const std::string bytes = WriteComponentStream(fresh);
    EXPECT_EQ(bytes.find("Count"), std::string::npos);  // equal to its default
    EXPECT_EQ(bytes.find("Shape"), std::string::npos);
    EXPECT_NE(bytes.find("Flag"), std::string::npos);  // no default: always written
    // An emptied list is written, so it does not come back with items.
    EXPECT_NE(bytes.find("Words.Strings\x01\x00", 0, 15), std::string::npos);

    TAllKinds changed;
    // Starts from other values on purpose: Count is -2 and missing from the stream, so the 5 below
    // can only come from the table's default.
    Fill(changed);
    ASSERT_TRUE(ReadComponentStream(changed, bytes));
    EXPECT_EQ(changed.Count(), 5);
    EXPECT_EQ(changed.Tag(), 0);
    EXPECT_EQ(changed.Shape(), TShape::shCircle);
    EXPECT_EQ(changed.Words().Count(), 0);
    EXPECT_EQ(changed.Items().Count(), 0);
    EXPECT_EQ(changed.Inner().Width(), 1);
}

TEST(ComponentStream, ReadsTheHandBuiltPlatformLayoutAndWritesItBack) {
    TSmall s;
    s.SetName("Mine");
    std::string error;
    ASSERT_TRUE(ReadComponentStream(s, kSmallStream, &error)) << error;
    // Stored as 2C 01, low byte first: 0x012C = 300.
    EXPECT_EQ(s.Count(), 300);
    EXPECT_EQ(s.Caption(), "abc");
    // soA is bit 0 and soC is bit 2; the stream names the elements, and the table's order gives
    // their bits.
    EXPECT_EQ(s.Options(), 0b101);
    EXPECT_EQ(s.Items().ToVector(), (std::vector<std::string>{"x", "\x93\xFA\x96\x7B"}));
    EXPECT_EQ(s.Name(), "Mine");

    s.SetName("Small1");
    // Byte for byte the same, so property order, the sizes chosen for integers and the end markers
    // are all pinned.
    EXPECT_EQ(WriteComponentStream(s), kSmallStream);
}

TEST(ComponentStream, ReadsWhatTheWindowsVersionAddsAroundIt) {
    // A design-time position, a font with identifiers, a collection item with an order
    // number, a wide string, Booleans as identifiers and a trailing end-of-list marker.
    // clang-format off
    const std::string bytes = Bytes(
        "TPF0"
        "\x09TAllKinds" "\x04" "All1"
        "\x04" "Flag" "\x07\x04True"
        "\x0C" "Font.Charset" "\x07\x10SHIFTJIS_CHARSET"
        "\x0A" "Font.Color" "\x07\x0C" "clWindowText"
        "\x0B" "Font.Height" "\x02\xF3"
        "\x09" "Font.Name" "\x06\x03" "Foo"
        "\x0A" "Font.Style" "\x0B\x06" "fsBold" "\x00"
        "\x05" "Title" "\x12\x02\x00\x00\x00" "\x4C\x8A\x2B\x00"
        "\x04" "Fore" "\x04\x56\x34\x12\x00"
        "\x05" "Items" "\x0E" "\x02\x00" "\x01" "\x0A" "Inner.Back" "\x07\x05" "clRed" "\x00" "\x00"
        "\x04" "Left" "\x03\x10\x01"
        "\x03" "Top" "\x02\x08"
        "\x00\x00\x00");
    // clang-format on
    TAllKinds c;
    std::string error;
    // Left and Top are in no table of this class and are still accepted, unlike other unknown
    // names, which make a read fail. The same goes for the third zero at the end, where any other
    // extra data is an error.
    ASSERT_TRUE(ReadComponentStream(c, bytes, &error)) << error;
    EXPECT_TRUE(c.Flag());
    EXPECT_EQ(c.Font().Charset(), SHIFTJIS_CHARSET);
    EXPECT_EQ(c.Font().Color(), clWindowText);
    // The single byte F3 is signed: 243 - 256 = -13.
    EXPECT_EQ(c.Font().Height(), -13);
    EXPECT_EQ(c.Font().Name(), "Foo");
    EXPECT_EQ(c.Font().Style(), fsBold);
    // Two UTF-16 units, low byte first: 4C 8A is U+8A4C and 2B 00 is the plus sign.
    EXPECT_EQ(c.Title(), u"\u8A4C+");
    EXPECT_EQ(c.Fore(), 0x00123456);
    ASSERT_EQ(c.Items().Count(), 1);
    EXPECT_EQ(c.Items().ItemAs<TItem>(0).Inner().Back(), clRed);
}

TEST(ComponentStream, CorruptStreamsFailAndLeaveTheComponentUnchanged) {
    TSmall reference;
    ASSERT_TRUE(ReadComponentStream(reference, kSmallStream));
    const std::string body = kSmallStream.substr(0, kSmallStream.size() - 2);  // before the ends
    // A hex escape takes in every hex digit that follows, so a length byte before a name starting
    // with A to F needs a literal of its own, as in "\x05" "Count". The T and S here end the
    // escape themselves.
    const std::string head = Bytes("TPF0\x0FTSmallComponent\x06Small1");
    // clang-format off
    struct Case {
        const char* what;
        // The numbers are chosen to slip past careless checks. The 64-bit Count is 2 to the power
        // of 32, which would become 0 if cut to 32 bits; the long string claims 2147483647 bytes
        // with three present, and the negative one has length -1.
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"bad signature", "TPF1" + kSmallStream.substr(4)},
        {"unknown property", head + Bytes("\x05" "Bogus" "\x02\x01" "\x00\x00")},
        {"unknown nested property", head + Bytes("\x0B" "Items.Bogus" "\x01\x00" "\x00\x00")},
        {"string for an integer", head + Bytes("\x05" "Count" "\x06\x01" "a" "\x00\x00")},
        {"integer beyond 32 bits", head + Bytes("\x05" "Count" "\x13\0\0\0\0\1\0\0\0" "\x00\x00")},
        {"unknown set element", head + Bytes("\x07" "Options" "\x0B\x03" "soX" "\x00" "\x00\x00")},
        {"identifier for a set", head + Bytes("\x07" "Options" "\x07\x03" "soA" "\x00\x00")},
        {"long string beyond the end", head + Bytes("\x07" "Caption" "\x0C\xFF\xFF\xFF\x7F" "abc")},
        {"negative long string", head + Bytes("\x07" "Caption" "\x0C\xFF\xFF\xFF\xFF" "\x00\x00")},
        {"child component", body + Bytes("\x00" "\x06" "TThing" "\x01" "a" "\x00\x00" "\x00")},
        {"data after the end", kSmallStream + "x"},
        {"list without its end", head + Bytes("\x0D" "Items.Strings" "\x01" "\x06\x01" "x")},
    };
    // clang-format on
    for (const Case& c : cases) {
        TSmall s;
        // Filled with good values first, so that a read failing half-way would show as a
        // difference from the reference.
        ASSERT_TRUE(ReadComponentStream(s, kSmallStream));
        std::string error;
        EXPECT_FALSE(ReadComponentStream(s, c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(WriteComponentStream(s), WriteComponentStream(reference)) << c.what;
    }
    // Every truncation of a valid stream fails cleanly.
    TAllKinds full;
    Fill(full);
    const std::string bytes = WriteComponentStream(full);
    // n ends at size - 2, so the longest prefix tried lacks the last two bytes; one that lacks
    // only the final zero is not part of this check.
    for (size_t n = 0; n + 1 < bytes.size(); ++n) {
        TAllKinds c;
        EXPECT_FALSE(ReadComponentStream(c, std::string_view(bytes).substr(0, n))) << n;
        // Still the start value, even for prefixes that already hold the whole Caption: nothing
        // may be applied before the stream has been read to its end.
        EXPECT_EQ(c.Caption(), "start") << n;
        EXPECT_EQ(c.Items().Count(), 0) << n;
    }
}

TEST(ComponentStream, HexLinesHold32BytesEach) {
    std::string bytes;
    // The cast keeps the low eight bits: byte 64 is 448 - 256 = 192, the C0 that opens the last
    // line.
    for (int i = 0; i < 70; ++i) bytes += static_cast<char>(i * 7);
    const auto lines = StreamToHexLines(bytes);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 64u);
    EXPECT_EQ(lines[1].size(), 64u);
    // 70 bytes are 32 + 32 + 6, and each byte takes two digits, so the last line has 12.
    EXPECT_EQ(lines[2].size(), 12u);
    EXPECT_EQ(lines[0].substr(0, 8), "00070E15");
    EXPECT_EQ(lines[2], "C0C7CED5DCE3");  // bytes 64..69, upper case
    EXPECT_EQ(HexLinesToStream(lines), bytes);
    EXPECT_EQ(StreamToHexLines(bytes.substr(0, 10)).size(), 1u);
    EXPECT_EQ(StreamToHexLines(bytes.substr(0, 10))[0].size(), 20u);
    EXPECT_TRUE(StreamToHexLines("").empty());
}

TEST(ComponentStream, HexLinesAreDecodedStrictly) {
    struct Case {
        std::vector<std::string> lines;
        // std::nullopt stands for refused input, unlike the empty string, which is the valid
        // result of no lines at all. Lower case digits and lines shorter than 32 bytes are
        // accepted.
        std::optional<std::string> bytes;
    } cases[] = {
        {{"41", "ff00"}, std::string("\x41\xFF\x00", 3)},
        {{}, std::string()},
        {{"41zz4"}, std::nullopt},  // bad pair and a lone digit
        {{"4"}, std::nullopt},
        {{"41", ""}, std::nullopt},  // a missing line
        {{"4G"}, std::nullopt},
        {{" 41"}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(HexLinesToStream(c.lines), c.bytes);
}

TEST(PropertyTable, AssignCopiesThroughTheTableAndRefusesStrangers) {
    TAllKinds a, b;
    Fill(a);
    b.SetName("B");
    b.Assign(a);
    ExpectSame(a, b);
    EXPECT_EQ(b.Name(), "B");
    TSmall s;
    // Copying needs related classes: a component of another class is refused, and so is a
    // component given to a collection.
    EXPECT_THROW(s.Assign(a), EConvertError);
    EXPECT_THROW(a.Items().Assign(s), EConvertError);
}

TEST(PropertyTable, ChildTablesListTheirAncestorsFirst) {
    const TPropertyTable& t = TAllKinds::ClassProperties();
    EXPECT_EQ(t.ClassName(), "TAllKinds");
    EXPECT_EQ(t.Items().front().Name, "Tag");
    // The search ignores case and returns the table's own entry. Index 1 follows directly on Tag,
    // the one property that comes from TComponent.
    EXPECT_EQ(t.Find("fLAG"), &t.Items()[1]);
    EXPECT_EQ(t.Find("Nothing"), nullptr);
    EXPECT_TRUE(t.InheritsFrom(TComponent::ClassProperties()));
    EXPECT_FALSE(TComponent::ClassProperties().InheritsFrom(t));
}
