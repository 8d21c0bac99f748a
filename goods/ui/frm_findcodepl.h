#pragma once
// The multi-select product look-up "商品编码查询" of the batch documents: one row per
// purchased product in the scratch table spxxtemp, with a tick 是否选择 kept in the table,
// so ticks survive every change of the keyword. On OK its query ADOQCX holds exactly the
// ticked products. Created on first use (Frm_findcodepl()) and kept for the run.

#include <QDialog>

#include "platform/db/query.h"

class QLineEdit;
class QPushButton;

namespace grid {
class DBGridEh;
}

class TFrm_findcodepl : public QDialog {
  Q_OBJECT
 public:
  explicit TFrm_findcodepl(db::Connection& conn, QWidget* parent = nullptr);

  QLineEdit* Edbh;
  QPushButton* butsure;
  QPushButton* btnqbhq;  // "全部选择" / "取消全部选择"
  grid::DBGridEh* DBGridEhCX;
  db::Query ADOQCX;

  // Rebuilds spxxtemp (one unticked row per product) and shows it; run by every show.
  void prepare();
  void EdbhChange();
  // A click on a cell outside the tick column flips the row's tick.
  void toggleRow(int position);
  void btnqbhqClick();
  void butsureClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showList(const QString& where, const db::Params& params);
  void showKeywordList();
  db::Connection& conn_;
};

TFrm_findcodepl& Frm_findcodepl();
