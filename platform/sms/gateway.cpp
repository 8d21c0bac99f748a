#include "platform/sms/gateway.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace sms {

QByteArray gbk(const QString& text) {
  QStringEncoder encoder("GBK", QStringConverter::Flag::Default);
  if (!encoder.isValid()) return text.toLocal8Bit();
  return encoder.encode(text);
}

Gateway::Gateway(QString name, QStringList folders) : name_(std::move(name)), folders_(std::move(folders)) {}

Gateway::~Gateway() { unload(); }

void Gateway::unload() {
  register_ = nullptr;
  unregister_ = nullptr;
  sendSms_ = nullptr;
  sendScheSms_ = nullptr;
  getBalance_ = nullptr;
  if (library_.isLoaded()) library_.unload();
}

bool Gateway::load() {
  if (isLoaded() && register_) return true;
  QStringList candidates;
  for (const QString& folder : folders_)
    if (!folder.isEmpty()) candidates << QDir(folder).filePath(name_);
  candidates << name_;
  for (const QString& candidate : candidates) {
    library_.setFileName(candidate);
    if (!library_.load()) continue;
    register_ = reinterpret_cast<Fn10>(library_.resolve("Register"));
    unregister_ = reinterpret_cast<Fn1>(library_.resolve("UnRegister"));
    sendSms_ = reinterpret_cast<Fn4>(library_.resolve("SendSMS"));
    sendScheSms_ = reinterpret_cast<Fn4>(library_.resolve("SendScheSMS"));
    getBalance_ = reinterpret_cast<Fn2>(library_.resolve("GetBalance"));
    if (register_ && unregister_ && sendSms_ && sendScheSms_ && getBalance_) return true;
    unload();  // not the gateway: a library of that name without its functions
  }
  return false;
}

int Gateway::registerAccount(const Registration& r) {
  if (!load()) return kLoadFailed;
  return register_(gbk(r.serial).constData(), gbk(r.password).constData(), gbk(r.company).constData(),
                   gbk(r.contact).constData(), gbk(r.phone).constData(), gbk(r.mobile).constData(),
                   gbk(r.email).constData(), gbk(r.fax).constData(), gbk(r.address).constData(),
                   gbk(r.postcode).constData());
}

int Gateway::unregisterAccount(const QString& serial) {
  if (!load()) return kLoadFailed;
  return unregister_(gbk(serial).constData());
}

int Gateway::sendSms(const QString& serial, const QString& numbers, const QString& message,
                     const QString& priority) {
  if (!load()) return kLoadFailed;
  return sendSms_(gbk(serial).constData(), gbk(numbers).constData(), gbk(message).constData(),
                  gbk(priority).constData());
}

int Gateway::sendScheduledSms(const QString& serial, const QString& numbers, const QString& message,
                              const QString& sendTime) {
  if (!load()) return kLoadFailed;
  return sendScheSms_(gbk(serial).constData(), gbk(numbers).constData(), gbk(message).constData(),
                      gbk(sendTime).constData());
}

int Gateway::getBalance(const QString& serial, QString* balance) {
  if (!load()) return kLoadFailed;
  // The library is promised ten bytes; the rest is room in case it writes more.
  std::array<char, 64> buffer{};
  const int code = getBalance_(gbk(serial).constData(), buffer.data());
  if (code == kSuccess && balance) {
    buffer.back() = '\0';
    QStringDecoder decoder("GBK");
    *balance = decoder.isValid() ? decoder.decode(QByteArray(buffer.data())) : QString::fromLocal8Bit(buffer.data());
  }
  return code;
}

QString resultMessage(int code) {
  switch (code) {
    case 1: return QStringLiteral("成功!");
    case 0: return QStringLiteral("失败!");
    case 2: return QStringLiteral("服务器返回:重复登录，如在同一TCP/IP连接中连续两次以上请求登录");
    case 3: return QStringLiteral("服务器返回:连接过多，指单个节点要求同时建立的连接数过多");
    case 4: return QStringLiteral("服务器返回:参数格式错，指命令中参数值与参数类型不符或与协议规定的范围不符");
    case 7: return QStringLiteral("服务器返回:消息ID错");
    case 8: return QStringLiteral("服务器返回:信息长度错");
    case 9: return QStringLiteral("服务器返回:指令操作失败");
    case 10: return QStringLiteral("服务器返回:客户端注册失败");
    case 11: return QStringLiteral("服务器返回:企业信息注册失败");
    case 12: return QStringLiteral("服务器返回:查询余额失败");
    case 13: return QStringLiteral("服务器返回:充值失败");
    case 14: return QStringLiteral("服务器返回:手机转移失败");
    case 15: return QStringLiteral("服务器返回:手机扩展转移失败");
    case 16: return QStringLiteral("服务器返回:取消转移失败");
    case 17: return QStringLiteral("服务器返回:发送信息失败");
    case 18: return QStringLiteral("服务器返回:发送定时信息失败 序列号非法或者余额不足");
    case 19: return QStringLiteral("服务器返回:接收短信失败");
    case 20:
    case 21: return QStringLiteral("服务器返回:审核失败");
    case 22: return QStringLiteral("服务器返回:注销失败");
    case 23: return QStringLiteral("服务器返回:注册号码不存在");
    case 24: return QStringLiteral("服务器返回:注册号码未注册");
    case 25: return QStringLiteral("服务器返回:注册号码密码修改失败");
    case 26: return QStringLiteral("服务器返回:获取代理信息错误");
    case 27: return QStringLiteral("服务器返回:查询单条短信费用错误码");
    case 100: return QStringLiteral("序列号码为空或无效");
    case 101: return QStringLiteral("网络故障");
    case 102: return QStringLiteral("其它故障");
    case 103: return QStringLiteral("注册企业基本信息失败，当软件注册号码注册成功,但整体还是失败，要重新注册");
    case 104: return QStringLiteral("注册信息填写不完整");
    case 105: return QStringLiteral("参数指针为空");
    case 106: return QStringLiteral("卡号或密码为空或无效");
    case 107: return QStringLiteral("手机号码为空或分割无效");
    case 108: return QStringLiteral("手机号码分割符号不正确");
    case 109: return QStringLiteral("部分手机号码不正确，已删除，其余手机号码被发送");
    case 110: return QStringLiteral("短信内容为空或超长（70个汉字）");
    case 111: return QStringLiteral("附加号码过长（8位）");
    case 112:
    case 113: return QStringLiteral("定时时间为空或格式不正确");
    case 114: return QStringLiteral("得到标识错误");
    case 122: return QStringLiteral("接口调用异常");
    case 125: return QStringLiteral("初始化通讯SOCKET失败");
    case 126: return QStringLiteral("获取响应值失败");
    case 201: return QStringLiteral("计费失败，请充值");
    case 999: return QStringLiteral("函数调用频率过快");
    case -1: return QStringLiteral("加载 EUCPComm.DLL 动态库失败");
    default: return QStringLiteral("其它错误值: ") + QString::number(code);
  }
}

}  // namespace sms
