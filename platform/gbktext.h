#pragma once
// Text in the Chinese Windows code page (GBK, code page 936), as files made by programs
// on Chinese Windows are written and as outside libraries of that world take their
// character strings.

#include <QByteArray>
#include <QString>
#include <optional>

// The text, or nothing when the bytes are not valid GBK.
std::optional<QString> decodeGbk(const QByteArray& bytes);

// The GBK bytes of the text, or nothing when a character of it has none: no "?" and no
// silently dropped character stands in for it.
std::optional<QByteArray> encodeGbk(const QString& text);

// The first character (a whole code point) of the text that GBK cannot carry; empty when
// it carries them all.
QString firstCharOutsideGbk(const QString& text);
