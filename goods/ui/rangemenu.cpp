/*
 * Builds the range popup of a purchase or sales record list. It has six checkable range items and
 * a command for choosing the default range, with object names taken from the list's side.
 * Triggering an item loads that range at once, but the check mark follows only the stored default.
 * runStoredRange and the default-range dialog are what move it.
 */
#include "goods/ui/rangemenu.h"

#include <QAction>
#include <QMenu>

#include "core/settings.h"
#include "core/ui/frmjmcssz.h"

namespace recordlists {

namespace {
struct ItemNames {
  const char* purchase;
  const char* sales;
  const char* caption;
};
// The item index is cast to RangeCommand. The captions follow the order of rangeTexts' cases: all,
// today, this month, this year, last month, last year.
constexpr ItemNames kItems[] = {
    {"qbcgjl", "qbxsjl", "全部记录"}, {"jrcgjl", "jrxsjl", "今日记录"}, {"bycgjl", "byxsjl", "本月记录"},
    {"bncgjk", "bnxsjl", "本年记录"}, {"sycgjl", "syxsjl", "上月记录"}, {"qncgjl", "qnxsjl", "去年记录"},
};
}  // namespace

RangeMenu::RangeMenu(RecordList& list, TIniSettings& settings, QWidget* parent)
    : QObject(parent), list_(list), settings_(settings), menu_(new QMenu(parent)) {
  const bool purchase = list.side() == Side::Purchase;
  menu_->setObjectName(purchase ? QStringLiteral("POPCGJL") : QStringLiteral("POPXSJL"));
  for (int i = 0; i < 6; ++i) {
    QAction* a = menu_->addAction(QString::fromUtf8(kItems[i].caption));
    a->setObjectName(QString::fromLatin1(purchase ? kItems[i].purchase : kItems[i].sales));
    a->setCheckable(true);
    // Triggering toggles a checkable action; only the stored range moves the mark.
    connect(a, &QAction::triggered, this, [this, a, i] {
      // Undoes the toggle that Qt makes on trigger, so the mark keeps showing the stored default
      // and not the range just loaded.
      a->setChecked(!a->isChecked());
      list_.runRangeCommand(RangeCommand(i));
    });
    items_.push_back(a);
  }
  QAction* defaults = menu_->addAction(purchase ? QStringLiteral("设置采购界面默认显示记录范围")
                                                : QStringLiteral("设置销售界面默认显示记录范围"));
  defaults->setObjectName(purchase ? QStringLiteral("cgmrfw") : QStringLiteral("xsmrfw"));
  connect(defaults, &QAction::triggered, this, &RangeMenu::chooseDefaultRange);
  items_.push_back(defaults);
}

QAction* RangeMenu::item(int index) const {
  return index >= 0 && index < int(items_.size()) ? items_[size_t(index)] : nullptr;
}

const setting::IntegerKey& RangeMenu::key() const {
  return list_.side() == Side::Purchase ? setting::CGJHJL : setting::XSCHJL;
}

void RangeMenu::check(int index) {
  // An index outside 0–5 leaves every range item unchecked.
  for (int i = 0; i < 6; ++i) items_[size_t(i)]->setChecked(i == index);
}

void RangeMenu::runStoredRange() {
  const int index = int(settings_.recordRange(key()));
  check(index);
  list_.runRangeCommand(RangeCommand(index));
}

// The old mark is removed before the dialog opens. On cancel (exec not 1) no item stays checked.
// On OK the new stored range is read back, checked and loaded.
void RangeMenu::chooseDefaultRange() {
  const int old = int(settings_.recordRange(key()));
  items_[size_t(old)]->setChecked(false);
  TFrmJMCSSZ& dialog = FrmJMCSSZ();
  dialog.FForTransfers = false;
  dialog.FForPurchases = list_.side() == Side::Purchase;
  if (dialog.exec() != 1) return;
  runStoredRange();
}

}  // namespace recordlists
