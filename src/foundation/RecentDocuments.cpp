/*
 * Records the use of a document in an XBEL bookmark list that other programs share, leaving the
 * rest of that list in place. AddToRecentDocs makes the checks, takes the lock, reads the text and
 * passes it to RecordRecentUse, which parses it into a tree of TNode, updates or adds one bookmark
 * and turns the tree back into text. Markup with no meaning here stays in the tree as raw text, so
 * it is carried through to the output. Text the parser does not accept gives nullopt, and then
 * nothing is written.
 */
#include "foundation/RecentDocuments.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <vector>

#include "foundation/EncodingConvert.h"
#include "platform/core/FileAccess.h"
#include "platform/core/FileLock.h"
#include "platform/core/NativeText.h"
#include "platform/core/ProgramFolders.h"

namespace tev::foundation {
namespace {

// Beyond these the file is left alone rather than read.
constexpr std::size_t kMaxBookmarkFileBytes = 32u << 20;
// Nodes and Element call each other once per nesting level, and Write recurses the same way, so
// this bounds the stack. The top runs at depth 0, so 64 open elements may nest and the content of
// a 65th is refused.
constexpr int kMaxDepth = 64;
// Other programs do not take our lock; our own processes wait this long for each other.
constexpr int kLockTimeoutMs = 2000;

constexpr std::string_view kOwner = "http://freedesktop.org";
constexpr std::string_view kBookmarkNs = "http://www.freedesktop.org/standards/desktop-bookmarks";
constexpr std::string_view kMimeNs = "http://www.freedesktop.org/standards/shared-mime-info";

// A node of the file as it stands: an element, or any other text kept as it was written
// (character data, comments, processing instructions, the document type).
struct TNode {
    // Selects the fields in use: raw when false; name, attrs, children and empty when true.
    bool element = false;
    std::string raw;
    std::string name{};
    std::vector<std::pair<std::string, std::string>> attrs{};  // values as written, escaped
    std::vector<TNode> children{};
    // Kept so that <a/> and <a></a> each go back in the form they came in. Write heeds it only
    // while there are no children.
    bool empty = false;  // written as <name/>
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Wider than the XML rule: whatever is not a separator counts, bytes from 0x80 up included, so
// UTF-8 names pass through whole.
bool IsNameChar(char c) {
    return !IsSpace(c) && c != '<' && c != '>' && c != '/' && c != '=' && c != '"' && c != '\'' &&
           c != '&';
}

// A reference is a named entity or a character number, ended by ';'.
bool ReferencesWellFormed(std::string_view s) {
    // Checks the form only: "&foo;" passes although nothing here knows it, while "&;", "&#x;",
    // "&#4a;" and an "&" with no ";" after it fail.
    for (std::size_t i = 0; (i = s.find('&', i)) != std::string_view::npos; ++i) {
        const std::size_t end = s.find(';', i);
        if (end == std::string_view::npos || end == i + 1) return false;
        const std::string_view ref = s.substr(i + 1, end - i - 1);
        const bool hex = ref.starts_with("#x");
        const std::string_view digits = ref.starts_with('#') ? ref.substr(hex ? 2 : 1) : ref;
        if (digits.empty()) return false;
        for (char c : digits) {
            const bool ok = ref.starts_with('#')
                                ? (std::isxdigit(static_cast<unsigned char>(c)) &&
                                   (hex || std::isdigit(static_cast<unsigned char>(c))))
                                : IsNameChar(c);
            if (!ok) return false;
        }
    }
    return true;
}

// Reads forward once, with pos_ as the only state. The nodes copy what they keep, but the text
// given must outlive the parser. After a false result the output may be partly filled and has to
// be discarded.
class TParser {
public:
    explicit TParser(std::string_view text) : s_(text) {}

    // The nodes up to the end tag of `parent` (the end of the text at the top).
    bool Nodes(std::vector<TNode>& out, std::string_view parent, int depth) {
        if (depth > kMaxDepth) return false;
        while (pos_ < s_.size()) {
            if (s_[pos_] != '<') {
                // With no further "<" the find gives npos, which min turns into the end of the
                // text, so trailing text becomes one last node.
                const std::size_t end = std::min(s_.find('<', pos_), s_.size());
                const std::string_view text = s_.substr(pos_, end - pos_);
                // XML does not allow "]]>" in character data; a lone ">" is accepted.
                if (!ReferencesWellFormed(text) || text.find("]]>") != std::string_view::npos)
                    return false;
                out.push_back({false, std::string(text)});
                pos_ = end;
                continue;
            }
            const std::string_view rest = s_.substr(pos_);
            if (rest.starts_with("</")) {
                if (parent.empty()) return false;
                std::size_t p = pos_ + 2;
                const std::size_t nameEnd = NameEnd(p);
                // The end tag must name the innermost open element, so overlapping tags such as
                // <a><b></a></b> are refused. Blanks may follow the name, but nothing else may
                // come before ">".
                if (s_.substr(p, nameEnd - p) != parent) return false;
                p = SkipSpace(nameEnd);
                if (p >= s_.size() || s_[p] != '>') return false;
                pos_ = p + 1;
                return true;
            }
            if (rest.starts_with("<!--")) {
                if (!Raw(out, "-->")) return false;
            } else if (rest.starts_with("<![CDATA[")) {
                // A CDATA section is allowed only inside an element, hence the test for a parent.
                if (parent.empty() || !Raw(out, "]]>")) return false;
            } else if (rest.starts_with("<?")) {
                if (!Raw(out, "?>")) return false;
            } else if (rest.starts_with("<!DOCTYPE")) {
                // Declarations of its own could give entities this reader does not know.
                const std::size_t end = s_.find('>', pos_);
                // In <!DOCTYPE x [<!ENTITY a "b">]> the first ">" lies inside the brackets, but
                // "[" comes before it, so the test still catches the declarations.
                if (!parent.empty() || end == std::string_view::npos ||
                    s_.substr(pos_, end - pos_).find('[') != std::string_view::npos)
                    return false;
                out.push_back({false, std::string(s_.substr(pos_, end + 1 - pos_))});
                pos_ = end + 1;
            } else if (rest.starts_with("<!")) {
                return false;
            } else {
                TNode node;
                if (!Element(node, depth)) return false;
                out.push_back(std::move(node));
            }
        }
        // Running out of text is the proper end only at the top; inside an element it means that
        // the end tag is missing.
        return parent.empty();
    }

private:
    std::size_t NameEnd(std::size_t p) const {
        while (p < s_.size() && IsNameChar(s_[p])) ++p;
        return p;
    }
    std::size_t SkipSpace(std::size_t p) const {
        while (p < s_.size() && IsSpace(s_[p])) ++p;
        return p;
    }

    bool Raw(std::vector<TNode>& out, std::string_view close) {
        // The search begins past the two opening characters, so the "?" of "<?" cannot also serve
        // as the "?" of "?>": the text "<?>" is not a complete instruction.
        const std::size_t end = s_.find(close, pos_ + 2);
        if (end == std::string_view::npos) return false;
        out.push_back({false, std::string(s_.substr(pos_, end + close.size() - pos_))});
        pos_ = end + close.size();
        return true;
    }

    // Expects pos_ on the "<". The tag is read with the local p, and pos_ moves only once the tag
    // is complete; the children are then left to Nodes, which also consumes the end tag.
    bool Element(TNode& node, int depth) {
        node.element = true;
        std::size_t p = pos_ + 1;
        const std::size_t nameEnd = NameEnd(p);
        if (nameEnd == p) return false;
        node.name = std::string(s_.substr(p, nameEnd - p));
        p = nameEnd;
        for (;;) {
            const std::size_t afterSpace = SkipSpace(p);
            if (afterSpace >= s_.size()) return false;
            if (s_.substr(afterSpace).starts_with("/>")) {
                node.empty = true;
                pos_ = afterSpace + 2;
                return true;
            }
            if (s_[afterSpace] == '>') {
                pos_ = afterSpace + 1;
                // Nodes gets a view of node.name, so node must stay where it is until the end tag
                // is matched; the caller moves it into the list only afterwards.
                return Nodes(node.children, node.name, depth + 1);
            }
            if (afterSpace == p) return false;  // attributes are set apart by blanks
            p = afterSpace;
            const std::size_t attrEnd = NameEnd(p);
            if (attrEnd == p) return false;
            std::string name(s_.substr(p, attrEnd - p));
            p = SkipSpace(attrEnd);
            if (p >= s_.size() || s_[p] != '=') return false;
            p = SkipSpace(p + 1);
            if (p >= s_.size() || (s_[p] != '"' && s_[p] != '\'')) return false;
            // The value ends at the same kind of quote that opened it, so the other kind may
            // appear inside.
            const std::size_t close = s_.find(s_[p], p + 1);
            if (close == std::string_view::npos) return false;
            const std::string_view value = s_.substr(p + 1, close - p - 1);
            if (value.find('<') != std::string_view::npos || !ReferencesWellFormed(value))
                return false;
            // XML allows an attribute name once per element. Attr and SetAttr rely on this, as
            // they stop at the first match.
            for (const auto& [other, unused] : node.attrs)
                if (other == name) return false;
            node.attrs.emplace_back(std::move(name), std::string(value));
            p = close + 1;
        }
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

void Write(const TNode& node, std::string& out) {
    if (!node.element) {
        out += node.raw;
        return;
    }
    out += '<';
    out += node.name;
    for (const auto& [name, value] : node.attrs) {
        // A value read from the file cannot contain the quote that enclosed it, so one kind is
        // always free: a"b came in single quotes and leaves in them. Text passed through Escape
        // contains neither kind.
        const char quote = value.find('"') == std::string::npos ? '"' : '\'';
        out += ' ';
        out += name;
        out += '=';
        out += quote;
        out += value;
        out += quote;
    }
    if (node.empty && node.children.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    for (const TNode& child : node.children) Write(child, out);
    out += "</";
    out += node.name;
    out += '>';
}

// Escapes both quotes, so the result fits between either kind. For plain text only: a value taken
// from the tree is already escaped, and its "&amp;" would become "&amp;amp;".
std::string Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Serves comparisons only; its result is not written back, which keeps the file's own spelling.
// "a&amp;b" and "a&#x26;b" both give "a&b", so differently escaped values still match.
std::string Unescape(std::string_view text) {
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
        if (end == std::string_view::npos) {
            out += text[i];
            continue;
        }
        const std::string_view ref = text.substr(i + 1, end - i - 1);
        bool known = false;
        for (const auto& [name, c] : kNamed)
            if (ref == name) {
                out += c;
                known = true;
            }
        if (!known && ref.starts_with('#')) {
            unsigned long code = 0;
            const bool hex = ref.starts_with("#x");
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            // If the digits do not form a number that fits, code stays 0 and the reference is kept
            // as written. So is a number from 0x80 up, such as "&#233;", since one char could not
            // hold its UTF-8 form.
            std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            if (code > 0 && code < 0x80) {
                out += static_cast<char>(code);
                known = true;
            }
        }
        if (!known) out += text.substr(i, end - i + 1);  // compared as written
        // Leaves i on the ";", and the loop's increment steps past it.
        i = end;
    }
    return out;
}

// Gives the value still escaped, or null when the attribute is missing. The pointer is into
// node.attrs, so it must not be used after an attribute is added.
const std::string* Attr(const TNode& node, std::string_view name) {
    for (const auto& [n, v] : node.attrs)
        if (n == name) return &v;
    return nullptr;
}

// The value must already be escaped, since Write puts it out unchanged. An existing attribute
// keeps its place among the others.
void SetAttr(TNode& node, std::string_view name, std::string value) {
    for (auto& [n, v] : node.attrs)
        if (n == name) {
            v = std::move(value);
            return;
        }
    node.attrs.emplace_back(std::string(name), std::move(value));
}

TNode Element(std::string name, std::vector<std::pair<std::string, std::string>> attrs,
              bool empty = false) {
    TNode node;
    node.element = true;
    node.name = std::move(name);
    node.attrs = std::move(attrs);
    node.empty = empty;
    return node;
}

// The child element `name` of `parent` (with attribute `key` equal to `value` when given),
// appended when missing.
TNode& Child(TNode& parent, std::string_view name, std::string_view key = {},
             std::string_view value = {}) {
    for (TNode& child : parent.children)
        if (child.element && child.name == name) {
            // An element of the right name whose key is missing or different is passed over, and
            // the search goes on to its siblings.
            const std::string* v = key.empty() ? nullptr : Attr(child, key);
            if (key.empty() || (v && Unescape(*v) == value)) return child;
        }
    TNode node = Element(std::string(name), {});
    if (!key.empty()) node.attrs.emplace_back(std::string(key), Escape(value));
    parent.empty = false;
    parent.children.push_back(std::move(node));
    // The reference holds only until parent.children changes again, so callers finish with one
    // child before adding another to the same parent.
    return parent.children.back();
}

// The command is put in single quotes before escaping, so TevEditor %u is stored as
// &apos;TevEditor %u&apos;.
TNode ApplicationNode(const TRecentUse& use) {
    return Element("bookmark:application",
                   {{"name", Escape(use.app)},
                    {"exec", Escape("'" + use.exec + "'")},
                    {"modified", use.when},
                    {"count", "1"}},
                   true);
}

void RecordInBookmark(TNode& bookmark, const TRecentUse& use) {
    SetAttr(bookmark, "modified", use.when);
    SetAttr(bookmark, "visited", use.when);
    // Metadata is chosen by owner, so a block that belongs to another owner is left alone. The
    // "added" time is not touched on this path.
    TNode& metadata = Child(Child(bookmark, "info"), "metadata", "owner", kOwner);
    bool hasMime = false;
    for (const TNode& child : metadata.children)
        hasMime = hasMime || (child.element && child.name == "mime:mime-type");
    // This insertion at the front moves the other children, so it must come before a reference to
    // the applications element is taken. A type already recorded wins over the one given.
    if (!hasMime)
        metadata.children.insert(metadata.children.begin(),
                                 Element("mime:mime-type", {{"type", Escape(use.mimeType)}}, true));
    TNode& apps = Child(metadata, "bookmark:applications");
    for (TNode& app : apps.children) {
        const std::string* name =
            app.element && app.name == "bookmark:application" ? Attr(app, "name") : nullptr;
        if (!name || Unescape(*name) != use.app) continue;
        // A missing or unreadable count stays 0 and becomes 1. A count of 4 becomes 5 and 999999
        // becomes 1000000, but from 1000000 on it starts again at 1, which keeps the addition far
        // from overflow.
        int count = 0;
        if (const std::string* c = Attr(app, "count"))
            std::from_chars(c->data(), c->data() + c->size(), count);
        SetAttr(app, "count", std::to_string(count < 1 || count >= 1000000 ? 1 : count + 1));
        SetAttr(app, "modified", use.when);
        return;
    }
    // Reached when this program has no entry in the bookmark yet; the entries of other programs
    // stay beside the new one.
    apps.empty = false;
    apps.children.push_back(ApplicationNode(use));
}

// Builds the same nesting that RecordInBookmark searches, so the next use of the same URI updates
// this entry. Each node is filled before it is moved into its parent, since the local is spent
// after the move.
TNode NewBookmark(const TRecentUse& use) {
    TNode bookmark = Element("bookmark", {{"href", Escape(use.uri)},
                                          {"added", use.when},
                                          {"modified", use.when},
                                          {"visited", use.when}});
    TNode info = Element("info", {});
    TNode metadata = Element("metadata", {{"owner", std::string(kOwner)}});
    metadata.children.push_back(Element("mime:mime-type", {{"type", Escape(use.mimeType)}}, true));
    TNode apps = Element("bookmark:applications", {});
    apps.children.push_back(ApplicationNode(use));
    metadata.children.push_back(std::move(apps));
    info.children.push_back(std::move(metadata));
    bookmark.children.push_back(std::move(info));
    return bookmark;
}

constexpr std::string_view kNewFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbel version=\"1.0\"\n"
    "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
    "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
    "></xbel>";

// The loop has no step of its own: decoding moves pos past each character. Empty text passes.
bool IsUtf8(std::string_view s) {
    for (std::size_t pos = 0; pos < s.size();)
        if (Utf8DecodeChar(s, pos) == kUtf8Invalid) return false;
    return true;
}

}  // namespace

std::string FileUri(std::string_view nativePath) {
    // The characters the desktop leaves as they are in a file URI's path.
    return "file://" + platform::PercentEncode(nativePath, "!$&'()*+,-./:;=@_~");
}

std::string RecentUseTime() {
    using namespace std::chrono;
    const auto now = time_point_cast<microseconds>(system_clock::now());
    // Rounding down to the day splits the time into a calendar date and the time since midnight,
    // both in UTC, as the final Z states. The fraction has six digits, so 120 microseconds is
    // written as .000120.
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    char text[40];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%06dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

std::optional<std::string> RecordRecentUse(std::string_view xbel, const TRecentUse& given) {
    if (xbel.size() > kMaxBookmarkFileBytes) return std::nullopt;
    // Blank text, as for a list that does not exist yet, is replaced by an empty list and then
    // takes the same path as a real one.
    if (xbel.find_first_not_of(" \t\r\n") == std::string_view::npos) xbel = kNewFile;
    if (!IsUtf8(xbel)) return std::nullopt;
    std::vector<TNode> top;
    TParser parser(xbel);
    if (!parser.Nodes(top, {}, 0)) return std::nullopt;
    TNode* root = nullptr;
    for (TNode& node : top)
        if (node.element) {
            // A document has exactly one root element. The pointer is into top, which must not
            // grow from here on.
            if (root) return std::nullopt;
            root = &node;
        }
    if (!root || root->name != "xbel") return std::nullopt;

    TRecentUse use = given;
    // The default matters only where no type is recorded yet, because RecordInBookmark keeps an
    // existing one.
    if (use.mimeType.empty()) use.mimeType = "text/plain";
    // The elements added below use the prefixes "bookmark:" and "mime:", which must be declared on
    // the root. A declaration already present is kept.
    if (!Attr(*root, "xmlns:bookmark")) SetAttr(*root, "xmlns:bookmark", std::string(kBookmarkNs));
    if (!Attr(*root, "xmlns:mime")) SetAttr(*root, "xmlns:mime", std::string(kMimeNs));

    TNode* bookmark = nullptr;
    // The href is compared unescaped with the plain URI. The loop does not stop at a match, so
    // among duplicates the last one is updated.
    for (TNode& child : root->children)
        if (child.element && child.name == "bookmark")
            if (const std::string* href = Attr(child, "href"); href && Unescape(*href) == use.uri)
                bookmark = &child;
    if (bookmark) {
        RecordInBookmark(*bookmark, use);
    } else {
        // Laid out as the desktop lays out its own entries, one to a line.
        std::vector<TNode>& kids = root->children;
        // Makes sure that the list ends in a blank text node, the one that sets the root's end tag
        // on its own line; the new entry goes in front of it.
        if (kids.empty() || kids.back().element ||
            kids.back().raw.find_first_not_of(" \t\r\n") != std::string::npos)
            kids.push_back(TNode{false, "\n"});
        // Both insertions go just before that last node, so the second lands after the first. An
        // empty list becomes newline and indent, bookmark, newline; a list with entries gains the
        // same indent and bookmark ahead of its final newline.
        kids.insert(kids.end() - 1, TNode{false, "\n  "});
        kids.insert(kids.end() - 1, NewBookmark(use));
        root->empty = false;
    }
    std::string out;
    for (const TNode& node : top) Write(node, out);
    if (!out.ends_with('\n')) out += '\n';
    return out;
}

std::string RecentDocumentsPath() {
    return platform::UserDataHome() + "/recently-used.xbel";
}

platform::TFileResult AddToRecentDocs(std::u16string_view fileName, std::string_view mimeType,
                                      const std::string& xbelPath) {
    const std::string path = platform::WideToNative(fileName);
    // A file URI needs a path from the root, so a relative or empty name is refused before
    // anything on disk is touched.
    if (path.empty() || path.front() != '/')
        return platform::TFileResult::Failure(EINVAL, "を最近使ったファイルに記録できません", path);
    // The folder may be missing on first use. A bare file name has no folder to make.
    if (const std::size_t slash = xbelPath.rfind('/'); slash != std::string::npos)
        platform::ForceDirectories(xbelPath.substr(0, slash));
    // The lock file would stay in the user's data folder among other programs' files.
    platform::TFileLock lock;
    // The lock comes before the read and, being a local, lasts until the return. Otherwise two
    // processes could read the same list, and the later write would drop the other's entry.
    if (platform::TFileResult r =
            lock.Lock(xbelPath, kLockTimeoutMs, platform::TLockFileFate::Removed);
        !r)
        return r;
    // A file the user made read-only is theirs to keep as it is.
    if (const int attributes = platform::FileAttributes(xbelPath);
        attributes != -1 && (attributes & platform::faReadOnly) != 0)
        return platform::TFileResult::Failure(EACCES, "に最近使ったファイルを記録できません",
                                              xbelPath);
    std::string text;
    // A missing file is no failure: the text stays empty and a new list is begun. The limit is one
    // byte above what RecordRecentUse accepts, so a text of that full length is still refused
    // there.
    if (platform::TFileResult r =
            platform::ReadRegularFile(xbelPath, text, kMaxBookmarkFileBytes + 1);
        !r && r.error != ENOENT)
        return r;
    const std::optional<std::string> changed = RecordRecentUse(
        text, {FileUri(path), std::string(mimeType), "TevEditor", "TevEditor %u", RecentUseTime()});
    // The list could not be understood, so it is left as it stands instead of being replaced by a
    // new one.
    if (!changed) return platform::TFileResult::Failure(EILSEQ, "を読み取れません", xbelPath);
    return platform::WriteFileAtomically(xbelPath, *changed);
}

}  // namespace tev::foundation
