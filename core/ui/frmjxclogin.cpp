#include "core/ui/frmjxclogin.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <utility>

#include "core/database.h"
#include "core/dataconn.h"
#include "core/settings.h"
#include "widgets/dialogframe.h"
#include "widgets/messages.h"

Tfrmjxclogin* frmjxclogin = nullptr;

namespace {
const QString kSuperUser = QStringLiteral("超级用户");

QString userTableUnreadableText(const db::Error& e) {
  return QStringLiteral("用户表无法读取，用户名和密码无法核实。\n\n") + e.message() +
         QStringLiteral("\n\n超级用户 不需要密码，可以登录后用菜单 数据管理 中的 数据还原 换回最近的备份。");
}
}  // namespace

Tfrmjxclogin::Tfrmjxclogin(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmjxclogin"));
  dialogframe::apply(this);
  // The login window has no border icons: 取消 or Esc closes it.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  auto* layout = new QGridLayout(this);
  auto* userLabel = new QLabel(QStringLiteral("用户名"), this);
  Com_user = new QComboBox(this);
  Com_user->setObjectName(QStringLiteral("Com_user"));
  Com_user->setEditable(true);
  Com_user->setInsertPolicy(QComboBox::NoInsert);
  auto* passwordLabel = new QLabel(QStringLiteral("密码"), this);
  Edit_Password = new QLineEdit(this);
  Edit_Password->setObjectName(QStringLiteral("Edit_Password"));
  Edit_Password->setEchoMode(QLineEdit::Password);
  Button_in = new QPushButton(QStringLiteral("确定(Enter)"), this);
  Button_in->setObjectName(QStringLiteral("Button_in"));
  Button_in->setAutoDefault(false);
  SBCANCEL = new QPushButton(QStringLiteral("取消(Esc)"), this);
  SBCANCEL->setObjectName(QStringLiteral("SBCANCEL"));
  SBCANCEL->setAutoDefault(false);
  auto* hint = new QLabel(QStringLiteral("[ 初始用户：超级用户  不需要密码直接登录]"), this);

  layout->addWidget(userLabel, 0, 0);
  layout->addWidget(Com_user, 0, 1, 1, 2);
  layout->addWidget(passwordLabel, 1, 0);
  layout->addWidget(Edit_Password, 1, 1, 1, 2);
  layout->addWidget(Button_in, 2, 1);
  layout->addWidget(SBCANCEL, 2, 2);
  layout->addWidget(hint, 3, 0, 1, 3);

  // Shown only while the database is prepared behind the window.
  preparingText_ = new QLabel(QStringLiteral("正在整理数据库，请等待......."), this);
  preparingText_->setObjectName(QStringLiteral("analysisProgressText"));
  preparingBar_ = new QProgressBar(this);
  preparingBar_->setObjectName(QStringLiteral("analysisProgress"));
  preparingBar_->setRange(0, 0);
  layout->addWidget(preparingText_, 4, 0, 1, 3);
  layout->addWidget(preparingBar_, 5, 0, 1, 3);
  preparingText_->hide();
  preparingBar_->hide();

  connect(Button_in, &QPushButton::clicked, this, &Tfrmjxclogin::Button_inClick);
  connect(SBCANCEL, &QPushButton::clicked, this, &Tfrmjxclogin::SBCANCELClick);
  for (QObject* w : {static_cast<QObject*>(Com_user), static_cast<QObject*>(Edit_Password),
                     static_cast<QObject*>(Button_in), static_cast<QObject*>(SBCANCEL)})
    w->installEventFilter(this);
  if (Com_user->lineEdit()) Com_user->lineEdit()->installEventFilter(this);

  FormCreate();
}

Tfrmjxclogin::~Tfrmjxclogin() {
  if (frmjxclogin == this) frmjxclogin = nullptr;
}

void Tfrmjxclogin::FormCreate() {
  setWindowTitle(QStringLiteral("Tallywick"));
  try {
    databaseState_ = PrepareDatabase();
  } catch (const db::Error& e) {
    // The login window opens all the same; its user list then reports the engine's error.
    showError(e);
  }
  if (databaseState_ != StartState::Unusable) {
    const QString settingsNotice = SetAsideUnreadableSettingsFile();
    if (!settingsNotice.isEmpty()) msg::notice(this, settingsNotice);
  }
  adoQ.setConnection(&Frmdataconn->adoConn);
}

// Damage has been told once by the connection; every other error is shown as it comes.
void Tfrmjxclogin::showError(const db::Error& e) {
  if (!e.isDamage()) msg::notice(this, e.message());
}

void Tfrmjxclogin::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  centerOnScreen();
  // Shown again while the database is prepared (restored after minimising, say): the list
  // stands from the first show, and reading it now would use the connection mid-statement.
  if (!preparing_) FormShow();
}

void Tfrmjxclogin::centerOnScreen() {
  if (const QScreen* screen = this->screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

// The progress rows come and go with the work; the window keeps fitting them, centred.
void Tfrmjxclogin::showPreparing(bool shown) {
  preparingText_->setVisible(shown);
  preparingBar_->setVisible(shown);
  adjustSize();
  if (isVisible()) centerOnScreen();
}

void Tfrmjxclogin::FormShow() {
  Com_user->clear();
  Com_user->addItem(kSuperUser);
  try {
    adoQ.open(QStringLiteral("select userid from userinfo "));
    for (adoQ.first(); !adoQ.eof(); adoQ.next())
      Com_user->addItem(adoQ.field(QStringLiteral("userid")).asString());
  } catch (const db::Error& e) {
    showError(e);
  }
  Com_user->setCurrentIndex(0);
  Button_in->setFocus();
}

void Tfrmjxclogin::prepareBehind(const Work& work) {
  {
    const QScopedValueRollback preparing(preparing_, true);
    showPreparing(true);
    work(
        [this](int done, int steps) {
          preparingBar_->setRange(0, steps);
          preparingBar_->setValue(done);
        },
        [this] {
          QCoreApplication::processEvents();
          return !wasClosed_;
        });
  }
  showPreparing(false);
  setInputsEnabled(true);
  if (std::exchange(loginWaiting_, false) && isVisible()) Button_inClick();
}

void Tfrmjxclogin::setInputsEnabled(bool enabled) {
  for (QWidget* w : {static_cast<QWidget*>(Com_user), static_cast<QWidget*>(Edit_Password),
                     static_cast<QWidget*>(Button_in)})
    w->setEnabled(enabled);
}

void Tfrmjxclogin::Button_inClick() {
  if (preparing_) {
    // The database is busy: the login runs as soon as the preparation ends, with what
    // was typed; the boxes hold still until then.
    loginWaiting_ = true;
    setInputsEnabled(false);
    return;
  }
  const QString user = Com_user->currentText().trimmed();
  const QString password = Edit_Password->text().trimmed();
  bool found = false;
  try {
    // Both values are bound: a quote typed into either box is just a character. The user
    // id ignores letter case as every text column does; the password must match exactly.
    adoQ.open(QStringLiteral("select * from userinfo where userid=? and userpass=? collate binary"),
              {user, password});
    found = adoQ.recordCount() > 0;
  } catch (const db::Error& e) {
    // No user can be checked. The built-in user, who has no row and no password, still
    // logs in: the window it opens shows what can be read and offers 数据还原.
    if (user != kSuperUser || !password.isEmpty()) {
      msg::notice(this, userTableUnreadableText(e));
      return;
    }
  }
  if (!found && (user != kSuperUser || !password.isEmpty())) {
    msg::plain(this, QStringLiteral("用户名或密码不正确!请核实后再输入"));
    return;
  }
  hide();
  QWidget* mainWindow = nullptr;
  try {
    if (openMainWindow_) mainWindow = openMainWindow_(Com_user->currentText());
  } catch (const db::Error& e) {
    // The main window could not read what it needs: the login window comes back, saying
    // why, instead of the program ending on the error.
    msg::notice(this, QStringLiteral("主窗口无法打开：\n\n") + e.message());
    show();
    return;
  }
  if (!mainWindow) {
    qCritical("the login has no main window to open");
    show();
    return;
  }
  // Without a window manager "maximised" means nothing; fill the screen ourselves.
  if (const QScreen* screen = this->screen()) mainWindow->setGeometry(screen->availableGeometry());
  mainWindow->showMaximized();
}

void Tfrmjxclogin::SBCANCELClick() { close(); }

void Tfrmjxclogin::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  wasClosed_ = true;
  emit closed();
}

bool Tfrmjxclogin::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Button_inClick();
      return true;
    }
    if (key == Qt::Key_Escape) {
      close();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
