#pragma once
// The outside message gateway library, loaded by name at run time. It exports five
// functions that take GBK character strings and return a result code, 1 meaning success:
//   int Register(sn, password, company, contact, phone, mobile, email, fax, address, postcode)
//   int UnRegister(sn)
//   int SendSMS(sn, numbers, message, priority)
//   int SendScheSMS(sn, numbers, message, sendTime)    sendTime: yyyyMMddhhmmss
//   int GetBalance(sn, buffer)                          buffer: zero-filled, gets the text
// When the library (or one of its functions) cannot be found every call returns
// kLoadFailed and nothing else happens; the next call tries to load it again. A call
// with a text holding a character GBK lacks returns kNotCarried without reaching the
// library: nothing goes out with a "?" in that character's place.

#include <QLibrary>
#include <QString>
#include <QStringList>

namespace sms {

inline constexpr int kSuccess = 1;
inline constexpr int kLoadFailed = -1;
inline constexpr int kNotCarried = -2;

struct Registration {
  QString serial, password, company, contact, phone, mobile, email, fax, address, postcode;
};

class Gateway {
 public:
  // `name` without prefix or suffix ("EUCPComm"); each folder is tried in turn, then the
  // system's own library search.
  explicit Gateway(QString name = QStringLiteral("EUCPComm"), QStringList folders = {});
  ~Gateway();
  Gateway(const Gateway&) = delete;
  Gateway& operator=(const Gateway&) = delete;

  void setFolders(const QStringList& folders) { folders_ = folders; }
  bool load();
  bool isLoaded() const { return library_.isLoaded(); }
  // The file loaded, or empty.
  QString fileName() const { return isLoaded() ? library_.fileName() : QString(); }
  void unload();

  int registerAccount(const Registration& r);
  int unregisterAccount(const QString& serial);
  int sendSms(const QString& serial, const QString& numbers, const QString& message,
              const QString& priority = QStringLiteral("5"));
  int sendScheduledSms(const QString& serial, const QString& numbers, const QString& message,
                       const QString& sendTime);
  // On success `balance` gets the buffer's text up to its first zero byte.
  int getBalance(const QString& serial, QString* balance);

 private:
  using Fn1 = int (*)(const char*);
  using Fn2 = int (*)(const char*, char*);
  using Fn4 = int (*)(const char*, const char*, const char*, const char*);
  using Fn10 = int (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                       const char*, const char*, const char*, const char*);

  QString name_;
  QStringList folders_;
  QLibrary library_;
  Fn10 register_ = nullptr;
  Fn1 unregister_ = nullptr;
  Fn4 sendSms_ = nullptr;
  Fn4 sendScheSms_ = nullptr;
  Fn2 getBalance_ = nullptr;
};

// The text shown for a result code of the gateway.
QString resultMessage(int code);

// GBK bytes of a text, as the library takes them; characters GBK lacks become '?' (for
// counting; the calls above refuse such a text).
QByteArray gbk(const QString& text);

}  // namespace sms
