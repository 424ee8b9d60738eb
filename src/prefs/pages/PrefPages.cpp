/*
 * Describes the settings controls as table rows and turns those rows into Qt widgets, so that
 * adding a setting mostly means adding a row. EditorPages and TopPages produce the rows, Build
 * makes a TBound for each one, Load fills the controls through the rows' getters, and Store writes
 * them back through the setters. A user's change goes through Changed to the row's live handler,
 * which can update the working editor properties and have the host redraw the preview before
 * anything is stored. Build has to run before Load, and Changed ignores signals until Load has
 * finished. The rows share the host's Prefs().Vars and Work(), and a few dependencies refer to
 * other rows by name, so a renamed row must be renamed there too.
 */
#include "prefs/pages/PrefPages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>

#include "colouring/EditorFountain.h"
#include "colouring/FountainLoader.h"
#include "editorctl/settings/KestoEditorExProp.h"
#include "foundation/CharCode.h"
#include "platform/qt/InputHelpers.h"
#include "platform/qt/QtText.h"
#include "prefs/common/DialogText.h"
#include "prefs/model/Preferences.h"
#include "prefs/pages/ExtListPages.h"
#include "uikit/controls/CuteButton.h"
#include "uikit/controls/KestoSPTBXComboBox.h"
#include "uikit/controls/KestoTBXEdit.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/controls/TBXKestoUpDown.h"

namespace tev::prefs {

using V = TSettingsVars;
using W = editorctl::TKestoEditorExProp;
using platform::TColor;

namespace {

using platform::Q;
// The order of the literals matters to many callers, because a row made by Index stores the
// position of the chosen text and not the text itself.
std::vector<QString> Items(std::initializer_list<const char16_t*> texts) {
    std::vector<QString> items;
    for (const char16_t* t : texts) items.push_back(Q(t));
    return items;
}
// Compares whole texts exactly and returns the first match. The -1 for a missing text is what
// QComboBox takes as "no entry selected", and Keep later skips it.
int IndexOfText(const std::vector<QString>& items, const QString& text) {
    const auto it = std::find(items.begin(), items.end(), text);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

// These texts are shown but not parsed; what is stored comes from the position. The mouse wheel
// row stores the index itself, while the PageUp/Down row stores index + 1, so "1.5" is 2 in one
// and 3 in the other. Reordering the list would change the meaning of stored settings.
const std::vector<QString> kHalfPages = Items({u"0.5", u"1", u"1.5", u"2"});
// Numbers turns the chosen text back into the value with toInt, so the entries have to be plain
// digits without blanks or separators.
const std::vector<QString> kUndoCounts =
    Items({u"64", u"128", u"256", u"512", u"1024", u"4096", u"10000"});
// Used in two ways: as suggestions in the editable "Font.Size" box, where 13 may be typed as well,
// and as the closed choice of the two Grep font sizes.
const std::vector<QString> kPointSizes =
    Items({u"8", u"9", u"10", u"11", u"12", u"14", u"16", u"18", u"20", u"22", u"24", u"26", u"28",
           u"36", u"48", u"72"});
// The second entry, "5", doubles as the fallback of the "FRegExpRange" row, which refers to it by
// index 1.
const std::vector<QString> kRegExpRanges = Items({u"3", u"5", u"10", u"30", u"100"});
// Shared by the initial search text of the find and the Grep settings. Both store the index, so a
// change of order affects both.
const std::vector<QString> kFindStartItems =
    Items({u"なし", u"選択文字", u"選択文字->カーソル位置の単語", u"選択文字->カーソル付近の単語"});
// The getter of the folder rows accepts the values 0 to 2 by number, so a fourth place would need
// that range widened as well.
const std::vector<QString> kUserFolderItems =
    Items({u"インストールフォルダ", u"ApplicationData", u"ApplicationData(ユーザー共通)"});

// The names go through Texts, which stores the name and not its index, so the order of the list
// can change without touching stored settings. Changing a name would make a stored one unknown.
std::vector<QString> EncodingItems(bool withAuto) {
    std::vector<QString> items;
    for (int i = 0; i < foundation::kEncodingNameCount; ++i)
        items.push_back(FromSjis(foundation::EncodingLongName(i)));
    // Automatic detection makes sense for reading only: the row for opening files asks for it, the
    // one for saving does not.
    if (withAuto) items.push_back(FromSjis(foundation::AutoDetectName()));
    return items;
}

// The view's colour collection is reached through a base type, and only a TEditorColors has
// selection colours. For another type the result is null, which the callers check before reading
// or writing.
colouring::TEditorColor* SelectColors(W& w) {
    auto* colors = dynamic_cast<colouring::TEditorColors*>(&w.View().Colors());
    return colors ? &colors->Select() : nullptr;
}

// The index a list shows for the value among its texts; -1 when it is not one of them.
int IndexOfNumber(const std::vector<QString>& items, int value) {
    // Works on the decimal text: in kUndoCounts 128 becomes "128" and gives index 1, while 100 is
    // not listed and gives -1.
    return IndexOfText(items, QString::number(value));
}

}  // namespace

// Accepts what a user may type into a number field: " 1,024 " gives 1024 and "-50" gives -50.
// Empty text, "abc", "12.5" and numbers beyond int give no value, so callers can tell these from a
// typed 0. Limits are not checked here.
std::optional<int> FigureValue(const QString& text) {
    QString t = text.trimmed();
    // QString::toInt refuses group separators, so without this step "1,024" would count as no
    // number.
    t.remove(QLatin1Char(','));
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// The indexes follow the order in which EditorPages adds its pages, counted from 0: 3 is "動作1", 5
// is "読込保存" and 6 is "検索置換". Inserting or moving a page there means changing these numbers too.
bool IsPreviewSubPage(int index) {
    // "読込保存", "動作1" and "検索置換" have nothing the preview could show.
    return index != 3 && index != 5 && index != 6;
}

// One built row: a copy of its description together with the widgets made for it. The signal
// handlers keep a reference to this object, so it lives on the heap and keeps its address while
// bound_ grows. The widgets belong to their Qt parents and are not deleted from here.
struct TPrefPages::TBound {
    TPrefRow row;
    QWidget* widget = nullptr;     // the control (the edit of a chooser or a spin button)
    QWidget* container = nullptr;  // what is enabled and shown with it
    // Set for radio rows, where widget is the panel around the buttons. A button's id in the group
    // is its index in row.items, which is also the value the row's get and set deal in.
    QButtonGroup* radios = nullptr;
    // The caption beside the control. It stays null for check boxes, push buttons and label rows,
    // which carry their own text, and for rows without a caption.
    QLabel* label = nullptr;
    uikit::TTBXKestoUpDown* spin = nullptr;  // the spin button of a number edit
};

namespace {

// A spin button holds 16-bit numbers.
std::int16_t SpinLimit(int v) {
    // Clamps before narrowing, as a plain cast would wrap: 40000 would turn into -25536, here it
    // becomes 32767. The row keeps its full limits, and the checks on typed text use those.
    return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

}  // namespace

// Stores the reference and builds nothing, so the host must outlive this object and its virtual
// functions are not called until Build.
TPrefPages::TPrefPages(IPrefPagesHost& host) : host_(host) {}
// Defined here because TBound is complete only in this file, and destroying the unique_ptrs in
// bound_ needs the complete type.
TPrefPages::~TPrefPages() = default;

// --- the rows' shapes ---

namespace {

// Makes rows whose closures read and write one setting through a pointer to member. The closures
// hold the host's address and fetch Prefs() or Work() on each call; they do not refer to the
// maker, which can therefore be a local variable of the function that lists the pages.
class TRowMaker {
public:
    explicit TRowMaker(IPrefPagesHost& host) : h(host) {}

    // With inverted set, only the display is turned round, in Fill and ValueOf; get and set keep
    // the stored sense. A stored true then shows an unticked box, and ticking it stores false.
    TPrefRow Bool(std::string name, const char16_t* caption, bool V::*m, bool inverted = false) {
        TPrefRow r = Row(TRowKind::Check, std::move(name), caption);
        r.inverted = inverted;
        // Captures the address of the host and not this, because the row outlives the maker.
        r.get = [hp = &h, m] { return hp->Prefs().Vars.*m ? 1 : 0; };
        r.set = [hp = &h, m](int v) { hp->Prefs().Vars.*m = v != 0; };
        return r;
    }
    // A setting that has no variable of its own: read and written in the store.
    TPrefRow StoredBool(std::string name, const char16_t* caption, bool V::*m) {
        // The name is copied and not moved, since the setter below needs it again as the key in
        // the store.
        TPrefRow r = Bool(name, caption, m);
        // Replaces the setter from Bool with one that updates the variable and also writes the
        // store at once. The row's name serves as the store key, so renaming such a row changes
        // where the setting is kept.
        r.set = [hp = &h, m, name](int v) {
            hp->Prefs().Vars.*m = v != 0;
            hp->Prefs().Store().Items(name).WriteBool(v != 0);
        };
        return r;
    }
    // A setting whose range the settings table holds.
    TPrefRow Int(TRowKind kind, std::string name, const char16_t* caption, int V::*m) {
        // The name must be one the settings table holds, because its entry supplies both limits. A
        // row whose limits depend on something else, such as the screen size, uses the overload
        // that takes them directly.
        const TSettingEntry* entry = FindSetting(name);
        return Int(kind, std::move(name), caption, m, entry->min, entry->max);
    }
    TPrefRow Int(TRowKind kind, std::string name, const char16_t* caption, int V::*m, int min,
                 int max) {
        TPrefRow r = Row(kind, std::move(name), caption);
        // The limits serve several places: the spin button's range, the test while typing, the
        // value shown by Fill and the clamp in Keep.
        r.min = min;
        r.max = max;
        r.get = [hp = &h, m] { return hp->Prefs().Vars.*m; };
        r.set = [hp = &h, m](int v) { hp->Prefs().Vars.*m = v; };
        return r;
    }
    // A list whose index is the value; another value shows no entry and is kept.
    TPrefRow Index(TRowKind kind, std::string name, const char16_t* caption,
                   std::vector<QString> items, int V::*m) {
        TPrefRow r = Row(kind, std::move(name), caption);
        // Counted before the items are moved into the row, since the vector may be empty
        // afterwards.
        const int count = static_cast<int>(items.size());
        r.items = std::move(items);
        // With three entries, a stored 7 yields -1: the control shows no choice, and Keep skips
        // negative indexes, so the 7 is still there after Store unless the user picks an entry.
        r.get = [hp = &h, m, count] {
            const int v = hp->Prefs().Vars.*m;
            return v >= 0 && v < count ? v : -1;
        };
        r.set = [hp = &h, m](int v) { hp->Prefs().Vars.*m = v; };
        return r;
    }
    // A list of numbers; a value not among them shows no entry and is kept.
    TPrefRow Numbers(std::string name, const char16_t* caption, std::vector<QString> items,
                     std::function<int&()> value) {
        // The value comes as a function returning a reference, not as a member of the variables,
        // so that the row can also serve numbers kept elsewhere, as the two Grep font sizes are.
        TPrefRow r = Row(TRowKind::Choice, std::move(name), caption);
        r.items = std::move(items);
        r.get = [value, items = r.items] { return IndexOfNumber(items, value()); };
        // Gets an index, not a number: with kUndoCounts, index 2 stores 256. The index is valid
        // because Keep passes on none below 0 and the list offers no more than these items.
        r.set = [value, items = r.items](int i) { value() = items[i].toInt(); };
        return r;
    }
    // A list whose entry's text is the value.
    TPrefRow Texts(std::string name, const char16_t* caption, std::vector<QString> items,
                   std::string V::*m) {
        TPrefRow r = Row(TRowKind::Choice, std::move(name), caption);
        r.items = std::move(items);
        // The stored bytes are decoded before the comparison, so texts are compared as the list
        // shows them. A stored name that is not listed gives -1 and is left alone by Keep.
        r.get = [hp = &h, m, items = r.items] {
            return IndexOfText(items, FromSjis(hp->Prefs().Vars.*m));
        };
        r.set = [hp = &h, m, items = r.items](int i) { hp->Prefs().Vars.*m = ToSjis(items[i]); };
        return r;
    }
    TPrefRow Colour(std::string name, const char16_t* caption, TColor V::*m) {
        TPrefRow r = Row(TRowKind::Colour, std::move(name), caption);
        // Colours travel as int because check, choice, number and colour rows share the same get
        // and set signature.
        r.get = [hp = &h, m] { return static_cast<int>(hp->Prefs().Vars.*m); };
        r.set = [hp = &h, m](int v) { hp->Prefs().Vars.*m = static_cast<TColor>(v); };
        return r;
    }
    TPrefRow Sjis(TRowKind kind, std::string name, const char16_t* caption, std::string V::*m) {
        TPrefRow r = Row(kind, std::move(name), caption);
        // The variable holds Shift_JIS bytes, so the text is converted in both directions; a
        // character Shift_JIS lacks can't come back unchanged.
        r.getText = [hp = &h, m] { return FromSjis(hp->Prefs().Vars.*m); };
        r.setText = [hp = &h, m](const QString& t) { hp->Prefs().Vars.*m = ToSjis(t); };
        return r;
    }
    TPrefRow Wide(TRowKind kind, std::string name, const char16_t* caption, std::u16string V::*m) {
        TPrefRow r = Row(kind, std::move(name), caption);
        // UTF-16 on both sides, so nothing is lost in conversion. Paths and file names use this
        // form.
        r.getText = [hp = &h, m] { return QString::fromStdU16String(hp->Prefs().Vars.*m); };
        r.setText = [hp = &h, m](const QString& t) { hp->Prefs().Vars.*m = t.toStdU16String(); };
        return r;
    }
    // An editor property: shown from and kept in the preview's properties, which the
    // preview shows at once.
    TPrefRow Prop(TRowKind kind, std::string name, const char16_t* caption,
                  std::function<int(W&)> get, std::function<void(W&, int)> set, int min = 0,
                  int max = 0) {
        // The same setter is used twice. As live it runs at each change and is followed by a
        // redraw; as set it runs again in Store, which covers controls changed quietly by other
        // rows. Both write to Work(), so the host's variables are untouched by these rows.
        TPrefRow r = Row(kind, std::move(name), caption);
        r.min = min;
        r.max = max;
        r.get = [hp = &h, get] { return get(hp->Work()); };
        r.set = [hp = &h, set](int v) { set(hp->Work(), v); };
        r.live = [hp = &h, set](int v) {
            set(hp->Work(), v);
            hp->PreviewChanged();
        };
        return r;
    }
    TPrefRow Button(std::string name, const char16_t* caption, std::function<void()> click) {
        // Without getters and setters; Fill and Keep pass over button rows, and a click acts at
        // once without waiting for Store.
        TPrefRow r = Row(TRowKind::Button, std::move(name), caption);
        r.click = std::move(click);
        return r;
    }

    // Static, so that rows with hand-written accessors can be made without a maker. A null caption
    // becomes an empty string, for which BuildControl makes no label.
    static TPrefRow Row(TRowKind kind, std::string name, const char16_t* caption) {
        TPrefRow r;
        r.kind = kind;
        r.name = std::move(name);
        r.caption = caption ? Q(caption) : QString();
        return r;
    }

    IPrefPagesHost& h;
};

// Lets a row be adjusted inside the nested initialiser lists, where a separate statement has no
// place. The row is taken by value, changed and handed back.
template <typename F>
TPrefRow With(TPrefRow r, F&& change) {
    change(r);
    return r;
}

TPrefRow Hint(TPrefRow r, const char16_t* hint) {
    r.hint = Q(hint);
    return r;
}

// A number row's words after its number.
TPrefRow After(TPrefRow r, const char16_t* unit) {
    r.unit = Q(unit);
    return r;
}

// The names may be those of rows or of groups, as SetEnabled looks for both. Only check boxes act
// on the list; ApplyEnables ignores it for other kinds.
TPrefRow Enables(TPrefRow r, std::vector<std::string> names) {
    r.enables = std::move(names);
    return r;
}

}  // namespace

// --- the editor sub-pages ---

std::vector<TPrefPage> TPrefPages::EditorPages() {
    // The order of the rows below is also the order in which Store writes them, and at least the
    // space-mark boxes on "文字色1" depend on it.
    TRowMaker m(host_);
    using K = TRowKind;
    // Turns typed accessors into the int form of the rows. It refers to the maker but is called
    // only inside this function, while the closures it creates copy get and set and so remain
    // valid afterwards.
    auto colourProp = [&m](std::string name, const char16_t* caption, auto get, auto set) {
        return m.Prop(
            K::Colour, std::move(name), caption, [get](W& w) { return static_cast<int>(get(w)); },
            [set](W& w, int v) { set(w, static_cast<TColor>(v)); });
    };
    auto boolProp = [&m](std::string name, const char16_t* caption, auto get, auto set) {
        return m.Prop(
            K::Check, std::move(name), caption, [get](W& w) { return get(w) ? 1 : 0; },
            [set](W& w, int v) { set(w, v != 0); });
    };
    // Uses the text accessors instead of the int ones, with the conversion between the editor's
    // Shift_JIS strings and Qt's text in one place.
    auto textProp = [this](std::string name, const char16_t* caption, auto get, auto set) {
        TPrefRow r = TRowMaker::Row(K::Text, std::move(name), caption);
        r.getText = [this, get] { return FromSjis(get(host_.Work())); };
        r.setText = [this, set](const QString& t) { set(host_.Work(), ToSjis(t)); };
        // The handler is empty but must exist: Changed stops at a row without one, and with it
        // goes on to Keep the text and redraw the preview.
        r.live = [](int) {};  // the text reaches the preview as it is typed
        return r;
    };

    std::vector<TPrefPage> pages;

    // "表示1"
    {
        // The number after the empty list is how many columns of groups the page has.
        TPrefPage p{Q(u"表示1"), {}, 2};
        platform::TWideStringList fonts;
        platform::ListFontNames(fonts);
        TPrefRow fontName = TRowMaker::Row(K::Combo, "Font.Name", u"フォント");
        for (int i = 0; i < fonts.Count(); ++i)
            fontName.items.push_back(QString::fromStdU16String(fonts[i]));
        // The editor's font holds its name in Shift_JIS, unlike the list of installed fonts, which
        // is UTF-16.
        fontName.getText = [this] { return FromSjis(host_.Work().Font().Name()); };
        fontName.setText = [this](const QString& t) { host_.Work().Font().SetName(ToSjis(t)); };
        // Another face has its own sizes; the size shown stays when the face has it.
        fontName.live = [this](int) {
            // By the time this runs, Changed has already stored the new face in Work(), so Name()
            // below is the new one. The redraw follows after this handler returns.
            TBound* size = Find("Font.Size");
            auto* list =
                size ? dynamic_cast<uikit::TKestoSpTBXFontSizeComboBox*>(size->widget) : nullptr;
            // The cast succeeds for the control BuildControl makes for "Font.Size"; without that
            // row there is nothing to adjust.
            if (!list) return;
            list->SetFontName(foundation::SJISToWide(host_.Work().Font().Name()));
            if (list->currentIndex() < 0 && list->count() > 0) {
                // The signal is held back so that picking a size here does not start a second
                // round through Changed while the face change is still being handled.
                const QSignalBlocker quiet(list);
                list->setCurrentIndex(0);
            }
            // Copies the size now shown into the font. The quiet change above did not do it, and
            // the preview would otherwise combine the new face with the old size.
            Keep(*size);
            EvaluateWrap();
        };
        TPrefRow fontSize = TRowMaker::Row(K::Combo, "Font.Size", u"サイズ");
        fontSize.items = kPointSizes;
        fontSize.getText = [this] { return QString::number(host_.Work().Font().Size()); };
        // Text that is not a number above 0 is ignored and the font keeps its last size, so "" or
        // "0" in the middle of typing does no harm. Sizes outside the suggestion list, such as 15,
        // are accepted.
        fontSize.setText = [this](const QString& t) {
            if (const auto v = FigureValue(t); v && *v > 0) host_.Work().Font().SetSize(*v);
        };
        fontSize.live = [this](int) { EvaluateWrap(); };
        // A group gives its caption, its rows, its number of columns and an object name. The name
        // lets Control and SetEnabled address the whole group.
        p.groups.push_back({Q(u"フォント"), {fontName, fontSize}, 1, "FontGroup"});

        // The pointers to member functions pick one margin out of four. They are copied into the
        // closures, so the four rows differ in nothing but name, caption and accessor pair, and
        // all share the limits 0 to 100.
        auto margin = [&](std::string name, const char16_t* caption,
                          int (engine::TEditorMargin::*get)() const,
                          void (engine::TEditorMargin::*set)(int)) {
            return m.Prop(
                K::Number, std::move(name), caption, [get](W& w) { return (w.Margin().*get)(); },
                [set](W& w, int v) { (w.Margin().*set)(v); }, 0, 100);
        };
        p.groups.push_back(
            {Q(u"マージン"),
             {margin("Margin.Left", u"左", &engine::TEditorMargin::Left,
                     &engine::TEditorMargin::SetLeft),
              margin("Margin.Top", u"上", &engine::TEditorMargin::Top,
                     &engine::TEditorMargin::SetTop),
              margin("Margin.Line", u"行間", &engine::TEditorMargin::Line,
                     &engine::TEditorMargin::SetLine),
              margin("Margin.Character", u"文字間", &engine::TEditorMargin::Character,
                     &engine::TEditorMargin::SetCharacter)},
             2,
             "MarginGroup"});

        p.groups.push_back(
            {Q(u"ルーラー"),
             {Enables(With(boolProp(
                               "Ruler.Visible", u"表示", [](W& w) { return w.Ruler().Visible(); },
                               [](W& w, bool v) { w.Ruler().SetVisible(v); }),
                           [this](TPrefRow& r) {
                               // The click on "表示" hands the preview the guide-line choice.
                               r.live = [this, live = r.live](int v) {
                                   // Read before live(v) runs, because that call ends in
                                   // PreviewChanged. The flag is refreshed by this click and by
                                   // Load, so ticking "FClicktatesen" alone does not alter it.
                                   rulerClick_ = Checked("FClicktatesen");
                                   live(v);
                               };
                           }),
                      {"Ruler.GaugeRange", "Ruler.Color", "Ruler.BkColor", "Ruler.MarkColor",
                       "FClicktatesen"}),
              With(m.Prop(
                       K::Radio, "Ruler.GaugeRange", nullptr,
                       [](W& w) { return w.Ruler().GaugeRange() == 8 ? 0 : 1; },
                       [](W& w, int v) { w.Ruler().SetGaugeRange(v == 0 ? 8 : 10); }),
                   [](TPrefRow& r) {
                       // Index 0 stands for a gauge of 8 and index 1 for 10. Since the getter
                       // tests for 8 alone, another stored gauge shows as the second choice and
                       // becomes 10 on Store.
                       r.items = Items({u" 8単位", u"10単位"});
                   }),
              colourProp(
                  "Ruler.Color", u"文字色", [](W& w) { return w.Ruler().Color(); },
                  [](W& w, TColor v) { w.Ruler().SetColor(v); }),
              colourProp(
                  "Ruler.BkColor", u"背景色", [](W& w) { return w.Ruler().BkColor(); },
                  [](W& w, TColor v) { w.Ruler().SetBkColor(v); }),
              colourProp(
                  "Ruler.MarkColor", u"現在位置", [](W& w) { return w.Ruler().MarkColor(); },
                  [](W& w, TColor v) { w.Ruler().SetMarkColor(v); }),
              m.Bool("FClicktatesen", u"クリックで縦線を表示", &V::FClicktatesen)},
             2,
             "RulerGroup"});

        p.groups.push_back(
            {Q(u"行番号"),
             {Enables(boolProp(
                          "Leftbar.Visible", u"表示", [](W& w) { return w.Leftbar().Visible(); },
                          [](W& w, bool v) { w.Leftbar().SetVisible(v); }),
                      {"Leftbar.ShowNumberMode", "Leftbar.ZeroLead", "Leftbar.Column",
                       "Leftbar.LeftMargin", "Leftbar.RightMargin", "Leftbar.Color",
                       "Leftbar.BkColor"}),
              With(m.Prop(
                       K::Radio, "Leftbar.ShowNumberMode", nullptr,
                       [](W& w) { return w.Leftbar().ShowNumberMode() == engine::nmRow ? 0 : 1; },
                       [](W& w, int v) {
                           // The index has to match the order of the two texts below and the
                           // getter above: 0 is nmRow, 1 is nmLine.
                           w.Leftbar().SetShowNumberMode(v == 0 ? engine::nmRow : engine::nmLine);
                       }),
                   [](TPrefRow& r) {
                       r.items = Items({u"ワープロ的", u"エディタ的"});
                   }),
              boolProp(
                  "Leftbar.ZeroLead", u"0うめ", [](W& w) { return w.Leftbar().ZeroLead(); },
                  [](W& w, bool v) { w.Leftbar().SetZeroLead(v); }),
              m.Prop(
                  K::Number, "Leftbar.Column", u"桁数", [](W& w) { return w.Leftbar().Column(); },
                  [](W& w, int v) { w.Leftbar().SetColumn(v); }, 0, 8),
              m.Prop(
                  K::Number, "Leftbar.LeftMargin", u"左ﾏｰｼﾞﾝ",
                  [](W& w) { return w.Leftbar().LeftMargin(); },
                  [](W& w, int v) { w.Leftbar().SetLeftMargin(v); }, 0, 100),
              m.Prop(
                  K::Number, "Leftbar.RightMargin", u"右ﾏｰｼﾞﾝ",
                  [](W& w) { return w.Leftbar().RightMargin(); },
                  [](W& w, int v) { w.Leftbar().SetRightMargin(v); }, 0, 100),
              colourProp(
                  "Leftbar.Color", u"文字色", [](W& w) { return w.Leftbar().Color(); },
                  [](W& w, TColor v) { w.Leftbar().SetColor(v); }),
              colourProp(
                  "Leftbar.BkColor", u"背景色", [](W& w) { return w.Leftbar().BkColor(); },
                  [](W& w, TColor v) { w.Leftbar().SetBkColor(v); })},
             2,
             "LeftbarGroup"});

        TPrefRow lineColour = m.Colour("FStandardLineColor", u"色", &V::FStandardLineColor);
        // Replaces the setter from Colour, which would update the variable alone; the editor draws
        // with its own property, so both are written together. The row has no live handler, so
        // this happens in Store and not at the moment of choosing.
        lineColour.set = [this](int v) {
            host_.Prefs().Vars.FStandardLineColor = static_cast<TColor>(v);
            host_.Work().SetVerticalLineColor(static_cast<TColor>(v));
        };
        p.groups.push_back(
            {Q(u"基準線"),
             {m.Bool("FStandardLineVisible", u"表示", &V::FStandardLineVisible), lineColour,
              With(m.Int(K::Figure, "FStandardLinePosition", u"位置", &V::FStandardLinePosition),
                   [](TPrefRow& r) {
                       // On leaving the field, a value outside the limits gives way to the stored
                       // one, and the message below appears in the status area.
                       r.exitReset = true;
                       // The bounds in this text are fixed, while the check uses the limits from
                       // the settings table, so the two need to be changed together.
                       r.exitCheck = Q(u"基準線は、20～1000バイトまでで設定してください。");
                   })},
             1,
             "GuideGroup"});
        pages.push_back(std::move(p));
    }

    // "文字色1"
    {
        TPrefPage p{Q(u"文字色1"), {}, 3};
        // With "すべての部品" the ruler and the line numbers take the text colours too.
        auto allParts = [this] { return Checked("FDialogComponentColor"); };
        TPrefRow fontColour = colourProp(
            "Font.Color", u"文字色", [](W& w) { return w.Font().Color(); },
            [](W& w, TColor v) { w.Font().SetColor(v); });
        // Replaces the handler from Prop in order to pass the colour on to the ruler and the line
        // numbers before one single redraw. The box is asked, not the stored variable, because the
        // user may have ticked it without storing yet.
        fontColour.live = [this, allParts](int v) {
            W& w = host_.Work();
            w.Font().SetColor(static_cast<TColor>(v));
            if (allParts()) {
                w.Ruler().SetColor(static_cast<TColor>(v));
                w.Leftbar().SetColor(static_cast<TColor>(v));
            }
            host_.PreviewChanged();
        };
        TPrefRow backColour = colourProp(
            "Color", u"背景色", [](W& w) { return w.Color(); },
            [](W& w, TColor v) { w.SetColor(v); });
        // The background counterpart of the handler above: the same condition, applied to BkColor
        // of the two bars.
        backColour.live = [this, allParts](int v) {
            W& w = host_.Work();
            w.SetColor(static_cast<TColor>(v));
            if (allParts()) {
                w.Ruler().SetBkColor(static_cast<TColor>(v));
                w.Leftbar().SetBkColor(static_cast<TColor>(v));
            }
            host_.PreviewChanged();
        };
        TPrefRow themeHint = m.Bool("FThemeHint", u"テーマヒント", &V::FThemeHint);
        themeHint.enables = {"FHintFontColor", "FHintColor"};
        // Reverses the dependency: the two hint colours can be chosen while the theme box is off
        // and are greyed out while it is on.
        themeHint.enablesWhenOff = true;
        TPrefRow all = m.Bool("FDialogComponentColor", u"すべての部品", &V::FDialogComponentColor);
        all.live = [this](int v) {
            // Ticking copies the present text and background colours to both bars at once.
            // Unticking leaves the bars as they are, since their former colours are not
            // remembered.
            if (!v) return;
            W& w = host_.Work();
            w.Ruler().SetColor(w.Font().Color());
            w.Leftbar().SetColor(w.Font().Color());
            w.Ruler().SetBkColor(w.Color());
            w.Leftbar().SetBkColor(w.Color());
            host_.PreviewChanged();
        };
        p.groups.push_back(
            {Q(u"色設定"),
             {fontColour, backColour, m.Colour("FHintFontColor", u"ヒント文字", &V::FHintFontColor),
              m.Colour("FHintColor", u"ヒント背景", &V::FHintColor), themeHint, all},
             2,
             "ColourGroup"});

        p.groups.push_back(
            {Q(u"選択範囲"),
             {colourProp(
                  "Select.Color", u"文字色",
                  [](W& w) { return SelectColors(w) ? SelectColors(w)->Color() : 0; },
                  [](W& w, TColor v) {
                      // Writes nothing when the view has no selection colours; the getter shows 0
                      // in that case.
                      if (auto* s = SelectColors(w)) s->SetColor(v);
                  }),
              colourProp(
                  "Select.BkColor", u"背景色",
                  [](W& w) { return SelectColors(w) ? SelectColors(w)->BkColor() : 0; },
                  [](W& w, TColor v) {
                      if (auto* s = SelectColors(w)) s->SetBkColor(v);
                  })},
             1,
             "SelectGroup"});

        // The member pointer selects the mark, and the closures go through w.ExMarks() on each
        // call, so they hold no reference into a particular properties object.
        auto exMark = [&](std::string name, const char16_t* caption,
                          engine::TEditorMark& (editorctl::TKestoEditorExMarks::*mark)()) {
            return boolProp(
                std::move(name), caption, [mark](W& w) { return (w.ExMarks().*mark)().Visible(); },
                [mark](W& w, bool v) { (w.ExMarks().*mark)().SetVisible(v); });
        };
        auto exColour = [&](std::string name,
                            engine::TEditorMark& (editorctl::TKestoEditorExMarks::*mark)()) {
            return colourProp(
                std::move(name), u"色", [mark](W& w) { return (w.ExMarks().*mark)().Color(); },
                [mark](W& w, TColor v) { (w.ExMarks().*mark)().SetColor(v); });
        };
        using XM = editorctl::TKestoEditorExMarks;
        p.groups.push_back({Q(u"特殊文字1"),
                            {exMark("TabMark.Visible", u"TAB", &XM::TabMark),
                             exColour("TabMark.Color", &XM::TabMark),
                             exMark("DBSpaceMark.Visible", u"全角スペース", &XM::DBSpaceMark),
                             exColour("DBSpaceMark.Color", &XM::DBSpaceMark),
                             exMark("SpaceMark.Visible", u"半角スペース", &XM::SpaceMark),
                             exColour("SpaceMark.Color", &XM::SpaceMark)},
                            2,
                            "ExMarkGroup"});

        // The same pattern as exMark for the marks of the base editor, which sit in a different
        // collection and therefore need a different pointer type.
        auto mark = [&](std::string name, const char16_t* caption,
                        engine::TEditorMark& (engine::TEditorMarks::*which)()) {
            return boolProp(
                std::move(name), caption, [which](W& w) { return (w.Marks().*which)().Visible(); },
                [which](W& w, bool v) { (w.Marks().*which)().SetVisible(v); });
        };
        using EM = engine::TEditorMarks;
        p.groups.push_back(
            {Q(u"特殊文字2"),
             {mark("RetMark.Visible", u"改行", &EM::RetMark),
              mark("WrapMark.Visible", u"行折返", &EM::WrapMark),
              mark("EofMark.Visible", u"EOF", &EM::EofMark),
              colourProp(
                  "EofMark.Color", u"表示色", [](W& w) { return w.Marks().EofMark().Color(); },
                  [](W& w, TColor v) {
                      // One control serves four marks. The getter reads the colour of the EOF mark
                      // alone, so after a change or a Store the other three have that colour too,
                      // whatever they had before.
                      w.Marks().EofMark().SetColor(v);
                      w.Marks().RetMark().SetColor(v);
                      w.Marks().WrapMark().SetColor(v);
                      w.Marks().HideMark().SetColor(v);
                  })},
             2,
             "MarkGroup"});

        p.groups.push_back(
            {Q(u"カーソル行"),
             {Enables(mark("Underline.Visible", u"下線", &EM::Underline), {"Underline.Color"}),
              colourProp(
                  "Underline.Color", u"色", [](W& w) { return w.Marks().Underline().Color(); },
                  [](W& w, TColor v) { w.Marks().Underline().SetColor(v); }),
              Enables(exMark("CurrentLine.Visible", u"背景", &XM::CurrentLine),
                      {"CurrentLine.Color"}),
              exColour("CurrentLine.Color", &XM::CurrentLine)},
             2,
             "CaretLineGroup"});

        p.groups.push_back(
            {Q(u"検索文字列表示"),
             {m.Bool("FDrawHitColor", u"強調表示", &V::FDrawHitColor),
              colourProp(
                  "Hit.Color", u"文字色", [](W& w) { return w.ExMarks().Hit().Color(); },
                  [](W& w, TColor v) { w.ExMarks().Hit().SetColor(v); }),
              colourProp(
                  "Hit.BkColor", u"背景色", [](W& w) { return w.ExMarks().Hit().BkColor(); },
                  [](W& w, TColor v) { w.ExMarks().Hit().SetBkColor(v); }),
              m.Bool("FDrawHitUnderLine", u"下線表示", &V::FDrawHitUnderLine),
              exColour("FindMark.Color", &XM::FindMark)},
             2,
             "HitGroup"});

        // The three boxes hold the bits 4, 2 and 1 of one value; the first one written
        // starts it afresh.
        auto spaceBit = [this](std::string name, const char16_t* caption, int bit, bool first) {
            TPrefRow r = TRowMaker::Row(K::Check, std::move(name), caption);
            // Tests a single bit of the shared value: with 5 stored, the boxes for 4 and 1 are
            // ticked and the one for 2 is not.
            r.get = [this, bit] { return (host_.Prefs().Vars.FSplSpaceValue & bit) ? 1 : 0; };
            r.set = [this, bit, first](int v) {
                int& value = host_.Prefs().Vars.FSplSpaceValue;
                // Clears the bits left from the last time before the boxes add theirs. With the
                // full-width and TAB boxes ticked, Store goes 0, 4, 4, 5. Keep calls the setter
                // for unticked boxes as well, so the clearing happens even when the first box is
                // off.
                if (first) value = 0;
                if (v) value |= bit;
            };
            return r;
        };
        // The row for bit 4 must stay ahead of the other two: it resets the value, and bits
        // written earlier would be lost.
        p.groups.push_back({Q(u"スペース・タブの一時的強調"),
                            {m.Colour("FSplSpaceColor", u"表示色", &V::FSplSpaceColor),
                             spaceBit("FSplSpaceValue4", u"全角スペース", 4, true),
                             spaceBit("FSplSpaceValue2", u"半角スペース", 2, false),
                             spaceBit("FSplSpaceValue1", u"TAB", 1, false)},
                            2,
                            "SplSpaceGroup"});
        p.groups.push_back(
            {Q(u"数字0"), {m.Bool("FZeroTopLine", u"上線", &V::FZeroTopLine)}, 1, "ZeroGroup"});
        pages.push_back(std::move(p));
    }

    // "行折返"
    {
        TPrefPage p{Q(u"行折返"), {}, 1};
        TPrefRow mode = TRowMaker::Row(K::Radio, "WrapMode", nullptr);
        mode.items = Items({u"無し", u"画面右端", u"指定"});
        // Word wrap on its own cannot tell "right edge" from "given width", so autoWrap_ supplies
        // the difference. Load sets that flag before it fills the controls.
        mode.get = [this] { return !host_.Work().WordWrap() ? 0 : autoWrap_ ? 1 : 2; };
        mode.set = [this](int v) {
            V& vars = host_.Prefs().Vars;
            W& w = host_.Work();
            vars.FAutoWrap = v == 1;
            w.SetWordWrap(v != 0);
            // Wrapping at the right edge gives the editor the width 2000 and leaves FShiteiByte
            // alone, so the user's own width is still there when "指定" is chosen again.
            if (v == 1) w.WrapOption().SetWrapByte(2000);
            if (v == 2) {
                const auto [min, max] = FigureRange("FShiteiByte");
                // Takes the width from the edit, or the stored one if the edit holds no number,
                // and brings it within the limits. With limits of 20 and 2000, a typed 15 becomes
                // 20.
                const int width =
                    std::clamp(Figure("FShiteiByte").value_or(vars.FShiteiByte), min, max);
                w.WrapOption().SetWrapByte(width);
                vars.FShiteiByte = width;
            }
        };
        // While the dialog is open a click changes only the working properties; the setter above,
        // which also writes the variables, is left for Store.
        mode.live = [this](int v) { WrapChanged(v); };
        TPrefRow width = m.Int(K::Figure, "FShiteiByte", nullptr, &V::FShiteiByte);
        // Keep skips a figure without a setter. The width is written by the "WrapMode" row, and
        // only for its third choice, so a number typed and then abandoned for another mode is not
        // stored.
        width.set = nullptr;  // the wrap buttons keep it
        width.exitReset = true;
        width.exitCheck = Q(u"行折り返しは、20～2000バイトまでで設定してください。");
        // Typing a width also chooses the mode "指定". A number outside the limits changes nothing
        // yet: with a minimum of 20, the "1" on the way to "120" leaves the wrapping alone. Text
        // that is no number arrives as min - 1 and is turned away by the same test.
        width.live = [this](int v) {
            const auto [min, max] = FigureRange("FShiteiByte");
            if (v < min || v > max) return;
            W& w = host_.Work();
            w.WrapOption().SetWrapByte(v);
            w.SetWordWrap(true);
            // Cleared so that a later EvaluateWrap works out mode 2 and does not move the choice
            // back to the right edge.
            autoWrap_ = false;
            if (auto* b = Find("WrapMode"); b && b->radios) {
                const QSignalBlocker quiet(b->radios);
                b->radios->button(2)->setChecked(true);
            }
            // Word wrap has just been turned on, possibly from "無し", where this group is greyed
            // out.
            SetEnabled("KinsokuGroup", true);
            host_.PreviewChanged();
        };
        p.groups.push_back({Q(u"行折返"),
                            {mode, width, m.Bool("FWrap", u"行折返線表示", &V::FWrap)},
                            3,
                            "WrapGroup"});

        // For yes/no properties of the wrap option; the pointers choose the getter and setter, as
        // margin does for the numbers on the first page.
        auto wrapBool = [&](std::string name, const char16_t* caption,
                            bool (engine::TEditorWrapOption::*get)() const,
                            void (engine::TEditorWrapOption::*set)(bool)) {
            return boolProp(
                std::move(name), caption, [get](W& w) { return (w.WrapOption().*get)(); },
                [set](W& w, bool v) { (w.WrapOption().*set)(v); });
        };
        using WO = engine::TEditorWrapOption;
        // The name "KinsokuGroup" is used by Load, EvaluateWrap and the width row to enable the
        // group only while lines are wrapped.
        p.groups.push_back(
            {Q(u"行折り返し禁則処理"),
             {textProp(
                  "WrapOption.FollowStr", u"ぶら下げ文字列",
                  [](W& w) { return w.WrapOption().FollowStr(); },
                  [](W& w, const std::string& v) { w.WrapOption().SetFollowStr(v); }),
              wrapBool("WrapOption.FollowRetMark", u"改行をぶら下げ", &WO::FollowRetMark,
                       &WO::SetFollowRetMark),
              wrapBool("WrapOption.FollowPunctuation", u"句読点のぶら下げ", &WO::FollowPunctuation,
                       &WO::SetFollowPunctuation),
              textProp(
                  "WrapOption.PunctuationStr", u"句読点",
                  [](W& w) { return w.WrapOption().PunctuationStr(); },
                  [](W& w, const std::string& v) { w.WrapOption().SetPunctuationStr(v); }),
              wrapBool("WrapOption.Leading", u"追い出し処理", &WO::Leading, &WO::SetLeading),
              textProp(
                  "WrapOption.LeadStr", u"追い出し文字列",
                  [](W& w) { return w.WrapOption().LeadStr(); },
                  [](W& w, const std::string& v) { w.WrapOption().SetLeadStr(v); }),
              wrapBool("WrapOption.WordBreak", u"英文行折り返し", &WO::WordBreak,
                       &WO::SetWordBreak)},
             1,
             "KinsokuGroup"});
        pages.push_back(std::move(p));
    }

    // "動作1"
    {
        TPrefPage p{Q(u"動作1"), {}, 2};
        auto caret = [&](std::string name, const char16_t* caption,
                         bool (engine::TEditorCaret::*get)() const,
                         void (engine::TEditorCaret::*set)(bool), bool inverted = false) {
            TPrefRow r = boolProp(
                std::move(name), caption, [get](W& w) { return (w.Caret().*get)(); },
                [set](W& w, bool v) { (w.Caret().*set)(v); });
            // Applied after boolProp, which has no such argument. "Caret.NextLine" needs it: its
            // caption speaks of forbidding the move while the property allows it, so a ticked box
            // stores false.
            r.inverted = inverted;
            return r;
        };
        using C = engine::TEditorCaret;
        TPrefRow autoIndent =
            caret("Caret.AutoIndent", u"自動インデント", &C::AutoIndent, &C::SetAutoIndent);
        // The three other indent boxes follow this one: ticking it ticks and enables them,
        // unticking clears and disables them. They are changed without signals, so their own
        // values are written when Store goes through the rows.
        autoIndent.live = [this](int v) {
            host_.Work().Caret().SetAutoIndent(v != 0);
            for (const char* name : {"Caret.PrevSpaceIndent", "FCopyIndent", "FSmartIndent"}) {
                SetChecked(name, v != 0);
                SetEnabled(name, v != 0);
            }
            host_.PreviewChanged();
        };
        TPrefRow softTab =
            caret("Caret.SoftTab", u"タブ入力時スペース変換", &C::SoftTab, &C::SetSoftTab);
        softTab.live = [this](int v) {
            host_.Work().Caret().SetSoftTab(v != 0);
            // Soft tabs and this flag are set as opposites: ticking the box gives false, clearing
            // it gives true. Load starts the flag from the caret's own TabIndent.
            tabIndentFlag_ = v == 0;
            host_.PreviewChanged();
        };
        p.groups.push_back(
            {Q(u"編集"),
             {m.Numbers("FUndoMax", u"やり直しの回数", kUndoCounts,
                        [this]() -> int& { return host_.Prefs().Vars.FUndoMax; }),
              m.Prop(
                  K::Number, "Caret.TabSpaceCount", u"タブの幅",
                  [](W& w) { return w.Caret().TabSpaceCount(); },
                  [](W& w, int v) { w.Caret().SetTabSpaceCount(v); }, 2, 8),
              caret("Caret.FreeCaret", u"フリーカーソル", &C::FreeCaret, &C::SetFreeCaret),
              autoIndent,
              Hint(caret("Caret.BackSpaceUnIndent", u"BSアンインデント", &C::BackSpaceUnIndent,
                         &C::SetBackSpaceUnIndent),
                   u"一回のBSで行頭の半全空白・タブ文字を削除します。"),
              caret("Caret.FreeRow", u"行末以降にも移動", &C::FreeRow, &C::SetFreeRow),
              caret("Caret.PrevSpaceIndent", u"遡ってインデントを探す", &C::PrevSpaceIndent,
                    &C::SetPrevSpaceIndent),
              caret("Caret.NextLine", u"行末<->行頭移動禁止", &C::NextLine, &C::SetNextLine, true),
              Hint(
                  caret("Caret.LockScroll", u"ロックスクロール", &C::LockScroll, &C::SetLockScroll),
                  u"スクロールバーによる縦スクロールを行っても、キャレットが画面上から消えることは"
                  u"ありません。"),
              m.Bool("FCopyIndent", u"前行のインデントを複写", &V::FCopyIndent),
              Enables(
                  caret("Caret.SelMove", u"ドラッグ＆ドロップ編集", &C::SelMove, &C::SetSelMove),
                  {"FUSerDragTime"}),
              m.Bool("FSmartIndent", u"C言語系インデント", &V::FSmartIndent),
              m.Bool("FAfterCopyClear", u"コピー後選択範囲をクリア", &V::FAfterCopyClear), softTab,
              m.Index(K::Choice, "FUSerDragTime", u"ドラッグ開始時間",
                      Items({u"  100 ms", u"  300 ms", u"  700 ms", u"  なし"}), &V::FUSerDragTime),
              With(TRowMaker::Row(K::Choice, "FSmartHome", u"'HOME'キーの動作"),
                   [this](TPrefRow& r) {
                       r.items = Items({u"常に行頭", u"文字開始位置<->行頭"});
                       // The variable is a bool shown as a list of two, so index 1 stands for true
                       // and index 0 for false.
                       r.get = [this] { return host_.Prefs().Vars.FSmartHome ? 1 : 0; };
                       r.set = [this](int v) { host_.Prefs().Vars.FSmartHome = v == 1; };
                   })},
             2,
             "EditGroup"});
        p.groups.push_back(
            {Q(u"エディタのダブルクリック動作"),
             {Enables(m.Bool("FKidoBrowser", u"URLならブラウザ起動", &V::FKidoBrowser),
                      {"FDblClickBrowser"}),
              m.Wide(K::Program, "FDblClickBrowser", u"使用ブラウザ", &V::FDblClickBrowser),
              m.Bool("FKidoMailer", u"メールアドレスならメーラー起動", &V::FKidoMailer),
              m.Bool("FWordSelect", u"単語選択", &V::FWordSelect)},
             1,
             "DblClickGroup"});
        p.groups.push_back(
            {Q(u"手動インデント"),
             {m.Index(K::Choice, "FSpaceIndentCol", u"'Space'キーのIndent動作",
                      Items({u"半角スペースをタブの幅数", u"半角スペース1個"}),
                      &V::FSpaceIndentCol),
              m.Bool("FNoIndentEmptyRow", u"複数行選択時は空行除く", &V::FNoIndentEmptyRow)},
             1,
             "IndentGroup"});
        p.groups.push_back(
            {Q(u"エディタのトリプルクリック動作"),
             {m.Index(K::Choice, "FTripleClickEvent", nullptr,
                      Items({u"行選択", u"なにもしない", u"行文字列選択"}), &V::FTripleClickEvent)},
             1,
             "TripleClickGroup"});
        pages.push_back(std::move(p));
    }

    // "動作2"
    {
        TPrefPage p{Q(u"動作2"), {}, 2};
        TPrefRow thumb = m.Prop(
            K::Check, "ScrollbarSumOption", u"サム幅の固定",
            [](W& w) { return w.ScrollbarSumOption() == engine::ksFixSize ? 1 : 0; },
            [](W& w, int v) {
                w.SetScrollbarSumOption(v ? engine::ksFixSize : engine::ksAutoSize);
            });
        // A copy of the plain setter for the new live handler. The handler from Prop would redraw
        // right after setting, before ThumbChanged has adjusted the scrolling option that depends
        // on it.
        const auto thumbSet = thumb.set;
        thumb.live = [this, thumbSet](int v) {
            thumbSet(v);
            ThumbChanged(v != 0);
            host_.PreviewChanged();
        };
        p.groups.push_back(
            {Q(u"スクロールバー"),
             {thumb,
              boolProp(
                  "bHScrollMax", u"文字列以降は横スクロールしない",
                  [](W& w) { return w.bHScrollMax(); }, [](W& w, bool v) { w.SetbHScrollMax(v); }),
              m.Bool("FScrollEOF", u"EOF以降も縦にスクロール", &V::FScrollEOF)},
             1,
             "ScrollGroup"});
        p.groups.push_back(
            {Q(u"速度"),
             {m.Int(K::Number, "FRowMargin", u"開始マージン(行)", &V::FRowMargin),
              With(m.Prop(
                       K::Choice, "Speed.PageVerticalRange", u"PageUp/Down",
                       [](W& w) { return std::clamp(w.Speed().PageVerticalRange() - 1, 0, 3); },
                       [](W& w, int v) {
                           // The property counts half pages from 1, the list from 0: "1.5" is
                           // index 2 and gives 3. The getter subtracts 1 and clamps, so a stored 0
                           // shows "0.5" and a stored 9 shows "2". The plain and the accelerated
                           // range are kept equal.
                           w.Speed().SetPageVerticalRange(v + 1);
                           w.Speed().SetPageVerticalRangeAc(v + 1);
                       }),
                   [](TPrefRow& r) { r.items = kHalfPages; }),
              m.Prop(
                  K::Number, "Speed.CaretVerticalAc", u"速度",
                  [](W& w) { return w.Speed().CaretVerticalAc(); },
                  [](W& w, int v) { w.Speed().SetCaretVerticalAc(v); }, 1, 4)},
             1,
             "SpeedGroup"});
        TPrefRow wheel =
            m.Index(K::Radio, "FMouseWheelScroll", nullptr,
                    Items({u"OSの設定", u"行単位", u"ページ単位"}), &V::FMouseWheelScroll);
        // Each number field belongs to one of the choices: lines to index 1, pages to index 2.
        // Load repeats these two calls from the stored value, since live handlers do not run
        // during filling.
        wheel.live = [this](int v) {
            SetEnabled("FMouseWheelGyo", v == 1);
            SetEnabled("FMouseWheelPage", v == 2);
        };
        p.groups.push_back(
            {Q(u"マウスホイールの縦スクロール"),
             {wheel, m.Int(K::Number, "FMouseWheelGyo", u"行数", &V::FMouseWheelGyo),
              m.Index(K::Choice, "FMouseWheelPage", u"ページ", kHalfPages, &V::FMouseWheelPage)},
             1,
             "WheelGroup"});
        TPrefRow ime = m.Index(K::Radio, "FFocusedIME", nullptr,
                               Items({u"何もしない", u"IME ON", u"IME OFF"}), &V::FFocusedIME);
        const auto imeGet = ime.get;
        // Index returns -1 for an unknown value, which would leave all three buttons off. Here the
        // first button is shown instead, and Store then writes 0.
        ime.get = [imeGet] { return std::max(imeGet(), 0); };
        p.groups.push_back({Q(u"IMEの設定"),
                            {ime, m.Bool("FSaiHenkan", u"IME再変換を使う", &V::FSaiHenkan)},
                            1,
                            "IMEGroup"});
        p.groups.push_back(
            {Q(u"引用符付きペースト"),
             {Enables(m.Bool("FInyoCRLF", u"指定バイトで改行", &V::FInyoCRLF), {"FInyoByte"}),
              m.Int(K::Number, "FInyoByte", u"バイト数", &V::FInyoByte),
              m.Sjis(K::Text, "FInyohu", u"引用符", &V::FInyohu)},
             1,
             "QuoteGroup"});
        pages.push_back(std::move(p));
    }

    // "読込保存"
    {
        TPrefPage p{Q(u"読込保存"), {}, 2};
        std::vector<QString> fountains;
        // The stored setting is the position in this table, so the list must keep the table's
        // order and leave no entry out. The length is passed along with each name, so no
        // terminating zero is relied on.
        for (const colouring::TFountainTypeInfo& info : colouring::FountainTypes())
            fountains.push_back(QString::fromUtf16(info.DisplayName.data(),
                                                   static_cast<int>(info.DisplayName.size())));
        p.groups.push_back(
            {Q(u"読込"),
             {m.Index(K::Choice, "FDefParser", u"デフォルト強調ファイル", fountains,
                      &V::FDefParser),
              m.Bool("FReadNullChange", u"Null文字を無視して読み込む", &V::FReadNullChange),
              m.StoredBool("FSameFileDialog", u"同じファイルを開く時動作選択", &V::FSameFileDialog),
              m.Bool("FCheckUnicode", u"ユニコード文字があるかチェック", &V::FCheckUnicode)},
             1,
             "ReadGroup"});
        // Both limits are in megabytes but live in different places: the first is a program
        // setting, the second an editor property kept in Work().
        p.groups.push_back(
            {Q(u"ファイルサイズ"),
             {m.Int(K::Number, "FMaxWrapSize", u"MB以上は折返OFF", &V::FMaxWrapSize),
              m.Prop(
                  K::Number, "MaxReadSize", u"MB以上は警告", [](W& w) { return w.MaxReadSize(); },
                  [](W& w, int v) { w.SetMaxReadSize(v); }, 1, 100)},
             1,
             "SizeGroup"});
        p.groups.push_back(
            {Q(u"文字コード"),
             {m.Texts("FOpenDefMoji", u"デフォルト", EncodingItems(true), &V::FOpenDefMoji),
              Hint(m.StoredBool("FWorryCheck", u"曖昧な時画面で選択", &V::FWorryCheck),
                   u"異なる文字コードの可能性が少しでもある時は選択画面を表示します"),
              m.Bool("FAutoUTF7", u"UTF7を自動判別", &V::FAutoUTF7),
              After(m.Int(K::Number, "FDropFileCount", u"ドロップファイル数", &V::FDropFileCount),
                    u"ファイル以上は警告")},
             1,
             "EncodingGroup"});
        p.groups.push_back({Q(u"前回編集時の環境再現"),
                            {m.Bool("FSaveShiori", u"しおり", &V::FSaveShiori),
                             m.Bool("FSaveRowCol", u"カーソル位置", &V::FSaveRowCol)},
                            2,
                            "HistoryGroup"});
        std::vector<QString> lineBreaks;
        // As with the encodings, the long name itself is stored, not its index.
        for (int i = 0; i < foundation::kLineBreakNameCount; ++i)
            lineBreaks.push_back(FromSjis(foundation::LineBreakLongName(i)));
        TPrefRow fileInt = m.Index(K::Radio, "FFileInt", u"デフォルトファイル名",
                                   Items({u"固定", u"1行目文字列"}), &V::FFileInt);
        // Treats a stored value other than 1 as the first choice, where the getter from Index
        // would show no button at all.
        fileInt.get = [this] { return host_.Prefs().Vars.FFileInt == 1 ? 1 : 0; };
        p.groups.push_back(
            {Q(u"保存オプション"),
             {m.Texts("FDefaultMoji", u"文字コード", EncodingItems(false), &V::FDefaultMoji),
              m.Texts("FDefaultCr", u"改行コード", lineBreaks, &V::FDefaultCr),
              Hint(Enables(m.Bool("FBoolExtention", u"デフォルト拡張子を有効", &V::FBoolExtention),
                           {"FStrExtention"}),
                   u"拡張子をつけないで保存すると、この拡張子が自動的につけられます。"),
              m.Sjis(K::Text, "FStrExtention", u"拡張子", &V::FStrExtention),
              m.Bool("FTabSP", u"タブインデントをスペース変換", &V::FTabSP), fileInt,
              m.Wide(K::Text, "FSaveName", u"ファイル名", &V::FSaveName)},
             1,
             "SaveGroup"});
        // The four names in the list are greyed out while no backup is made, but Store still
        // writes their controls, so the choices survive switching the backup off and on.
        p.groups.push_back(
            {Q(u"保存時バックアップ"),
             {Enables(m.Bool("FBackUpFile", u"バックアップの作成", &V::FBackUpFile),
                      {"FBackupExtBak", "FBackupDateTimeName", "FBackupDir", "FBackUpRecycleBin"}),
              m.Bool("FBackupExtBak", u"拡張子を変えない", &V::FBackupExtBak),
              m.Bool("FBackupDateTimeName", u"ファイル名に日付時刻を追加", &V::FBackupDateTimeName),
              With(m.Wide(K::Folder, "FBackupDir", u"バックアップディレクトリ", &V::FBackupDir),
                   [](TPrefRow& r) { r.prompt = Q(u"バックアップフォルダ選択"); }),
              m.Bool("FBackUpRecycleBin", u"ゴミ箱に入れる", &V::FBackUpRecycleBin)},
             1,
             "BackupGroup"});
        p.groups.push_back({Q(u"新規ファイル"),
                            {m.Wide(K::Text, "FFirstName", u"ファイル名", &V::FFirstName),
                             m.Bool("FIncFileNo", u"連番付加", &V::FIncFileNo)},
                            2,
                            "NewFileGroup"});
        pages.push_back(std::move(p));
    }

    // "検索置換"
    {
        TPrefPage p{Q(u"検索置換"), {}, 2};
        p.groups.push_back(
            {Q(u"検索"),
             {m.Bool("FFindErrorDialog", u"該当なしの時メッセージを表示", &V::FFindErrorDialog),
              m.Bool("FSearchRowAjustCenter", u"検索該当行を中央に表示する",
                     &V::FSearchRowAjustCenter),
              Hint(m.Bool("FShareSearch", u"各画面で検索条件の共有", &V::FShareSearch),
                   u"すべての画面で検索条件を同一にします"),
              m.Index(K::Choice, "FDefFirstReplaceString", u"置換文字列初期値",
                      Items({u"空白", u"直近の履歴で補完"}), &V::FDefFirstReplaceString),
              m.Index(K::Radio, "FDefFirstFindString", u"検索文字列初期値", kFindStartItems,
                      &V::FDefFirstFindString),
              m.Index(K::Choice, "FSetHistory", u"空白の時、直近の履歴で補完",
                      Items({u"しない", u"補完"}), &V::FSetHistory),
              m.Bool("FSearchComboSelect", u"文字列選択状態にする", &V::FSearchComboSelect)},
             1,
             "FindGroup"});
        p.groups.push_back({Q(u"置換設定"),
                            {m.Bool("FFixReplaceDialog", u"置換確認ダイアログの位置を固定",
                                    &V::FFixReplaceDialog)},
                            1,
                            "ReplaceGroup"});
        TPrefRow grepClose = m.Bool("FGrepClose", u"画面を都度閉じる", &V::FGrepClose);
        // The setting says that duplicates are shown, the caption that they are left out; the
        // final true turns the box round, so a ticked box stores false.
        TPrefRow grepDup = m.Bool("FGrepDup", u"重複行を除いて表示する", &V::FGrepDup, true);
        grepDup.live = [this](int) { GrepBoxesChanged(); };
        TPrefRow useGrep = m.Bool("FFileGrepUseGrep", u"KestoGrepを使用する", &V::FFileGrepUseGrep);
        // This box and the duplicates box call the same routine, because each can disable the
        // other. The box for closing the window has no handler: it only follows.
        useGrep.live = [this](int) { GrepBoxesChanged(); };
        p.groups.push_back(
            {Q(u"このファイルをGrep"),
             {grepClose, grepDup, useGrep,
              m.Numbers("FGridFontSize", u"KestoGrepフォントサイズ グリッド", kPointSizes,
                        [this]() -> int& { return host_.Prefs().GridFontSize; }),
              m.Numbers("FPreviewFontSize", u"プレビュー", kPointSizes,
                        [this]() -> int& { return host_.Prefs().PreviewFontSize; }),
              m.Index(K::Radio, "FDefGrepFindString", u"Grep検索文字列初期値", kFindStartItems,
                      &V::FDefGrepFindString)},
             1,
             "GrepGroup"});
        TPrefRow range = m.Numbers("FRegExpRange", u"行数", kRegExpRanges,
                                   [this]() -> int& { return host_.Prefs().Vars.FRegExpRange; });
        const auto rangeGet = range.get;
        // Unlike other number lists, this one falls back to an entry: a stored 7 shows "5", and
        // Store then replaces the 7 by 5.
        range.get = [rangeGet] {
            const int i = rangeGet();
            return i >= 0 ? i : 1;  // "5"
        };
        p.groups.push_back({Q(u"正規表現検索範囲"), {range}, 1, "RegExpGroup"});
        pages.push_back(std::move(p));
    }
    return pages;
}

// --- the top pages after "エディタ設定" ---

std::vector<TPrefPage> TPrefPages::TopPages() {
    TRowMaker m(host_);
    using K = TRowKind;
    std::vector<TPrefPage> pages;
    // Read once, when the pages are built, so the limits for the window's place and size do not
    // follow a later change of the screens.
    const QRect screen = host_.VirtualScreen();

    // " 画 面 "
    {
        TPrefPage p{Q(u" 画 面 "), {}, 2};
        p.groups.push_back(
            {Q(u"ウインドウシェード"),
             {Enables(m.Bool("FWindowShade", u"有効", &V::FWindowShade), {"FWindowShadeOnly"}),
              m.Bool("FWindowShadeOnly", u"アクティブ画面のみ", &V::FWindowShadeOnly)},
             2,
             "ShadeGroup"});
        TPrefRow state =
            m.Index(K::Choice, "FWindowState", u"起動時",
                    Items({u"指定なし", u"常に最小で起動", u"常に最大で起動"}), &V::FWindowState);
        state.live = [this](int v) { WindowStateChanged(v); };
        // The limits keep part of a window reachable. On a screen of 1920 by 1080, the top may run
        // from -100 to 1030 and the left from -100 to 1870, while the sizes go up to the full
        // screen.
        p.groups.push_back(
            {Q(u"表示位置"),
             {Enables(m.Bool("FFixIchi", u"位置固定", &V::FFixIchi), {"FIchiTate", "FichiYoko"}),
              m.Int(K::Figure, "FIchiTate", u"縦", &V::FIchiTate, -100, screen.height() - 50),
              m.Int(K::Figure, "FichiYoko", u"横", &V::FichiYoko, -100, screen.width() - 50),
              Enables(m.Bool("FFixSize", u"サイズ固定", &V::FFixSize), {"FSizeTate", "FSizeYoko"}),
              m.Int(K::Figure, "FSizeTate", u"縦", &V::FSizeTate, 0, screen.height()),
              m.Int(K::Figure, "FSizeYoko", u"横", &V::FSizeYoko, 0, screen.width()), state,
              m.Button("TakeWindowSize", u"現在のサイズ取得",
                       [this] {
                           const QRect r = host_.OwnerGeometry();
                           // An empty rectangle means there is no window to measure; the four
                           // fields keep what they show.
                           if (r.isEmpty()) return;
                           // Note the pairing: "FIchiTate" is the vertical place and takes the
                           // top, "FichiYoko" the horizontal one and takes the left.
                           const std::pair<const char*, int> values[] = {{"FIchiTate", r.top()},
                                                                         {"FichiYoko", r.left()},
                                                                         {"FSizeTate", r.height()},
                                                                         {"FSizeYoko", r.width()}};
                           // Only the texts are replaced. That is enough for Store, which reads
                           // figure rows from their text and clamps them to the limits; nothing is
                           // stored by the click itself.
                           for (const auto& [name, value] : values)
                               if (auto* e = qobject_cast<QLineEdit*>(Control(name)))
                                   e->setText(QString::number(value));
                       })},
             2,
             "PlaceGroup"});
        TPrefRow exitStyle = TRowMaker::Row(K::Choice, "FExitStyle", u"全て閉じた時");
        exitStyle.items = Items({u"終了", u"タスクトレイに格納"});
        // The two entries stand for the values 2 and not 2. The setter writes 0 or 2, so a stored
        // 1 shows as "終了" and becomes 0 on Store.
        exitStyle.get = [this] { return host_.Prefs().Vars.FExitStyle == 2 ? 1 : 0; };
        exitStyle.set = [this](int v) { host_.Prefs().Vars.FExitStyle = v == 1 ? 2 : 0; };
        p.groups.push_back(
            {Q(u"タイトルバーのファイル名"),
             {m.Index(K::Radio, "FCaption", nullptr,
                      Items({u"フルパス", u"アクティブ時のみフルパス", u"ファイル名"}),
                      &V::FCaption),
              m.Bool("FDefaultShortName", u"ファイル名が長い時に短縮", &V::FDefaultShortName),
              exitStyle},
             1,
             "CaptionGroup"});
        p.groups.push_back(
            {Q(u"その他の画面設定"),
             {m.Bool("FShowMainToolbar", u"メインツールバー表示", &V::FShowMainToolbar)},
             1,
             "OtherScreenGroup"});
        pages.push_back(std::move(p));
    }

    // "他機能1"
    {
        TPrefPage p{Q(u"他機能1"), {}, 2};
        TPrefRow diffMax = TRowMaker::Row(K::Check, "FDiffMax", u"常に最大化");
        // The variable is an int of which only 1 counts as on; the setter brings other values to 0
        // or 1.
        diffMax.get = [this] { return host_.Prefs().Vars.FDiffMax == 1 ? 1 : 0; };
        diffMax.set = [this](int v) { host_.Prefs().Vars.FDiffMax = v ? 1 : 0; };
        p.groups.push_back(
            {Q(u"文字列比較設定"),
             {m.Colour("GDiffMark", u"特殊文字", &V::GDiffMark),
              m.Colour("colorDel", u"左側のみ存在", &V::colorDel),
              m.Colour("colorMod", u"左右相違", &V::colorMod),
              m.Colour("colorAdd", u"右側のみ存在", &V::colorAdd),
              m.Bool("FDiffEmptyRow", u"存在しない行を空行", &V::FDiffEmptyRow),
              m.Bool("FDiffRowAjustCenter", u"相違行を中央に", &V::FDiffRowAjustCenter), diffMax,
              m.Bool("FDiffSave", u"保存時に再比較", &V::FDiffSave),
              m.Bool("FIgnoreCase", u"大小文字を区別しない", &V::FIgnoreCase),
              m.Bool("FIgnoreBlank", u"空白を区別しない", &V::FIgnoreBlank)},
             2,
             "DiffGroup"});
        TPrefRow dos = m.Index(
            K::Radio, "FDosFolderSelect", nullptr,
            Items({u"アクティブなファイルの存在するフォルダ", u"カレントフォルダ", u"固定"}),
            &V::FDosFolderSelect);
        const auto dosGet = dos.get;
        // As for the IME choice, an unknown stored value shows the first button and is replaced by
        // 0 on Store.
        dos.get = [dosGet] { return std::max(dosGet(), 0); };
        dos.live = [this](int v) { SetEnabled("FDosFolder", v == 2); };
        // The long captions get a line of their own across the group's columns.
        dos.wide = true;
        p.groups.push_back(
            {Q(u"DOSプロンプト初期パス"),
             {dos, With(m.Wide(K::Folder, "FDosFolder", u"パス", &V::FDosFolder),
                        [](TPrefRow& r) { r.prompt = Q(u"DOSプロンプト初期パス選択"); })},
             1,
             "DosGroup"});
        // The prompt has a second role for a program row: when it is not empty, the chooser is
        // opened with its converter argument true. The browser row leaves it empty and gets false.
        p.groups.push_back({Q(u"xdoc2txtの位置"),
                            {With(m.Wide(K::Program, "FXdoc2txtExe", nullptr, &V::FXdoc2txtExe),
                                  [](TPrefRow& r) { r.prompt = QStringLiteral("xdoc2txt"); })},
                            1,
                            "XdocGroup"});
        TPrefRow watch = TRowMaker::Row(K::Choice, "FWatch", u"CPUアイドル時");
        watch.items = Items({u"時々する", u"しない"});
        // The list puts "on" first, so index 0 stands for true, the reverse of the usual order.
        watch.get = [this] { return host_.Prefs().Vars.FWatch ? 0 : 1; };
        watch.set = [this](int v) { host_.Prefs().Vars.FWatch = v == 0; };
        p.groups.push_back(
            {Q(u"ファイル更新のチェック"),
             {watch, m.Bool("FWatchAcitive", u"アクティブ時にチェックする", &V::FWatchAcitive)},
             1,
             "WatchGroup"});
        TPrefRow share = TRowMaker::Row(K::Choice, "ShareMode", nullptr);
        share.items = Items({u"なにもしない", u"他のアプリからの上書きを禁止する"});
        // Only kShareDenyWrite is recognised; another stored mode shows the first entry and
        // becomes kShareDenyNone on Store.
        share.get = [this] { return host_.Prefs().Vars.ShareMode == kShareDenyWrite ? 1 : 0; };
        share.set = [this](int v) {
            host_.Prefs().Vars.ShareMode = v == 1 ? kShareDenyWrite : kShareDenyNone;
        };
        p.groups.push_back({Q(u"ファイルの排他制御"), {share}, 1, "ShareGroup"});
        TPrefRow clipboard = TRowMaker::Row(K::Check, "FClipboardHook", u"クリップボードの監視");
        // Shows whether the clipboard is being watched at this moment, asked from the host, and
        // not what the setting says.
        clipboard.get = [this] { return host_.ClipboardWatching() ? 1 : 0; };
        clipboard.set = [this](int v) {
            // If the box agrees with the actual state, both the setting and the watch stay as they
            // are, so an ordinary Store does not restart the watch. The setter runs in Store only,
            // as the row has no live handler.
            if ((v != 0) == host_.ClipboardWatching()) return;
            host_.Prefs().Vars.FClipboardHook = v != 0;
            host_.SetClipboardWatch(v != 0);
        };
        p.groups.push_back(
            {Q(u"その他の設定"),
             {m.Bool("FSpritJoge", u"画面を左右に分割する", &V::FSpritJoge, true), clipboard,
              Hint(m.StoredBool("FKidoExplorer", u"起動時にドライブを確認", &V::FKidoExplorer),
                   u"Onにすると起動は遅くなりますが、フォルダメニューのマイコンピューターにショート"
                   u"カットを割り当てられます"),
              m.Bool("FSystemRecentDoc", u"最近使ったファイルに追加", &V::FSystemRecentDoc),
              Hint(m.Bool("FWideCountNow", u"「文字のカウント」を自動実行", &V::FWideCountNow),
                   u"「文字のカウント」画面表示に自動実行します"),
              m.Bool("FUseRestrictMouseDown",
                     u"マウスでアクティブにした直後は、キャレットを移動しない",
                     &V::FUseRestrictMouseDown)},
             1,
             "OtherGroup"});
        pages.push_back(std::move(p));
    }

    // "他機能2"
    {
        TPrefPage p{Q(u"他機能2"), {}, 2};
        // -1 and 0 show the first place; another unknown value shows none and is kept.
        auto folder = [&](std::string name, const char16_t* caption, int V::*mem) {
            TPrefRow r = m.Index(K::Radio, std::move(name), caption, kUserFolderItems, mem);
            // Maps -1 to the first place and lets 0 to 2 through; a 5 gives -1, shows no button
            // and is kept. A stored -1 shows as a real choice, so Store rewrites it as 0.
            r.get = [this, mem] {
                const int v = host_.Prefs().Vars.*mem;
                return v == -1 ? 0 : v >= 0 && v <= 2 ? v : -1;
            };
            r.wide = true;
            return r;
        };
        p.groups.push_back(
            {Q(u"フォルダの場所"),
             {folder("FTemplateDirIchi", u"テンプレートフォルダの場所", &V::FTemplateDirIchi),
              folder("FKeywordDirIchi", u"強調表示フォルダの場所", &V::FKeywordDirIchi),
              folder("FMacroDirIchi", u"マクロフォルダの場所", &V::FMacroDirIchi)},
             1,
             "FolderGroup"});
        // The four buttons act as soon as they are clicked, through the host. The check box in the
        // same group is an ordinary setting and waits for Store.
        p.groups.push_back(
            {Q(u"検索・置換履歴のクリア"),
             {m.Button("ClearFindHistory", u"検索語履歴", [this] { host_.ClearHistory(0); }),
              m.Button("ClearReplaceHistory", u"置換語履歴", [this] { host_.ClearHistory(1); }),
              m.Button("ClearFileHistory", u"ファイル履歴", [this] { host_.ClearHistory(2); }),
              m.Button("ClearFolderHistory", u"フォルダ履歴", [this] { host_.ClearHistory(3); }),
              m.Bool("FClearHistoryOnExit", u"終了時にすべての履歴をクリア",
                     &V::FClearHistoryOnExit)},
             2,
             "ClearGroup"});
        p.groups.push_back({Q(u"画面切替タブ"),
                            {m.Colour("FTabFontColor", u"文字色", &V::FTabFontColor),
                             m.Colour("FTabBackColor", u"背景色", &V::FTabBackColor),
                             m.Bool("FTabStrong", u"アクティブなタブを強調", &V::FTabStrong),
                             m.Bool("FTabIcon", u"タブにアイコンを表示", &V::FTabIcon),
                             m.Int(K::Number, "FTabByte", u"バイト以上は短縮表示", &V::FTabByte)},
                            2,
                            "TabGroup"});
        p.groups.push_back({Q(u"手動バックアップの動作"),
                            {m.Index(K::Choice, "FHandBackup", nullptr,
                                     Items({u"ファイル名に日付付加", u"日付サブディレクトリ作成"}),
                                     &V::FHandBackup)},
                            1,
                            "HandBackupGroup"});
        pages.push_back(std::move(p));
    }

    // "ダイアログ"
    {
        TPrefPage p{Q(u"ダイアログ"), {}, 2};
        TPrefRow readSize = m.Int(K::Figure, "FPreSize", u"読込サイズ(Byte)", &V::FPreSize);
        // There is no exitCheck for this row, so a value outside the limits is put back without a
        // message.
        readSize.exitReset = true;
        // One click on the spin button moves the size by 512 bytes.
        readSize.step = 512;
        p.groups.push_back(
            {Q(u"プレビュー"),
             {Hint(
                  Enables(m.Bool("FPreView", u"ダイアログでプレビュー", &V::FPreView),
                          {"FPreFontSize", "FPreSize", "FPreLeftbar", "FPreRuler", "FPreFountain"}),
                  u"ダイアログでプレビューを実行します"),
              m.Int(K::Number, "FPreFontSize", u"フォントサイズ", &V::FPreFontSize), readSize,
              m.Bool("FPreLeftbar", u"行番号表示", &V::FPreLeftbar),
              m.Bool("FPreRuler", u"ルーラー表示", &V::FPreRuler),
              m.Bool("FPreFountain", u"強調表示を行う", &V::FPreFountain)},
             1,
             "PreviewGroup"});
        p.groups.push_back(
            {Q(u"開くダイアログ"),
             {Enables(m.Bool("FDefaultDirectory", u"初期フォルダの固定", &V::FDefaultDirectory),
                      {"FDefaultDirectoryPath"}),
              With(m.Wide(K::Folder, "FDefaultDirectoryPath", u"フォルダ",
                          &V::FDefaultDirectoryPath),
                   [](TPrefRow& r) { r.prompt = Q(u"開くダイアログ初期フォルダ"); })},
             1,
             "OpenDialogGroup"});
        p.groups.push_back({Q(u"その他の設定"),
                            {m.Bool("FDialogBeep", u"表示の時、警告音を鳴らす", &V::FDialogBeep),
                             m.Bool("FAsPossibleCenter", u"できる限りフォームの中央に表示",
                                    &V::FAsPossibleCenter)},
                            1,
                            "DialogOtherGroup"});
        pages.push_back(std::move(p));
    }
    return pages;
}

// --- building ---

namespace {

// A page scrolls where the dialog is smaller than it (a small screen, a large font).
QWidget* Scrolled(QWidget* page) {
    auto* area = new QScrollArea;
    area->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    // Lets the page grow with the area when there is room; without it the page would keep its own
    // size and the groups would not fill the tab.
    area->setWidgetResizable(true);
    // The scroll area takes ownership of the page, and the tab widget in turn takes the area.
    area->setWidget(page);
    return area;
}

}  // namespace

// Meant to run once per object: it appends to bound_ and groups_ without clearing them. The editor
// pages come first, so their rows also come first when Load and Store go through bound_.
void TPrefPages::Build(QTabWidget& top, QTabWidget& editorPages) {
    for (const TPrefPage& page : EditorPages())
        editorPages.addTab(Scrolled(BuildPage(page)), page.caption);
    for (const TPrefPage& page : TopPages()) {
        QWidget* widget = BuildPage(page);
        // The page is recognised by its caption, so a new caption in TopPages has to be entered
        // here as well, or the file type lists would not be created.
        if (page.caption == Q(u"ダイアログ")) {
            // The file types of the open and save dialogs fill the rest of the page.
            auto* grid = static_cast<QGridLayout*>(widget->layout());
            // The last row is the empty one to which BuildPage gave the stretch. With three groups
            // in two columns, rows 0 and 1 are taken, the stretch row is 2 and rowCount() is 3, so
            // the lists go into row 2 and get the spare height.
            const int row = grid->rowCount() - 1;
            extLists_ = new TExtListPage;
            // The page's grid already has margins; a second set would indent the lists against the
            // groups above.
            extLists_->layout()->setContentsMargins(0, 0, 0, 0);
            grid->addWidget(extLists_, row, 0, 1, std::max(page.columns, 1));
        }
        top.addTab(Scrolled(widget), page.caption);
    }
}

// Lays out two grids: the groups on the page from left to right, then down, and the rows inside
// each group the same way.
QWidget* TPrefPages::BuildPage(const TPrefPage& page) {
    auto* widget = new QWidget;
    auto* grid = new QGridLayout(widget);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(6);
    int n = 0;
    for (const TPrefGroup& group : page.groups) {
        auto* box = new QGroupBox(group.caption);
        box->setObjectName(QString::fromStdString(group.name));
        // Remembered so that Control can find a group by name when no row has that name.
        groups_.push_back(box);
        auto* cells = new QGridLayout(box);
        cells->setContentsMargins(6, 4, 6, 4);
        cells->setHorizontalSpacing(8);
        cells->setVerticalSpacing(3);
        int cell = 0;
        for (const TPrefRow& row : group.rows) {
            // Created on the heap before BuildControl runs, because the handlers connected there
            // keep a reference to it. Moving the pointer into bound_ afterwards leaves the object
            // where it is.
            auto b = std::make_unique<TBound>();
            b->row = row;
            QWidget* control = BuildControl(*b, box);
            const int columns = std::max(group.columns, 1);
            if (row.wide && cell % columns) cell += columns - cell % columns;
            const int r = cell / columns, c = cell % columns;
            cells->addWidget(control, r, c, 1, row.wide ? columns : 1);
            cell += row.wide ? columns : 1;
            bound_.push_back(std::move(b));
        }
        const int columns = std::max(page.columns, 1);
        grid->addWidget(box, n / columns, n % columns);
        ++n;
    }
    // The first row below the groups takes the spare height, which keeps the groups together at
    // the top. The division rounds up: 3 groups in 2 columns use 2 rows, so the stretch goes to
    // row 2.
    grid->setRowStretch((n + page.columns - 1) / std::max(page.columns, 1), 1);
    return widget;
}

// Makes the widgets of one row inside a new cell, connects them to Changed and records them in b.
// The cell is returned for the group's grid. Each branch sets b.widget; one that also sets
// b.container has placed its widget in the layout itself.
QWidget* TPrefPages::BuildControl(TBound& b, QWidget* parent) {
    const TPrefRow& row = b.row;
    const QString name = QString::fromStdString(row.name);
    auto* cell = new QWidget(parent);
    auto* line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    // Check boxes, push buttons and labels show the caption themselves; the other kinds get a
    // separate label in front, unless the caption is empty.
    const bool captionAside = row.kind != TRowKind::Check && row.kind != TRowKind::Button &&
                              row.kind != TRowKind::Label && !row.caption.isEmpty();
    if (captionAside) {
        b.label = new QLabel(row.caption, cell);
        line->addWidget(b.label);
    }
    // b is itself a reference, so capturing it by reference binds to the TBound and not to this
    // function's parameter. The handler stays valid for as long as bound_ holds the object.
    auto changed = [this, &b] { Changed(b); };
    switch (row.kind) {
        case TRowKind::Check: {
            auto* box = new uikit::TSpTBXKestoPrefsCheckBox(row.caption.toStdU16String(), cell);
            // toggled is also raised when code changes the box, which is why Fill and SetChecked
            // block the signals first.
            QObject::connect(box, &QCheckBox::toggled, box, changed);
            b.widget = box;
            break;
        }
        case TRowKind::Choice:
        case TRowKind::Combo: {
            // The size box has a class of its own, which the handler of "Font.Name" looks for with
            // a cast. The choice depends on the row's name, so renaming the row would break both.
            auto* list = row.name == "Font.Size" ? new uikit::TKestoSpTBXFontSizeComboBox(cell)
                                                 : new QComboBox(cell);
            list->setEditable(row.kind == TRowKind::Combo);
            for (const QString& item : row.items) list->addItem(item);
            if (row.kind == TRowKind::Combo) {
                list->setMinimumContentsLength(row.name == "Font.Name" ? 16 : 4);
                // An editable box reports its text with each keystroke as well as on a pick from
                // the list; for a closed list the index is enough.
                QObject::connect(list, &QComboBox::currentTextChanged, list, changed);
            } else {
                list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
                QObject::connect(list, &QComboBox::currentIndexChanged, list, changed);
            }
            b.widget = list;
            break;
        }
        case TRowKind::Radio: {
            auto* buttons = new QWidget(cell);
            auto* l = new QHBoxLayout(buttons);
            l->setContentsMargins(0, 0, 0, 0);
            b.radios = new QButtonGroup(buttons);
            for (int i = 0; i < static_cast<int>(row.items.size()); ++i) {
                auto* r =
                    new uikit::TSpTBXKestoPrefsRadioButton(row.items[i].toStdU16String(), buttons);
                // Gives each button a name of its own, such as "WrapMode_1" for the second one,
                // while the panel around them gets the row's name.
                r->setObjectName(name + QStringLiteral("_%1").arg(i));
                b.radios->addButton(r, i);
                l->addWidget(r);
            }
            l->addStretch();
            // idClicked comes from the user's clicks and not from setChecked, so code can move the
            // choice without calling Changed.
            QObject::connect(b.radios, &QButtonGroup::idClicked, buttons, changed);
            b.widget = buttons;
            break;
        }
        case TRowKind::Number:
        case TRowKind::Figure: {
            // The number edit with its spin button; the button's range is the row's limits.
            auto* edit = new uikit::TTBXKestoEdit(cell);
            edit->setAlignment(Qt::AlignRight);
            edit->setMaximumWidth(70);
            auto* spin = new uikit::TTBXKestoUpDown(cell);
            spin->setObjectName(name + QStringLiteral("UpDown"));
            spin->SetMin(SpinLimit(row.min));
            spin->SetMax(SpinLimit(row.max));
            spin->SetIncrement(row.step);
            spin->setFixedSize(16, edit->sizeHint().height());
            spin->SetAssociate(edit);
            b.spin = spin;
            spin->OnUpDownClick = [changed](uikit::TUDBtnType) { changed(); };
            // textEdited is raised by typing and not by setText, so the corrections made inside
            // this handler do not call it again.
            QObject::connect(edit, &QLineEdit::textEdited, edit, [this, &b, edit] {
                // A number within the limits moves the spin button, leaving the text as typed;
                // text that is no number gives way to the button's position.
                const QString typed = edit->text();
                if (const auto v = FigureValue(typed)) {
                    // Outside the limits the spin button stays at its last good position. A number
                    // row takes its value from that position, a figure row from the text, so the
                    // two kinds treat such input differently.
                    if (*v >= b.row.min && *v <= b.row.max) {
                        const int caret = edit->cursorPosition();
                        b.spin->SetPosition(*v);
                        // Moving the spin button can rewrite the text of the edit it belongs to,
                        // for instance "1,000" without its comma. Putting back the typed text and
                        // the caret lets the user go on typing undisturbed.
                        if (edit->text() != typed) {
                            edit->setText(typed);
                            edit->setCursorPosition(caret);
                        }
                    }
                } else if (!typed.trimmed().isEmpty() && typed.trimmed() != QStringLiteral("-")) {
                    // Reached for text such as "12x", which is replaced by the last good number.
                    // An empty field and a single minus sign are let through, because a number may
                    // begin that way.
                    edit->setText(QString::number(b.spin->Position()));
                }
                Changed(b);
            });
            if (row.exitReset)
                QObject::connect(edit, &QLineEdit::editingFinished, edit, [this, &b, edit] {
                    // Runs when the field is left or Enter is pressed. Take limits of 20 to 1000
                    // and 80 stored: a typed 5 is put back to 80, and the row's message, if it has
                    // one, is shown.
                    const auto v = FigureValue(edit->text());
                    if (v && *v >= b.row.min && *v <= b.row.max) return;
                    // The spin button gets the stored value within its limits, while the text
                    // shows it exactly as stored, in line with what Fill does for such rows.
                    b.spin->SetPosition(std::clamp(b.row.get(), b.row.min, b.row.max));
                    edit->setText(QString::number(b.row.get()));
                    if (!b.row.exitCheck.isEmpty()) host_.ShowStatus(b.row.exitCheck);
                });
            b.widget = edit;
            line->addWidget(edit);
            line->addWidget(spin);
            if (!row.unit.isEmpty()) line->addWidget(new QLabel(row.unit, cell));
            line->addStretch();
            // The whole cell is the container, so the caption, the spin button and the unit are
            // greyed out together with the edit.
            b.container = cell;
            break;
        }
        case TRowKind::Colour: {
            auto* button = new uikit::TCuteButton(cell);
            button->setFixedSize(40, 20);
            // The present colour goes in as the starting point and the chosen one comes back in
            // the same variable. On a refusal neither the button nor the preview changes.
            button->OnClick = [this, &b, button] {
                TColor colour = button->Color();
                if (!host_.ChooseColour(colour)) return;
                button->SetColor(colour);
                Changed(b);
            };
            b.widget = button;
            break;
        }
        case TRowKind::Text:
        case TRowKind::Folder:
        case TRowKind::Program: {
            auto* edit = new QLineEdit(cell);
            QObject::connect(edit, &QLineEdit::textEdited, edit, changed);
            b.widget = edit;
            line->addWidget(edit, 1);
            if (row.kind != TRowKind::Text) {
                auto* choose = new QToolButton(cell);
                choose->setText(QStringLiteral("..."));
                choose->setObjectName(name + QStringLiteral("Btn"));
                QObject::connect(choose, &QToolButton::clicked, choose, [this, &b, edit] {
                    // A folder row passes its prompt on as the dialog's text; a program row passes
                    // only whether it has one.
                    if (b.row.kind == TRowKind::Folder)
                        host_.ChooseFolder(*edit, b.row.prompt);
                    else
                        host_.ChooseProgram(*edit, !b.row.prompt.isEmpty());
                });
                line->addWidget(choose);
            }
            b.container = cell;
            break;
        }
        case TRowKind::Button: {
            auto* button = new QPushButton(row.caption, cell);
            // Otherwise Qt would let a focused button become the dialog's default button, and
            // Enter could clear a history or read the window's size.
            button->setAutoDefault(false);
            QObject::connect(button, &QPushButton::clicked, button, [&b] {
                if (b.row.click) b.row.click();
            });
            b.widget = button;
            break;
        }
        case TRowKind::Label:
            b.widget = new QLabel(row.caption, cell);
            break;
    }
    b.widget->setObjectName(name);
    if (!row.hint.isEmpty()) b.widget->setToolTip(row.hint);
    // A caption's accelerator takes the user to the field it names.
    if (b.label)
        b.label->setBuddy(b.radios && !b.radios->buttons().isEmpty() ? b.radios->buttons().first()
                                                                     : b.widget);
    // Still empty for the kinds that left the placing to this point. The widget is put in the cell
    // here, with a stretch that keeps it to the left.
    if (!b.container) {
        line->addWidget(b.widget);
        line->addStretch();
        b.container = cell;
    }
    return cell;
}

// --- filling and storing ---

void TPrefPages::Load() {
    // With this flag up, a signal that gets past the blockers is ignored by Changed, so showing
    // the settings does not count as editing them.
    loading_ = true;
    filled_ = false;
    const V& v = host_.Prefs().Vars;
    // Has to be known before the rows are filled, because the getter of "WrapMode" reads it.
    autoWrap_ = host_.Work().WordWrap() && v.FAutoWrap;
    // For wrapping at a given width, the editor property is brought in line with the stored width
    // before anything is shown.
    if (host_.Work().WordWrap() && !v.FAutoWrap)
        host_.Work().WrapOption().SetWrapByte(v.FShiteiByte);
    // Taken from the properties as loaded; from then on a click on the soft tab box decides it.
    tabIndentFlag_ = host_.Work().Caret().TabIndent();
    // A copy of the folder choice as it is at loading time. Store changes the setting itself but
    // not this copy, so the two can be compared afterwards.
    keywordDirAtOpen_ = v.FKeywordDirIchi;
    // Two passes, because a box can enable rows that come later and these can enable others in
    // turn; the ticks must all be in place before the first dependency is worked out.
    for (auto& b : bound_) Fill(*b);
    for (auto& b : bound_) ApplyEnables(*b);
    rulerClick_ = Checked("FClicktatesen");
    // The dependencies that go beyond one box.
    SetEnabled("KinsokuGroup", host_.Work().WordWrap());
    // Comes after the general dependencies, as it unticks and disables the two boxes for fixed
    // place and size, which the passes above have just shown from the settings.
    if (v.FWindowState != 0) WindowStateChanged(v.FWindowState);
    if (Checked("ScrollbarSumOption")) ThumbChanged(true);
    SetEnabled("FMouseWheelGyo", v.FMouseWheelScroll == 1);
    SetEnabled("FMouseWheelPage", v.FMouseWheelScroll == 2);
    SetEnabled("FDosFolder", v.FDosFolderSelect == 2);
    // Resolves the Grep boxes from what they now show, so it has to follow the filling.
    GrepBoxesChanged();
    if (extLists_) extLists_->LoadFromSettings(v.FDialogExtList, v.FDialogExtList2);
    // Shows the row for closing the last window only when FNeoSDI is set. The container is hidden,
    // so the caption goes with the list.
    if (TBound* exit = Find("FExitStyle")) exit->container->setVisible(v.FNeoSDI);
    loading_ = false;
    // From here on the user's changes count. Both flags are switched at the very end, after the
    // dependencies have moved their controls.
    filled_ = true;
}

// Shows one row's stored value without raising signals. Combo and text rows use getText, the
// others get; buttons and labels have nothing to show.
void TPrefPages::Fill(TBound& b) {
    const TPrefRow& row = b.row;
    const QSignalBlocker quiet(b.widget);
    switch (row.kind) {
        case TRowKind::Check:
            // Comparing with inverted turns the tick round where needed: a stored 1 with inverted
            // true gives an empty box.
            static_cast<QCheckBox*>(b.widget)->setChecked((row.get() != 0) != row.inverted);
            break;
        case TRowKind::Choice:
            static_cast<QComboBox*>(b.widget)->setCurrentIndex(row.get());
            break;
        case TRowKind::Combo:
            static_cast<QComboBox*>(b.widget)->setCurrentText(row.getText());
            break;
        case TRowKind::Radio: {
            const int index = row.get();
            const QSignalBlocker quietGroup(b.radios);
            // An exclusive group does not let its checked button be unchecked, so an index of -1
            // could not clear an earlier choice. The rule is lifted while the buttons are set and
            // restored afterwards.
            b.radios->setExclusive(false);
            for (QAbstractButton* button : b.radios->buttons())
                button->setChecked(b.radios->id(button) == index);
            b.radios->setExclusive(true);
            break;
        }
        case TRowKind::Number:
        case TRowKind::Figure: {
            // A number shows its value within its limits, as its spin button holds it: a
            // place stored on a larger screen would otherwise refuse every apply. A value the
            // exit check guards shows as it is stored.
            const int v = row.get();
            // For example, a left edge of 2500 with a limit of 1870 is shown as 1870 and would be
            // stored so; a row with exitReset still shows the 2500.
            b.spin->SetPosition(std::clamp(v, row.min, row.max));
            static_cast<QLineEdit*>(b.widget)->setText(
                QString::number(row.exitReset ? v : std::clamp(v, row.min, row.max)));
            break;
        }
        case TRowKind::Colour:
            static_cast<uikit::TCuteButton*>(b.widget)->SetColor(static_cast<TColor>(row.get()));
            break;
        case TRowKind::Text:
        case TRowKind::Folder:
        case TRowKind::Program:
            static_cast<QLineEdit*>(b.widget)->setText(row.getText());
            break;
        case TRowKind::Button:
        case TRowKind::Label:
            break;
    }
}

// Reads what the control shows at present, in the form the row's set and live expect. For an
// inverted box that is the stored sense, not the tick.
int TPrefPages::ValueOf(const TBound& b) const {
    switch (b.row.kind) {
        case TRowKind::Check:
            return static_cast<QCheckBox*>(b.widget)->isChecked() != b.row.inverted ? 1 : 0;
        case TRowKind::Choice:
            return static_cast<QComboBox*>(b.widget)->currentIndex();
        case TRowKind::Radio:
            // -1 when no button is checked, which Keep takes as "leave the value alone".
            return b.radios->checkedId();
        case TRowKind::Number:
            // The position and not the text, so a number row yields its last good value even while
            // something out of range stands in the edit.
            return b.spin->Position();
        case TRowKind::Figure:
            // Text that is no number gives a value just below the limits: with a minimum of 20 it
            // is 19, so a test against the range refuses it like a number that is too small.
            return FigureValue(static_cast<QLineEdit*>(b.widget)->text()).value_or(b.row.min - 1);
        case TRowKind::Colour:
            return static_cast<int>(static_cast<uikit::TCuteButton*>(b.widget)->Color());
        default:
            return 0;
    }
}

// Writes the rows in the order they were built, greyed-out ones included. Work() and the variables
// are changed in memory here, and a StoredBool row also writes the store.
void TPrefPages::Store() {
    for (auto& b : bound_) Keep(*b);
    // The lists exist once Build has made the "ダイアログ" page.
    if (extLists_) {
        V& v = host_.Prefs().Vars;
        extLists_->SaveToSettings(v.FDialogExtList, v.FDialogExtList2);
    }
}

// Takes one control's value into its setting. Rows without a setter are passed over, as the wrap
// width is, whose value the mode row looks after.
void TPrefPages::Keep(TBound& b) {
    const TPrefRow& row = b.row;
    switch (row.kind) {
        case TRowKind::Combo:
        case TRowKind::Text:
        case TRowKind::Folder:
        case TRowKind::Program: {
            if (!row.setText) return;
            const QString text = row.kind == TRowKind::Combo
                                     ? static_cast<QComboBox*>(b.widget)->currentText()
                                     : static_cast<QLineEdit*>(b.widget)->text();
            row.setText(text);
            return;
        }
        case TRowKind::Button:
        case TRowKind::Label:
            return;
        case TRowKind::Figure: {
            // Below this test, text that is no number leaves the setting unchanged, and a number
            // is clamped to the limits before it is stored.
            if (!row.set) return;
            // A value the validation let through, within the limits.
            if (const auto v = FigureValue(static_cast<QLineEdit*>(b.widget)->text()))
                row.set(std::clamp(*v, row.min, row.max));
            return;
        }
        case TRowKind::Choice:
        case TRowKind::Radio: {
            // With no entry chosen the value stays as it was.
            const int v = ValueOf(b);
            // This is what keeps a stored value that the list does not know: its getter gave -1,
            // no entry was selected, and so nothing is written over it.
            if (row.set && v >= 0) row.set(v);
            return;
        }
        default:
            if (row.set) row.set(ValueOf(b));
    }
}

// The meeting point of the signals from all kinds of controls. A change made while the controls
// are being filled, or before they have been, is dropped.
void TPrefPages::Changed(TBound& b) {
    if (loading_ || !filled_) return;
    // Done before the live handler, so that a handler with a finer rule for the same rows has the
    // last word.
    ApplyEnables(b);
    if (!b.row.live) return;
    if (b.row.kind == TRowKind::Combo || b.row.kind == TRowKind::Text) {
        // The text rows of the preview take their text at once.
        Keep(b);
        // The value is already in Work() at this point, so the argument carries nothing; the
        // handlers of these rows ignore it or read the properties themselves.
        b.row.live(0);
        host_.PreviewChanged();
        return;
    }
    b.row.live(ValueOf(b));
}

void TPrefPages::ApplyEnables(const TBound& b) {
    if (b.row.kind != TRowKind::Check || b.row.enables.empty()) return;
    // A box that is greyed out counts as off even if ticked, so rows at the end of a chain are
    // disabled together with the one at its start. isEnabled also covers a disabled group around
    // the box.
    const bool on = static_cast<QCheckBox*>(b.widget)->isChecked() && b.widget->isEnabled();
    const bool enable = b.row.enablesWhenOff ? !on : on;
    // SetEnabled calls back into this function for each named row, which carries the change down
    // the chain. The names must therefore not lead back to the starting box, or the calls would
    // not end.
    for (const std::string& name : b.row.enables) SetEnabled(name, enable);
}

// Goes through the rows in order and returns the first with that name, so names have to be unique
// across both sets of pages. Null when there is none, as before Build.
TPrefPages::TBound* TPrefPages::Find(std::string_view name) const {
    for (const auto& b : bound_)
        if (b->row.name == name) return b.get();
    return nullptr;
}

// Rows are searched first, then groups, so a group sharing a row's name could not be reached.
QWidget* TPrefPages::Control(std::string_view name) const {
    if (TBound* b = Find(name)) return b->widget;
    for (QGroupBox* g : groups_)
        if (g->objectName().toStdString() == name) return g;
    return nullptr;
}

// No value means one of three things: no such row, a row of another kind, or text that is no
// number. The range is left to the caller, which can ask FigureRange.
std::optional<int> TPrefPages::Figure(std::string_view name) const {
    TBound* b = Find(name);
    if (!b || b->row.kind != TRowKind::Figure) return std::nullopt;
    return FigureValue(static_cast<QLineEdit*>(b->widget)->text());
}

std::pair<int, int> TPrefPages::FigureRange(std::string_view name) const {
    TBound* b = Find(name);
    // Without the row both limits are 0, so a value clamped with them becomes 0.
    return b ? std::pair{b->row.min, b->row.max} : std::pair{0, 0};
}

// Sets the tick as shown, not the stored sense of an inverted row. No signal is raised and no live
// handler runs, so a caller that wants the preview to follow must write the property itself; the
// dependent rows are updated here.
void TPrefPages::SetChecked(std::string_view name, bool on) {
    if (TBound* b = Find(name); b && b->row.kind == TRowKind::Check) {
        const QSignalBlocker quiet(b->widget);
        static_cast<QCheckBox*>(b->widget)->setChecked(on);
        ApplyEnables(*b);
    }
}

// Answers with the tick the user sees, whether or not it has been stored, and takes no account of
// inverted. An unknown name or another kind of row gives false.
bool TPrefPages::Checked(std::string_view name) const {
    TBound* b = Find(name);
    return b && b->row.kind == TRowKind::Check && static_cast<QCheckBox*>(b->widget)->isChecked();
}

// Works on the container, so the caption and the spin button change with the field. The row's own
// dependants are worked out again, as a disabled box counts as off. A name that is no row is tried
// as a group.
void TPrefPages::SetEnabled(std::string_view name, bool on) {
    if (TBound* b = Find(name)) {
        b->container->setEnabled(on);
        ApplyEnables(*b);
        return;
    }
    if (QWidget* group = Control(name)) group->setEnabled(on);
}

TColor TPrefPages::ChosenBackground() const {
    TBound* b = Find("Color");
    // Reads the button, so it returns the colour chosen in the dialog even before it is stored.
    return b ? static_cast<TColor>(ValueOf(*b)) : 0;
}

// --- the dependencies ---

void TPrefPages::WrapChanged(int mode) {
    // Must be set before EvaluateWrap, which tells mode 1 from mode 2 by this flag.
    autoWrap_ = mode == 1;
    host_.Work().SetWordWrap(mode != 0);
    EvaluateWrap();
    host_.PreviewChanged();
}

// Works out the mode afresh from the properties and brings the width, the radio buttons and the
// line-break group into line with it. The font handlers call it too. It does not redraw; the
// callers see to that.
void TPrefPages::EvaluateWrap() {
    W& w = host_.Work();
    // Without word wrap there is no automatic wrap either, so the flag can't stay set behind a
    // mode of 0.
    autoWrap_ = autoWrap_ && w.WordWrap();
    const int mode = !w.WordWrap() ? 0 : autoWrap_ ? 1 : 2;
    // Only the given width is written here; for the right edge the property keeps its present
    // value until Store.
    if (mode == 2) {
        const auto [min, max] = FigureRange("FShiteiByte");
        w.WrapOption().SetWrapByte(
            std::clamp(Figure("FShiteiByte").value_or(host_.Prefs().Vars.FShiteiByte), min, max));
    }
    if (TBound* b = Find("WrapMode"); b && b->radios) {
        const QSignalBlocker quiet(b->radios);
        b->radios->button(mode)->setChecked(true);
    }
    SetEnabled("KinsokuGroup", mode != 0);
}

// With a fixed start state the place and size boxes are unticked and greyed out. Going back to
// index 0 shows the stored ticks again, which are still in the variables because this function
// changes only the controls.
void TPrefPages::WindowStateChanged(int index) {
    const V& v = host_.Prefs().Vars;
    const bool free = index == 0;
    SetChecked("FFixIchi", free && v.FFixIchi);
    SetChecked("FFixSize", free && v.FFixSize);
    // Has to follow SetChecked. On the way back to index 0 the box is still disabled when it gets
    // its tick and so counts as off; enabling it works out the dependants a second time and frees
    // the number fields.
    SetEnabled("FFixIchi", free);
    SetEnabled("FFixSize", free);
}

void TPrefPages::ThumbChanged(bool fixed) {
    if (fixed) {
        SetChecked("bHScrollMax", false);
        SetEnabled("bHScrollMax", false);
        // Written directly, since SetChecked raises no signal that would carry the change into the
        // properties.
        host_.Work().SetbHScrollMax(false);
        return;
    }
    SetEnabled("bHScrollMax", true);
    // Comes from the user's stored properties and not from Work(), where the value was cleared
    // when the thumb was fixed. A tick changed in the dialog without storing is therefore not
    // brought back.
    const bool kept = host_.Prefs().UserProp().bHScrollMax();
    SetChecked("bHScrollMax", kept);
    host_.Work().SetbHScrollMax(kept);
}

void TPrefPages::GrepBoxesChanged() {
    // "KestoGrepを使用する" and "重複行を除いて表示する" exclude each other.
    TBound* dup = Find("FGrepDup");
    // Tested first, so KestoGrep wins if both boxes are ticked on loading. The other two boxes are
    // then cleared and locked, and unticking KestoGrep frees them without restoring their ticks.
    if (Checked("FFileGrepUseGrep")) {
        SetChecked("FGrepDup", false);
        SetChecked("FGrepClose", false);
        SetEnabled("FGrepDup", false);
        SetEnabled("FGrepClose", false);
        return;
    }
    SetEnabled("FGrepDup", true);
    SetEnabled("FGrepClose", true);
    // Reads the tick as shown: the row is inverted, so its stored value would say the opposite.
    const bool dupChecked = dup && static_cast<QCheckBox*>(dup->widget)->isChecked();
    if (dupChecked) SetChecked("FFileGrepUseGrep", false);
    // Ticking the duplicates box locks the KestoGrep box, and unticking it opens that box again,
    // so the user has to release one before choosing the other.
    SetEnabled("FFileGrepUseGrep", !dupChecked);
}

}  // namespace tev::prefs
