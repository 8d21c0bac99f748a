#pragma once
// The range popup of a record list (POPCGJL / POPXSJL): 全部记录, 今日记录, 本月记录,
// 本年记录, 上月记录, 去年记录 and the default-range command. The check mark shows the
// default range stored under CGJHJL / XSCHJL, not the range on screen.

#include <QObject>

#include "core/settings.h"
#include "goods/ui/recordlists.h"

class QAction;
class QMenu;
class TIniSettings;

namespace recordlists {

class RangeMenu : public QObject {
  Q_OBJECT
 public:
  // The menu is made with `parent` as its parent widget.
  RangeMenu(RecordList& list, TIniSettings& settings, QWidget* parent = nullptr);

  QMenu* menu() const { return menu_; }
  // Items 0 to 6 (qbcgjl, jrcgjl, bycgjl, bncgjk, sycgjl, qncgjl, cgmrfw and the sales
  // names qbxsjl ... xsmrfw).
  QAction* item(int index) const;

  // The tab sheet's initialisation: checks the item of the stored range and runs it.
  void runStoredRange();
  // cgmrfwClick / xsmrfwClick: the record-range dialog; on OK its new range is checked
  // and loaded at once, on cancel the check mark stays removed.
  void chooseDefaultRange();

 private:
  const setting::IntegerKey& key() const;
  void check(int index);

  RecordList& list_;
  TIniSettings& settings_;
  QMenu* menu_;
  std::vector<QAction*> items_;
};

}  // namespace recordlists
