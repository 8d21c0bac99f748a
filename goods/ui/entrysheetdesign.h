#pragma once
// What tells the 采购进货 and the 销售出货 sheet apart where they are built and run the same
// way: the design name of every widget they share in kind, the captions, the order of the
// fields of the third panel row and the side's words. Each sheet's own file holds its
// table (PurchaseSheet::design, SalesSheet::design).

#include <QString>
#include <array>

#include "core/rights.h"
#include "goods/entrywords.h"
#include "goods/ui/recordlists.h"

struct EntrySheetDesign {
  // The four fields of the third row, in the side's order.
  enum class Field { Warehouse, Partner, Date, Clerk };

  const entry::EntryWords& words;
  recordlists::Side side;
  const char* sheetName;    // the sheet widget's objectName
  bool UserRights::*right;  // may open the sheet

  const char* group;
  const char* panel;
  const char* quantityLabel;
  const char* priceLabel;
  const char* paidLabel;
  const char* owedCaption;
  const char* owedLabel;
  const char* quantity;
  const char* price;
  const char* total;
  const char* paid;
  int totalMaxLength;     // 0: the column's
  bool totalOnPriceLeft;  // leaving the price fills the total, as leaving the quantity does

  std::array<Field, 4> fieldOrder;
  const char* warehouse;
  const char* clerk;
  const char* addWarehouse;
  const char* addPartner;
  const char* partner;
  const char* dateLabel;
  const char* clerkLabel;
  const char* date;

  const char* memo;
  const char* stockLabel;
  const char* debtLabel;
  const char* showStock;
  const char* offset;

  const char* add;
  const char* remove;
  const char* change;
  const char* find;
  const char* payBack;
  const char* print;
  const char* designReport;
  const char* batch;
  const char* partners;
  const char* findAll;
  const char* excel;
  QString findAllText;
  QString payBackText;
  QString excelText;

  const char* listBox;
  const char* kinds;
  const char* goodsOnly;
  const char* both;
  const char* saveColumns;
  const char* grid;

  // 批量增加/修改: the button's menu and its two items.
  const char* batchMenu;
  const char* batchAdd;
  const char* batchChange;
  // The repayment menu beside the pay-back button: its own item and the statistics item.
  const char* payBackMenu;
  const char* repayItem;
  const char* repayStatsItem;
  QString repayStatsText;

  // Opening the goods screen puts the goods words on the paid and owed captions too.
  bool amountWordsOnOpen;
  const char* keyMap;
};
