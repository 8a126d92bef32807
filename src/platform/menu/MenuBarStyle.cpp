#include "platform/menu/MenuBarStyle.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace platform {
namespace {

// A picture of Qt's own resources, read as PNG without asking the image plug-ins.
QPixmap readPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

class ProgramStyle : public QProxyStyle {
public:
    explicit ProgramStyle(QStyle* base = nullptr) : QProxyStyle(base) {}

    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const override
    {
        const bool rtl = (option ? option->direction : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
        QString stem;
        QList<int> sizes;
        switch (pixmap) {
        case SP_ToolBarHorizontalExtensionButton:
            stem = rtl ? QStringLiteral("toolbar-ext-h-rtl-") : QStringLiteral("toolbar-ext-h-");
            sizes = {8, 16, 32};
            break;
        case SP_ToolBarVerticalExtensionButton:
            stem = QStringLiteral("toolbar-ext-v-");
            sizes = {5, 10, 20};
            break;
        case SP_TitleBarMaxButton: // our windows' own title bars
            stem = QStringLiteral("titlebar-max-");
            sizes = {16, 32, 48};
            break;
        default:
            return QProxyStyle::standardIcon(pixmap, option, widget);
        }
        const QString folder = QStringLiteral(":/qt-project.org/styles/commonstyle/images/");
        QIcon icon;
        for (int size : sizes)
            icon.addPixmap(readPng(folder + stem + QString::number(size) + QStringLiteral(".png")));
        return icon.isNull() ? QProxyStyle::standardIcon(pixmap, option, widget) : icon;
    }
};

class NoAltNavigationStyle : public ProgramStyle {
public:
    using ProgramStyle::ProgramStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_MenuBar_AltKeyNavigation)
            return 0;
        return ProgramStyle::styleHint(hint, option, widget, returnData);
    }
};

// The kind of style the application would have without ours.
QStyle* baseStyle()
{
    const auto* program = qobject_cast<const QProxyStyle*>(QApplication::style());
    const QStyle* base = program ? program->baseStyle() : QApplication::style();
    return QStyleFactory::create(base->name());
}

} // namespace

void installProgramStyle()
{
    if (dynamic_cast<ProgramStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new ProgramStyle(baseStyle()));
}

QStyle* menuBarStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        // A base of the application's own kind, so the bar looks like every other widget.
        style = new NoAltNavigationStyle(baseStyle());
        style->setParent(qApp);
    }
    return style;
}

} // namespace platform
