#pragma once
// The settings pages as data: each control is one row that names its kind, caption, limits
// and how its value is read and written, so that filling and storing a page is one loop over
// its rows rather than a handler per control. The rows are built into group boxes on a page;
// the controls then carry the row's name as their object name.

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QGridLayout;
class QLineEdit;
class QWidget;

namespace tev::prefs {

enum class TRowKind {
    Check,    // a check box; `inverted` shows the value's opposite
    Choice,   // a drop-down list of `items`; the value is the index, -1 for none
    Radio,    // one radio button per item, side by side; the value is the checked index
    Number,   // a number edit with its spin button in min..max; the value is the button's
    Figure,   // the same pair, the value read from the text within min..max (see `exitReset`)
    Colour,   // a colour button; the value is a TColor
    Text,     // a line of text
    Combo,    // an editable list of `items`; the value is its text
    Folder,   // a line of text with a folder chooser
    Program,  // a line of text with a program chooser
    Button,   // a push button that runs `click`
    Label,    // a caption only
};

struct TPrefRow {
    TRowKind kind = TRowKind::Check;
    std::string name;  // the control's object name
    QString caption;
    std::vector<QString> items;
    int min = 0;
    int max = 0;
    // Number and figure rows: what one click of the spin button adds or takes away.
    int step = 1;
    // Number rows: the words after the number ("ファイル以上は警告"), when it has any.
    QString unit;
    bool inverted = false;
    // Takes the whole width of its group instead of one column of it.
    bool wide = false;
    // Value rows: the value as the control shows it, and how the control's value is kept.
    std::function<int()> get;
    std::function<void(int)> set;
    // Text rows.
    std::function<QString()> getText;
    std::function<void(const QString&)> setText;
    // Runs on every change the user makes (after filling), with the control's new value.
    std::function<void(int)> live;
    // Button rows.
    std::function<void()> click;
    // Figure rows: leaving the edit with a value outside min..max, or no number, returns it
    // to the stored value and shows `exitCheck` in the status label (when there is one).
    bool exitReset = false;
    QString exitCheck;
    QString hint;
    // The folder chooser's prompt; for a program chooser, non-empty picks the converter.
    QString prompt;
    // Check rows: the controls (by name) usable only while the box is checked, or with
    // `enablesWhenOff` only while it is not.
    std::vector<std::string> enables;
    bool enablesWhenOff = false;
};

struct TPrefGroup {
    QString caption;
    std::vector<TPrefRow> rows;
    int columns = 1;
    std::string name;  // the group box's object name, for the rows that enable a group
};

struct TPrefPage {
    QString caption;
    std::vector<TPrefGroup> groups;
    int columns = 2;  // groups side by side
};

// A number typed into a figure edit: nothing when the text is no number.
std::optional<int> FigureValue(const QString& text);

}  // namespace tev::prefs
