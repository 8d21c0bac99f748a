#include "platform/report/bignum.h"

namespace report {

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

// 1..9999, with 拾佰仟 and single zeros between non-zero digits; no trailing zero.
QString below10000(qint64 n) {
  static const QString units[] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"),
                                  QStringLiteral("仟")};
  QString out;
  bool pendingZero = false;
  for (int place = 3; place >= 0; --place) {
    qint64 p = 1;
    for (int i = 0; i < place; ++i) p *= 10;
    const int d = int(n / p % 10);
    if (d == 0) {
      if (!out.isEmpty()) pendingZero = true;
      continue;
    }
    if (pendingZero) out += kDigits[0];
    pendingZero = false;
    out += kDigits[d];
    out += units[place];
  }
  return out;
}

// n >= 1: groups of four digits with 万 and 亿; a zero where a group starts below its
// highest place (100010000 gives 壹亿零壹万).
QString integerText(qint64 n) {
  constexpr qint64 kYi = 100000000;
  constexpr qint64 kWan = 10000;
  if (n >= kYi) {
    const qint64 rest = n % kYi;
    QString out = integerText(n / kYi) + QStringLiteral("亿");
    if (rest == 0) return out;
    if (rest < kYi / 10) out += kDigits[0];
    return out + integerText(rest);
  }
  if (n >= kWan) {
    const qint64 rest = n % kWan;
    QString out = below10000(n / kWan) + QStringLiteral("万");
    if (rest == 0) return out;
    if (rest < kWan / 10) out += kDigits[0];
    return out + below10000(rest);
  }
  return below10000(n);
}

}  // namespace

QString currToBigNum(qint64 amount10k) {
  const bool negative = amount10k < 0;
  // |amount| in cents, rounded half to even on the two dropped digits.
  const quint64 magnitude = negative ? quint64(0) - quint64(amount10k) : quint64(amount10k);
  quint64 cents = magnitude / 100;
  const quint64 dropped = magnitude % 100;
  if (dropped > 50 || (dropped == 50 && cents % 2 == 1)) ++cents;

  const qint64 yuan = qint64(cents / 100);
  const int jiao = int(cents / 10 % 10);
  const int fen = int(cents % 10);
  if (cents == 0) return QStringLiteral("零元整");

  QString out = negative ? QStringLiteral("负") : QString();
  if (yuan > 0) out += integerText(yuan) + QStringLiteral("元");
  if (jiao == 0 && fen == 0) return out + QStringLiteral("整");
  if (jiao > 0) {
    out += kDigits[jiao] + QStringLiteral("角");
  } else if (yuan > 0) {
    out += kDigits[0];  // 壹佰元零壹分
  }
  if (fen > 0) return out + kDigits[fen] + QStringLiteral("分");
  return out + QStringLiteral("整");
}

}  // namespace report
