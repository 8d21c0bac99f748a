/*
 * Sends one message to many mobile numbers, either at once or scheduled, through the SMS gateway.
 * Ticking rows of the recipient list writes the tick to the database and adds or removes that
 * row's mobile in the number box; the hidden EDCF carries the duplicate text alongside. A send
 * checks every input first and then builds a SendJob. It sends one batch, waits FPauseMs on the
 * single-shot pause_, logs that batch, and repeats until finishSending. sending_ stops a second
 * send, a reset on show and closing until the last batch is logged. The second tab stores the card
 * number in the database and the registration details in the ini settings.
 */
#include "accounts/ui/frmqfdxpt.h"

#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "accounts/sms_account.h"
#include "accounts/sms_numbers.h"
#include "accounts/ui/frmcydx.h"
#include "core/messagetexts.h"
#include "core/programfolder.h"
#include "core/settings.h"
#include "platform/gbktext.h"
#include "platform/grid/dbgrideh.h"
#include "platform/ui/radiogroup.h"
#include "platform/widgets/named.h"
#include "widgets/dialogframe.h"
#include "widgets/fieldwidgets.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"

namespace {

// kSelectAll and kUnselectAll are both the captions of btnqbhq and its state: btnqbhqClick
// compares the caption to decide which way to go.
const QString kSelectAll = QStringLiteral("全部选中");
const QString kUnselectAll = QStringLiteral("取消全部");
const QString kTick = QStringLiteral("选中");
const QString kMobile = QStringLiteral("手机");
// Given to ui::write in finishSending as the message for a failed signature write.
const QString kNetwork = QStringLiteral("请检查网络连接！");
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

// The refusal of a text holding a character the gateway cannot carry (it would go out as
// "?"), naming the character and its code, which shows also where the character is
// invisible.
QString uncarriedCharacterMessage(const QString& where, const QString& character) {
  // toUcs4 joins a surrogate pair into one code point, so a character outside the basic plane
  // shows its full code, e.g. "U+1F600", not half of it.
  return where + QStringLiteral("中的字符“") + character + QStringLiteral("”(U+") +
         QString::number(character.toUcs4().value(0), 16).toUpper() +
         QStringLiteral(")无法通过短信平台发送，请删除或改换后再发送!");
}

// The first part of the message holding such a character, with the refusal; empty when
// both parts go through as typed.
QString uncarriedMessage(const QString& content, const QString& signature) {
  // The content is checked before the signature, so only the first part with such a character is
  // named.
  if (const QString c = firstCharOutsideGbk(content); !c.isEmpty())
    return uncarriedCharacterMessage(QStringLiteral("短信内容"), c);
  if (const QString c = firstCharOutsideGbk(signature); !c.isEmpty())
    return uncarriedCharacterMessage(QStringLiteral("签名"), c);
  return {};
}

QLabel* note(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  return l;
}

}  // namespace

// One send run, alive from SendSmsBatches until finishSending. next is the index of the batch to
// send next. lastResult and lastBatch describe the batch sent last, which logBatch and
// finishSending read. serial, message and the schedule are copied at the start, so edits during
// the run do not change it.
struct TFrmQFDXPT::SendJob {
  QStringList batches;
  int next = 0;
  int lastResult = 0;
  QString serial;
  QString message;
  bool scheduled = false;
  QDate date;
  QString timeText;
  QString lastBatch;
};

TFrmQFDXPT::TFrmQFDXPT(db::Connection& conn, QWidget* parent) : QDialog(parent), ADOQkh(&conn), conn_(conn) {
  setObjectName(QStringLiteral("FrmQFDXPT"));
  dialogframe::apply(this);
  setWindowTitle(QStringLiteral("群发短信"));
  resize(1000, 700);

  auto* left = new QWidget(this);
  // The chosen index plus one becomes FPartnerType, the parameter of the list query.
  RBGLHY = named<RadioGroup>(
      left, "RBGLHY", QStringLiteral("请过滤选择会员"),
      QStringList{QStringLiteral("按客户"), QStringLiteral("按供货商"), QStringLiteral("按往来单位")}, 3);
  btnqbhq = namedButton(left, "btnqbhq", kSelectAll);
  DBKH = named<grid::DBGridEh>(left, "DBKH");
  DBKH->setQuery(&ADOQkh);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->addWidget(RBGLHY);
  auto* listTools = new QHBoxLayout;
  listTools->addWidget(note(QStringLiteral("提示:手机号码必须为11位"), left), 1);
  listTools->addWidget(btnqbhq);
  leftLayout->addLayout(listTools);
  leftLayout->addWidget(DBKH, 1);

  auto* right = new QWidget(this);
  buildSendPage(right);

  auto* top = new QHBoxLayout;
  top->addWidget(left, 1);
  top->addWidget(right, 1);

  logPages = named<QTabWidget>(this, "logPages");
  auto* logPage = new QWidget(logPages);
  ListBox_SendSms_Msg = named<QListWidget>(logPage, "ListBox_SendSms_Msg");
  auto* logLayout = new QVBoxLayout(logPage);
  logLayout->addWidget(ListBox_SendSms_Msg);
  logPages->addTab(logPage, QStringLiteral("发送的短信记录 "));
  // The registration form is long; it scrolls so that the window fits a 768-line screen.
  auto* accountScroll = new QScrollArea(logPages);
  accountScroll->setWidgetResizable(true);
  accountScroll->setFrameShape(QFrame::NoFrame);
  auto* accountPage = new QWidget(accountScroll);
  buildAccountPage(accountPage);
  accountScroll->setWidget(accountPage);
  logPages->addTab(accountScroll, QStringLiteral("卡号注册"));

  auto* hints = new QGroupBox(QStringLiteral("温馨提示"), this);
  auto* hintLayout = new QVBoxLayout(hints);
  hintLayout->addWidget(note(QStringLiteral("1.每条短信长度(内容+签名)不能超过65字,否则按多条计算费用,"
                                            "最大长度为500字,短信平台会根据实际通道自动拆分,"
                                            "计费以实际拆分条数为准。"),
                             hints));
  hintLayout->addWidget(
      note(QStringLiteral("2."
                          "根据短信提供商的服务器繁忙程度不同，接收的短信会有一定的延时，无需重复发送。另如遇"
                          "重大节假日（如五一，"
                          "国庆，元旦，春节等) 请提前2-3天发送，避免通道繁忙拥堵，遇到延迟。"),
           hints));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 3);
  layout->addWidget(logPages, 1);
  layout->addWidget(hints);

  // Each batch starts this single-shot timer. Its timeout logs the batch just sent and then sends
  // the next or finishes, so batches never overlap and each is logged only after its pause.
  pause_ = new QTimer(this);
  pause_->setSingleShot(true);
  pause_->setTimerType(Qt::PreciseTimer);
  connect(pause_, &QTimer::timeout, this, [this] {
    logBatch();
    // A missing job also ends in finishSending, which copes with a null job_.
    if (job_ && job_->next < job_->batches.size())
      sendNextBatch();
    else
      finishSending();
  });

  connect(RBGLHY, &RadioGroup::clicked, this, &TFrmQFDXPT::RBGLHYClick);
  connect(btnqbhq, &QPushButton::clicked, this, &TFrmQFDXPT::btnqbhqClick);
  connect(DBKH, &QAbstractItemView::clicked, this, &TFrmQFDXPT::DBKHCellClick);
  connect(DBKH, &grid::DBGridEh::titleClicked, this, &TFrmQFDXPT::DBKHTitleClick);
  connect(RGIFgsfs, &RadioGroup::clicked, this, &TFrmQFDXPT::RGIFgsfsClick);
  connect(Btn_Send_Sms, &QPushButton::clicked, this, &TFrmQFDXPT::Btn_Send_SmsClick);
  connect(Btn_Balance, &QPushButton::clicked, this, &TFrmQFDXPT::Btn_BalanceClick);
  connect(BtnEditCK, &QPushButton::clicked, this, &TFrmQFDXPT::BtnEditCKClick);
  connect(cButton_in, &QPushButton::clicked, this, &TFrmQFDXPT::cButton_inClick);
  connect(sbcancel, &QPushButton::clicked, this, &TFrmQFDXPT::sbcancelClick);
  connect(btzc, &QPushButton::clicked, this, &TFrmQFDXPT::btzcClick);
  connect(btzx, &QPushButton::clicked, this, &TFrmQFDXPT::btzxClick);
  connect(Btn_Reg, &QPushButton::clicked, this, &TFrmQFDXPT::Btn_RegClick);
  connect(BTCANCEL, &QPushButton::clicked, this, &TFrmQFDXPT::BTCANCELClick);
}

TFrmQFDXPT::~TFrmQFDXPT() = default;

void TFrmQFDXPT::buildSendPage(QWidget* page) {
  auto* phones = new QGroupBox(QStringLiteral("手机号码"), page);
  Edt_Sms_Phone = named<QPlainTextEdit>(phones, "Edt_Sms_Phone");
  Edt_Sms_Phone->setContextMenuPolicy(Qt::PreventContextMenu);
  // Events of the number box pass through eventFilter to PhoneMemoWndProc.
  Edt_Sms_Phone->installEventFilter(this);
  EDCF = named<QLineEdit>(phones, "EDCF");
  // The hidden edit holds the duplicate-number text that the tick helpers and collectMobiles read
  // and write.
  EDCF->hide();
  auto* phoneLayout = new QVBoxLayout(phones);
  phoneLayout->addWidget(Edt_Sms_Phone);
  phoneLayout->addWidget(note(QStringLiteral("若有多个手机号,手机号码之间用逗号分隔。"), phones));

  auto* content = new QGroupBox(QStringLiteral("短信内容"), page);
  Edt_Sms_Cont = named<QPlainTextEdit>(content, "Edt_Sms_Cont");
  // Text past sms::kMaxContentChars is cut off. setPlainText fires textChanged again, but the
  // shortened text fits, so the second call returns at once.
  connect(Edt_Sms_Cont, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = Edt_Sms_Cont->toPlainText();
    if (text.size() <= sms::kMaxContentChars) return;
    Edt_Sms_Cont->setPlainText(text.left(sms::kMaxContentChars));
    Edt_Sms_Cont->moveCursor(QTextCursor::End);
  });
  Edqm = named<QLineEdit>(content, "Edqm");
  fieldrules::limitToColumn(Edqm, conn_, QStringLiteral("dxzc"), QStringLiteral("签名"));
  BtnEditCK = namedButton(content, "BtnEditCK", QStringLiteral("常用短信"));
  cButton_in = namedButton(content, "cButton_in", QStringLiteral("加入常用短信"));
  sbcancel = namedButton(page, "sbcancel", QStringLiteral("关闭"));
  auto* contentLayout = new QVBoxLayout(content);
  contentLayout->addWidget(Edt_Sms_Cont, 1);
  auto* sign = new QHBoxLayout;
  sign->addWidget(new QLabel(QStringLiteral("签名(公司名称)"), content));
  sign->addWidget(Edqm, 1);
  sign->addWidget(BtnEditCK);
  sign->addWidget(cButton_in);
  contentLayout->addLayout(sign);

  RGIFgsfs = named<RadioGroup>(page, "RGIFgsfs", QString(),
                               QStringList{QStringLiteral("即时发送"), QStringLiteral("定时发送")}, 2);
  PLDSFSDX = named<QWidget>(page, "PLDSFSDX");
  TDate = named<QDateEdit>(PLDSFSDX, "TDate");
  TDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  TDate->setCalendarPopup(true);
  TTIME = named<QTimeEdit>(PLDSFSDX, "TTIME");
  TTIME->setDisplayFormat(kTimeFormat);
  auto* when = new QHBoxLayout(PLDSFSDX);
  when->setContentsMargins(0, 0, 0, 0);
  when->addWidget(new QLabel(QStringLiteral("定时发送时间"), PLDSFSDX));
  when->addWidget(TDate);
  when->addWidget(TTIME);
  when->addStretch(1);

  Btn_Send_Sms = namedButton(page, "Btn_Send_Sms", QStringLiteral("发送短信"));
  Btn_Balance = namedButton(page, "Btn_Balance", QStringLiteral("查询余额"));
  Lzt = named<QLabel>(page, "Lzt");
  Lzt->setStyleSheet(QStringLiteral("color: red"));
  auto* send = new QHBoxLayout;
  send->addWidget(Btn_Send_Sms);
  send->addWidget(Btn_Balance);
  send->addStretch(1);
  send->addWidget(sbcancel);

  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(phones, 1);
  layout->addWidget(content, 1);
  layout->addWidget(RGIFgsfs);
  layout->addWidget(PLDSFSDX);
  layout->addLayout(send);
  layout->addWidget(Lzt);
}

void TFrmQFDXPT::buildAccountPage(QWidget* page) {
  Edt_SN = named<QLineEdit>(page, "Edt_SN");
  Edt_SN_PWD = named<QLineEdit>(page, "Edt_SN_PWD");
  fieldrules::limitToColumn(Edt_SN, conn_, QStringLiteral("dxzc"), QStringLiteral("序列号"));
  fieldrules::limitToColumn(Edt_SN_PWD, conn_, QStringLiteral("dxzc"), QStringLiteral("密码"));
  // Only the display is masked; the text is still read in full for storing and registering.
  Edt_SN_PWD->setEchoMode(QLineEdit::Password);
  btzc = namedButton(page, "btzc", QStringLiteral("注册"));
  btzx = namedButton(page, "btzx", QStringLiteral("注销"));
  auto* card = new QHBoxLayout;
  card->addWidget(new QLabel(QStringLiteral("卡号:"), page));
  card->addWidget(Edt_SN, 1);
  card->addWidget(new QLabel(QStringLiteral("密码:"), page));
  card->addWidget(Edt_SN_PWD, 1);
  card->addWidget(btzc);
  card->addWidget(btzx);

  plxx = named<QGroupBox>(page, "plxx", QStringLiteral("请输入您的信息"));
  const auto edit = [this](const char* name) { return named<QLineEdit>(plxx, name); };
  Edt_EntName = edit("Edt_EntName");
  Edt_LinkName = edit("Edt_LinkName");
  Edt_LinkPhone = edit("Edt_LinkPhone");
  Edt_LinkMobile = edit("Edt_LinkMobile");
  Edt_Email = edit("Edt_Email");
  Edt_PostCode = edit("Edt_PostCode");
  Edt_Address = edit("Edt_Address");
  Btn_Reg = namedButton(plxx, "Btn_Reg", QStringLiteral("注册"));
  BTCANCEL = namedButton(plxx, "BTCANCEL", QStringLiteral("取消"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("企业名称"), Edt_EntName);
  form->addRow(QStringLiteral("联系人"), Edt_LinkName);
  form->addRow(QStringLiteral("电话"), Edt_LinkPhone);
  form->addRow(QStringLiteral("手机"), Edt_LinkMobile);
  form->addRow(QStringLiteral("电子邮件"), Edt_Email);
  form->addRow(QStringLiteral("邮编"), Edt_PostCode);
  form->addRow(QStringLiteral("公司地址"), Edt_Address);
  auto* regButtons = new QHBoxLayout;
  regButtons->addStretch(1);
  regButtons->addWidget(Btn_Reg);
  regButtons->addWidget(BTCANCEL);
  auto* plxxLayout = new QVBoxLayout(plxx);
  plxxLayout->addLayout(form);
  plxxLayout->addLayout(regButtons);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(card);
  layout->addWidget(note(
      QStringLiteral("如需换电脑发短信，需再原来的电脑上点“注销”按钮，再到新电脑重新点“注册”按钮即可发送"),
      page));
  layout->addWidget(plxx);
  layout->addStretch(1);
}

// ---- showing ---------------------------------------------------------------------------------

void TFrmQFDXPT::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Skipped while sending, so restoring the window mid-send does not reset the list, the fields or
  // the ticks.
  if (!event->spontaneous() && !sending_) FormShow();
}

void TFrmQFDXPT::FormShow() {
  gateway_.setFolders({programFolder()});
  plxx->hide();
  EDCF->clear();
  TDate->setDate(QDate::currentDate());
  TTIME->setTime(QTime::currentTime());

  {
    // The signals are blocked while the index is set and the handler is called directly after, so
    // each handler runs exactly once on show.
    const QSignalBlocker block(RBGLHY);
    RBGLHY->setItemIndex(0);
  }
  RBGLHYClick();
  {
    const QSignalBlocker block(RGIFgsfs);
    RGIFgsfs->setItemIndex(0);
  }
  RGIFgsfsClick();
  logPages->setCurrentIndex(0);

  ui::run(this, [&] {
    const sms::Account account = sms::readAccount(conn_);
    Edt_SN->setText(account.serial);
    Edt_SN_PWD->setText(account.password);
    // An empty stored signature leaves whatever signature the box already holds.
    if (!account.signature.isEmpty()) Edqm->setText(account.signature);
  });

  // Each setting is read with the box's current text as its default, so a missing key keeps the
  // field as it is.
  const TIniSettings settings;
  Edt_EntName->setText(settings.read(setting::Edt_EntName, Edt_EntName->text()));
  Edt_LinkName->setText(settings.read(setting::Edt_LinkName, Edt_LinkName->text()));
  Edt_LinkPhone->setText(settings.read(setting::Edt_LinkPhone, Edt_LinkPhone->text()));
  Edt_LinkMobile->setText(settings.read(setting::Edt_LinkMobile, Edt_LinkMobile->text()));
  Edt_Email->setText(settings.read(setting::Edt_Email, Edt_Email->text()));
  Edt_Address->setText(settings.read(setting::Edt_Address, Edt_Address->text()));
  Edt_PostCode->setText(settings.read(setting::Edt_PostCode, Edt_PostCode->text()));
}

// ---- the recipients ------------------------------------------------------------------------

void TFrmQFDXPT::ClearSmsSelection() {
  // Unticks every row in the database and empties both number boxes, so a new filter starts with
  // nothing selected.
  ui::run(this, [&] { sms::setAllTicks(conn_, false); });
  btnqbhq->setText(kSelectAll);
  EDCF->clear();
  Edt_Sms_Phone->clear();
}

void TFrmQFDXPT::RBGLHYClick() {
  ClearSmsSelection();
  // An itemIndex of −1 (nothing chosen) becomes type 1 through max, so FPartnerType is always 1–3.
  FPartnerType = std::max(0, RBGLHY->itemIndex()) + 1;
  FListSql = sms::recipientListSql();
  reopenList();
}

void TFrmQFDXPT::reopenList() {
  // If the open fails, the column setup below is skipped.
  if (!ui::run(this, [&] { ADOQkh.open(FListSql, {QString::number(FPartnerType)}); })) return;
  grid::GridColumns* c = DBKH->columns();
  // Columns are found by name and each step is skipped for a column the query did not return;
  // widths pair with the names by position.
  if (const int id = c->indexOf(QStringLiteral("PeoId")); id >= 0) c->setVisible(id, false);
  const QStringList shown = {
      kTick,   QStringLiteral("供货商简称"), QStringLiteral("主联系人"), QStringLiteral("联系电话"),
      kMobile, QStringLiteral("公司名")};
  const int widths[] = {30, 40, 40, 60, 50, 80};
  for (int i = 0; i < shown.size(); ++i)
    if (const int col = c->indexOf(shown[i]); col >= 0) c->setWidth(col, widths[i]);
  if (const int tick = c->indexOf(kTick); tick >= 0) c->setCheckBoxes(tick, grid::CheckBoxes::Yes);
}

void TFrmQFDXPT::DBKHTitleClick(int column) { DBKH->applyTitleSort(column); }

void TFrmQFDXPT::DBKHCellClick(const QModelIndex& index) {
  if (!index.isValid() || !ADOQkh.isOpen() || ADOQkh.isEmpty()) return;
  // Any click on a row sets the caption to 取消全部, so the next button press unticks everything.
  btnqbhq->setText(kUnselectAll);
  ADOQkh.moveTo(index.row());
  const bool ticked = ADOQkh.field(kTick).asBoolean();
  const QString mobile = ADOQkh.field(kMobile).asString();
  // The tick is flipped in the database first. If the write fails, a pending edit is cancelled and
  // the number boxes stay unchanged.
  if (!ui::write(
          this,
          [&] {
            ADOQkh.edit();
            ADOQkh.setValue(kTick, ticked ? 0 : 1);
            ADOQkh.post();
          },
          [&] {
            if (ADOQkh.state() == db::Query::State::Edit) ADOQkh.cancel();
          }))
    return;
  sms::NumberTexts texts{Edt_Sms_Phone->toPlainText(), EDCF->text()};
  // ticked is the state before the flip: a ticked row loses its mobile from the box, an unticked
  // one adds it.
  if (ticked)
    sms::untickMobile(texts, mobile);
  else
    sms::tickMobile(texts, mobile);
  Edt_Sms_Phone->setPlainText(texts.phones);
  EDCF->setText(texts.duplicates);
}

// Reads the mobile of every listed row, ticked or not. It is called right after every row was
// ticked, before the list is reopened. Duplicates already in EDCF go into collectMobiles and come
// back updated.
void TFrmQFDXPT::CollectSelectedMobiles() {
  QStringList mobiles;
  if (ADOQkh.isOpen()) {
    const int col = ADOQkh.fieldIndex(kMobile);
    for (int row = 0; row < ADOQkh.recordCount(); ++row) mobiles << ADOQkh.text(row, col);
  }
  QString duplicates = EDCF->text();
  FCollected = sms::collectMobiles(mobiles, &duplicates);
  EDCF->setText(duplicates);
}

void TFrmQFDXPT::btnqbhqClick() {
  const bool selectAll = btnqbhq->text() == kSelectAll;
  // The database write comes first; on failure the caption and the boxes stay as they were.
  if (!ui::write(this, [&] { sms::setAllTicks(conn_, selectAll); })) return;
  if (selectAll) {
    btnqbhq->setText(kUnselectAll);
    CollectSelectedMobiles();
    Edt_Sms_Phone->setPlainText(FCollected);
  } else {
    btnqbhq->setText(kSelectAll);
    Edt_Sms_Phone->clear();
    EDCF->clear();
  }
  // Reopens the list so the grid shows the ticks just written.
  reopenList();
}

// The recipient numbers leave the window only through sending: no copy, no context menu.
bool TFrmQFDXPT::PhoneMemoWndProc(QEvent* event) {
  if (event->type() == QEvent::ContextMenu) return true;
  // Both the shortcut override and the key press of Copy are swallowed. Accepting the override
  // keeps a window shortcut from copying, and dropping the key press keeps the editor from
  // copying.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
      event->accept();
      return true;
    }
  }
  return false;
}

bool TFrmQFDXPT::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edt_Sms_Phone && PhoneMemoWndProc(event)) return true;
  return QDialog::eventFilter(watched, event);
}

// ---- sending ---------------------------------------------------------------------------------

void TFrmQFDXPT::RGIFgsfsClick() {
  const bool scheduled = RGIFgsfs->itemIndex() == 1;
  if (scheduled) {
    // Switching to scheduled starts the date and time at now, so a stale time from an earlier
    // switch is not reused.
    TDate->setDate(QDate::currentDate());
    TTIME->setTime(QTime::currentTime());
  }
  PLDSFSDX->setVisible(scheduled);
}

void TFrmQFDXPT::Btn_Send_SmsClick() { SendSmsBatches(); }

void TFrmQFDXPT::SendSmsBatches() {
  // A send already running makes a second press do nothing.
  if (sending_) return;
  const QString content = Edt_Sms_Cont->toPlainText();
  if (content.isEmpty()) {
    msg::plain(this, QStringLiteral("请输入要发送的短信内容!"));
    return;
  }
  if (Edqm->text().isEmpty()) {
    msg::plain(this, QStringLiteral("请输入签名(公司名称)!"));
    return;
  }
  const sms::Recipients recipients = sms::recipients(Edt_Sms_Phone->toPlainText());
  // Both lists empty means the box held no number at all; refused numbers get their own message
  // below.
  if (recipients.numbers.isEmpty() && recipients.refused.isEmpty()) {
    msg::plain(this, QStringLiteral("请输入要发送短信的手机号!"));
    return;
  }
  // Every number is checked before the first batch goes out: nothing is sent half.
  if (!recipients.refused.isEmpty()) {
    msg::plain(this, sms::refusedNumbersMessage(recipients.refused));
    return;
  }
  const QStringList& numbers = recipients.numbers;
  // Content and signature together must fit; the message says the limit is 500 characters.
  if (!sms::messageFits(content, Edqm->text())) {
    msg::plain(this, QStringLiteral("短信长度(内容+签名)不能超过500字!"));
    return;
  }
  if (const QString m = uncarriedMessage(content, Edqm->text().trimmed()); !m.isEmpty()) {
    msg::plain(this, m);
    return;
  }

  // The job is built only after every check has passed.
  job_ = std::make_unique<SendJob>();
  job_->batches = sms::batches(numbers);
  job_->serial = Edt_SN->text().trimmed();
  job_->message = sms::messageText(Edqm->text(), content);
  job_->scheduled = RGIFgsfs->itemIndex() == 1;
  job_->date = TDate->date();
  job_->timeText = TTIME->time().toString(kTimeFormat);

  // From here on, reject, a new send and the show reset are all held off until finishSending.
  sending_ = true;
  Btn_Send_Sms->setEnabled(false);
  Lzt->setText(QStringLiteral("    正在发送中，请耐心等待结果,无需重新点击\"") + Btn_Send_Sms->text() +
               QStringLiteral("\"按钮"));
  sendNextBatch();
}

void TFrmQFDXPT::sendNextBatch() {
  SendJob& job = *job_;
  // next moves past the batch before the gateway call, so the timer's check of next against the
  // batch count decides whether another batch follows.
  job.lastBatch = job.batches.at(job.next++).trimmed();
  // The gateway call returns its result code before the pause starts; the log waits for the pause.
  job.lastResult = job.scheduled ? gateway_.sendScheduledSms(job.serial, job.lastBatch, job.message,
                                                             sms::sendTime(job.date, job.timeText))
                                 : gateway_.sendSms(job.serial, job.lastBatch, job.message);
  pause_->start(FPauseMs);
}

// The log line of the batch just sent, once the pause after it is over.
void TFrmQFDXPT::logBatch() {
  if (!job_) return;
  const SendJob& job = *job_;
  // Only sms::kSuccess counts as sent. A scheduled line names the scheduled date and time; an
  // immediate one names the time of logging.
  const bool ok = job.lastResult == sms::kSuccess;
  ListBox_SendSms_Msg->addItem(
      job.scheduled ? sms::scheduledLine(ok, job.lastBatch, job.date, job.timeText)
                    : sms::sentLine(ok, job.lastBatch, QTime::currentTime().toString(kTimeFormat)));
}

void TFrmQFDXPT::finishSending() {
  Lzt->setText(QStringLiteral("    "));
  // Only the last batch's code is shown; earlier failures appear only as log lines. A missing job
  // shows code 0.
  const int result = job_ ? job_->lastResult : 0;
  job_.reset();
  ShowGatewayResult(result);
  // The signature is stored after every send run, whatever the gateway answered.
  ui::write(this, kNetwork, [&] { sms::storeSignature(conn_, Edqm->text().trimmed()); });
  sending_ = false;
  Btn_Send_Sms->setEnabled(true);
  // sendingFinished is emitted only after sending_ is cleared, so a receiver can send again or
  // close the window.
  emit sendingFinished();
}

void TFrmQFDXPT::ShowGatewayResult(int code) { msg::plain(this, sms::resultMessage(code)); }

void TFrmQFDXPT::Btn_BalanceClick() {
  QString balance;
  // The balance text is shown only on success; any other code goes through the gateway result
  // message.
  const int code = gateway_.getBalance(Edt_SN->text().trimmed(), &balance);
  if (code == sms::kSuccess)
    msg::plain(this, balance + QStringLiteral(" 元"));
  else
    ShowGatewayResult(code);
}

// ---- stock texts -----------------------------------------------------------------------------

void TFrmQFDXPT::BtnEditCKClick() {
  // The stock-text window is created once and reused. Its chosen text replaces the content only
  // when it is not empty.
  if (!FrmCYDX) FrmCYDX = new TFrmCYDX(conn_, this);
  FrmCYDX->exec();
  if (!FrmCYDX->FChosenText.isEmpty()) Edt_Sms_Cont->setPlainText(FrmCYDX->FChosenText);
}

void TFrmQFDXPT::cButton_inClick() {
  const QString content = Edt_Sms_Cont->toPlainText().trimmed();
  if (content.isEmpty()) {
    msg::notice(this, QStringLiteral("短信内容不能为空！"));
    return;
  }
  // The length check gets the connection as well as the text; any message it returns stops the
  // add.
  if (const QString m = sms::stockTextLengthError(conn_, content); !m.isEmpty()) {
    msg::notice(this, m);
    return;
  }
  if (!ui::write(this, [&] { sms::addStockText(conn_, content); })) return;
  msg::notice(this, texts::kAdded);
}

void TFrmQFDXPT::sbcancelClick() { reject(); }

// While a message is going out the window stays open.
void TFrmQFDXPT::reject() {
  // Escape, the close button and closing the window all reach reject, so none of them closes the
  // window while a job is running.
  if (sending_) return;
  QDialog::reject();
}

// ---- the account -----------------------------------------------------------------------------

void TFrmQFDXPT::btzcClick() { plxx->show(); }
// Only hides the form; typed details stay in the boxes.
void TFrmQFDXPT::BTCANCELClick() { plxx->hide(); }

// Unregisters the card number in the box; the gateway's result code is shown as its message.
void TFrmQFDXPT::btzxClick() { ShowGatewayResult(gateway_.unregisterAccount(Edt_SN->text().trimmed())); }

void TFrmQFDXPT::Btn_RegClick() {
  const QString serial = Edt_SN->text().trimmed();
  const QString password = Edt_SN_PWD->text().trimmed();
  if (serial.isEmpty() || password.isEmpty()) {
    msg::notice(this, QStringLiteral("请填写卡号和密码！"));
    return;
  }
  // The card number and password are stored before the form checks, so they are kept even when the
  // details below are incomplete.
  if (!ui::write(this, [&] { sms::storeAccount(conn_, serial, password); })) return;
  const std::pair<QLineEdit*, const char*> required[] = {
      {Edt_EntName, "请填写企业名称"}, {Edt_LinkName, "请填写联系人"}, {Edt_LinkPhone, "请填写电话"},
      {Edt_LinkMobile, "请填写手机"},  {Edt_Email, "请填写电子邮件"},  {Edt_Address, "请填写地址"},
  };
  for (const auto& [edit, message] : required)
    if (edit->text().isEmpty()) {
      msg::notice(this, QString::fromUtf8(message));
      return;
    }
  // An empty postcode is filled with a default and written back to the box, so the settings and
  // the registration both carry it.
  if (Edt_PostCode->text().isEmpty()) Edt_PostCode->setText(QStringLiteral("100000"));

  TIniSettings settings;
  settings.write(setting::Edt_EntName, Edt_EntName->text());
  settings.write(setting::Edt_LinkName, Edt_LinkName->text());
  settings.write(setting::Edt_LinkPhone, Edt_LinkPhone->text());
  settings.write(setting::Edt_LinkMobile, Edt_LinkMobile->text());
  settings.write(setting::Edt_Email, Edt_Email->text());
  settings.write(setting::Edt_PostCode, Edt_PostCode->text());
  settings.write(setting::Edt_Address, Edt_Address->text());

  sms::Registration r;
  r.serial = serial;
  r.password = password;
  r.company = Edt_EntName->text();
  r.contact = Edt_LinkName->text();
  r.phone = Edt_LinkPhone->text();
  r.mobile = Edt_LinkMobile->text();
  r.email = Edt_Email->text();
  // The fax field takes the phone number; the form has no fax box.
  r.fax = Edt_LinkPhone->text();
  r.address = Edt_Address->text();
  r.postcode = Edt_PostCode->text();
  ShowGatewayResult(gateway_.registerAccount(r));
  // The form is hidden whatever result the gateway returned.
  plxx->hide();
}
