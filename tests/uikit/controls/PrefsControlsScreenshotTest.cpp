// A settings page holding every preference control, enabled on the left and disabled on the
// right, saved for a look by eye.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "common/Screenshot.h"
#include "platform/qt/QtTestApp.h"
#include "uikit/controls/CuteButton.h"
#include "uikit/controls/KestoSPTBXComboBox.h"
#include "uikit/controls/KestoTBXEdit.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/controls/TBXKestoNumberEdit.h"
#include "uikit/controls/TBXKestoUpDown.h"

using namespace tev::uikit;

namespace {

// Builds one filled page. Each widget has the page or one of its children as parent, and the page
// belongs to the given parent, so the caller deletes nothing.
QWidget* Page(QWidget* parent) {
    auto* page = new TSpTBXKestoPrefsPanel(parent);
    page->SetCaption(u"表示");
    auto* column = new QVBoxLayout(page);
    // The top margin is 20 against 6 elsewhere, which leaves space for the panel's caption above
    // the first control.
    column->setContentsMargins(6, 20, 6, 6);
    auto* left = new TSpTBXKestoToolLeftCaption(page);
    left->SetCaption(u"行番号と桁ルーラー");
    left->setFixedHeight(18);
    column->addWidget(left);
    auto* check = new TSpTBXKestoPrefsCheckBox(u"行番号を表示する(&L)", page);
    check->setChecked(true);
    column->addWidget(check);
    column->addWidget(new TSpTBXKestoPrefsRadioButton(u"折り返さない(&N)", page));
    auto* group = new TSpTBXKestoPrefsRadioGroup(page);
    group->SetCaption(u"改行コード");
    group->setFixedHeight(90);
    // The items go in before the index, because the group clamps an index to the items it has.
    // Five items in two columns make a column of three and one of two, and index 1 checks "LF".
    group->SetItems({u"CR+LF", u"LF", u"CR", u"自動判別", u"そのまま"});
    group->SetColumns(2);
    group->SetItemIndex(1);
    column->addWidget(group);
    auto* edit = new TSpKestoTBXEdit(page);
    edit->SetText(u"ＭＳ ゴシック");
    column->addWidget(edit);
    // Made without a parent; addLayout below hands it over to the column.
    auto* row = new QHBoxLayout;
    auto* grouped = new TTBXKestoNumberEdit(page);
    // Seven digits, so that the picture shows two group separators.
    grouped->SetComma(true);
    grouped->SetValue(1234567);
    row->addWidget(grouped);
    auto* number = new TTBXKestoNumberEdit(page);
    row->addWidget(number);
    auto* spinner = new TTBXKestoUpDown(page);
    spinner->setFixedSize(16, 22);
    // Max is raised before the position is set, so that 120 does not exceed it.
    spinner->SetMax(200);
    spinner->SetAssociate(number);
    spinner->SetPosition(120);
    row->addWidget(spinner);
    auto* sizes = new TKestoSpTBXFontSizeComboBox(page);
    sizes->setEditText(QStringLiteral("10"));
    // Uses the combo's own font family, so the page does not depend on a font of a given name
    // being installed.
    sizes->SetFontName(sizes->font().family().toStdU16String());
    row->addWidget(sizes);
    column->addLayout(row);
    auto* colours = new QHBoxLayout;
    auto* colour = new TTBXCuteButton(page);
    colour->SetColor(0x002828C8);
    colours->addWidget(colour);
    auto* toggle = new TCuteButton(page);
    toggle->SetCaption(QStringLiteral("背景色(&B)"));
    toggle->SetColor(0x00C8FFFF);
    toggle->SetUseDisabledColor(true);
    colours->addWidget(toggle);
    auto* combo = new TKestoSPTBXComboBox(page);
    combo->addItems({QStringLiteral("日本語"), QStringLiteral("English")});
    colours->addWidget(combo);
    column->addLayout(colours);
    auto* memo = new TTBXKestoMemo(page);
    memo->setPlainText(QStringLiteral("メモ欄\n二行目"));
    memo->setFixedHeight(50);
    column->addWidget(memo);
    auto* buttons = new QHBoxLayout;
    auto* ok = new TSpTBXKestoButton(u"OK", page);
    // One button is the default and the next is not, so the picture holds both states.
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(new TSpTBXKestoButton(u"キャンセル", page));
    auto* status = new TSpTBXKestoStatusButton(page);
    status->setText(QStringLiteral("Shift_JIS"));
    // setMenu does not take ownership in Qt, so the menu gets the button as its parent and is
    // deleted with it.
    status->setMenu(new QMenu(status));
    buttons->addWidget(status);
    column->addLayout(buttons);
    return page;
}

}  // namespace

TEST(PrefsControlsScreenshot, EveryControlEnabledAndDisabled) {
    // Called for its effect: a QApplication must exist before the first widget is made.
    tev::testing::QtTestApp();
    QWidget form;
    auto* row = new QHBoxLayout(&form);
    row->addWidget(Page(&form));
    // The same function builds both halves, so they differ only in the enabled state. Disabling
    // the page is enough, as Qt disables the children of a disabled widget with it.
    QWidget* disabled = Page(&form);
    disabled->setEnabled(false);
    row->addWidget(disabled);
    form.resize(600, 520);
    form.show();
    // Lets the pending show, layout and paint events run before the form is captured.
    QApplication::processEvents();
    // The one thing checked is that saving succeeds. A control that is drawn differently does not
    // fail the test; somebody has to look at the picture.
    EXPECT_TRUE(tev::test::SaveScreenshot(form, "prefs-controls"));
}
