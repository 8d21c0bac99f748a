/*
 * Writes the texts of a loaded report template's column objects from a fixed table of column
 * families. Each family's title object gets a prefix chosen from TitleWords, followed by its own
 * word. A family with a field also gets a value object, named "v" plus the title, that shows that
 * field of RMDBDataSet1, and a sum object, named "hj" plus the title. Objects the template lacks
 * are skipped.
 */
#include "stock/ui/stockprofitreport.h"

#include "platform/report/report.h"

namespace stockprofit {

namespace {

// Does nothing when the template has no object of that name, so one table serves every template.
void setText(report::Report& report, const QString& name, const QString& text) {
  if (report::ReportObject* o = report.findObject(name)) o->setText(text);
}

}  // namespace

void FillColumnFamilies(report::Report& report, const TitleWords& words) {
  enum Prefix { Warehouse, Period, PartyPeriod, WarehousePeriod };
  struct Family {
    const char* title;
    const char* field;  // empty: a title only
    Prefix prefix;
    const char* word;
  };
  static const Family kFamilies[] = {
      {"ckjhs", "仓库进货数量", Warehouse, "进货数"},
      {"ckjhje", "仓库进货金额", Warehouse, "进货金额"},
      {"jhs", "进货数量", Period, "进货数"},
      {"jhje", "进货金额", Period, "进货金额"},
      {"ckchs", "仓库出货数量", Warehouse, "出货数"},
      {"ckchje", "仓库出货金额", Warehouse, "出货金额"},
      {"chs", "出货数量", PartyPeriod, "出货数"},
      {"chje", "出货金额", PartyPeriod, "出货金额"},
      {"ckdrs", "仓库调入数量", Warehouse, "累计调入数"},
      {"drs", "调入数量", Period, "调入数"},
      {"ckdcs", "仓库调出数量", Warehouse, "累计调出数"},
      {"dcs", "调出数量", Period, "调出数"},
      {"kcs", "仓库库存数", Warehouse, "库存数"},
      {"wqkcs", "", WarehousePeriod, "库存数"},
      {"kcje", "仓库库存金额", Warehouse, "库存金额"},
      {"cklr", "仓库利润", Warehouse, "利润"},
      {"lr", "利润", PartyPeriod, "利润"},
      {"ckxscb", "仓库销售成本", Warehouse, "销售成本"},
      {"xscb", "销售成本", PartyPeriod, "销售成本"},
  };
  for (const Family& f : kFamilies) {
    QString prefix;
    switch (f.prefix) {
      case Warehouse:
        prefix = words.warehouseCaption;
        break;
      case Period:
        prefix = words.periodTitle;
        break;
      case PartyPeriod:
        prefix = words.partyTitle + words.salesPeriodTitle;
        break;
      case WarehousePeriod:
        prefix = words.warehouseCaption + words.periodTitle;
        break;
    }
    // For "jhs" with periodTitle P: object jhs reads P followed by 进货数, vjhs reads
    // [RMDBDataSet1."进货数量"] and hjjhs reads [Sum(RMDBDataSet1."进货数量")].
    const QString title = QLatin1String(f.title);
    setText(report, title, prefix + QString::fromUtf8(f.word));
    const QString field = QString::fromUtf8(f.field);
    if (field.isEmpty()) continue;
    const QString reference = QStringLiteral("RMDBDataSet1.\"%1\"").arg(field);
    setText(report, u'v' + title, u'[' + reference + u']');
    setText(report, QStringLiteral("hj") + title, QStringLiteral("[Sum(") + reference + QStringLiteral(")]"));
  }
}

}  // namespace stockprofit
