// The speech module: Qt TextToSpeech and its engine plug-ins are loaded only when the program
// first speaks.
#include "platform/speech/module/SpeechModule.h"

#include <QLocale>
#include <QTextToSpeech>
#include <QVoice>

#include <optional>

namespace {

// An English voice of `speech`, the default one first; none when the engine has none.
std::optional<QVoice> englishVoice(QTextToSpeech& speech)
{
    if (speech.state() == QTextToSpeech::Error)
        return std::nullopt;
    const QVoice current = speech.voice();
    if (speech.locale().language() == QLocale::English && !current.name().isEmpty())
        return current;
    for (const QLocale& locale : speech.availableLocales()) {
        if (locale.language() != QLocale::English)
            continue;
        speech.setLocale(locale);
        const QList<QVoice> voices = speech.availableVoices();
        if (!voices.isEmpty())
            return voices.first();
    }
    return std::nullopt;
}

} // namespace

extern "C" bool mavu_speech_say(const QString& text, const QString& engine, QObject* owner)
{
    // One synthesizer per request; it goes once it has finished speaking.
    auto* speech = new QTextToSpeech(engine, owner);
    const std::optional<QVoice> voice = englishVoice(*speech);
    if (!voice) {
        delete speech;
        return false;
    }
    speech->setVoice(*voice);
    QObject::connect(speech, &QTextToSpeech::stateChanged, speech, [speech](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Ready || state == QTextToSpeech::Error)
            speech->deleteLater();
    });
    speech->say(text);
    return true;
}
