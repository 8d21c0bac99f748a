#include "accounts/sms_numbers.h"

#include <QRegularExpression>
#include <algorithm>

#include "core/fieldrules.h"
#include "platform/sms/gateway.h"

namespace sms {

namespace {

const QString kComma = QStringLiteral(",");

void appendListed(QString& list, const QString& number) {
  if (!list.isEmpty()) list += kComma;
  list += number;
}

// The marks that separate typed numbers for sending (recipients()); blanks separate too.
const QString kSeparatorMarks = QStringLiteral(",，;；");
const QString kSeparatorClass = QStringLiteral("[\\s") + kSeparatorMarks + u']';

// Takes the number out of a comma list: every ",m" when there is one, else every "m,";
// else the number wherever it stands as a whole number (the only entry, or typed between
// other separators, which sending accepts as well) with the separators after it, or
// before it at the end of the text.
void removeListed(QString& list, const QString& number) {
  if (list.contains(kComma + number)) {
    list.remove(kComma + number);
  } else if (list.contains(number + kComma)) {
    list.remove(number + kComma);
  } else {
    const QRegularExpression whole(QStringLiteral("(?<![0-9])") + QRegularExpression::escape(number) +
                                   QStringLiteral("(?![0-9])") + kSeparatorClass + QStringLiteral("*"));
    if (!whole.match(list).hasMatch()) return;
    list.remove(whole);
    list.remove(QRegularExpression(kSeparatorClass + QStringLiteral("+$")));
  }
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
  QStringList duplicates = texts.duplicates.split(kComma, Qt::SkipEmptyParts);
  // One partner unticked takes one duplicate: the others with this mobile are still ticked.
  if (const qsizetype i = duplicates.indexOf(m); i >= 0) {
    duplicates.removeAt(i);
    texts.duplicates = duplicates.join(kComma);
  } else {
    removeListed(texts.phones, m);
  }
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

namespace {

// Half-width digits, without blanks and dashes; what is left is checked by the caller.
QString cleanedNumber(const QString& typed) {
  QString out;
  for (const QChar c : fieldrules::halfWidthNumberText(typed)) {
    const char16_t u = c.unicode();
    if (c.isSpace() || u == u'-' || u == 0x2010 || u == 0x2012 || u == 0x2013 || u == 0x2014 || u == 0x2212)
      continue;
    out += c;
  }
  return out;
}

// Words between blanks of any kind (the full-width blank of an input method included).
QStringList blankSeparated(const QString& text) {
  QStringList words;
  QString word;
  for (const QChar c : text) {
    if (!c.isSpace()) {
      word += c;
    } else if (!word.isEmpty()) {
      words << word;
      word.clear();
    }
  }
  if (!word.isEmpty()) words << word;
  return words;
}

bool isNumber(const QString& cleaned) {
  static const QRegularExpression elevenDigits(QStringLiteral("^[0-9]{11}$"));
  return elevenDigits.match(cleaned).hasMatch();
}

}  // namespace

Recipients recipients(const QString& text) {
  static const QRegularExpression separators(u'[' + kSeparatorMarks + QStringLiteral("\\r\\n]"));
  Recipients r;
  const auto take = [&r](const QString& number) {
    if (!r.numbers.contains(number)) r.numbers << number;
  };
  for (const QString& piece : text.split(separators)) {
    const QString typed = piece.trimmed();
    if (typed.isEmpty()) continue;
    const QStringList words = blankSeparated(typed);
    // Blank-separated words, each a whole number: several numbers (the blank separates).
    if (words.size() > 1 && std::all_of(words.cbegin(), words.cend(),
                                        [](const QString& w) { return isNumber(cleanedNumber(w)); })) {
      for (const QString& w : words) take(cleanedNumber(w));
      continue;
    }
    // Otherwise one number written in groups ("139 0000 0001").
    const QString number = cleanedNumber(typed);
    if (isNumber(number))
      take(number);
    else if (!r.refused.contains(typed))
      r.refused << typed;
  }
  return r;
}

QString refusedNumbersMessage(const QStringList& refused) {
  return QStringLiteral("手机号码") + refused.join(QStringLiteral("，")) +
         QStringLiteral("输入有误,应为11位数字！");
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
