/*
 * Builds the warehouse dialog and checks one warehouse record against the warehouse gate when 保存
 * or F5 is pressed. A passing check closes the dialog with result 1 and writes nothing. A refusal
 * is shown, the refused entry is corrected where the message allows, and the box of the refused
 * column gets the focus. Each show resets the boxes in add mode and shows or hides the default
 * tick and its memo by FOffersDefault. Leaving the name box by moving to another control of the
 * dialog cleans the name.
 */
#include "core/ui/frmckgl.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/gate.h"
#include "core/messagetexts.h"
#include "platform/widgets/named.h"
#include "widgets/dialogframe.h"
#include "widgets/fieldwidgets.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"

TFrmckgl::TFrmckgl(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName(QStringLiteral("Frmckgl"));
  setWindowTitle(QStringLiteral("仓库管理"));
  dialogframe::apply(this);

  edckmc = named<QLineEdit>(this, "edckmc");
  edfzr = named<QLineEdit>(this, "edfzr");
  edlxdh = named<QLineEdit>(this, "edlxdh");
  edckdz = named<QLineEdit>(this, "edckdz");
  edbz = named<QLineEdit>(this, "edbz");
  // Each one-line box is limited to the length of its ckxx column. btnsaveClick matches a
  // refusal's field against these same column names to find the box to focus.
  for (const auto& [edit, column] : columnEdits())
    fieldrules::limitToColumn(edit, conn, QStringLiteral("ckxx"), QString::fromUtf8(column));
  edckmc->setToolTip(warehouses::kSpecialCharacters);
  RBMrck = new QCheckBox(QStringLiteral("该仓库为本机所在的仓库（默认仓库）"), this);
  RBMrck->setObjectName(QStringLiteral("RBMrck"));
  memo = new QPlainTextEdit(this);
  memo->setObjectName(QStringLiteral("memo"));
  memo->setReadOnly(true);
  // Four text lines plus 12 pixels for the frame: with a line spacing of 17 the memo is 80 pixels
  // high.
  memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 4 + 12);
  memo->setPlainText(
      QStringLiteral("默认仓库是本机所在的仓库：录入进货、销售等单据时，仓库列表自动选中该仓库。"
                     "只能有一个默认仓库；不设默认仓库时选中总仓库。"));
  btnsave = new QPushButton(QStringLiteral("保存(F5)"), this);
  btnsave->setObjectName(QStringLiteral("btnsave"));
  BtnCancel = new QPushButton(QStringLiteral("退出（Esc）"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  // With auto-default off, a focused button does not become the one Enter presses; saving goes
  // through the button or F5.
  for (QPushButton* b : {btnsave, BtnCancel}) b->setAutoDefault(false);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("仓库名称"), edckmc);
  form->addRow(QString(), new QLabel(warehouses::kSpecialCharacters, this));
  form->addRow(QStringLiteral("负责人"), edfzr);
  form->addRow(QStringLiteral("联系电话"), edlxdh);
  form->addRow(QStringLiteral("仓库地址"), edckdz);
  form->addRow(QStringLiteral("备注"), edbz);
  form->addRow(RBMrck);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnsave);
  buttons->addWidget(BtnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(memo);
  layout->addLayout(buttons);

  connect(btnsave, &QPushButton::clicked, this, &TFrmckgl::btnsaveClick);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
  // The window context makes F5 work from any control of this dialog, not only from the button.
  f5->setContext(Qt::WindowShortcut);
  connect(f5, &QShortcut::activated, this, &TFrmckgl::btnsaveClick);
  // The filter watches this box for FocusOut so the name can be cleaned as the focus leaves it.
  edckmc->installEventFilter(this);
}

warehouses::WarehouseRecord TFrmckgl::record() const {
  return {edckmc->text().trimmed(), edfzr->text().trimmed(), edlxdh->text().trimmed(),
          edckdz->text().trimmed(), edbz->text().trimmed()};
}

bool TFrmckgl::isDefault() const {
  // Where the tick is offered, its state is written as it stands.
  if (FOffersDefault) return RBMrck->isChecked();
  // Where it is not offered, adding writes no mark and editing keeps the row's mark, so editing a
  // default warehouse outside the register does not drop its mark.
  return FEditMode == 1 && FOldDefault;
}

void TFrmckgl::showEvent(QShowEvent* event) {
  // In add mode every show starts blank; in edit mode the caller's values stand.
  if (FEditMode == 0) {
    for (QLineEdit* e : {edckmc, edfzr, edlxdh, edckdz, edbz}) e->clear();
    RBMrck->setChecked(false);
  }
  RBMrck->setVisible(FOffersDefault);
  memo->setVisible(FOffersDefault);
  // The dialog is resized to fit, since the tick and the memo may have been hidden or shown.
  adjustSize();
  QDialog::showEvent(event);
}

bool TFrmckgl::eventFilter(QObject* watched, QEvent* event) {
  // Only a move to another control of the dialog cleans the name, not a message box
  // or another window taking the focus.
  if (watched == edckmc && event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      edckmc->setText(warehouses::cleanName(edckmc->text()));
  }
  return QDialog::eventFilter(watched, event);
}

std::array<std::pair<QLineEdit*, const char*>, 5> TFrmckgl::columnEdits() const {
  return {
      {{edckmc, "仓库名称"}, {edfzr, "负责人"}, {edlxdh, "联系电话"}, {edckdz, "仓库地址"}, {edbz, "备注"}}};
}

void TFrmckgl::btnsaveClick() {
  // The old name is passed only in edit mode, together with the new record.
  const bool edit = FEditMode == 1;
  try {
    warehouses::judgeWarehouse(conn_, record(), isDefault(), edit ? FOldName : QString());
  } catch (const gate::Refused& refusal) {
    ui::showRefusal(this, refusal);
    // Each refusal leaves its correction: a taken name emptied, a second default
    // unticked, a name with characters it may not hold cleaned.
    if (refusal.message() == warehouses::kNameTaken) edckmc->clear();
    if (refusal.message() == warehouses::kSecondDefault) RBMrck->setChecked(false);
    if (refusal.message() == warehouses::kSpecialCharacters)
      edckmc->setText(warehouses::cleanName(edckmc->text()));
    // Only a refusal that names one of the five columns moves the focus; other refusals leave it
    // where it is.
    for (const auto& [box, column] : columnEdits())
      if (refusal.field() == QString::fromUtf8(column)) box->setFocus();
    return;
  } catch (const db::Error& e) {
    // The look-ups could not be made: nothing is taken as free.
    msg::notice(this, texts::failureText(texts::kWriteFailed, e));
    return;
  }
  // The caller reads record() and isDefault() after result 1 and writes the row itself.
  msg::notice(this, edit ? QStringLiteral("仓库修改成功！") : QStringLiteral("仓库增加成功！"));
  done(1);
}
