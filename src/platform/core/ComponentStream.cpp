#include "platform/core/ComponentStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/core/Cp932.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::platform {
namespace {

enum TValueType : std::uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaWString = 18,
    vaInt64 = 19,
};

constexpr char kSignature[] = "TPF0";
// Caps against corrupt counts; the stream length bounds them too.
constexpr int kMaxDepth = 32;
constexpr int kMaxCollectionItems = 100000;
constexpr int kMaxListItems = 1000000;

struct NamedCharset {
    int value;
    const char* name;
};
constexpr NamedCharset kCharsets[] = {
    {0, "ANSI_CHARSET"},      {1, "DEFAULT_CHARSET"},    {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},      {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},   {134, "GB2312_CHARSET"},   {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},   {162, "TURKISH_CHARSET"},  {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},  {178, "ARABIC_CHARSET"},   {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"},     {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"},
};

std::optional<std::string> CharsetToIdent(int v) {
    for (const NamedCharset& c : kCharsets)
        if (c.value == v) return std::string(c.name);
    return std::nullopt;
}
std::optional<int> IdentToCharset(std::string_view ident) {
    for (const NamedCharset& c : kCharsets)
        if (SameIdent(ident, c.name)) return c.value;
    return std::nullopt;
}

const std::vector<std::string>& FontPitchNames() {
    static const std::vector<std::string> names{"fpDefault", "fpVariable", "fpFixed"};
    return names;
}
const std::vector<std::string>& FontStyleNames() {
    static const std::vector<std::string> names{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
    return names;
}

// ---------------------------------------------------------------------------------------

class Writer {
public:
    std::string out;

    void Byte(std::uint8_t b) { out.push_back(static_cast<char>(b)); }
    template <class T>
    void Little(T v) {
        auto u = static_cast<std::make_unsigned_t<T>>(v);
        for (size_t i = 0; i < sizeof(T); ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void Str(std::string_view s) {
        if (s.size() > 255) throw std::logic_error("name too long for a component stream");
        Byte(static_cast<std::uint8_t>(s.size()));
        out.append(s);
    }
    void Integer(std::int64_t v) {
        if (v >= INT8_MIN && v <= INT8_MAX) {
            Byte(vaInt8);
            Little(static_cast<std::int8_t>(v));
        } else if (v >= INT16_MIN && v <= INT16_MAX) {
            Byte(vaInt16);
            Little(static_cast<std::int16_t>(v));
        } else if (v >= INT32_MIN && v <= INT32_MAX) {
            Byte(vaInt32);
            Little(static_cast<std::int32_t>(v));
        } else {
            Byte(vaInt64);
            Little(v);
        }
    }
    void String(std::string_view s) {
        if (s.size() <= 255) {
            Byte(vaString);
            Byte(static_cast<std::uint8_t>(s.size()));
        } else {
            Byte(vaLString);
            Little(static_cast<std::int32_t>(s.size()));
        }
        out.append(s);
    }
    void Wide(std::u16string_view s) {
        Byte(vaWString);
        Little(static_cast<std::int32_t>(s.size()));
        for (char16_t c : s) Little(static_cast<std::uint16_t>(c));
    }
    void Ident(std::string_view s) {
        if (SameIdent(s, "False")) {
            Byte(vaFalse);
        } else if (SameIdent(s, "True")) {
            Byte(vaTrue);
        } else if (SameIdent(s, "nil")) {
            Byte(vaNil);
        } else if (SameIdent(s, "Null")) {
            Byte(vaNull);
        } else {
            Byte(vaIdent);
            Str(s);
        }
    }
    void Set(std::uint64_t bits, const std::vector<std::string>& names) {
        Byte(vaSet);
        for (size_t i = 0; i < names.size(); ++i)
            if (bits & (std::uint64_t{1} << i)) Str(names[i]);
        Str("");
    }
    void Enumeration(std::int64_t v, const std::vector<std::string>& names,
                     const std::string& prop) {
        if (v < 0 || static_cast<size_t>(v) >= names.size())
            throw std::logic_error("enumeration value out of range: " + prop);
        Ident(names[static_cast<size_t>(v)]);
    }
    void Color(TColor c) {
        if (auto name = ColorToIdent(c))
            Ident(*name);
        else
            Integer(c);
    }

    void Font(const TFont& f, const std::string& path) {
        Str(path + "Charset");
        if (auto name = CharsetToIdent(f.Charset()))
            Ident(*name);
        else
            Integer(f.Charset());
        Str(path + "Color");
        Color(f.Color());
        Str(path + "Height");
        Integer(f.Height());
        Str(path + "Name");
        String(f.Name());
        if (f.Pitch() != TFontPitch::fpDefault) {
            Str(path + "Pitch");
            Enumeration(static_cast<int>(f.Pitch()), FontPitchNames(), "Pitch");
        }
        Str(path + "Style");
        Set(f.Style(), FontStyleNames());
    }

    void Properties(const TPersistent& o, const std::string& path, int depth) {
        if (depth > kMaxDepth) throw std::logic_error("stored objects nest too deeply");
        for (const TPropertyInfo& p : o.Properties().Items()) {
            if (p.IsDefault(o)) continue;
            switch (p.Kind) {
                case TPropertyKind::Font:
                    Font(p.FontOf(o), path + p.Name + ".");
                    continue;
                case TPropertyKind::Object:
                    Properties(p.ObjectOf(o), path + p.Name + ".", depth + 1);
                    continue;
                case TPropertyKind::StringList: {
                    // Written when empty too, so that a list emptied by the user does not
                    // come back with the items the object starts with.
                    const TStringList& list = p.StringListOf(o);
                    Str(path + p.Name + ".Strings");
                    Byte(vaList);
                    for (int i = 0; i < list.Count(); ++i) String(list[i]);
                    Byte(vaNull);
                    continue;
                }
                case TPropertyKind::Collection: {
                    const TCollection& c = p.CollectionOf(o);
                    Str(path + p.Name);
                    Byte(vaCollection);
                    for (int i = 0; i < c.Count(); ++i) {
                        Byte(vaList);
                        Properties(c.Items(i), "", depth + 1);
                        Byte(vaNull);
                    }
                    Byte(vaNull);
                    continue;
                }
                default:
                    break;
            }
            Str(path + p.Name);
            switch (p.Kind) {
                case TPropertyKind::Boolean:
                    Byte(p.GetOrdinal(o) ? vaTrue : vaFalse);
                    break;
                case TPropertyKind::Integer: {
                    const std::int64_t v = p.GetOrdinal(o);
                    std::optional<std::string> name;
                    if (p.Idents.ToIdent) name = p.Idents.ToIdent(v);
                    if (name)
                        Ident(*name);
                    else
                        Integer(v);
                    break;
                }
                case TPropertyKind::Enumeration:
                    Enumeration(p.GetOrdinal(o), p.ElementNames, p.Name);
                    break;
                case TPropertyKind::Set:
                    Set(static_cast<std::uint64_t>(p.GetOrdinal(o)), p.ElementNames);
                    break;
                case TPropertyKind::Color:
                    Color(static_cast<TColor>(p.GetOrdinal(o)));
                    break;
                case TPropertyKind::String:
                    String(p.GetString(o));
                    break;
                case TPropertyKind::WideString:
                    Wide(p.GetWide(o));
                    break;
                default:
                    break;
            }
        }
    }
};

// ---------------------------------------------------------------------------------------

struct StreamError {
    std::string message;
};

[[noreturn]] void Fail(std::string message) {
    throw StreamError{std::move(message)};
}

class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}

    size_t Remaining() const { return data_.size() - pos_; }
    std::string_view Rest() const { return data_.substr(pos_); }

    std::uint8_t Byte() {
        if (pos_ >= data_.size()) Fail("the stream ends early");
        return static_cast<std::uint8_t>(data_[pos_++]);
    }
    std::uint8_t Peek() const {
        if (pos_ >= data_.size()) Fail("the stream ends early");
        return static_cast<std::uint8_t>(data_[pos_]);
    }
    std::string_view Bytes(std::uint64_t n) {
        if (n > Remaining()) Fail("the stream ends inside a value");
        std::string_view s = data_.substr(pos_, static_cast<size_t>(n));
        pos_ += static_cast<size_t>(n);
        return s;
    }
    template <class T>
    T Little() {
        std::string_view b = Bytes(sizeof(T));
        std::make_unsigned_t<T> u = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            u |= static_cast<std::make_unsigned_t<T>>(static_cast<std::uint8_t>(b[i])) << (8 * i);
        return static_cast<T>(u);
    }
    std::string Str() {
        const std::uint8_t n = Byte();
        return std::string(Bytes(n));
    }
    void EndOfList() {
        if (Byte() != vaNull) Fail("a list does not end where it should");
    }

    std::int64_t IntegerOf(std::uint8_t tag) {
        switch (tag) {
            case vaInt8:
                return Little<std::int8_t>();
            case vaInt16:
                return Little<std::int16_t>();
            case vaInt32:
                return Little<std::int32_t>();
            case vaInt64:
                return Little<std::int64_t>();
            default:
                Fail("an integer was expected");
        }
    }
    static bool IsIntegerTag(std::uint8_t tag) {
        return tag == vaInt8 || tag == vaInt16 || tag == vaInt32 || tag == vaInt64;
    }
    std::int32_t Int32Of(std::uint8_t tag) {
        const std::int64_t v = IntegerOf(tag);
        if (v < INT32_MIN || v > INT32_MAX) Fail("an integer is out of range");
        return static_cast<std::int32_t>(v);
    }
    // An identifier in any of its forms.
    std::string IdentOf(std::uint8_t tag) {
        switch (tag) {
            case vaIdent:
                return Str();
            case vaFalse:
                return "False";
            case vaTrue:
                return "True";
            case vaNil:
                return "nil";
            case vaNull:
                return "Null";
            default:
                Fail("an identifier was expected");
        }
    }
    // Any string value as Shift-JIS bytes or as UTF-16.
    std::string StringOf(std::uint8_t tag) {
        switch (tag) {
            case vaString:
                return std::string(Bytes(Byte()));
            case vaLString:
                return std::string(Bytes(Length()));
            case vaWString:
                return Utf16ToCp932(WideBody());
            default:
                Fail("a string was expected");
        }
    }
    std::u16string WideOf(std::uint8_t tag) {
        switch (tag) {
            case vaString:
            case vaLString:
                return Cp932ToUtf16(StringOf(tag));
            case vaWString:
                return WideBody();
            default:
                Fail("a string was expected");
        }
    }
    std::uint64_t SetOf(std::uint8_t tag, const std::vector<std::string>& names) {
        if (tag != vaSet) Fail("a set was expected");
        std::uint64_t bits = 0;
        for (std::string s = Str(); !s.empty(); s = Str()) {
            size_t i = 0;
            while (i < names.size() && !SameIdent(names[i], s)) ++i;
            if (i == names.size()) Fail("unknown set element " + s);
            bits |= std::uint64_t{1} << i;
        }
        return bits;
    }
    std::int64_t EnumerationOf(std::uint8_t tag, const std::vector<std::string>& names) {
        const std::string s = IdentOf(tag);
        for (size_t i = 0; i < names.size(); ++i)
            if (SameIdent(names[i], s)) return static_cast<std::int64_t>(i);
        Fail("unknown identifier " + s);
    }

    void Properties(TPersistent& o, bool root, int depth) {
        if (depth > kMaxDepth) Fail("objects nest too deeply");
        while (Peek() != vaNull) Property(o, root, depth);
        EndOfList();
    }

private:
    std::uint32_t Length() {
        const std::int32_t n = Little<std::int32_t>();
        if (n < 0) Fail("a negative length");
        return static_cast<std::uint32_t>(n);
    }
    std::u16string WideBody() {
        const std::uint64_t n = Length();
        std::string_view b = Bytes(n * 2);
        std::u16string s(static_cast<size_t>(n), u'\0');
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<char16_t>(static_cast<std::uint8_t>(b[2 * i]) |
                                         (static_cast<std::uint8_t>(b[2 * i + 1]) << 8));
        return s;
    }

    void Property(TPersistent& root, bool isRoot, int depth) {
        const std::string name = Str();
        std::vector<std::string_view> parts;
        for (size_t start = 0;;) {
            const size_t dot = name.find('.', start);
            parts.push_back(std::string_view(name).substr(start, dot - start));
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        TPersistent* o = &root;
        for (size_t i = 0; i < parts.size(); ++i) {
            const bool last = i + 1 == parts.size();
            const TPropertyInfo* p = o->Properties().Find(parts[i]);
            if (!p) {
                // The design position of a component placed on a form at design time.
                if (isRoot && parts.size() == 1 && dynamic_cast<TComponent*>(o) &&
                    (SameIdent(name, "Left") || SameIdent(name, "Top"))) {
                    Int32Of(Byte());
                    return;
                }
                Fail("unknown property " + name);
            }
            switch (p->Kind) {
                case TPropertyKind::Object:
                    if (last) Fail("no value for the object " + name);
                    o = &p->MutableObject(*o);
                    continue;
                case TPropertyKind::Font:
                    if (i + 2 != parts.size()) Fail("unknown property " + name);
                    FontProperty(p->MutableFont(*o), parts[i + 1]);
                    return;
                case TPropertyKind::StringList:
                    if (i + 2 != parts.size() || !SameIdent(parts[i + 1], "Strings"))
                        Fail("unknown property " + name);
                    Strings(p->MutableStringList(*o));
                    return;
                case TPropertyKind::Collection:
                    if (!last) Fail("unknown property " + name);
                    Collection(p->MutableCollection(*o), depth);
                    return;
                default:
                    if (!last) Fail("unknown property " + name);
                    Value(*o, *p);
                    return;
            }
        }
    }

    void Value(TPersistent& o, const TPropertyInfo& p) {
        const std::uint8_t tag = Byte();
        switch (p.Kind) {
            case TPropertyKind::Boolean: {
                const std::int64_t v = EnumerationOf(tag, {"False", "True"});
                p.SetOrdinal(o, v);
                break;
            }
            case TPropertyKind::Integer:
                if (tag == vaIdent) {
                    const std::string s = Str();
                    std::optional<std::int64_t> v;
                    if (p.Idents.FromIdent) v = p.Idents.FromIdent(s);
                    if (!v) Fail("unknown identifier " + s);
                    p.SetOrdinal(o, *v);
                } else {
                    p.SetOrdinal(o, Int32Of(tag));
                }
                break;
            case TPropertyKind::Enumeration:
                p.SetOrdinal(o, EnumerationOf(tag, p.ElementNames));
                break;
            case TPropertyKind::Set:
                p.SetOrdinal(o, static_cast<std::int64_t>(SetOf(tag, p.ElementNames)));
                break;
            case TPropertyKind::Color:
                p.SetOrdinal(o, ColorOf(tag));
                break;
            case TPropertyKind::String:
                p.SetString(o, StringOf(tag));
                break;
            case TPropertyKind::WideString:
                p.SetWide(o, WideOf(tag));
                break;
            default:
                Fail("unexpected value for " + p.Name);
        }
    }

    TColor ColorOf(std::uint8_t tag) {
        if (tag == vaIdent) {
            const std::string s = Str();
            const std::optional<TColor> c = IdentToColor(s);
            if (!c) Fail("unknown colour " + s);
            return *c;
        }
        return Int32Of(tag);
    }

    void FontProperty(TFont& f, std::string_view name) {
        const std::uint8_t tag = Byte();
        if (SameIdent(name, "Charset")) {
            if (tag == vaIdent) {
                const std::string s = Str();
                const std::optional<int> v = IdentToCharset(s);
                if (!v) Fail("unknown character set " + s);
                f.SetCharset(*v);
            } else {
                const std::int32_t v = Int32Of(tag);
                if (v < 0 || v > 255) Fail("character set out of range");
                f.SetCharset(v);
            }
        } else if (SameIdent(name, "Color")) {
            f.SetColor(ColorOf(tag));
        } else if (SameIdent(name, "Height")) {
            f.SetHeight(Int32Of(tag));
        } else if (SameIdent(name, "Name")) {
            f.SetName(StringOf(tag));
        } else if (SameIdent(name, "Pitch")) {
            f.SetPitch(static_cast<TFontPitch>(EnumerationOf(tag, FontPitchNames())));
        } else if (SameIdent(name, "Size")) {
            f.SetSize(Int32Of(tag));
        } else if (SameIdent(name, "Style")) {
            f.SetStyle(static_cast<TFontStyles>(SetOf(tag, FontStyleNames())));
        } else {
            Fail("unknown font property " + std::string(name));
        }
    }

    void Strings(TStringList& list) {
        if (Byte() != vaList) Fail("a list of strings was expected");
        TUpdateGuard guard(list);
        list.Clear();
        for (int n = 0; Peek() != vaNull; ++n) {
            if (n >= kMaxListItems) Fail("too many strings");
            list.Add(StringOf(Byte()));
        }
        EndOfList();
    }

    void Collection(TCollection& c, int depth) {
        if (Byte() != vaCollection) Fail("a collection was expected");
        TUpdateGuard guard(c);
        c.Clear();
        for (int n = 0; Peek() != vaNull; ++n) {
            if (n >= kMaxCollectionItems) Fail("too many collection items");
            std::uint8_t tag = Byte();
            if (IsIntegerTag(tag)) {  // an item's order number, not needed
                IntegerOf(tag);
                tag = Byte();
            }
            if (tag != vaList) Fail("a collection item was expected");
            Properties(c.Add(), false, depth + 1);
        }
        EndOfList();
    }

    std::string_view data_;
    size_t pos_ = 0;
};

}  // namespace

std::string WriteComponentStream(const TPersistent& component) {
    Writer w;
    w.out.append(kSignature, 4);
    w.Str(component.ClassName());
    w.Str(component.Name());
    w.Properties(component, "", 0);
    w.Byte(vaNull);  // end of the properties
    w.Byte(vaNull);  // end of the child components
    return std::move(w.out);
}

bool ReadComponentStream(TPersistent& component, std::string_view bytes, std::string* error) {
    std::unique_ptr<TPersistent> fresh = component.CreateNew();
    if (!fresh) throw std::logic_error(component.ClassName() + " cannot be read from a stream");
    try {
        Reader r(bytes);
        if (bytes.substr(0, 4) != std::string_view(kSignature, 4)) Fail("not a component stream");
        r.Bytes(4);
        if ((r.Peek() & 0xF0) == 0xF0) {  // flags of an inherited or inline component
            const std::uint8_t flags = r.Byte();
            if (flags & 0x02) r.IntegerOf(r.Byte());  // its position among its siblings
        }
        r.Str();  // the class name: the target decides the class
        r.Str();  // the component name: never taken over
        r.Properties(*fresh, true, 0);
        if (r.Byte() != vaNull) Fail("child components are not supported");
        // A stream written with a trailing end-of-list marker still loads.
        for (char c : r.Rest())
            if (c != 0) Fail("data after the end of the component");
    } catch (const StreamError& e) {
        if (error) *error = e.message;
        return false;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    component.Assign(*fresh);
    return true;
}

std::vector<std::string> StreamToHexLines(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::vector<std::string> lines;
    for (size_t i = 0; i < bytes.size(); i += 32) {
        std::string line;
        const size_t n = std::min<size_t>(32, bytes.size() - i);
        line.reserve(n * 2);
        for (size_t k = 0; k < n; ++k) {
            const auto b = static_cast<std::uint8_t>(bytes[i + k]);
            line += kDigits[b >> 4];
            line += kDigits[b & 15];
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<std::string> HexLinesToStream(const std::vector<std::string>& lines) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (const std::string& line : lines) {
        if (line.empty() || line.size() % 2 != 0) return std::nullopt;
        for (size_t i = 0; i < line.size(); i += 2) {
            const int hi = digit(line[i]), lo = digit(line[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
        }
    }
    return out;
}

}  // namespace tev::platform
