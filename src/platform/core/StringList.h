#pragma once
// String lists of bytes (Shift-JIS) or of UTF-16, with the sorting, duplicate, comma-text
// and name=value behaviour that settings, word lists and dialogs rely on.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/PairedCallGuard.h"

namespace tev::platform {

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class EStringListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
// Case-insensitive comparison folds single-byte ASCII letters only; in byte strings a
// Shift-JIS trail byte is never folded.
int CompareFolded(std::string_view a, std::string_view b);
int CompareFolded(std::u16string_view a, std::u16string_view b);
}  // namespace detail

template <typename S>
class TStringListT {
public:
    using String = S;
    using Char = typename S::value_type;
    using View = std::basic_string_view<Char>;
    static constexpr std::size_t kAllItems = static_cast<std::size_t>(-1);

    TStringListT() = default;
    TStringListT(const TStringListT& other) : items_(other.items_) {}
    TStringListT& operator=(const TStringListT& other) {
        if (this != &other) Assign(other);
        return *this;
    }
    virtual ~TStringListT() = default;

    std::function<void()> OnChange;
    std::function<void()> OnChanging;

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    const String& operator[](int i) const { return items_.at(static_cast<size_t>(i)).text; }
    const String& Strings(int i) const { return (*this)[i]; }
    void SetStrings(int i, const String& s) {
        if (sorted_) throw EStringListError("Operation not allowed on sorted list");
        Changing();
        items_.at(static_cast<size_t>(i)).text = s;
        Changed();
    }
    std::intptr_t Objects(int i) const { return items_.at(static_cast<size_t>(i)).object; }
    void SetObjects(int i, std::intptr_t o) { items_.at(static_cast<size_t>(i)).object = o; }

    bool Sorted() const { return sorted_; }
    void SetSorted(bool v) {
        if (v == sorted_) return;
        if (v) Sort();
        sorted_ = v;
    }
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates d) { duplicates_ = d; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool v) {
        if (v == caseSensitive_) return;
        caseSensitive_ = v;
        if (sorted_) Sort();
    }

    // Returns the index of the new item, or of the existing one that dupIgnore kept.
    int Add(const String& s) { return AddObject(s, 0); }
    int AddObject(const String& s, std::intptr_t object) {
        int index = Count();
        if (sorted_) {
            if (Find(s, index)) {
                if (duplicates_ == TDuplicates::dupIgnore) return index;
                if (duplicates_ == TDuplicates::dupError)
                    throw EStringListError("String list does not allow duplicates");
            }
        }
        InsertItem(index, s, object);
        return index;
    }
    void Insert(int index, const String& s) {
        if (sorted_) throw EStringListError("Operation not allowed on sorted list");
        if (index < 0 || index > Count()) throw EStringListError("List index out of bounds");
        InsertItem(index, s, 0);
    }
    void Delete(int index) {
        if (index < 0 || index >= Count()) throw EStringListError("List index out of bounds");
        Changing();
        items_.erase(items_.begin() + index);
        Changed();
    }
    void Clear() {
        if (items_.empty()) return;
        Changing();
        items_.clear();
        Changed();
    }
    void Exchange(int a, int b) {
        Changing();
        std::swap(items_.at(static_cast<size_t>(a)), items_.at(static_cast<size_t>(b)));
        Changed();
    }
    // A duplicate that dupError refuses ends the batch with what was added so far.
    void Assign(const TStringListT& other) {
        TUpdateGuard guard(*this);
        Clear();
        for (const Item& it : other.items_) AddObject(it.text, it.object);
    }
    void AddStrings(const TStringListT& other) {
        TUpdateGuard guard(*this);
        for (const Item& it : other.items_) AddObject(it.text, it.object);
    }

    int CompareStrings(View a, View b) const {
        if (caseSensitive_) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
        return detail::CompareFolded(a, b);
    }
    // Binary search of a sorted list: true when found; `index` is the match, or where `s`
    // would be inserted. With duplicates the first match is returned.
    bool Find(View s, int& index) const {
        int lo = 0, hi = Count() - 1;
        bool found = false;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const int c = CompareStrings(items_[static_cast<size_t>(mid)].text, s);
            if (c < 0) {
                lo = mid + 1;
            } else {
                hi = mid - 1;
                if (c == 0) found = true;
            }
        }
        index = lo;
        return found;
    }
    int IndexOf(View s) const {
        if (sorted_) {
            int i;
            return Find(s, i) ? i : -1;
        }
        for (int i = 0; i < Count(); ++i)
            if (CompareStrings(items_[static_cast<size_t>(i)].text, s) == 0) return i;
        return -1;
    }
    void Sort() {
        Changing();
        std::stable_sort(items_.begin(), items_.end(), [this](const Item& a, const Item& b) {
            return CompareStrings(a.text, b.text) < 0;
        });
        Changed();
    }

    // name=value items.
    static String NameOf(View item) {
        const auto eq = item.find(Char('='));
        return eq == View::npos ? String(item) : String(item.substr(0, eq));
    }
    String Names(int i) const { return NameOf((*this)[i]); }
    String ValueFromIndex(int i) const {
        const String& s = (*this)[i];
        const auto eq = s.find(Char('='));
        return eq == String::npos ? String() : s.substr(eq + 1);
    }
    int IndexOfName(View name) const {
        for (int i = 0; i < Count(); ++i) {
            const String& s = items_[static_cast<size_t>(i)].text;
            const auto eq = s.find(Char('='));
            if (eq != String::npos && CompareStrings(View(s).substr(0, eq), name) == 0) return i;
        }
        return -1;
    }
    String Values(View name) const {
        const int i = IndexOfName(name);
        return i < 0 ? String() : ValueFromIndex(i);
    }
    // An empty value removes the item.
    void SetValues(View name, const String& value) {
        const int i = IndexOfName(name);
        String item(name);
        item += Char('=');
        item += value;
        if (value.empty()) {
            if (i >= 0) Delete(i);
        } else if (i < 0) {
            Add(item);
        } else {
            Changing();
            items_[static_cast<size_t>(i)].text = item;
            Changed();
        }
    }

    // Items joined by CR LF, each followed by one.
    String Text() const {
        String out;
        for (const Item& it : items_) {
            out += it.text;
            out += Char('\r');
            out += Char('\n');
        }
        return out;
    }
    // Split at CR LF, CR or LF; a final line break adds no empty item.
    void SetText(View text) {
        TUpdateGuard guard(*this);
        Clear();
        size_t start = 0;
        const size_t n = text.size();
        while (start < n) {
            size_t i = start;
            while (i < n && text[i] != Char('\r') && text[i] != Char('\n')) ++i;
            Add(String(text.substr(start, i - start)));
            if (i < n && text[i] == Char('\r')) ++i;
            if (i < n && text[i] == Char('\n')) ++i;
            start = i;
        }
    }

    // Comma-separated items; items holding a blank, a control character, a comma or a
    // quote are quoted, quotes doubled. A single empty item is written as "".
    String CommaText() const { return DelimitedText(Char(','), Char('"')); }
    void SetCommaText(View text, std::size_t maxItems = kAllItems) {
        SetDelimitedText(text, Char(','), Char('"'), maxItems);
    }

    String DelimitedText(Char delimiter, Char quote) const {
        if (Count() == 1 && items_[0].text.empty()) return String(2, quote);
        String out;
        for (size_t k = 0; k < items_.size(); ++k) {
            const String& s = items_[k].text;
            const bool needsQuote = std::any_of(s.begin(), s.end(), [&](Char c) {
                return IsBlank(c) || c == quote || c == delimiter;
            });
            if (k) out += delimiter;
            if (!needsQuote) {
                out += s;
                continue;
            }
            out += quote;
            for (Char c : s) {
                if (c == quote) out += quote;
                out += c;
            }
            out += quote;
        }
        return out;
    }
    // The reverse of DelimitedText, which it reads back item for item. Unquoted, a blank (any
    // character up to the space, NUL included, as the writer counts them) ends an item and
    // separates items; a quote left open takes the rest. Every character moves the scan on,
    // so any text ends it with at most one item more than it has characters, and no more
    // than `maxItems` are kept.
    void SetDelimitedText(View text, Char delimiter, Char quote,
                          std::size_t maxItems = kAllItems) {
        TUpdateGuard guard(*this);
        Clear();
        const size_t n = text.size();
        auto skipBlanks = [&](size_t& i) {
            while (i < n && IsBlank(text[i])) ++i;
        };
        auto full = [&] { return items_.size() >= maxItems; };
        size_t p = 0;
        skipBlanks(p);
        while (p < n && !full()) {
            String s;
            if (text[p] == quote) {
                ++p;
                while (p < n) {
                    if (text[p] == quote) {
                        if (p + 1 < n && text[p + 1] == quote) {
                            s += quote;
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    s += text[p++];
                }
            } else {
                // Not a blank (skipped) here, so the item or the delimiter below moves p.
                const size_t start = p;
                while (p < n && !IsBlank(text[p]) && text[p] != delimiter) ++p;
                s.assign(text.substr(start, p - start));
            }
            Add(s);
            skipBlanks(p);
            if (p < n && text[p] == delimiter) {
                if (p + 1 == n && !full()) Add(String());
                ++p;
                skipBlanks(p);
            }
        }
    }

    void BeginUpdate() {
        if (updateCount_++ == 0) SetUpdateState(true);
    }
    void EndUpdate() {
        if (updateCount_ > 0 && --updateCount_ == 0) {
            SetUpdateState(false);
            if (changedInUpdate_) {
                changedInUpdate_ = false;
                if (OnChange) OnChange();
            }
        }
    }
    int UpdateCount() const { return updateCount_; }

    std::vector<String> ToVector() const {
        std::vector<String> v;
        v.reserve(items_.size());
        for (const Item& it : items_) v.push_back(it.text);
        return v;
    }

protected:
    virtual void SetUpdateState(bool /*updating*/) {}
    void Changing() {
        if (updateCount_ == 0 && OnChanging) OnChanging();
    }
    void Changed() {
        if (updateCount_ == 0) {
            if (OnChange) OnChange();
        } else {
            changedInUpdate_ = true;
        }
    }

private:
    static bool IsBlank(Char c) { return static_cast<std::make_unsigned_t<Char>>(c) <= ' '; }
    struct Item {
        String text;
        std::intptr_t object = 0;
    };
    void InsertItem(int index, const String& s, std::intptr_t object) {
        Changing();
        items_.insert(items_.begin() + index, Item{s, object});
        Changed();
    }

    std::vector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    TDuplicates duplicates_ = TDuplicates::dupIgnore;
    int updateCount_ = 0;
    bool changedInUpdate_ = false;
};

// Document text and word lists (Shift-JIS bytes).
using TStringList = TStringListT<std::string>;
// File names, captions and settings (UTF-16).
using TWideStringList = TStringListT<std::u16string>;

}  // namespace tev::platform
