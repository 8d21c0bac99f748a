#pragma once
// The rules of the text-message window that need no window: which partners are
// recipients, how ticking and unticking a partner changes the recipient text, how the
// typed numbers are split into the gateway's batches, the message and its length limit,
// the send time of scheduled messages and the lines of the sending log.

#include <QDate>
#include <QString>
#include <QStringList>

namespace sms {

inline constexpr int kBatchSize = 200;
// Content plus signature, in GBK bytes.
inline constexpr int kMaxMessageBytes = 998;
inline constexpr int kMaxContentChars = 500;

// A partner is a recipient only when its trimmed mobile is exactly 11 characters long.
bool isRecipientMobile(const QString& mobile);

// The recipient text (Edt_Sms_Phone) and the numbers ticked twice (EDCF).
struct NumberTexts {
  QString phones;
  QString duplicates;
};
// A partner with this mobile was ticked: a number not yet in the recipient text is added
// to it, one already there is noted as a duplicate. Mobiles that are no recipient change
// nothing.
void tickMobile(NumberTexts& texts, const QString& mobile);
// A partner was unticked: one of the number's duplicates leaves first (a partner with the
// same mobile may still be ticked), else the number leaves the recipient text.
void untickMobile(NumberTexts& texts, const QString& mobile);
// The recipient text of these mobiles in order, each number once; repeats go to the
// duplicates.
QString collectMobiles(const QStringList& mobiles, QString* duplicates);

// The recipient text cleaned for sending. Numbers are separated by ",", "，", ";", "；" or
// line breaks; inside a number blanks and dashes are removed and full-width digits made
// half-width ("139 0000-0001", "１３９００００００01"). Pieces separated only by blanks
// stay separate numbers when each is a whole number on its own. A number is 11 digits;
// anything else is refused, shown as typed. Each number is sent once, in the order first
// typed; empty pieces are left out.
struct Recipients {
  QStringList numbers;  // cleaned, each once
  QStringList refused;  // as typed (trimmed)
};
Recipients recipients(const QString& text);
// "手机号码<refused, joined by "，">输入有误,应为11位数字！"
QString refusedNumbersMessage(const QStringList& refused);
// The numbers in batches of at most `size`, each joined with ",".
QStringList batches(const QStringList& numbers, int size = kBatchSize);

// "【signature】content": the signature trimmed, the content as typed.
QString messageText(const QString& signature, const QString& content);
int gbkLength(const QString& text);
bool messageFits(const QString& content, const QString& signature);

// yyyyMMdd + the time text without its ":" (hh:mm:ss gives hhmmss).
QString sendTime(const QDate& date, const QString& timeText);

// The log lines of one batch.
QString sentLine(bool ok, const QString& batch, const QString& clock);
QString scheduledLine(bool ok, const QString& batch, const QDate& date, const QString& timeText);

}  // namespace sms
