#pragma once
// The pages of the settings dialog: every control with the setting or editor property it
// edits, kept as tables of rows (PrefRows.h), the live preview of the editor properties, and
// the dependencies between controls. The pages work on the settings' variables and on a copy
// of the user's editor properties that the preview shows; Store writes the controls back and
// leaves the copy for the dialog to hand to the user's properties.

#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Graphics.h"
#include "prefs/pages/PrefRows.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace tev::editorctl {
class TKestoEditorExProp;
}

namespace tev::prefs {

class TExtListPage;
class TPreferences;

// What the pages ask of their dialog.
class IPrefPagesHost {
public:
    virtual TPreferences& Prefs() = 0;
    // The editor properties the preview shows and the pages change.
    virtual editorctl::TKestoEditorExProp& Work() = 0;
    // The preview takes Work and the wrap mode.
    virtual void PreviewChanged() = 0;
    virtual bool ChooseColour(platform::TColor& colour) = 0;
    virtual void ChooseFolder(QLineEdit& edit, const QString& prompt) = 0;
    virtual void ChooseProgram(QLineEdit& edit, bool converter) = 0;
    virtual void ShowStatus(const QString& text) = 0;
    // The editor window the dialog belongs to, in screen coordinates; empty without one.
    virtual QRect OwnerGeometry() const = 0;
    // The desktop of every screen together.
    virtual QRect VirtualScreen() const = 0;
    // 0 find texts, 1 replace texts, 2 recent files, 3 recent folders.
    virtual void ClearHistory(int which) = 0;
    // Whether the clipboard is watched now, and the watch started or stopped.
    virtual bool ClipboardWatching() const = 0;
    virtual void SetClipboardWatch(bool on) = 0;

protected:
    ~IPrefPagesHost() = default;
};

// The top pages and the editor sub-pages, in their order.
inline constexpr int kTopPageCount = 5;
inline constexpr int kEditorSubPageCount = 7;
// The editor sub-pages without the preview below them.
bool IsPreviewSubPage(int index);

class TPrefPages {
public:
    explicit TPrefPages(IPrefPagesHost& host);
    ~TPrefPages();
    TPrefPages(const TPrefPages&) = delete;
    TPrefPages& operator=(const TPrefPages&) = delete;

    // The pages into `top`; the first top page holds `editorPages`, which gets the sub-pages.
    void Build(QTabWidget& top, QTabWidget& editorPages);
    // Settings into controls; the live effects run only after this.
    void Load();
    // Controls into settings and Work.
    void Store();
    bool Filled() const { return filled_; }

    QWidget* Control(std::string_view name) const;
    // The file types of the open and save dialogs on the page "ダイアログ".
    TExtListPage* ExtLists() const { return extLists_; }
    // The number a figure edit holds, nothing when it is no number.
    std::optional<int> Figure(std::string_view name) const;
    // A figure edit's limits.
    std::pair<int, int> FigureRange(std::string_view name) const;

    // The preview wraps at the window's edge.
    bool PreviewAutoWrap() const { return autoWrap_; }
    // A click on the preview's ruler draws a guide line: the choice as it was when the
    // ruler's "表示" was last clicked, or as filled.
    bool PreviewRulerClick() const { return rulerClick_; }
    // The value of the caret's tab indent that the store writes.
    bool TabIndentFlag() const { return tabIndentFlag_; }
    int KeywordDirIchiAtOpen() const { return keywordDirAtOpen_; }
    void SetKeywordDirIchiAtOpen(int v) { keywordDirAtOpen_ = v; }
    // The background colour the user chose differs from the user's editor properties.
    platform::TColor ChosenBackground() const;

private:
    struct TBound;
    std::vector<TPrefPage> EditorPages();
    std::vector<TPrefPage> TopPages();
    QWidget* BuildPage(const TPrefPage& page);
    QWidget* BuildControl(TBound& b, QWidget* parent);
    void Fill(TBound& b);
    void Keep(TBound& b);
    int ValueOf(const TBound& b) const;
    void Changed(TBound& b);
    void ApplyEnables(const TBound& b);
    TBound* Find(std::string_view name) const;
    void SetChecked(std::string_view name, bool on);
    bool Checked(std::string_view name) const;
    void SetEnabled(std::string_view name, bool on);
    void WrapChanged(int mode);
    // The wrap buttons and the kinsoku group from the chosen wrapping.
    void EvaluateWrap();
    void WindowStateChanged(int index);
    void ThumbChanged(bool fixed);
    void GrepBoxesChanged();

    IPrefPagesHost& host_;
    std::vector<std::unique_ptr<TBound>> bound_;
    std::vector<QGroupBox*> groups_;
    TExtListPage* extLists_ = nullptr;
    bool filled_ = false;
    bool loading_ = false;
    bool autoWrap_ = false;
    bool rulerClick_ = true;
    bool tabIndentFlag_ = false;
    int keywordDirAtOpen_ = 0;
};

}  // namespace tev::prefs
