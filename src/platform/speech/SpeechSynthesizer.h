#pragma once
// Reads a text aloud with an English voice of the desktop's offline speech engine (Qt
// TextToSpeech, in the speech module, loaded with the first request so that a start loads no
// speech engine).
#include <QString>

class QObject;

namespace platform {

namespace SpeechSynthesizer {

// Starts speaking `text` with `engine` (a Qt TextToSpeech engine name, "flite" by default) and
// returns at once; the synthesizer belongs to `owner` until it has finished. False, with
// nothing said, when the engine cannot be loaded or has no English voice. Main thread only.
bool speak(const QString& text, const QString& engine, QObject* owner);

} // namespace SpeechSynthesizer
} // namespace platform
