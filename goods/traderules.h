#pragma once
// The rules of trade, each in one place: every window calls these and only shows what they
// return. Stock and debts are always summed from the lines; nothing derived is stored.

#include "goods/money.h"             // amounts to 4 decimals, comparisons at 6, shown shortest
#include "goods/rules_billnumber.h"  // NewBillNumber
#include "goods/rules_debt.h"        // LineOwedAmount, PartnerDebt, DebtOffset, debt texts
#include "goods/rules_price.h"       // DefaultUnitPrice
#include "goods/rules_product.h"     // ProductKey, goods tables, the sign of returns
#include "goods/rules_stock.h"       // StockOnHand, NoNegativeStockCheck
