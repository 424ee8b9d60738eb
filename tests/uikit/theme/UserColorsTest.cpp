// The user's editor colours in dialogs: which controls take them and the edit menu, what
// the settings given to dialog editors hold, and what happens with the setting off.

#include "uikit/theme/UserColors.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "colouring/EditorFountain.h"
#include "engine/editor/Editor.h"
#include "engine/settings/EditorProp.h"
#include "engine/settings/StoreComponent.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtTestApp.h"
#include "uikit/controls/PopupMenu.h"
#include "uikit/forms/DialogSettings.h"
#include "uikit/grids/KestoTBXUnicodeStrGrid.h"

using namespace tev;
using namespace tev::uikit;
using platform::TColor;

namespace {

// The two colours are opposites, so a control that took them the wrong way round would fail the
// checks.
constexpr TColor kUserBack = platform::clBlack;
constexpr TColor kUserText = platform::clWhite;

// Supplies the user's settings that the functions under test read through the dialog settings
// source. Tests change userProp or colorsOn first and then call the function they check.
class UserColorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Qt application comes first because no widget may be created without one.
        tev::testing::QtTestApp();
        colouring::RegisterEditorFountain();
        userProp = engine::CreateComponent<engine::TEditorProp>();
        userProp->SetColor(kUserBack);
        userProp->Font().SetColor(kUserText);
        userProp->Font().SetSize(14);
        // The lambda holds this and builds its answer at each call, so a test that changes
        // colorsOn after SetUp is still heard.
        SetDialogSettingsSource([this] {
            return TDialogSettings{userProp.get(), colorsOn, false};
        });
    }
    // The source points into this fixture, so it is replaced by an empty one before userProp and
    // colorsOn are destroyed.
    void TearDown() override { SetDialogSettingsSource({}); }

    static QColor Base(const QWidget* w) { return w->palette().color(QPalette::Base); }
    static QColor Text(const QWidget* w) { return w->palette().color(QPalette::Text); }

    std::unique_ptr<engine::TEditorProp> userProp;
    bool colorsOn = true;
};

// A dialog with one control of each kind the applier meets.
struct TDialog {
    // The layouts make form the owner of the widgets, so the raw pointers stay valid as long as
    // form does. The nested edit is a child of the group box and not of form, so it is reached
    // only if the applier goes down through the children.
    TDialog() {
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(edit = new QLineEdit);
        layout->addWidget(memo = new QPlainTextEdit);
        // The memo gets a menu before the applier runs, to show that an existing menu is kept.
        SetPopupMenu(memo, &ownMenu);
        layout->addWidget(combo = new QComboBox);
        combo->setEditable(true);
        auto* group = new QGroupBox(QStringLiteral("group"));
        auto* inner = new QVBoxLayout(group);
        inner->addWidget(nestedEdit = new QLineEdit);
        layout->addWidget(group);
        layout->addWidget(grid = new TKestoTBXUnicodeStrGrid);
        layout->addWidget(label = new QLabel(QStringLiteral("label")));
        layout->addWidget(button = new QPushButton(QStringLiteral("OK")));
        layout->addWidget(host = new platform::TControlHost);
        editor = engine::TEditor::Create();
        editor->SetSurface(host);
    }
    // The editor's surface is host, which form deletes with its other children, so the editor has
    // to go first.
    ~TDialog() { editor.reset(); }

    QWidget form;
    QMenu ownMenu, dialogMenu;
    QLineEdit* edit;
    QPlainTextEdit* memo;
    QComboBox* combo;
    QLineEdit* nestedEdit;
    TKestoTBXUnicodeStrGrid* grid;
    QLabel* label;
    QPushButton* button;
    platform::TControlHost* host;
    std::unique_ptr<engine::TEditor> editor;
};

}  // namespace

TEST_F(UserColorsTest, TheApplierReachesTextFieldsGridsAndEditorsAndNothingElse) {
    TDialog d;
    // Copies are taken before the applier runs, as the proof that the label and button are left
    // alone is that their whole palettes compare equal afterwards.
    const QPalette labelBefore = d.label->palette(), buttonBefore = d.button->palette();
    ApplyUserColors(&d.form, &d.dialogMenu);

    // Widgets report QColor while the grid and the editor report TColor, so only the widget checks
    // need converted values.
    const QColor back = platform::ToQColor(kUserBack), text = platform::ToQColor(kUserText);
    struct TCase {
        const char* name;
        QWidget* control;
        QMenu* menu;
    } textControls[] = {
        {"edit", d.edit, &d.dialogMenu},
        {"memo with its own menu", d.memo, &d.ownMenu},
        {"combo box", d.combo, &d.dialogMenu},
        {"edit inside a group", d.nestedEdit, &d.dialogMenu},
    };
    for (const TCase& c : textControls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Base(c.control), back);
        EXPECT_EQ(Text(c.control), text);
        EXPECT_EQ(PopupMenu(c.control), c.menu);
    }
    EXPECT_EQ(d.grid->Color(), kUserBack);
    EXPECT_EQ(d.grid->FontColor(), kUserText);
    // The ruler stands for the editor here: its marks take the text colour and its ground the back
    // colour.
    EXPECT_EQ(d.editor->Ruler().Color(), kUserText);
    EXPECT_EQ(d.editor->Ruler().BkColor(), kUserBack);
    EXPECT_EQ(d.label->palette(), labelBefore);
    EXPECT_EQ(d.button->palette(), buttonBefore);
    EXPECT_EQ(PopupMenu(d.label), nullptr);
    EXPECT_EQ(PopupMenu(d.button), nullptr);
}

TEST_F(UserColorsTest, WithTheSettingOffDialogsKeepTheSystemColoursButGetTheMenu) {
    colorsOn = false;
    EXPECT_EQ(UserBackColor(), platform::clWindow);
    EXPECT_EQ(UserTextColor(), platform::clWindowText);

    TDialog d;
    // The colour is compared with the control's own earlier value because the system's palette
    // differs between desktops.
    const QColor editBase = Base(d.edit);
    ApplyUserColors(&d.form, &d.dialogMenu);
    EXPECT_EQ(Base(d.edit), editBase);
    EXPECT_EQ(PopupMenu(d.edit), &d.dialogMenu);
    // The grid is the exception to being left alone: it holds the system colour explicitly, since
    // UserBackColor gives clWindow when the setting is off.
    EXPECT_EQ(d.grid->Color(), platform::clWindow);
    EXPECT_NE(d.editor->Ruler().BkColor(), kUserBack);

    // The grid and list helpers always set the (system) colours.
    ApplyUserColorsToGrid(d.grid, false);
    EXPECT_EQ(d.grid->FontColor(), platform::clWindowText);
}

// The switch affects colours only: word wrap comes from the user's settings in both passes. Each
// pass makes a new editor, so nothing carries over from the first.
TEST_F(UserColorsTest, DialogEditorsGetTheUserSettingsWithTheDialogColours) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        colorsOn = on;
        userProp->SetWordWrap(true);
        auto editor = engine::TEditor::Create();
        ApplyUserPropToEditor(*editor);
        EXPECT_TRUE(editor->WordWrap()) << "the user's settings";
        EXPECT_EQ(editor->Color(), on ? kUserBack : platform::clWindow);
        EXPECT_EQ(editor->Font().Color(), on ? kUserText : platform::clWindowText);
        // The cast to a reference throws if the colours are of another type, so the test fails
        // there instead of reading a wrong object.
        const auto& colors = dynamic_cast<const colouring::TEditorColors&>(editor->View().Colors());
        if (!on) {
            EXPECT_EQ(colors.Select().Color(), platform::clHighlightText);
            EXPECT_EQ(colors.Select().BkColor(), platform::clHighlight);
        }
    }
}

TEST_F(UserColorsTest, AOneLineEditorKeepsTheUserColoursAndShowsOnlyItsText) {
    // The setting is off on purpose. Dialog colours would then be the system's, so finding
    // kUserBack below proves that this path takes the user's colours regardless of the switch.
    colorsOn = false;
    // Wrapping, ruler, left bar and return mark are switched on first, so that finding them off
    // afterwards shows the call did it and not a default.
    userProp->SetWordWrap(true);
    userProp->Ruler().SetVisible(true);
    userProp->Leftbar().SetVisible(true);
    userProp->Marks().RetMark().SetVisible(true);
    auto editor = engine::TEditor::Create();
    ApplyOneRowEditorProp(*editor);
    EXPECT_EQ(editor->Color(), kUserBack) << "not the dialog colours";
    EXPECT_EQ(editor->Font().Color(), kUserText);
    EXPECT_FALSE(editor->WordWrap());
    EXPECT_FALSE(editor->Ruler().Visible());
    EXPECT_FALSE(editor->Leftbar().Visible());
    EXPECT_FALSE(editor->Imagebar().Visible());
    EXPECT_FALSE(editor->Marks().RetMark().Visible());
    EXPECT_EQ(editor->Margin().Left(), 0);
    EXPECT_EQ(editor->ScrollBars(), engine::ssNone);
    EXPECT_FALSE(editor->WantReturns());
    EXPECT_FALSE(editor->WantTabs());
}

TEST_F(UserColorsTest, GridsAndListsTakeTheUserFontSizeWhenAsked) {
    TKestoTBXUnicodeStrGrid grid;
    grid.SetColCount(2);
    grid.SetCells(0, 0, u"a rather long header");
    ApplyUserColorsToGrid(&grid, true);
    EXPECT_EQ(grid.font().pointSize(), 14);
    EXPECT_EQ(grid.Color(), kUserBack);
    // The width is that of the header text plus 8 pixels. TextWidth is asked after the font has
    // changed, so a column fitted to the old font size would not match.
    EXPECT_EQ(grid.ColWidths(0), grid.TextWidth(u"a rather long header") + 8) << "fitted";

    QListWidget list;
    list.addItem(QStringLiteral("一行目"));
    const int before = list.font().pointSize();
    // This call without the font size has to come before the one with it, because afterwards the
    // list would already be at 14 points and the check for an unchanged size would mean nothing.
    ApplyUserColorsToCheckListBox(&list, false);
    EXPECT_EQ(list.font().pointSize(), before);
    EXPECT_EQ(Base(&list), platform::ToQColor(kUserBack));
    ApplyUserColorsToListBox(&list, true);
    EXPECT_EQ(list.font().pointSize(), 14);
    // Rows need at least 14 + 4 = 18 pixels. That alone is not enough, as sizes are in points: at
    // 96 dpi, 14 points are about 18.7 pixels, so the next check compares with the font's real
    // height.
    EXPECT_GE(list.sizeHintForRow(0), 14 + 4);
    EXPECT_GE(list.sizeHintForRow(0), QFontMetrics(list.font()).height()) << "no clipped text";
}
