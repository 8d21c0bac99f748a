#include "accounts/sms_numbers.h"

#include <QRegularExpression>

#include "platform/sms/gateway.h"

namespace sms {

namespace {

const QString kComma = QStringLiteral(",");

void appendListed(QString& list, const QString& number) {
  if (!list.isEmpty()) list += kComma;
  list += number;
}

// Takes the number out of a comma list: every ",m" when there is one, else every "m,";
// else (the only entry) the number itself.
void removeListed(QString& list, const QString& number) {
  if (list.contains(kComma + number))
    list.remove(kComma + number);
  else if (list.contains(number + kComma))
    list.remove(number + kComma);
  else if (list == number)
    list.clear();
}

}  // namespace

bool isRecipientMobile(const QString& mobile) { return mobile.trimmed().size() == 11; }

void tickMobile(NumberTexts& texts, const QString& mobile) {
  const QString m = mobile.trimmed();
  if (!isRecipientMobile(m)) return;
  if (texts.phones.contains(m))
    appendListed(texts.duplicates, m);
  else
    appendListed(texts.phones, m);
}

void untickMobile(NumberTexts& texts, const QString& mobile) {
  const QString m = mobile.trimmed();
  if (!isRecipientMobile(m)) return;
  if (texts.duplicates.contains(m))
    removeListed(texts.duplicates, m);
  else
    removeListed(texts.phones, m);
}

QString collectMobiles(const QStringList& mobiles, QString* duplicates) {
  QString collected;
  for (const QString& mobile : mobiles) {
    const QString m = mobile.trimmed();
    if (!isRecipientMobile(m)) continue;
    if (collected.isEmpty())
      collected = m;
    else if (collected.contains(m)) {
      if (duplicates) appendListed(*duplicates, m);
    } else
      collected += kComma + m;
  }
  return collected;
}

QStringList recipientNumbers(const QString& text) {
  static const QRegularExpression separators(QStringLiteral("[,，\\s]+"));
  return text.split(separators, Qt::SkipEmptyParts);
}

QStringList batches(const QStringList& numbers, int size) {
  QStringList out;
  for (qsizetype from = 0; from < numbers.size(); from += size) out << numbers.mid(from, size).join(kComma);
  return out;
}

QString messageText(const QString& signature, const QString& content) {
  return QStringLiteral("【") + signature.trimmed() + QStringLiteral("】") + content;
}

int gbkLength(const QString& text) { return int(gbk(text).size()); }

bool messageFits(const QString& content, const QString& signature) {
  return gbkLength(content) + gbkLength(signature) <= kMaxMessageBytes;
}

QString sendTime(const QDate& date, const QString& timeText) {
  return date.toString(QStringLiteral("yyyyMMdd")) + QString(timeText).remove(QLatin1Char(':'));
}

QString sentLine(bool ok, const QString& batch, const QString& clock) {
  return ok ? QStringLiteral("发送成功 :  ") + batch + QStringLiteral(" :  ") + clock
            : QStringLiteral("发送失败  : ") + batch + QStringLiteral(" : ") + clock;
}

QString scheduledLine(bool ok, const QString& batch, const QDate& date, const QString& timeText) {
  return (ok ? QStringLiteral("发送成功 :  ") : QStringLiteral("发送失败 :  ")) + batch +
         QStringLiteral(" :定时发送时间") + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
         timeText;
}

}  // namespace sms
