#pragma once
// Whether a shown dialog shows each of its texts and buttons whole, inside itself, and fits a
// 1024x768 screen; whether its labels' accelerators reach their fields; whether its check
// marks, radio marks, edit fields and history boxes stand out from what they are drawn on;
// whether it lies wholly in its screen's work area with its frame.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "uikit/controls/KestoEditableComboBox.h"
#include "uikit/controls/KestoSpTBXComboComboBox.h"

namespace tev::test {

inline void ExpectNothingClipped(QWidget& dialog, const std::string& name) {
    SCOPED_TRACE(name);
    QApplication::processEvents();
    EXPECT_LE(dialog.frameGeometry().width(), 1024);
    EXPECT_LE(dialog.frameGeometry().height(), 768 - 40) << "a taskbar's room left";
    for (QWidget* child : dialog.findChildren<QWidget*>()) {
        if (!child->isVisible()) continue;
        auto* label = qobject_cast<QLabel*>(child);
        auto* button = qobject_cast<QAbstractButton*>(child);
        if ((!label || label->text().isEmpty()) && (!button || button->text().isEmpty())) continue;
        SCOPED_TRACE(child->objectName().toStdString() + " " +
                     (label ? label->text() : button->text()).toStdString());
        QSize need = child->minimumSizeHint();
        // A push button's own minimum is the style's usual width; its text is what must fit.
        if (qobject_cast<QPushButton*>(child))
            need.setWidth(
                child->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&'))) +
                6);
        if (label && label->wordWrap())
            EXPECT_GE(child->height(), label->heightForWidth(child->width()));
        else
            EXPECT_GE(child->width(), need.width());
        EXPECT_GE(child->height(), std::min(need.height(), child->maximumHeight()));
        const QRect inDialog(child->mapTo(&dialog, QPoint(0, 0)), child->size());
        EXPECT_TRUE(dialog.rect().contains(inDialog));
    }
}

// Each label's accelerator can take the focus to its field: the field (or the part it hands the
// focus to) takes the focus.
inline void ExpectLabelsLeadToTheirFields(QWidget& dialog, const std::string& name) {
    SCOPED_TRACE(name);
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        QWidget* field = label->buddy();
        if (!field) continue;
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_NE(field->focusPolicy(), Qt::NoFocus);
        if (QWidget* proxy = field->focusProxy()) {
            EXPECT_NE(proxy->focusPolicy(), Qt::NoFocus);
        }
    }
}

// Runs `look` at the usual font and at twice its size (the look of a 200% screen), the name's
// suffix telling which ("" or "-200"); the usual font comes back afterwards.
inline void AtUsualAndDoubleFont(const std::function<void(const std::string& suffix)>& look) {
    const QFont usual = QApplication::font();
    for (const int scale : {1, 2}) {
        QFont font = usual;
        font.setPointSizeF(usual.pointSizeF() * scale);
        QApplication::setFont(font);
        look(scale == 1 ? "" : "-200");
    }
    QApplication::setFont(usual);
}

// The largest difference of grey (0 to 255) between `background` and a pixel of `area` in the
// picture: how far the most visible part of a mark or a text stands out.
inline int StandsOut(const QImage& picture, const QRect& area, const QColor& background) {
    const int ground = qGray(background.rgb());
    int most = 0;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            most = std::max(most, std::abs(qGray(picture.pixel(x, y)) - ground));
    return most;
}

// The least a mark or a text must stand out to be read at a glance.
inline constexpr int kReadableContrast = 100;

// Every enabled check box and radio button of the dialog shows its mark, set for the look,
// clearly on what it is drawn on; every enabled edit field, memo and history box its text, and
// every history box's list its items; a check list its marks.
inline void ExpectMarksAndFieldsReadable(QWidget& dialog, const std::string& name) {
    SCOPED_TRACE(name);
    QApplication::processEvents();
    const auto shown = [&](QWidget* w) { return w->isVisibleTo(&dialog) && w->isEnabled(); };
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
        if ((!radio && !qobject_cast<QCheckBox*>(button)) || !shown(button)) continue;
        SCOPED_TRACE(button->text().toStdString());
        const bool was = button->isChecked();
        {
            const QSignalBlocker quiet(button);
            button->setChecked(true);
        }
        const QImage picture = button->grab().toImage();
        {
            const QSignalBlocker quiet(button);
            button->setChecked(was);
        }
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect mark = button->style()
                               ->subElementRect(radio ? QStyle::SE_RadioButtonIndicator
                                                      : QStyle::SE_CheckBoxIndicator,
                                                &option, button)
                               .adjusted(3, 3, -3, -3);
        EXPECT_GE(StandsOut(picture, mark, button->palette().color(button->backgroundRole())),
                  kReadableContrast)
            << (radio ? "a radio mark" : "a check mark");
    }
    for (QListWidget* list : dialog.findChildren<QListWidget*>()) {
        if (!shown(list)) continue;
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            if (!(item->flags() & Qt::ItemIsUserCheckable)) continue;
            SCOPED_TRACE(item->text().toStdString());
            const Qt::CheckState was = item->checkState();
            const QSignalBlocker quiet(list);
            item->setCheckState(Qt::Checked);
            const QImage picture = list->viewport()->grab().toImage();
            item->setCheckState(was);
            const QRect row = list->visualItemRect(item);
            // The mark sits at the row's start, before its text.
            const QRect mark(row.left() + 3, row.top() + 3, row.height() - 6, row.height() - 6);
            EXPECT_GE(StandsOut(picture, mark, list->palette().color(QPalette::Base)),
                      kReadableContrast)
                << "a check list's mark";
            break;
        }
    }
    const QString sample = QStringLiteral("あA");
    // How far the sample text stands out: the field drawn empty and with it, pixel by pixel.
    const auto expectText = [&](QWidget& field, QWidget& drawn, const char* what,
                                const std::function<void(const QString&)>& setText) {
        setText(QString());
        const QImage empty = drawn.grab().toImage();
        setText(sample);
        const QImage full = drawn.grab().toImage();
        int most = 0;
        for (int y = 0; y < std::min(empty.height(), full.height()); ++y)
            for (int x = 0; x < std::min(empty.width(), full.width()); ++x)
                most = std::max(most, std::abs(qGray(full.pixel(x, y)) - qGray(empty.pixel(x, y))));
        EXPECT_GE(most, kReadableContrast) << what << " " << field.objectName().toStdString();
    };
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        if (!shown(edit) || edit->width() < 20) continue;
        const QString was = edit->text();
        const QSignalBlocker quiet(edit);
        expectText(*edit, *edit, "an edit field", [edit](const QString& t) { edit->setText(t); });
        edit->setText(was);
    }
    for (QPlainTextEdit* memo : dialog.findChildren<QPlainTextEdit*>()) {
        if (!shown(memo)) continue;
        const QString was = memo->toPlainText();
        const QSignalBlocker quiet(memo);
        expectText(*memo, *memo->viewport(), "a memo",
                   [memo](const QString& t) { memo->setPlainText(t); });
        memo->setPlainText(was);
    }
    // The history boxes declare no meta-object of their own: found by their class.
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        auto* box = dynamic_cast<uikit::TKestoEditableComboBox*>(w);
        if (!box || !shown(box)) continue;
        box->CreateHandle();
        const std::u16string was = box->GetText();
        const auto onChange = std::exchange(box->OnChange, {});
        expectText(*box, *box, "a history box",
                   [box](const QString& t) { box->SetText(t.toStdU16String()); });
        // In the system's colours the field takes those of its window, as the edits beside it.
        if (platform::IsSystemColor(box->Color())) {
            box->SetText(u"");
            const QImage field = box->grab().toImage();
            const QColor ground = field.pixelColor(field.width() / 3, field.height() / 2);
            const QColor base = box->palette().color(QPalette::Base);
            EXPECT_LE(std::abs(qGray(ground.rgb()) - qGray(base.rgb())), 24)
                << "a history box's field";
        }
        box->SetText(was);
        box->OnChange = onChange;
        const QPalette list = box->DropList()->view()->palette();
        EXPECT_GE(std::abs(qGray(list.color(QPalette::Text).rgb()) -
                           qGray(list.color(QPalette::Base).rgb())),
                  kReadableContrast)
            << "a history box's list";
    }
}

// Shows the dialog (a modal one a test's hook holds in place of its loop) and lets it settle;
// with `framed`, until the window manager has framed it and the program has placed it anew.
inline void ShowAndSettle(QDialog& dialog, bool framed) {
    if (!dialog.isVisible()) dialog.show();
    const auto wait = [](std::chrono::milliseconds most, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + most;
        while (!done() && std::chrono::steady_clock::now() < end)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    wait(std::chrono::seconds(5),
         [&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); });
    ASSERT_TRUE(dialog.windowHandle() && dialog.windowHandle()->isExposed());
    if (!framed) {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        return;
    }
    wait(std::chrono::seconds(5), [&] { return dialog.frameGeometry() != dialog.geometry(); });
    // The program looks for the frame every few hundredths of a second, and places the dialog
    // anew: on a busy machine that can take a moment.
    wait(std::chrono::milliseconds(250), [] { return false; });
    wait(std::chrono::seconds(3), [&] {
        return dialog.screen()->availableGeometry().contains(dialog.frameGeometry());
    });
}

// The dialog, shown, lies wholly in its screen's work area with the frame the window manager
// gave it, and could be made no larger than that area by its minimum size either.
inline void ExpectWhollyInWorkArea(QWidget& dialog, const std::string& name) {
    SCOPED_TRACE(name);
    const QRect work = dialog.screen()->availableGeometry();
    const QRect frame = dialog.frameGeometry(), client = dialog.geometry();
    EXPECT_TRUE(work.contains(frame))
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height() << " in " << work.width() << "x" << work.height();
    EXPECT_LE(dialog.minimumWidth() + frame.width() - client.width(), work.width());
    EXPECT_LE(dialog.minimumHeight() + frame.height() - client.height(), work.height());
}

}  // namespace tev::test
