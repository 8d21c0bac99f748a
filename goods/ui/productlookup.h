#pragma once
// The product list shared by the look-up windows TFrm_findcode and TJH_findcode: every
// product bought into or transferred into the chosen warehouse whose class, name, spec or
// code contains the keyword (matched literally), with its stock there when 显示库存 is
// ticked; and the widgets that choose it (keyword Edbh, warehouse Com_xck, RBkcs, grid
// DBGridEhCX on the query ADOQCX).

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "core/settings.h"
#include "goods/rules_stock.h"
#include "platform/db/query.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QLineEdit;
class QWidget;

namespace grid {
class DBGridEh;
}

namespace lookup {

struct ListOptions {
  QString keyword;
  QString warehouse = QStringLiteral("所有仓库");
  bool withStock = false;
  std::optional<trade::BatchDocument> document;  // the stock of a batch document being entered
};

// Opens `query` on the product list: 商品大类, 商品名称, 商品规格, 商品编码 and, with the
// stock, 库存数, in key order.
void openProductList(db::Connection& conn, db::Query& query, const ListOptions& options);

// The list widgets and their behaviour; the window lays them out.
class ProductListPart : public QObject {
  Q_OBJECT
 public:
  ProductListPart(db::Connection& conn, QWidget* owner);

  QLineEdit* Edbh;
  QComboBox* Com_xck;
  QCheckBox* RBkcs;
  grid::DBGridEh* DBGridEhCX;
  db::Query ADOQCX;

  // The caller's reader of filename.ini (key Sys/xskcs).
  TIniSettings* settings = nullptr;
  // The batch document whose stock a non-empty keyword lists, when any.
  std::function<std::optional<trade::BatchDocument>()> document;

  // At every show: "所有仓库" and the warehouse names; 显示库存 from the settings, written
  // back; the list rebuilt.
  void prepareShow();
  // RBkcsClick: stores the state and rebuilds.
  void stockBoxClicked();
  void rebuild();
  // Shows the results of another query in the grid, widths and sort mark as the list.
  void decorateGrid();

 signals:
  // The grid's current row changed to a row with a code (the row's key).
  void rowWithCode(const trade::ProductKey& key);
  void rowDoubleClicked();

 private:
  void currentRowChanged(int position);
  db::Connection& conn_;
  bool preparing_ = false;
};

// Sets a pick list's text as a user's choice would: the entry when listed (an editable
// box takes any text).
void setBoxText(QComboBox* box, const QString& text);

// Key handling of the look-ups: installs itself on the widgets and calls the actions.
class LookupKeys : public QObject {
 public:
  struct Actions {
    std::function<void()> enter, escape, f2, f5, f6;
  };
  LookupKeys(QObject* parent, Actions actions) : QObject(parent), actions_(std::move(actions)) {}
  void watch(QWidget* w);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Actions actions_;
};

}  // namespace lookup
