#include "grid/AppCollectionViewItem.h"

#include "model/App.h"
#include "platform/graphics/Image.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

AppCollectionViewItem::AppCollectionViewItem(QWidget* parent)
    : platform::CollectionViewItem(parent)
    , m_icon(new QLabel(this))
    , m_title(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    m_icon->setAlignment(Qt::AlignCenter);
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // App titles come from outside: never rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    layout->addWidget(m_icon, 1);
    layout->addWidget(m_title);
    setAutoFillBackground(false);
}

void AppCollectionViewItem::configure(App* app, double fontSize, bool showTitle)
{
    m_app = app;
    m_badge = app && app->isWebApp() ? Badge::WebApp : Badge::None;
    const QString title = app && !app->title().isEmpty() ? app->title() : QStringLiteral("Untitled");
    m_title->setText(title);
    m_title->setVisible(showTitle);
    QFont font = m_title->font();
    font.setPointSizeF(fontSize);
    m_title->setFont(font);
    const int side = qMax(16, width() - 24);
    const platform::Image image = app ? platform::Image::fromData(app->icon()) : platform::Image();
    m_icon->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image.toQImage(QSize(side, side) * devicePixelRatioF())));
}

void AppCollectionViewItem::configureRunningApp(const QImage& icon, const QString& name, bool menuBarApp,
                                                double fontSize, bool showTitle)
{
    m_app = nullptr;
    m_badge = menuBarApp ? Badge::MenuBarApp : Badge::None;
    m_title->setText(name.isEmpty() ? QStringLiteral("Untitled") : name);
    m_title->setVisible(showTitle);
    QFont font = m_title->font();
    font.setPointSizeF(fontSize);
    m_title->setFont(font);
    const int side = qMax(16, width() - 24);
    m_icon->setPixmap(icon.isNull() ? QPixmap() : QPixmap::fromImage(icon.scaled(QSize(side, side) * devicePixelRatioF())));
}

QString AppCollectionViewItem::shownTitle() const
{
    return m_title->text();
}

void AppCollectionViewItem::setTitleColor(const QColor& color)
{
    // A style sheet, because the grid's own look would override a palette.
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
}

void AppCollectionViewItem::setSelected(bool selected)
{
    platform::CollectionViewItem::setSelected(selected);
    setBackgroundRole(selected ? QPalette::Highlight : QPalette::Window);
    setAutoFillBackground(selected);
}

void AppCollectionViewItem::prepareForReuse()
{
    m_app = nullptr;
    m_icon->clear();
    m_title->clear();
}
