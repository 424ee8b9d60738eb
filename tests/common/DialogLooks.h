#pragma once
// Whether a shown dialog shows each of its texts and buttons whole, inside itself, and fits a
// 1024x768 screen; whether its labels' accelerators reach their fields.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <string>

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

}  // namespace tev::test
