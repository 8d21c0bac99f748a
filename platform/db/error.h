#pragma once
#include "platform/messageerror.h"

namespace db {

// An engine error, carrying the engine's own message.
class Error : public MessageError {
 public:
  using MessageError::MessageError;
};

}  // namespace db
