#pragma once
// Title lines of grid items, shaped once per (title, font, width, line count) and shared by
// every item that shows them: a search or a reload that shows the same apps again draws text
// already laid out instead of shaping it anew. Main thread only.
#include <QCache>
#include <QFont>
#include <QStaticText>
#include <QString>
#include <vector>

class TitleLayoutCache {
public:
    // The lines of `title` wrapped at word boundaries into `lineWidth` pixels (a word longer
    // than the width after a dot in it, else elided on its own line), at most `maxLines`, the
    // last one elided when text remains; each line prepared for drawing with `font`.
    static std::vector<QStaticText> lines(const QString& title, const QFont& font, int lineWidth, int maxLines);

private:
    static std::vector<QStaticText> layOut(const QString& title, const QFont& font, int lineWidth, int maxLines);
};
