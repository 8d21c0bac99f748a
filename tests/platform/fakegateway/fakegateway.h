#pragma once
// The stand-in gateway library (eucpcomm.cpp) put into a program folder under the real
// library's file name, and the calls it recorded there.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>
#include <QStringList>

namespace fakegateway {

inline QString libraryFile() { return QStringLiteral(FAKE_GATEWAY_LIBRARY); }

// Copies the library into `folder`; false when that fails.
inline bool install(const QString& folder) {
  return QFile::copy(libraryFile(), QDir(folder).filePath(QFileInfo(libraryFile()).fileName()));
}

struct Call {
  QStringList fields;  // the function, then its arguments decoded from GBK
  qint64 ms = 0;       // when it was made (steady clock)
};

inline QList<Call> calls(const QString& folder) {
  QFile f(QDir(folder).filePath(QStringLiteral("gateway.log")));
  QList<Call> out;
  if (!f.open(QIODevice::ReadOnly)) return out;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.isEmpty()) continue;
    QList<QByteArray> parts = line.split('\t');
    Call c;
    c.ms = parts.takeLast().toLongLong();
    for (const QByteArray& p : parts) {
      QStringDecoder gbk("GBK");
      c.fields << gbk.decode(p);
    }
    out << c;
  }
  return out;
}

// The calls as "Function|arg|arg...".
inline QStringList callTexts(const QString& folder) {
  QStringList out;
  for (const Call& c : calls(folder)) out << c.fields.join(QLatin1Char('|'));
  return out;
}

}  // namespace fakegateway
