#pragma once
// The entry point of the speech module (libmavu_speech.so), mavu_speech_say: speaks `text` with
// an English voice of `engine`, the synthesizer owned by `owner` until it has finished; false
// when the engine has no English voice. Its type is checked on both sides, since a C name
// carries no types.
#include <QString>

class QObject;

using MavuSpeechSay = bool (*)(const QString& text, const QString& engine, QObject* owner);
