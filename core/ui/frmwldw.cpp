/*
 * Adds one trading partner of kind FPartnerKind to KhGHS. Each show clears the fields, limits them
 * to their columns, relabels the kind-dependent rows and reloads the warehouse and salesman lists.
 * Enter in a field or 保存 builds a partners::Partner from the widgets and passes it to
 * partners::addPartner, acting as FUserName. Only a write that succeeds closes the dialog with
 * result 1. 新添仓库 opens one warehouse dialog, made on its first use and kept, and then refills the
 * warehouse list.
 */
#include "core/ui/frmwldw.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/messagetexts.h"
#include "core/partners.h"
#include "core/ui/frmckgl.h"
#include "core/ui/warehouse_quickadd.h"
#include "platform/db/query.h"
#include "widgets/dialogframe.h"
#include "widgets/fieldwidgets.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"
#include "widgets/partnerfields.h"

namespace {

const QString kSuperUser = QStringLiteral("超级用户");

// Returns the pointer it was given, so a widget can be made and named in one expression.
template <typename W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

}  // namespace

TFrmWLDW::TFrmWLDW(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName(QStringLiteral("FrmWLDW"));
  dialogframe::apply(this);

  EdPeoName = named(new QLineEdit(this), "EdPeoName");
  EdPeoName->setToolTip(QStringLiteral("可以是人名或公司简称"));
  Com_xck = named(new QComboBox(this), "Com_xck");
  Com_xck->setEditable(true);
  Com_xck->setInsertPolicy(QComboBox::NoInsert);
  ADDCKXS = named(new QPushButton(QStringLiteral("新添仓库"), this), "ADDCKXS");
  EdPeoTel = named(new QLineEdit(this), "EdPeoTel");
  EdPeomobil = named(new QLineEdit(this), "EdPeomobil");
  EdPeoContPeoname = named(new QLineEdit(this), "EdPeoContPeoname");
  MemoPeoAddr = named(new QPlainTextEdit(this), "MemoPeoAddr");
  MemoPeoMemo = named(new QPlainTextEdit(this), "MemoPeoMemo");
  for (QPlainTextEdit* memo : {MemoPeoAddr, MemoPeoMemo}) {
    memo->setTabChangesFocus(true);
    // Each memo is three text lines plus 12 pixels high, and Tab leaves the memo instead of typing
    // a tab.
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 3 + 12);
  }
  EdPeoCompanyname = named(new QLineEdit(this), "EdPeoCompanyname");
  EdPeoEmail = named(new QLineEdit(this), "EdPeoEmail");
  EdPeofax = named(new QLineEdit(this), "EdPeofax");
  EdPeopostcode = named(new QLineEdit(this), "EdPeopostcode");
  edPeoywy = named(new QComboBox(this), "edPeoywy");
  EdPeowww = named(new QLineEdit(this), "EdPeowww");
  edpeosex = named(new QComboBox(this), "edpeosex");
  edpeosex->addItems({QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("未知")});
  EdPeoQQ = named(new QLineEdit(this), "EdPeoQQ");
  edpeojob = named(new QComboBox(this), "edpeojob");
  edpeojob->setEditable(true);
  edpeojob->setInsertPolicy(QComboBox::NoInsert);
  edpeojob->addItems({QStringLiteral("负责人"), QStringLiteral("总经理"), QStringLiteral("总裁"),
                      QStringLiteral("书记"), QStringLiteral("局长"), QStringLiteral("处长"),
                      QStringLiteral("主任"), QStringLiteral("项目经理"), QStringLiteral("文员"),
                      QStringLiteral("参谋"), QStringLiteral("其他")});
  spSkinButton7 = named(new QPushButton(QStringLiteral("保存(Enter)"), this), "spSkinButton7");
  spSkinButton1 = named(new QPushButton(QStringLiteral("退出(Esc)"), this), "spSkinButton1");
  // Auto-default is off so Enter goes through the event filter and does not press whichever button
  // has the focus.
  for (QPushButton* b : {ADDCKXS, spSkinButton7, spSkinButton1}) b->setAutoDefault(false);
  LabPeoName = named(new QLabel(this), "LabPeoName");
  LabContPeoname = named(new QLabel(this), "LabContPeoname");
  LabCompanyname = named(new QLabel(this), "LabCompanyname");

  auto* required = new QGroupBox(QStringLiteral("必填内容"), this);
  auto* requiredForm = new QFormLayout(required);
  requiredForm->addRow(LabPeoName, EdPeoName);
  auto* warehouseRow = new QHBoxLayout;
  warehouseRow->addWidget(Com_xck, 1);
  warehouseRow->addWidget(ADDCKXS);
  requiredForm->addRow(QStringLiteral("仓库"), warehouseRow);

  auto* printed = new QGroupBox(QStringLiteral("单据打印内容（选填内容）"), this);
  auto* printedForm = new QFormLayout(printed);
  printedForm->addRow(QStringLiteral("联系电话"), EdPeoTel);
  printedForm->addRow(QStringLiteral("手机"), EdPeomobil);
  printedForm->addRow(LabContPeoname, EdPeoContPeoname);
  printedForm->addRow(QStringLiteral("地址"), MemoPeoAddr);
  printedForm->addRow(QStringLiteral("备注"), MemoPeoMemo);

  // Two label and field pairs a row, so the dialog fits a 768-line screen.
  auto* other = new QGroupBox(QStringLiteral("其他选填内容"), this);
  auto* otherGrid = new QGridLayout(other);
  const std::pair<QWidget*, QWidget*> otherRows[] = {
      {LabCompanyname, EdPeoCompanyname},
      {new QLabel(QStringLiteral("电子邮箱"), other), EdPeoEmail},
      {new QLabel(QStringLiteral("传真"), other), EdPeofax},
      {new QLabel(QStringLiteral("邮编"), other), EdPeopostcode},
      {new QLabel(QStringLiteral("业务员"), other), edPeoywy},
      {new QLabel(QStringLiteral("网址"), other), EdPeowww},
      {new QLabel(QStringLiteral("性别"), other), edpeosex},
      {new QLabel(QStringLiteral("QQ/MSN"), other), EdPeoQQ},
      {new QLabel(QStringLiteral("职务"), other), edpeojob}};
  int at = 0;
  for (const auto& [label, field] : otherRows) {
    // Pair number `at` goes to row at/2, with its label in column (at%2)*2. For example, pair 3
    // (邮编) lands in row 1, columns 2 and 3; the nine pairs fill five rows, the last holding one
    // pair.
    otherGrid->addWidget(label, at / 2, (at % 2) * 2);
    otherGrid->addWidget(field, at / 2, (at % 2) * 2 + 1);
    ++at;
  }
  // Only the two field columns stretch; the label columns keep their width.
  otherGrid->setColumnStretch(1, 1);
  otherGrid->setColumnStretch(3, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(spSkinButton7);
  buttons->addWidget(spSkinButton1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(required);
  layout->addWidget(printed);
  layout->addWidget(other);
  layout->addLayout(buttons);

  connect(spSkinButton7, &QPushButton::clicked, this, &TFrmWLDW::spSkinButton7Click);
  connect(spSkinButton1, &QPushButton::clicked, this, &QDialog::reject);
  connect(ADDCKXS, &QPushButton::clicked, this, &TFrmWLDW::ADDCKXSClick);

  // Enter saves from every field but the warehouse box, memos included.
  for (QWidget* w : std::initializer_list<QWidget*>{EdPeoName, EdPeoTel, EdPeomobil, EdPeoContPeoname,
                                                    MemoPeoAddr, MemoPeoMemo, EdPeoCompanyname, EdPeoEmail,
                                                    EdPeofax, EdPeopostcode, edPeoywy, EdPeowww, edpeosex,
                                                    EdPeoQQ, edpeojob, spSkinButton7, spSkinButton1, ADDCKXS})
    w->installEventFilter(this);
  // The job box is editable and its line edit receives the keys, so the filter is installed there
  // too. The warehouse box's line edit gets no filter, so Enter there does not save. The filter
  // also sits on ADDCKXS, so Enter on that button saves rather than adding a warehouse.
  edpeojob->lineEdit()->installEventFilter(this);
}

bool TFrmWLDW::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      spSkinButton7Click();
      // Returning true consumes the key, so the memos get no new line and no widget acts on the
      // key.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFrmWLDW::showEvent(QShowEvent* event) {
  // The fields are reset before the dialog appears, so each show starts a fresh partner.
  prepare();
  QDialog::showEvent(event);
}

void TFrmWLDW::fillWarehouses(const QString& chosen) {
  Com_xck->clear();
  Com_xck->addItems(warehouses::entryList(conn_));
  // On this editable box the chosen text appears even when it is not among the entries.
  Com_xck->setCurrentText(chosen);
}

void TFrmWLDW::prepare() {
  for (QLineEdit* e : {EdPeoName, EdPeoTel, EdPeomobil, EdPeoContPeoname, EdPeoCompanyname, EdPeoEmail,
                       EdPeofax, EdPeopostcode, EdPeowww, EdPeoQQ})
    e->clear();
  MemoPeoAddr->clear();
  MemoPeoMemo->clear();
  edpeosex->setCurrentIndex(-1);
  // An index of -1 leaves no entry chosen; the edit text is cleared next, since the editable box
  // can keep text that was typed in it.
  edpeojob->setCurrentIndex(-1);
  edpeojob->setEditText(QString());

  const QString table = QStringLiteral("KhGHS");
  // The ten one-line edits are limited to their KhGHS columns, and the captions follow
  // FPartnerKind.
  partnerfields::limitToColumns(conn_,
                                {EdPeoName, EdPeoContPeoname, EdPeoCompanyname, EdPeoTel, EdPeomobil,
                                 EdPeoEmail, EdPeofax, EdPeopostcode, EdPeoQQ, EdPeowww},
                                FPartnerKind);
  for (const auto& [box, column] :
       {std::pair{Com_xck, QStringLiteral("仓库")}, std::pair{edpeojob, QStringLiteral("Peojob")}})
    fieldrules::limitToColumn(box, conn_, table, column, partners::fieldCaption(column, FPartnerKind));

  LabPeoName->setText(FPartnerKind + QStringLiteral("简称（必填）"));
  LabContPeoname->setText(FPartnerKind + QStringLiteral("姓名"));
  LabCompanyname->setText(FPartnerKind + QStringLiteral("公司名"));

  edPeoywy->clear();
  // 超级用户 is always the first salesman entry, followed by every userName read from userinfo.
  edPeoywy->addItem(kSuperUser);
  ui::write(this, [&] {
    fillWarehouses(warehouses::defaultWarehouse(conn_));
    db::Query users(&conn_);
    users.open(QStringLiteral("SELECT userName FROM userinfo"));
    for (users.first(); !users.eof(); users.next()) edPeoywy->addItem(users.field(0).asString());
  });
  int user = edPeoywy->findText(FUserName, Qt::MatchExactly);
  // A user name missing from the list is appended and chosen. An empty name leaves the index at
  // -1, so no salesman is chosen.
  if (user < 0 && !FUserName.isEmpty()) {
    edPeoywy->addItem(FUserName);
    user = edPeoywy->count() - 1;
  }
  edPeoywy->setCurrentIndex(user);
  // Only 超级用户 may choose another salesman; every other user sees his own name fixed.
  edPeoywy->setEnabled(FUserName == kSuperUser);
  EdPeoName->setFocus();
}

void TFrmWLDW::spSkinButton7Click() {
  const partners::Partner partner =
      partnerfields::partnerOf(static_cast<partners::PartnerType>(FPartnerType),
                               {{EdPeoName, EdPeoContPeoname, EdPeoCompanyname, EdPeoTel, EdPeomobil,
                                 EdPeoEmail, EdPeofax, EdPeopostcode, EdPeoQQ, EdPeowww},
                                Com_xck,
                                edpeosex,
                                edpeojob,
                                edPeoywy,
                                MemoPeoAddr,
                                MemoPeoMemo});
  // Here a user other than 超级用户 is held to his own name as the salesman.
  gate::Actor actor{FUserName, {}, QDate::currentDate()};
  actor.rights.FFixedHandler = FUserName != kSuperUser;
  bool written = false;
  try {
    partners::addPartner(conn_, partner, actor);
    written = true;
  } catch (const gate::Refused& refusal) {
    ui::showRefusal(this, refusal);
    // A refusal on Peocode sends the focus to the name box; other refusals leave the focus where
    // it is.
    if (refusal.field() == QLatin1String("Peocode")) EdPeoName->setFocus();
  } catch (const db::Error& e) {
    msg::notice(this, texts::failureText(texts::kWriteFailed, e));
  }
  // A refusal or a failed write keeps the dialog open with everything typed.
  if (written) done(1);
}

void TFrmWLDW::ADDCKXSClick() {
  // The warehouse dialog is a child of this dialog, made once and reused on later clicks.
  if (!warehouseDialog_) warehouseDialog_ = new TFrmckgl(conn_, this);
  // After a cancel the warehouse chosen before stays chosen.
  const QString chosen = addWarehouseThroughDialog(*warehouseDialog_, conn_, this, Com_xck->currentText());
  // The list is refilled with either the new warehouse or the one chosen before.
  ui::write(this, [&] { fillWarehouses(chosen); });
}
