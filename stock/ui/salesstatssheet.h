#pragma once
// The four sales-statistics tab sheets, one class with a kind per page: 月销售统计
// (spSkinTabSheet6, the twelve months of a year), 日销售统计 (spSkinTabSheet10, the days of
// a month), 员工销售统计 (spSkinTabSheet5) and 客户销售统计 (spSkinTabSheet9), per clerk and
// per customer with their shares. Each lists on its own query, draws the same figures as a
// chart, runs again whenever a picker changes and when goods lines change while it is
// shown, prints and exports its grid. The statements are stock/sales_stats.h.
//
// The controls carry each page's design names; the comments name them (and the handlers)
// in the order monthly / daily / employee / customer.

#include <QDate>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

#include "platform/db/query.h"
#include "stock/chartaxis.h"
#include "widgets/sheet.h"

class QBarSet;
class QChartView;
class QComboBox;
class QGroupBox;
class QPushButton;
class RadioGroup;

class SalesStatsSheet : public Sheet {
  Q_OBJECT
 public:
  enum class Kind { Monthly, Daily, Employee, Customer };
  SalesStatsSheet(SheetContext& context, Kind kind, QWidget* page);

  Kind kind() const { return kind_; }

  db::Query ADOQ;  // the list

  QComboBox* year = nullptr;       // Com_year / comdayyear / Com_peryear / comkhtjyear
  QComboBox* month = nullptr;      // - / comdaymonth / Com_permonth / comkhtjmonth
  QComboBox* warehouse = nullptr;  // comcktj / comdaycktj / COMCKYGTJ / comckkhtj
  // 显示方式: RBXSFS / RBDAYXSFS (柱状, 曲线; settings XSFS, DAYXSFS) / - / SBKhxstjxsfs (柱状, 饼状).
  RadioGroup* display = nullptr;
  // 显示内容, items <name>_0..2: CGXSNR / CGDAYXSNR (settings XSNR1..3, DAYXSNR1..3).
  QGroupBox* content = nullptr;
  grid::DBGridEh* list = nullptr;       // DBGridEh9 / DBGridEh11 / DBGridEh8 / DBGridEh10
  QChartView* chart = nullptr;          // Chart1 / Chart4 / Chart2 / Chart3
  QPushButton* printButton = nullptr;   // spSkinButton12 / BTDAYTJPRINT / spSkinButton6 / spSkinButton19
  QPushButton* exportButton = nullptr;  // spSkinButton2 / spSkinButton42 / spSkinButton3 / spSkinButton18

  // The series the chart shows, as "柱:<title>", "线:<title>" or "饼:<title>", in series order.
  QStringList chartShown() const;
  // The day the year and month pickers start from; the system date unless a test sets one.
  void setStatsClock(std::function<QDate()> today) { today_ = std::move(today); }

  // Shown: the layout-file columns emptied, the pickers filled, the statement run again.
  void aboutToShow() override;
  // Left: the chart choices are kept.
  void left() override;

 public slots:
  void openSheet();     // N1Click / NRXSTJClick / N2Click / NKHXSTJClick
  void pickerChange();  // Com_yearChange / comdayyearClick / Com_peryearChange / comkhtjyearChange
  void displayClick();  // RBXSFSClick / RBDAYXSFSClick / - / SBKhxstjxsfsClick
  void printClick();    // spSkinButton12Click / BTDAYTJPRINTClick / spSkinButton6Click / spSkinButton19Click
  void exportClick();

 private:
  void build();
  void amountsStatement();
  void partyStatement();
  void showAmountsChart(const QString& title, const QString& labelSuffix);
  void showChosenSeries();
  // The value axis over [low, high] on round ticks (stock/chartaxis.h).
  void setValueRange(double low, double high);
  // The category axis's labels, fitted to the width they get (again when it changes).
  void setCategoryLabels(const QStringList& labels);
  void fitCategoryLabels();
  // The bars' value labels shown only where each fits whole: side by side without
  // touching, and with room over (under) the highest (lowest) bar.
  void fitValueLabels();
  QStringList categoryLabels_;
  std::optional<chartaxis::LabelPlan> labelPlan_;
  Kind kind_;
  std::function<QDate()> today_;
  std::array<QBarSet*, 3> bars_{};
};
