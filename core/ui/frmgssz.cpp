/*
 * Edits the three print header lines, company name, telephone and address, stored as the settings
 * top1, top2 and top3. Each show loads every value the settings file holds and centres the dialog.
 * 确定 writes back only the values that differ and closes with result 1.
 */
#include "core/ui/frmgssz.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <utility>

#include "core/settings.h"
#include "platform/widgets/named.h"
#include "widgets/dialogframe.h"

namespace {

QLineEdit* makeEdit(QWidget* parent, const char* name) {
  auto* edit = named<QLineEdit>(parent, name);
  // Each edit is at least 320 pixels wide, so long addresses stay readable.
  edit->setMinimumWidth(320);
  return edit;
}

}  // namespace

TFrmGSSZ::TFrmGSSZ(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmGSSZ"));
  dialogframe::apply(this);
  setWindowTitle(QStringLiteral("打印信息设置"));
  edtop1 = makeEdit(this, "edtop1");
  edtop2 = makeEdit(this, "edtop2");
  edtop3 = makeEdit(this, "edtop3");
  Labtip = new QLabel(
      QStringLiteral(
          "提示：填写以上信息将会在打印中体现，若需在打印预览中自定义修改以上信息标题，则以上内容不填写。"),
      this);
  Labtip->setObjectName(QStringLiteral("Labtip"));
  Labtip->setWordWrap(true);
  Btsure = new QPushButton(QStringLiteral("确定"), this);
  Btsure->setObjectName(QStringLiteral("Btsure"));
  // As the default button, 确定 is pressed by Enter in any edit.
  Btsure->setDefault(true);
  Btclose = new QPushButton(QStringLiteral("取消"), this);
  Btclose->setObjectName(QStringLiteral("Btclose"));
  connect(Btsure, &QPushButton::clicked, this, &TFrmGSSZ::BtsureClick);
  connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("单位名称"), edtop1);
  fields->addRow(QStringLiteral("单位电话"), edtop2);
  fields->addRow(QStringLiteral("单位地址"), edtop3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Btsure);
  buttons->addWidget(Btclose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(Labtip);
  layout->addLayout(buttons);
}

void TFrmGSSZ::showEvent(QShowEvent* event) {
  TIniSettings settings;
  for (auto [edit, key] :
       {std::pair{edtop1, &setting::top1}, {edtop2, &setting::top2}, {edtop3, &setting::top3}})
    if (settings.file().valueExists(QLatin1String(key->section), QLatin1String(key->name)))
      edit->setText(settings.read(*key));
  // For example, with a 1920×1040 area at the origin and a 400×200 dialog whose rect centre is
  // 199,99, the top-left corner goes to 761,421.
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  QDialog::showEvent(event);
}

void TFrmGSSZ::BtsureClick() {
  TIniSettings settings;
  for (auto [edit, key] :
       {std::pair{edtop1, &setting::top1}, {edtop2, &setting::top2}, {edtop3, &setting::top3}})
    if (settings.read(*key) != edit->text()) settings.write(*key, edit->text());
  done(1);
}
