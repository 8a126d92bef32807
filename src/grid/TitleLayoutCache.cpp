#include "grid/TitleLayoutCache.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextBoundaryFinder>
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
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, title);
    layout.beginLayout();
    QStringList texts;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        const int start = line.textStart();
        if (texts.size() + 1 == maxLines) {
            const QString rest = title.mid(start).simplified();
            texts.append(metrics.elidedText(rest, Qt::ElideRight, lineWidth));
            break;
        }
        const int end = start + line.textLength();
        // A word wider than the line ("mail.example.com") is not cut anywhere: it breaks after
        // its last dot that fits, or shows elided on its line.
        if (end < title.size() && !title.at(end - 1).isSpace() && !title.at(end).isSpace()) {
            breaks.setPosition(end);
            if (!breaks.isAtBoundary()) {
                const qsizetype dot = title.lastIndexOf(QLatin1Char('.'), end - 1);
                if (dot > start) {
                    line.setNumColumns(int(dot + 1 - start));
                    texts.append(title.mid(start, dot + 1 - start).trimmed());
                    continue;
                }
                qsizetype wordEnd = end;
                while (wordEnd < title.size() && !title.at(wordEnd).isSpace())
                    ++wordEnd;
                line.setNumColumns(int(wordEnd - start));
                texts.append(
                    metrics.elidedText(title.mid(start, wordEnd - start).trimmed(), Qt::ElideRight, lineWidth));
                continue;
            }
        }
        texts.append(title.mid(start, line.textLength()).trimmed());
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
