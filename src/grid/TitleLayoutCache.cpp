#include "grid/TitleLayoutCache.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>

namespace {

struct Entry {
    std::vector<QStaticText> lines;
};

// Enough for a few screens of titles at a few sizes; QStaticText shares its glyphs when copied.
constexpr int Capacity = 4000;

QCache<QString, Entry>& cache()
{
    static QCache<QString, Entry> shared(Capacity);
    return shared;
}

} // namespace

std::vector<QStaticText> TitleLayoutCache::lines(const QString& title, const QFont& font, int lineWidth, int maxLines)
{
    const QString key = QString::number(lineWidth) + QLatin1Char(',') + QString::number(maxLines) + QLatin1Char(',')
        + font.key() + QChar(0) + title;
    if (const Entry* entry = cache().object(key))
        return entry->lines;
    std::vector<QStaticText> laidOut = layOut(title, font, lineWidth, maxLines);
    cache().insert(key, new Entry{laidOut});
    return laidOut;
}

std::vector<QStaticText> TitleLayoutCache::layOut(const QString& title, const QFont& font, int lineWidth, int maxLines)
{
    const QFontMetrics metrics(font);
    // Word-wrapped lines; the last one that fits ends with an ellipsis when text remains.
    QTextLayout layout(title, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList texts;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        if (texts.size() + 1 == maxLines) {
            const QString rest = title.mid(line.textStart()).simplified();
            texts.append(metrics.elidedText(rest, Qt::ElideRight, lineWidth));
            break;
        }
        texts.append(title.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    // Shaped once here, so painting (every frame of a scroll) only draws glyphs.
    std::vector<QStaticText> lines;
    for (const QString& text : std::as_const(texts)) {
        QStaticText line(text);
        line.setTextFormat(Qt::PlainText);
        line.setPerformanceHint(QStaticText::AggressiveCaching);
        line.prepare(QTransform(), font);
        lines.push_back(line);
    }
    return lines;
}
