#pragma once

#include <QString>
#include <QStringList>
#include <QMap>

class QApplication;
class QTranslator;

// The start-up pieces of the editor process, each safe on missing input:
// a missing style sheet, translation or font keeps the toolkit's defaults.

// Caps malloc's arenas at the processor count; called first in main, as
// glibc fixes its limit once the ninth arena is made. Unlimited, glibc gives
// each new thread an arena of its own, up to eight per processor, and each
// arena keeps what its threads freed (at its end up to the media allocator
// policy's 64 MiB): the engine's threads, made anew with each edit window,
// spread their frames over dozens of arenas that each keep their own.
void KSLimitMallocArenas();

// The folder of the executable.
QString ApplicationDirPath();
// The speech captions' working folder, created with its parents when missing.
QString RecordFileDir();

// The family the interface asks for; installed CJK or Latin fonts stand in.
constexpr char kKSInterfaceFontFamily[] = "Microsoft YaHei";
// Maps the interface family onto WenQuanYi Micro Hei when installed, else
// DejaVu Sans, once per process; returns the family that now answers it.
QString KSSubstituteInterfaceFont();

// Applies the style sheet file up to its first zero byte, read as Latin-1.
// False, and nothing changed, when the file does not open.
bool KSApplyStyleSheet(QApplication& application, const QString& path);

// The style sheet lightens every text, but the toolkit's own widgets (the
// file dialogs, tooltips, plain line edits and lists) take their grounds
// from the palette, light by default: this palette gives them the style
// sheet's dark grounds, so that their text can be read.
void KSApplyInterfacePalette(QApplication& application);

// Loads "<folder>/Kestrel_<locale>" with the translator's usual lookup
// (shortening the name at each underscore). False when none is found.
bool KSLoadTranslation(QTranslator& translator, const QString& folder, const QString& localeName);

// Tables read by the material list, captions from speech and the icon items.
const QMap<int, QString>& KSPackageFilePatterns();
const QStringList& KSVideoFileExtensions();
const QStringList& KSAnimatedImageExtensions();
