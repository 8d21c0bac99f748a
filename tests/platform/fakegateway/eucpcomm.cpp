// A stand-in for the message gateway library. Every call appends one line to
// $TALLYWICK_HOME/gateway.log: the function name, its arguments as the bytes received
// (GBK) and the call's time in milliseconds, separated by tabs. The result of every call
// is $FAKE_GATEWAY_RESULT (1 when unset); GetBalance writes $FAKE_GATEWAY_BALANCE.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

int record(const char* function, std::initializer_list<const char*> arguments) {
  const char* home = std::getenv("TALLYWICK_HOME");
  std::string path = std::string(home ? home : ".") + "/gateway.log";
  if (FILE* f = std::fopen(path.c_str(), "ab")) {
    std::fputs(function, f);
    for (const char* a : arguments) {
      std::fputc('\t', f);
      std::fputs(a ? a : "(null)", f);
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    std::fprintf(f, "\t%lld\n", static_cast<long long>(ms));
    std::fclose(f);
  }
  const char* result = std::getenv("FAKE_GATEWAY_RESULT");
  return result ? std::atoi(result) : 1;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int Register(const char* sn, const char* pwd, const char* company,
                                                    const char* contact, const char* phone,
                                                    const char* mobile, const char* email, const char* fax,
                                                    const char* address, const char* postcode) {
  return record("Register", {sn, pwd, company, contact, phone, mobile, email, fax, address, postcode});
}

__attribute__((visibility("default"))) int UnRegister(const char* sn) { return record("UnRegister", {sn}); }

__attribute__((visibility("default"))) int SendSMS(const char* sn, const char* numbers, const char* message,
                                                   const char* priority) {
  return record("SendSMS", {sn, numbers, message, priority});
}

__attribute__((visibility("default"))) int SendScheSMS(const char* sn, const char* numbers,
                                                       const char* message, const char* sendTime) {
  return record("SendScheSMS", {sn, numbers, message, sendTime});
}

__attribute__((visibility("default"))) int GetBalance(const char* sn, char* balance) {
  const int code = record("GetBalance", {sn});
  const char* text = std::getenv("FAKE_GATEWAY_BALANCE");
  std::strncpy(balance, text ? text : "88.5", 9);  // the buffer is ten bytes
  return code;
}
}
