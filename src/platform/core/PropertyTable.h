#pragma once
// Stored objects and their published properties. Each stored class describes its
// properties in an explicit table (name, kind, default, accessors, in declaration order,
// the ancestors' first); the component stream writes and reads through it and the default
// Assign copies through it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Graphics.h"
#include "platform/core/StringList.h"

namespace tev::platform {

class TPersistent;
class TCollection;

// An assignment between objects that have nothing in common.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TPropertyKind {
    Boolean,
    Integer,
    Enumeration,
    Set,
    String,      // Shift-JIS bytes
    WideString,  // UTF-16
    Color,       // written as its identifier when it has one
    Font,
    StringList,
    Object,  // a nested stored object, written as "Outer.Inner" properties
    Collection,
};

// Identifier names of an integer property (a character set, a cursor number).
struct TIdentMap {
    std::function<std::optional<std::string>(std::int64_t)> ToIdent;
    std::function<std::optional<std::int64_t>(std::string_view)> FromIdent;
};

struct TPropertyInfo {
    std::string Name;
    TPropertyKind Kind = TPropertyKind::Integer;
    // Enumeration values and set elements, by ordinal.
    std::vector<std::string> ElementNames;
    TIdentMap Idents;  // Integer only; optional
    // A property equal to its default is not written; one without a default always is.
    std::optional<std::int64_t> OrdinalDefault;
    std::optional<std::string> StringDefault;
    std::optional<std::u16string> WideDefault;

    // Boolean, Integer, Enumeration, Set (bit i = element i) and Color.
    std::function<std::int64_t(const TPersistent&)> GetOrdinal;
    std::function<void(TPersistent&, std::int64_t)> SetOrdinal;
    std::function<std::string(const TPersistent&)> GetString;
    std::function<void(TPersistent&, const std::string&)> SetString;
    std::function<std::u16string(const TPersistent&)> GetWide;
    std::function<void(TPersistent&, const std::u16string&)> SetWide;
    // Nested values are reached, not replaced: reading fills them in place.
    std::function<const TFont&(const TPersistent&)> FontOf;
    std::function<const TStringList&(const TPersistent&)> StringListOf;
    std::function<const TPersistent&(const TPersistent&)> ObjectOf;
    std::function<const TCollection&(const TPersistent&)> CollectionOf;

    // The nested value of an object that is itself modifiable.
    TFont& MutableFont(TPersistent& o) const;
    TStringList& MutableStringList(TPersistent& o) const;
    TPersistent& MutableObject(TPersistent& o) const;
    TCollection& MutableCollection(TPersistent& o) const;

    bool IsOrdinal() const;
    // True when the value equals a declared default (so the stream leaves it out).
    bool IsDefault(const TPersistent& o) const;
};

class TPropertyTable {
public:
    TPropertyTable(std::string className, const TPropertyTable* parent,
                   std::vector<TPropertyInfo> own);

    const std::string& ClassName() const { return className_; }
    const TPropertyTable* Parent() const { return parent_; }
    // Ancestors' properties first, each class's in declaration order.
    const std::vector<TPropertyInfo>& Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }
    // Property names compare without regard to ASCII case, as the stream reader does.
    const TPropertyInfo* Find(std::string_view name) const;
    bool InheritsFrom(const TPropertyTable& other) const;

private:
    std::string className_;
    const TPropertyTable* parent_;
    std::vector<TPropertyInfo> items_;
};

// Copies every property of dest's table that source's table holds under the same name and
// kind; nested fonts, lists, objects and collections through their Assign.
void AssignProperties(TPersistent& dest, const TPersistent& source);

// Compares names the way the stream does (ASCII letters folded).
bool SameIdent(std::string_view a, std::string_view b);

// The base of every stored object.
class TPersistent {
public:
    TPersistent() = default;
    TPersistent(const TPersistent&) = delete;
    TPersistent& operator=(const TPersistent&) = delete;
    virtual ~TPersistent() = default;

    static const TPropertyTable& ClassProperties();
    virtual const TPropertyTable& Properties() const { return ClassProperties(); }
    const std::string& ClassName() const { return Properties().ClassName(); }

    // A new object of the same class in its state at creation: the stream reads into it and
    // assigns it only when the whole stream was read. Stored roots override it.
    virtual std::unique_ptr<TPersistent> CreateNew() const { return nullptr; }

    // Copies the published properties; the name is never copied. The default copies through
    // the property table and accepts a source of the same class line only.
    virtual void Assign(const TPersistent& source);

    virtual bool IsForm() const { return false; }

    // The component name (written in the stream header, never taken from a stream).
    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }

private:
    std::string name_;
};

// A stored component: adds the published Tag; the stream reader also accepts the design
// position ("Left", "Top") that a component placed at design time carries.
class TComponent : public TPersistent {
public:
    static const TPropertyTable& ClassProperties();
    const TPropertyTable& Properties() const override { return ClassProperties(); }

    std::int32_t Tag() const { return tag_; }
    void SetTag(std::int32_t v) { tag_ = v; }

private:
    std::int32_t tag_ = 0;
};

class TCollectionItem : public TPersistent {
public:
    TCollection* Collection() const { return collection_; }
    int Index() const;

protected:
    // Tells the collection (one item, or all items) unless it is updating.
    void Changed(bool allItems);

private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
};

// An owned list of items of one class, made by the factory given at construction.
class TCollection : public TPersistent {
public:
    using TItemFactory = std::function<std::unique_ptr<TCollectionItem>()>;

    explicit TCollection(TItemFactory factory);
    ~TCollection() override;

    int Count() const { return static_cast<int>(items_.size()); }
    TCollectionItem& Items(int index);
    const TCollectionItem& Items(int index) const;
    template <class T>
    T& ItemAs(int index) {
        return static_cast<T&>(Items(index));
    }
    template <class T>
    const T& ItemAs(int index) const {
        return static_cast<const T&>(Items(index));
    }

    TCollectionItem& Add();
    TCollectionItem& Insert(int index);
    void Delete(int index);
    void Clear();
    // Moves an item to another index.
    void Move(int from, int to);

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    // Replaces the items by copies of the source's items, with one notification.
    void Assign(const TPersistent& source) override;

protected:
    friend class TCollectionItem;
    // Called with the changed item, or nothing when the whole collection changed.
    virtual void Update(TCollectionItem* item) {}
    void Changed();

private:
    void CheckIndex(int index, bool allowEnd) const;

    TItemFactory factory_;
    std::vector<std::unique_ptr<TCollectionItem>> items_;
    int updateCount_ = 0;
};

namespace detail {
// A getter may hand out a reference, a plain pointer or a smart pointer.
template <class T>
const auto& Deref(const T& v) {
    if constexpr (std::is_pointer_v<T> || requires { v.get(); })
        return *v;
    else
        return v;
}
}  // namespace detail

// Builds the table of class C. Getters are called with a const C& and setters with a C&
// and the value; member function pointers and lambdas both do.
template <class C>
class TPropertyTableBuilder {
public:
    explicit TPropertyTableBuilder(std::string className, const TPropertyTable* parent = nullptr)
        : className_(std::move(className)), parent_(parent) {}

    template <class G, class S>
    TPropertyTableBuilder& Boolean(std::string name, G get, S set,
                                   std::optional<bool> def = std::nullopt) {
        TPropertyInfo& p = Ordinal(std::move(name), TPropertyKind::Boolean, get, set);
        if (def) p.OrdinalDefault = *def ? 1 : 0;
        return *this;
    }
    template <class G, class S>
    TPropertyTableBuilder& Integer(std::string name, G get, S set,
                                   std::optional<std::int64_t> def = std::nullopt,
                                   TIdentMap idents = {}) {
        TPropertyInfo& p = Ordinal(std::move(name), TPropertyKind::Integer, get, set);
        p.OrdinalDefault = def;
        p.Idents = std::move(idents);
        return *this;
    }
    template <class G, class S>
    TPropertyTableBuilder& Enumeration(std::string name, std::vector<std::string> values, G get,
                                       S set, std::optional<std::int64_t> def = std::nullopt) {
        TPropertyInfo& p = Ordinal(std::move(name), TPropertyKind::Enumeration, get, set);
        p.ElementNames = std::move(values);
        p.OrdinalDefault = def;
        return *this;
    }
    // Bit i of the value is element i.
    template <class G, class S>
    TPropertyTableBuilder& Set(std::string name, std::vector<std::string> elements, G get, S set,
                               std::optional<std::uint64_t> def = std::nullopt) {
        if (elements.size() > 64) throw std::logic_error("a set holds at most 64 elements");
        TPropertyInfo& p = Ordinal(std::move(name), TPropertyKind::Set, get, set);
        p.ElementNames = std::move(elements);
        if (def) p.OrdinalDefault = static_cast<std::int64_t>(*def);
        return *this;
    }
    template <class G, class S>
    TPropertyTableBuilder& Color(std::string name, G get, S set,
                                 std::optional<TColor> def = std::nullopt) {
        TPropertyInfo& p = Ordinal(std::move(name), TPropertyKind::Color, get, set);
        p.OrdinalDefault = def;
        return *this;
    }
    template <class G, class S>
    TPropertyTableBuilder& String(std::string name, G get, S set,
                                  std::optional<std::string> def = std::nullopt) {
        TPropertyInfo& p = Add(std::move(name), TPropertyKind::String);
        p.GetString = [get](const TPersistent& o) {
            return std::string(std::invoke(get, static_cast<const C&>(o)));
        };
        p.SetString = [set](TPersistent& o, const std::string& v) {
            std::invoke(set, static_cast<C&>(o), v);
        };
        p.StringDefault = std::move(def);
        return *this;
    }
    template <class G, class S>
    TPropertyTableBuilder& WideString(std::string name, G get, S set,
                                      std::optional<std::u16string> def = std::nullopt) {
        TPropertyInfo& p = Add(std::move(name), TPropertyKind::WideString);
        p.GetWide = [get](const TPersistent& o) {
            return std::u16string(std::invoke(get, static_cast<const C&>(o)));
        };
        p.SetWide = [set](TPersistent& o, const std::u16string& v) {
            std::invoke(set, static_cast<C&>(o), v);
        };
        p.WideDefault = std::move(def);
        return *this;
    }
    // Nested values: the getter returns a reference or pointer to the held object.
    template <class G>
    TPropertyTableBuilder& Font(std::string name, G get) {
        Add(std::move(name), TPropertyKind::Font).FontOf =
            [get](const TPersistent& o) -> const TFont& {
            return detail::Deref(std::invoke(get, static_cast<const C&>(o)));
        };
        return *this;
    }
    template <class G>
    TPropertyTableBuilder& StringList(std::string name, G get) {
        Add(std::move(name), TPropertyKind::StringList).StringListOf =
            [get](const TPersistent& o) -> const TStringList& {
            return detail::Deref(std::invoke(get, static_cast<const C&>(o)));
        };
        return *this;
    }
    template <class G>
    TPropertyTableBuilder& Object(std::string name, G get) {
        Add(std::move(name), TPropertyKind::Object).ObjectOf =
            [get](const TPersistent& o) -> const TPersistent& {
            return detail::Deref(std::invoke(get, static_cast<const C&>(o)));
        };
        return *this;
    }
    template <class G>
    TPropertyTableBuilder& Collection(std::string name, G get) {
        Add(std::move(name), TPropertyKind::Collection).CollectionOf =
            [get](const TPersistent& o) -> const TCollection& {
            return detail::Deref(std::invoke(get, static_cast<const C&>(o)));
        };
        return *this;
    }

    TPropertyTable Build() { return TPropertyTable(className_, parent_, std::move(own_)); }

private:
    TPropertyInfo& Add(std::string name, TPropertyKind kind) {
        own_.emplace_back();
        own_.back().Name = std::move(name);
        own_.back().Kind = kind;
        return own_.back();
    }
    template <class G, class S>
    TPropertyInfo& Ordinal(std::string name, TPropertyKind kind, G get, S set) {
        using V = std::decay_t<std::invoke_result_t<G, const C&>>;
        TPropertyInfo& p = Add(std::move(name), kind);
        p.GetOrdinal = [get](const TPersistent& o) {
            return static_cast<std::int64_t>(std::invoke(get, static_cast<const C&>(o)));
        };
        p.SetOrdinal = [set](TPersistent& o, std::int64_t v) {
            if constexpr (std::is_same_v<V, bool>)
                std::invoke(set, static_cast<C&>(o), v != 0);
            else
                std::invoke(set, static_cast<C&>(o), static_cast<V>(v));
        };
        return p;
    }

    std::string className_;
    const TPropertyTable* parent_;
    std::vector<TPropertyInfo> own_;
};

}  // namespace tev::platform
