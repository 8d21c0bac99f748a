/*
 * Wraps a dynamically loaded SMS library of five C functions, passing each call's text as GBK
 * bytes and returning the library's integer result. Every call first runs load, which tries the
 * library file in each configured folder, then by bare name, and keeps the first one that exports
 * all five functions. unload clears the function pointers and releases the library. A call returns
 * kLoadFailed when no library loads and kNotCarried when an argument cannot be written in GBK, in
 * both cases without calling the library. resultMessage turns these codes into text.
 */
#include "platform/sms/gateway.h"

#include <QDir>
#include <QStringEncoder>
#include <array>
#include <optional>

#include "platform/gbktext.h"

namespace sms {

// Tries encodeGbk first. When that gives nothing, Qt's GBK encoder is used, which replaces
// characters it cannot write, and without that codec the local 8-bit encoding is used. Unlike
// gbkArguments, it always returns bytes.
QByteArray gbk(const QString& text) {
  if (const auto bytes = encodeGbk(text)) return *bytes;
  QStringEncoder encoder("GBK", QStringConverter::Flag::Default);
  return encoder.isValid() ? QByteArray(encoder.encode(text)) : text.toLocal8Bit();
}

namespace {

// The arguments of one call in GBK, or nothing when one of them holds a character GBK
// lacks: the library would get "?" in its place and the message would go out changed.
template <std::size_t N>
std::optional<std::array<QByteArray, N>> gbkArguments(const std::array<QString, N>& texts) {
  // Stops at the first argument that fails, so one bad field drops the whole call; a message with
  // a single character outside GBK makes sendSms return kNotCarried.
  std::array<QByteArray, N> bytes;
  for (std::size_t i = 0; i < N; ++i) {
    auto encoded = encodeGbk(texts[i]);
    if (!encoded) return std::nullopt;
    bytes[i] = std::move(*encoded);
  }
  return bytes;
}

}  // namespace

Gateway::Gateway(QString name, QStringList folders) : name_(std::move(name)), folders_(std::move(folders)) {}

Gateway::~Gateway() { unload(); }

// Pointers are cleared before unloading so that none points into a released library; the
// destructor and load's rejected candidates both rely on this.
void Gateway::unload() {
  register_ = nullptr;
  unregister_ = nullptr;
  sendSms_ = nullptr;
  sendScheSms_ = nullptr;
  getBalance_ = nullptr;
  if (library_.isLoaded()) library_.unload();
}

bool Gateway::load() {
  // Once a library with its functions is in place, repeated calls return at once.
  if (isLoaded() && register_) return true;
  QStringList candidates;
  for (const QString& folder : folders_)
    if (!folder.isEmpty()) candidates << QDir(folder).filePath(name_);
  // The bare name comes last, leaving the search to QLibrary's system lookup after the configured
  // folders.
  candidates << name_;
  for (const QString& candidate : candidates) {
    library_.setFileName(candidate);
    if (!library_.load()) continue;
    register_ = reinterpret_cast<Fn10>(library_.resolve("Register"));
    unregister_ = reinterpret_cast<Fn1>(library_.resolve("UnRegister"));
    sendSms_ = reinterpret_cast<Fn4>(library_.resolve("SendSMS"));
    sendScheSms_ = reinterpret_cast<Fn4>(library_.resolve("SendScheSMS"));
    getBalance_ = reinterpret_cast<Fn2>(library_.resolve("GetBalance"));
    // All five must resolve, since any call could otherwise reach a null pointer.
    if (register_ && unregister_ && sendSms_ && sendScheSms_ && getBalance_) return true;
    unload();  // not the gateway: a library of that name without its functions
  }
  return false;
}

int Gateway::registerAccount(const Registration& r) {
  if (!load()) return kLoadFailed;
  const auto a = gbkArguments<10>(
      {r.serial, r.password, r.company, r.contact, r.phone, r.mobile, r.email, r.fax, r.address, r.postcode});
  if (!a) return kNotCarried;
  // The byte arrays in *a stay alive until the call returns, so the constData pointers remain
  // valid for the whole call.
  return register_((*a)[0].constData(), (*a)[1].constData(), (*a)[2].constData(), (*a)[3].constData(),
                   (*a)[4].constData(), (*a)[5].constData(), (*a)[6].constData(), (*a)[7].constData(),
                   (*a)[8].constData(), (*a)[9].constData());
}

int Gateway::unregisterAccount(const QString& serial) {
  if (!load()) return kLoadFailed;
  const auto a = gbkArguments<1>({serial});
  if (!a) return kNotCarried;
  return unregister_((*a)[0].constData());
}

int Gateway::sendSms(const QString& serial, const QString& numbers, const QString& message,
                     const QString& priority) {
  if (!load()) return kLoadFailed;
  const auto a = gbkArguments<4>({serial, numbers, message, priority});
  if (!a) return kNotCarried;
  return sendSms_((*a)[0].constData(), (*a)[1].constData(), (*a)[2].constData(), (*a)[3].constData());
}

int Gateway::sendScheduledSms(const QString& serial, const QString& numbers, const QString& message,
                              const QString& sendTime) {
  if (!load()) return kLoadFailed;
  const auto a = gbkArguments<4>({serial, numbers, message, sendTime});
  if (!a) return kNotCarried;
  return sendScheSms_((*a)[0].constData(), (*a)[1].constData(), (*a)[2].constData(), (*a)[3].constData());
}

int Gateway::getBalance(const QString& serial, QString* balance) {
  if (!load()) return kLoadFailed;
  const auto a = gbkArguments<1>({serial});
  if (!a) return kNotCarried;
  // The library is promised ten bytes; the rest is room in case it writes more.
  std::array<char, 64> buffer{};
  const int code = getBalance_((*a)[0].constData(), buffer.data());
  // The balance is set only on success and when the caller passed a pointer. The last byte is
  // forced to zero so the text ends inside the buffer even if the library filled all 64 bytes.
  if (code == kSuccess && balance) {
    buffer.back() = '\0';
    *balance = decodeGbk(QByteArray(buffer.data())).value_or(QString::fromLocal8Bit(buffer.data()));
  }
  return code;
}

// Searches the table in order. An unlisted code gives a fixed prefix followed by the number, so 5
// ends in "5". The texts are stored as UTF-8 and decoded on each call.
QString resultMessage(int code) {
  struct Entry {
    int code;
    const char* text;
  };
  static const Entry table[] = {
      {1, "成功!"},
      {0, "失败!"},
      {2, "服务器返回:重复登录，如在同一TCP/IP连接中连续两次以上请求登录"},
      {3, "服务器返回:连接过多，指单个节点要求同时建立的连接数过多"},
      {4, "服务器返回:参数格式错，指命令中参数值与参数类型不符或与协议规定的范围不符"},
      {7, "服务器返回:消息ID错"},
      {8, "服务器返回:信息长度错"},
      {9, "服务器返回:指令操作失败"},
      {10, "服务器返回:客户端注册失败"},
      {11, "服务器返回:企业信息注册失败"},
      {12, "服务器返回:查询余额失败"},
      {13, "服务器返回:充值失败"},
      {14, "服务器返回:手机转移失败"},
      {15, "服务器返回:手机扩展转移失败"},
      {16, "服务器返回:取消转移失败"},
      {17, "服务器返回:发送信息失败"},
      {18, "服务器返回:发送定时信息失败 序列号非法或者余额不足"},
      {19, "服务器返回:接收短信失败"},
      {20, "服务器返回:审核失败"},
      {21, "服务器返回:审核失败"},
      {22, "服务器返回:注销失败"},
      {23, "服务器返回:注册号码不存在"},
      {24, "服务器返回:注册号码未注册"},
      {25, "服务器返回:注册号码密码修改失败"},
      {26, "服务器返回:获取代理信息错误"},
      {27, "服务器返回:查询单条短信费用错误码"},
      {100, "序列号码为空或无效"},
      {101, "网络故障"},
      {102, "其它故障"},
      {103, "注册企业基本信息失败，当软件注册号码注册成功,但整体还是失败，要重新注册"},
      {104, "注册信息填写不完整"},
      {105, "参数指针为空"},
      {106, "卡号或密码为空或无效"},
      {107, "手机号码为空或分割无效"},
      {108, "手机号码分割符号不正确"},
      {109, "部分手机号码不正确，已删除，其余手机号码被发送"},
      {110, "短信内容为空或超长（70个汉字）"},
      {111, "附加号码过长（8位）"},
      {112, "定时时间为空或格式不正确"},
      {113, "定时时间为空或格式不正确"},
      {114, "得到标识错误"},
      {122, "接口调用异常"},
      {125, "初始化通讯SOCKET失败"},
      {126, "获取响应值失败"},
      {201, "计费失败，请充值"},
      {999, "函数调用频率过快"},
      {-1, "加载 EUCPComm.DLL 动态库失败"},
      {kNotCarried, "含有短信平台无法传送的字符，未发送"},
  };
  for (const Entry& e : table)
    if (e.code == code) return QString::fromUtf8(e.text);
  return QStringLiteral("其它错误值: ") + QString::number(code);
}

}  // namespace sms
