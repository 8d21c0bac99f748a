#pragma once
// "常用短信": the stock message texts (cydx). The user adds, changes and deletes texts
// and chooses one; the caller shows the window modally and then reads FChosenText, which
// is kept between openings.

#include <QDialog>
#include <optional>

#include "platform/db/query.h"

class QLineEdit;
class QModelIndex;
class QPushButton;

namespace grid {
class DBGridEh;
}

class TFrmCYDX : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmCYDX(db::Connection& conn, QWidget* parent = nullptr);

  qint64 FSelectedId = 0;  // the text last clicked; 0 none
  QString FChosenText;

  grid::DBGridEh* DBGridEh1;  // 常用短信列表, on ADOQ
  QLineEdit* edDX;            // 短信内容
  QPushButton* btnadd;        // 增加
  QPushButton* btnedit;       // 修改
  QPushButton* btndel;        // 删除
  QPushButton* btnselect;     // 选中
  QPushButton* btnclose;      // 关闭
  db::Query ADOQ;

 public slots:
  void FormShow();
  void DBGridEh1CellClick(const QModelIndex& index);
  void btnaddClick();
  void btneditClick();
  void btndelClick();
  void btnselectClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void openTexts();
  bool findSelected();
  std::optional<QString> typedText();
  db::Connection& conn_;
};
