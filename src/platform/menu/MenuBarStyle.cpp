/*
 * Wraps the application's base style in a proxy that serves three standard icons (the toolbar
 * extension arrows and the title-bar maximize button) from Qt's built-in commonstyle PNG
 * resources, which are read as PNG only and only when first drawn or measured. installProgramStyle
 * makes that proxy the application's style once. menuBarStyle builds a second proxy on its own
 * fresh base of the same kind, which also turns off Alt-alone navigation. It keeps that proxy in a
 * guarded static parented to the application. baseStyle looks through an installed proxy to find
 * which kind of style to create again.
 */
#include "platform/menu/MenuBarStyle.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <utility>

namespace platform {
namespace {

// A picture of Qt's own resources, read as PNG without asking the image plug-ins.
QPixmap readPng(const QString& path)
{
    QImageReader reader(path, "png");
    // With the format fixed and detection off, the reader uses the PNG handler as given instead of
    // working out the format from the data.
    reader.setAutoDetectImageFormat(false);
    // A failed read yields a null image and so a null pixmap.
    return QPixmap::fromImage(reader.read());
}

// An icon of PNG files, read when it is first drawn or measured.
class PngFilesIconEngine : public QIconEngine {
public:
    // Only the paths are kept here; no file is opened until icon() is first called.
    explicit PngFilesIconEngine(QStringList files) : m_files(std::move(files)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The scale is handed on as the device pixel ratio, so a high-density screen can get the
        // larger PNG.
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("PngFilesIconEngine"); }
    // A clone copies the paths, the icon and the read flag, so a clone taken after the first read
    // does not read the files again.
    QIconEngine* clone() const override { return new PngFilesIconEngine(*this); }

private:
    const QIcon& icon()
    {
        // The flag is set before reading, so a file that fails to load is not tried again.
        if (!m_read) {
            m_read = true;
            // Each PNG is added at its own pixel size, so QIcon can choose among the sizes of one
            // icon, for example 8, 16 and 32.
            for (const QString& file : std::as_const(m_files))
                m_icon.addPixmap(readPng(file));
        }
        return m_icon;
    }

    QStringList m_files;
    QIcon m_icon;
    bool m_read = false;
};

class ProgramStyle : public QProxyStyle {
public:
    explicit ProgramStyle(QStyle* base = nullptr) : QProxyStyle(base) {}

    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const override
    {
        // The option's direction is used when there is one, and the application's layout direction
        // otherwise.
        const bool rtl = (option ? option->direction : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
        QString stem;
        QList<int> sizes;
        switch (pixmap) {
        case SP_ToolBarHorizontalExtensionButton:
            // Only the horizontal extension arrow has a mirrored right-to-left set.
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
            // Every other standard pixmap comes from the wrapped style unchanged.
            return QProxyStyle::standardIcon(pixmap, option, widget);
        }
        const QString folder = QStringLiteral(":/qt-project.org/styles/commonstyle/images/");
        QStringList files;
        // For example, the horizontal extension in right-to-left gives toolbar-ext-h-rtl-8.png,
        // -16.png and -32.png in that folder.
        for (int size : sizes)
            files << folder + stem + QString::number(size) + QStringLiteral(".png");
        return QIcon(new PngFilesIconEngine(files));
    }
};

class NoAltNavigationStyle : public ProgramStyle {
public:
    using ProgramStyle::ProgramStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // A value of 0 means Alt pressed and released alone does not move focus into the menu bar.
        if (hint == QStyle::SH_MenuBar_AltKeyNavigation)
            return 0;
        return ProgramStyle::styleHint(hint, option, widget, returnData);
    }
};

// The kind of style the application would have without ours.
QStyle* baseStyle()
{
    // When our proxy is already installed, its base shows what kind of style the application
    // really has.
    const auto* program = qobject_cast<const QProxyStyle*>(QApplication::style());
    const QStyle* base = program ? program->baseStyle() : QApplication::style();
    // A new instance is made by name, so the returned style is never the application style's own
    // base object.
    return QStyleFactory::create(base->name());
}

} // namespace

void installProgramStyle()
{
    // A second call leaves the installed proxy in place.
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
        // Parented to the application so it is destroyed with it. If it is destroyed earlier, the
        // guarded pointer becomes null and the next call builds a new one.
        style->setParent(qApp);
    }
    return style;
}

} // namespace platform
