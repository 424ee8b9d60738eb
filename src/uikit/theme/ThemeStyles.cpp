#include "uikit/theme/ThemeStyles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "uikit/theme/ThemeRegistry.h"
#include "uikit/theme/ThemedDrawing.h"
#include "uikit/theme/ruvev/RuvevGlyphs.h"
#include "uikit/theme/ruvev/RuvevTheme.h"

namespace tev::uikit {
namespace {

struct TThemeStyle {
    std::string_view Name;
    std::function<QStyle*()> Create;
};

const std::vector<TThemeStyle>& Styles() {
    static const std::vector<TThemeStyle> styles = {
        {kRuvevThemeName, [] { return static_cast<QStyle*>(new TRuvevTheme()); }},
    };
    return styles;
}

// A style that makes each standard picture once: Qt's styles read the picture's files again
// for every call, and every window's menu bar and toolbar asks for theirs.
class TStandardIconsStyle : public QProxyStyle {
public:
    explicit TStandardIconsStyle(QStyle* base) : QProxyStyle(base) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        // Without an option the picture depends on the application's direction alone; the
        // overflow arrow, which every toolbar made asks for with an option, on its direction.
        const bool arrow = which == SP_ToolBarHorizontalExtensionButton ||
                           which == SP_ToolBarVerticalExtensionButton;
        if (option && !arrow) return QProxyStyle::standardIcon(which, option, widget);
        const std::pair key(which, option ? option->direction == Qt::RightToLeft
                                          : QGuiApplication::isRightToLeft());
        auto found = icons_.find(key);
        if (found == icons_.end())
            found = icons_.emplace(key, QProxyStyle::standardIcon(which, option, widget)).first;
        return found->second;
    }

private:
    mutable std::map<std::pair<StandardPixmap, bool>, QIcon> icons_;
};

// The name a style was made under; a proxy goes by its base's.
QString StyleName(const QStyle* style) {
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
        if (proxy->baseStyle()) return proxy->baseStyle()->name();
    return style ? style->name() : QString();
}

// The style the application had before a theme style replaced it.
QString& StartStyleName() {
    static QString name;
    return name;
}

constexpr char kStandardIconProperty[] = "tevStandardIcon";

// The standard picture a button or label shows: one given by SetStandardIcon, or the overflow
// arrow of a menu bar or a toolbar, which Qt takes from the style only as it makes the bar.
std::optional<QStyle::StandardPixmap> StandardIconOf(const QWidget& widget) {
    if (const QVariant own = widget.property(kStandardIconProperty); own.isValid())
        return static_cast<QStyle::StandardPixmap>(own.toInt());
    if (widget.objectName() == QLatin1String("qt_menubar_ext_button"))
        return QStyle::SP_ToolBarHorizontalExtensionButton;
    if (widget.objectName() == QLatin1String("qt_toolbar_ext_button")) {
        const auto* bar = qobject_cast<const QToolBar*>(widget.parentWidget());
        return bar && bar->orientation() == Qt::Vertical
                   ? QStyle::SP_ToolBarVerticalExtensionButton
                   : QStyle::SP_ToolBarHorizontalExtensionButton;
    }
    return std::nullopt;
}

// The lock, drawn in the current theme's text colour.
QIcon LockIcon() {
    const TRuvevGlyph& glyph = RuvevLockGlyph();
    QPixmap pixmap(glyph.Width, glyph.Height);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    DrawRuvevGlyph(p, glyph, QPoint(0, 0), ThemeItemTextColor(true, false));
    return QIcon(pixmap);
}

// The picture from the widget's style as it is now: an overflow arrow asked as Qt asks for
// it, with the button's direction; another without an option, so that it is made once. The
// program's own pictures are drawn here, whatever the style.
QIcon StyleIcon(const QWidget& widget, QStyle::StandardPixmap which) {
    if (which == kLockPicture) return LockIcon();
    if (which != QStyle::SP_ToolBarHorizontalExtensionButton &&
        which != QStyle::SP_ToolBarVerticalExtensionButton)
        return widget.style()->standardIcon(which);
    QStyleOption option;
    option.initFrom(&widget);
    return widget.style()->standardIcon(which, &option);
}

void ShowIcon(QWidget& widget, const QIcon& icon) {
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        button->setIcon(icon);
    } else if (auto* label = qobject_cast<QLabel*>(&widget)) {
        const int side = widget.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &widget);
        label->setPixmap(icon.pixmap(QSize(side, side), widget.devicePixelRatioF()));
    }
}

// Every standard picture shown on a button or label, again from its style.
void RenewStandardIcons() {
    for (QWidget* widget : QApplication::allWidgets())
        if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLabel*>(widget))
            if (const std::optional<QStyle::StandardPixmap> which = StandardIconOf(*widget))
                ShowIcon(*widget, StyleIcon(*widget, *which));
}

}  // namespace

std::vector<std::string> RegisteredThemeStyles() {
    std::vector<std::string> names;
    for (const TThemeStyle& s : Styles()) names.emplace_back(s.Name);
    return names;
}

bool IsRegisteredThemeStyle(std::string_view name) {
    for (const TThemeStyle& s : Styles())
        if (s.Name == name) return true;
    return false;
}

QStyle* CreateThemeStyle(std::string_view name) {
    for (const TThemeStyle& s : Styles())
        if (s.Name == name) return s.Create();
    return nullptr;
}

void ApplyThemeStyle(std::string_view name) {
    if (!qApp) return;
    QStyle* current = QApplication::style();
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    const bool ownStyle = IsRegisteredThemeStyle(name);
    const bool currentIsOwn =
        current && IsRegisteredThemeStyle(current->objectName().toStdString());
    if (ownStyle) {
        if (currentIsOwn && current->objectName() == wanted) return;
        if (!currentIsOwn && current) StartStyleName() = StyleName(current);
        QApplication::setStyle(CreateThemeStyle(name));
        RenewStandardIcons();
        return;
    }
    if (!currentIsOwn) return;
    if (QStyle* start = QStyleFactory::create(StartStyleName().isEmpty() ? QStringLiteral("Fusion")
                                                                         : StartStyleName())) {
        QApplication::setStyle(new TStandardIconsStyle(start));
        RenewStandardIcons();
    }
}

void UseStoredTheme(std::string_view stored) {
    if (stored.empty()) return;
    const std::string name = DrawnThemeName(stored);
    SetCurrentThemeName(name);
    ApplyThemeStyle(name);
}

void SetStandardIcon(QAbstractButton& button, QStyle::StandardPixmap which) {
    button.setProperty(kStandardIconProperty, static_cast<int>(which));
    ShowIcon(button, StyleIcon(button, which));
}

void SetStandardIcon(QLabel& label, QStyle::StandardPixmap which) {
    label.setProperty(kStandardIconProperty, static_cast<int>(which));
    ShowIcon(label, StyleIcon(label, which));
}

void MarkToolWindow(QWidget& widget) {
    widget.setProperty(kToolWindowProperty, true);
}

void KeepStandardIcons() {
    if (!qApp || dynamic_cast<TStandardIconsStyle*>(QApplication::style())) return;
    // The proxy takes the running style over: the application then leaves it to the proxy.
    QApplication::setStyle(new TStandardIconsStyle(QApplication::style()));
}

}  // namespace tev::uikit
