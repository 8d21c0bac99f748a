#pragma once
// "群发短信": one text message to many mobile numbers through the message gateway. The
// recipients are ticked in the list of the partners of one type (KhGHS.PeoDXTX) or typed
// by hand; the message goes out at once or at a chosen time (the gateway holds scheduled
// messages), in batches of at most 200 numbers with a pause after each gateway call. The
// pauses run on a timer, so the window stays responsive; the button is disabled and the
// window cannot be closed until the last batch is done. The same window registers and
// cancels the gateway account (dxzc) and asks its balance.

#include <QDialog>
#include <memory>

#include "platform/db/query.h"
#include "platform/sms/gateway.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class QTimer;
class RadioGroup;
class TFrmCYDX;

namespace grid {
class DBGridEh;
}

class TFrmQFDXPT : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmQFDXPT(db::Connection& conn, QWidget* parent = nullptr);
  ~TFrmQFDXPT() override;

  int FPartnerType = 1;  // Peotype listed: item of RBGLHY + 1
  QString FListSql;      // the recipient list, reopened with FPartnerType
  QString FCollected;    // built by CollectSelectedMobiles
  // The pause after each gateway call while sending, in milliseconds.
  int FPauseMs = 1000;

  RadioGroup* RBGLHY;             // 按客户, 按供货商, 按往来单位
  QPushButton* btnqbhq;           // 全部选中 / 取消全部
  grid::DBGridEh* DBKH;           // the recipients, on ADOQkh
  QPlainTextEdit* Edt_Sms_Phone;  // the numbers
  QLineEdit* EDCF;                // hidden: numbers ticked twice
  QPlainTextEdit* Edt_Sms_Cont;   // the message, at most 500 characters
  QLineEdit* Edqm;                // 签名(公司名称)
  QPushButton* BtnEditCK;         // 常用短信
  QPushButton* cButton_in;        // 加入常用短信
  QPushButton* sbcancel;          // 关闭
  RadioGroup* RGIFgsfs;           // 即时发送, 定时发送
  QWidget* PLDSFSDX;              // 定时发送时间
  QDateEdit* TDate;
  QTimeEdit* TTIME;
  QPushButton* Btn_Send_Sms;  // 发送短信
  QPushButton* Btn_Balance;   // 查询余额
  QLabel* Lzt;                // the sending notice
  QTabWidget* logPages;
  QListWidget* ListBox_SendSms_Msg;  // 发送的短信记录
  QLineEdit* Edt_SN;                 // 卡号
  QLineEdit* Edt_SN_PWD;             // 密码
  QPushButton* btzc;                 // 注册: shows plxx
  QPushButton* btzx;                 // 注销
  QGroupBox* plxx;                   // 请输入您的信息
  QLineEdit* Edt_EntName;
  QLineEdit* Edt_LinkName;
  QLineEdit* Edt_LinkPhone;
  QLineEdit* Edt_LinkMobile;
  QLineEdit* Edt_Email;
  QLineEdit* Edt_PostCode;
  QLineEdit* Edt_Address;
  QPushButton* Btn_Reg;   // 注册
  QPushButton* BTCANCEL;  // 取消

  db::Query ADOQkh;
  TFrmCYDX* FrmCYDX = nullptr;  // made on first use
  sms::Gateway& gateway() { return gateway_; }
  bool isSending() const { return sending_; }

 signals:
  void sendingFinished();

 public slots:
  void FormShow();
  void RBGLHYClick();
  void btnqbhqClick();
  void DBKHCellClick(const QModelIndex& index);
  void DBKHTitleClick(int column);
  void Btn_Send_SmsClick();
  void RGIFgsfsClick();
  void Btn_BalanceClick();
  void BtnEditCKClick();
  void cButton_inClick();
  void sbcancelClick();
  void btzcClick();
  void BTCANCELClick();
  void btzxClick();
  void Btn_RegClick();

  void CollectSelectedMobiles();
  void ClearSmsSelection();
  void ShowGatewayResult(int code);

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct SendJob;
  void SendSmsBatches();
  void sendNextBatch();
  void logBatch();
  void finishSending();
  void reopenList();
  void buildSendPage(QWidget* page);
  void buildAccountPage(QWidget* page);
  // The recipient numbers cannot be copied out of the window.
  bool PhoneMemoWndProc(QEvent* event);

  db::Connection& conn_;
  sms::Gateway gateway_;
  QTimer* pause_;
  bool sending_ = false;
  std::unique_ptr<SendJob> job_;
};
