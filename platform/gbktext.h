#pragma once
// Text in the Chinese Windows code page (GBK, code page 936), as files made by programs
// on Chinese Windows are written.

#include <QByteArray>
#include <QString>
#include <optional>

// The text, or nothing when the bytes are not valid GBK.
std::optional<QString> decodeGbk(const QByteArray& bytes);
