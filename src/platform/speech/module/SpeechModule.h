#pragma once
// The entry point of the speech module (libmavu_speech.so), mavu_speech_say: speaks `text` with
// an English voice of `engine`, the synthesizer owned by `owner` until it has finished; false
// when the engine has no English voice. Declared for both sides here (a C name carries no
// types: the module's definition and the program's call meet this one declaration).
#include <QString>

class QObject;

extern "C" bool mavu_speech_say(const QString& text, const QString& engine, QObject* owner);
using MavuSpeechSay = decltype(&mavu_speech_say);
