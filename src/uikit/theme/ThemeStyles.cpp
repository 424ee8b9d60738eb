#include "uikit/theme/ThemeStyles.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <functional>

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

// The style the application had before a theme style replaced it.
QString& StartStyleName() {
    static QString name;
    return name;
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
        if (!currentIsOwn && current) StartStyleName() = current->name();
        QApplication::setStyle(CreateThemeStyle(name));
        return;
    }
    if (!currentIsOwn) return;
    if (QStyle* start = QStyleFactory::create(StartStyleName().isEmpty() ? QStringLiteral("Fusion")
                                                                         : StartStyleName()))
        QApplication::setStyle(start);
}

}  // namespace tev::uikit
