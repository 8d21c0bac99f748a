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

#include "core/fieldrules.h"
#include "core/messagetexts.h"
#include "platform/widgets/named.h"
#include "widgets/dialogframe.h"
#include "widgets/fieldwidgets.h"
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
  for (const auto& [edit, column] : columnEdits())
    fieldrules::limitToColumn(edit, conn, QStringLiteral("ckxx"), QString::fromUtf8(column));
  edckmc->setToolTip(QStringLiteral("仓库名称请输入全中文名，不要用特殊字符和空格"));
  RBMrck = new QCheckBox(QStringLiteral("该仓库为本机所在的仓库（默认仓库）"), this);
  RBMrck->setObjectName(QStringLiteral("RBMrck"));
  memo = new QPlainTextEdit(this);
  memo->setObjectName(QStringLiteral("memo"));
  memo->setReadOnly(true);
  memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 4 + 12);
  memo->setPlainText(
      QStringLiteral("默认仓库是本机所在的仓库：录入进货、销售等单据时，仓库列表自动选中该仓库。"
                     "只能有一个默认仓库；不设默认仓库时选中总仓库。"));
  btnsave = new QPushButton(QStringLiteral("保存(F5)"), this);
  btnsave->setObjectName(QStringLiteral("btnsave"));
  BtnCancel = new QPushButton(QStringLiteral("退出（Esc）"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  for (QPushButton* b : {btnsave, BtnCancel}) b->setAutoDefault(false);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("仓库名称"), edckmc);
  form->addRow(QString(), new QLabel(QStringLiteral("仓库名称请输入全中文名，不要用特殊字符和空格"), this));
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
  f5->setContext(Qt::WindowShortcut);
  connect(f5, &QShortcut::activated, this, &TFrmckgl::btnsaveClick);
  edckmc->installEventFilter(this);
}

warehouses::WarehouseRecord TFrmckgl::record() const {
  return {edckmc->text().trimmed(), edfzr->text().trimmed(), edlxdh->text().trimmed(),
          edckdz->text().trimmed(), edbz->text().trimmed()};
}

bool TFrmckgl::isDefault() const { return RBMrck->isChecked(); }

void TFrmckgl::showEvent(QShowEvent* event) {
  if (FEditMode == 0) {
    for (QLineEdit* e : {edckmc, edfzr, edlxdh, edckdz, edbz}) e->clear();
    RBMrck->setChecked(false);
  }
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

// The caller writes the row after the success message, so everything the table would
// refuse is refused here first.
bool TFrmckgl::fieldsFit() {
  for (const auto& [edit, column] : columnEdits()) {
    const QString m = fieldrules::lengthError(conn_, QStringLiteral("ckxx"), QString::fromUtf8(column),
                                              QString::fromUtf8(column), edit->text().trimmed());
    if (!m.isEmpty()) {
      msg::notice(this, m);
      edit->setFocus();
      return false;
    }
  }
  return true;
}

void TFrmckgl::btnsaveClick() {
  const QString name = edckmc->text().trimmed();
  if (name == warehouses::kMain) {
    msg::notice(this, QStringLiteral("仓库名称不能为总仓库，此处仅登记分仓库信息"));
    return;
  }
  if (name.isEmpty()) {
    msg::notice(this, QStringLiteral("仓库名称不能为空！"));
    return;
  }
  if (const QString m = warehouses::nameError(name); !m.isEmpty()) {
    msg::notice(this, m);
    edckmc->setFocus();
    return;
  }
  const QString cleaned = warehouses::cleanName(name);
  if (cleaned != name) {
    msg::notice(this, QStringLiteral("仓库名称请输入全中文名，不要用特殊字符和空格"));
    edckmc->setText(cleaned);
    return;
  }
  if (!fieldsFit()) return;

  const bool edit = FEditMode == 1;
  if (edit && name == FOldName.trimmed() && RBMrck->isChecked() == FOldDefault) {
    msg::notice(this, QStringLiteral("仓库修改成功！"));
    done(1);
    return;
  }
  try {
    if (!edit || name != FOldName.trimmed()) {
      // In edit mode the row being edited is not a clash (a change of letter case only).
      QString sql = QStringLiteral("SELECT 1 FROM ckxx WHERE 仓库名称 = ?");
      db::Params params{name};
      if (edit) {
        sql += QStringLiteral(" AND 仓库名称 <> ?");
        params << FOldName;
      }
      if (conn_.scalar(sql + QStringLiteral(" LIMIT 1"), params).isValid()) {
        msg::notice(this, QStringLiteral("该仓库名称已存在！"));
        edckmc->clear();
        return;
      }
    }
    if (RBMrck->isChecked() && !(edit && FOldDefault) &&
        conn_.scalar(QStringLiteral("SELECT 1 FROM ckxx WHERE 默认仓库 = 1 LIMIT 1")).isValid()) {
      msg::notice(this, QStringLiteral("已存在默认仓库，默认仓库仅能有1个！"));
      RBMrck->setChecked(false);
      return;
    }
  } catch (const db::Error&) {
    msg::notice(this, texts::kWriteFailed);
    return;
  }
  msg::notice(this, edit ? QStringLiteral("仓库修改成功！") : QStringLiteral("仓库增加成功！"));
  done(1);
}
