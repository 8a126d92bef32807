#include "platform/menu/MenuBarStyle.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

namespace platform {
namespace {

class NoAltNavigationStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_MenuBar_AltKeyNavigation)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

QStyle* menuBarStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        // A base of the application's own kind, so the bar looks like every other widget.
        QStyle* base = QStyleFactory::create(QApplication::style()->name());
        style = new NoAltNavigationStyle(base);
        style->setParent(qApp);
    }
    return style;
}

} // namespace platform
