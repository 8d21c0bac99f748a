#pragma once
// The base of the platform's errors: what() for the standard library, message() for the
// user, both the text it was made with.

#include <QString>
#include <stdexcept>

class MessageError : public std::runtime_error {
 public:
  explicit MessageError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};
