#pragma once
// The app titles of the search benchmarks: two or three syllables ("Marelo", "Tikavu Sen"), some
// with accents, so a three-letter text finds a few per cent of the apps.
#include <QRandomGenerator>
#include <QString>

namespace bench {

inline QString makeTitle(QRandomGenerator& random)
{
    static const char* const syllables[] = {"ma", "re", "lo", "ti", "ka", "vu", "sen", "dor", "pi", "nu", "ber",
                                            "sa", "fo", "gri", "tel", "mon", "ra", "ze", "qui", "lu", "\u00e9", "\u00f6r"};
    constexpr int count = int(sizeof(syllables) / sizeof(*syllables));
    QString title;
    const int words = 1 + int(random.bounded(2));
    for (int w = 0; w < words; ++w) {
        if (w)
            title += QLatin1Char(' ');
        QString word;
        const int parts = 2 + int(random.bounded(2));
        for (int p = 0; p < parts; ++p)
            word += QString::fromUtf8(syllables[random.bounded(count)]);
        word[0] = word[0].toUpper();
        title += word;
    }
    return title;
}

} // namespace bench
