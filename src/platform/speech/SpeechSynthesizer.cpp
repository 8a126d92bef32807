#include "platform/speech/SpeechSynthesizer.h"

#include "platform/core/Modules.h"
#include "platform/speech/module/SpeechModule.h"

// Defined when the speech module is linked in (tests, benchmarks); the program loads it.
#pragma weak mavu_speech_say

namespace platform::SpeechSynthesizer {

bool speak(const QString& text, const QString& engine, QObject* owner)
{
    static const MavuSpeechSay say = mavu_speech_say ? &mavu_speech_say
                                                     : reinterpret_cast<MavuSpeechSay>(moduleEntry(
                                                           QStringLiteral("libmavu_speech.so"), "mavu_speech_say"));
    return say && say(text, engine.isEmpty() ? QStringLiteral("flite") : engine, owner);
}

} // namespace platform::SpeechSynthesizer
