#pragma once
// The warehouse dialog "仓库管理": checks the data of one branch warehouse with the
// warehouse gate's rules (core/warehouse_register.h) before its caller writes the ckxx row
// through the gate; it writes nothing itself. The caller sets FEditMode (and in edit mode
// FOldName, FOldDefault, the edits and RBMrck) and FOffersDefault before every show; on
// the modal result 1 it reads record() and isDefault() and writes the row, reporting a
// refused or failed write itself.

#include <QDialog>
#include <array>
#include <utility>

#include "core/partners.h"
#include "platform/db/connection.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFrmckgl : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmckgl(db::Connection& conn, QWidget* parent = nullptr);

  int FEditMode = 0;  // 0 add, 1 edit
  QString FOldName;
  bool FOldDefault = false;
  // Only the register stores the default mark: elsewhere its tick is not offered.
  bool FOffersDefault = false;

  QLineEdit* edckmc;  // 仓库名称
  QLineEdit* edfzr;   // 负责人
  QLineEdit* edlxdh;  // 联系电话
  QLineEdit* edckdz;  // 仓库地址
  QLineEdit* edbz;    // 备注
  QCheckBox* RBMrck;  // the default warehouse of this computer
  QPushButton* btnsave;
  QPushButton* BtnCancel;
  QPlainTextEdit* memo;

  // The five texts as the caller writes them, trimmed.
  warehouses::WarehouseRecord record() const;
  // The default mark to write: the tick where it is offered, else what the row had.
  bool isDefault() const;

 public slots:
  void btnsaveClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The one-line boxes and the ckxx column each is stored in (the column names the field).
  std::array<std::pair<QLineEdit*, const char*>, 5> columnEdits() const;
  db::Connection& conn_;
};
