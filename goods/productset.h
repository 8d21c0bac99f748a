#pragma once
// The set of products the pick lists and the code look-ups read: a table expression with
// the columns 商品大类, 商品名称, 商品规格 and 商品编码. By default the line tables
// themselves; the stock layer installs a reader of its running sums (one row a product,
// found through their keys), so a keystroke's look-up reads a few rows of a small table
// instead of the lines of a large file.

#include <QString>
#include <functional>

#include "platform/db/connection.h"

namespace productset {

enum class Lines {
  Bought,         // the products of the purchase lines (ypRk)
  BoughtOrMoved,  // the same and those of the transfers (ckdb)
};

// The table expression; with `code` (non-empty) the products of that code alone, their
// bound value then being the code, once per `?` in the text (`codeMarks`).
struct Source {
  QString table;
  int codeMarks = 0;
};
using Reader = std::function<Source(db::Connection&, Lines, bool byCode)>;

// Installs the reader every look-up uses from now on; an empty one restores the default.
void install(Reader reader);

Source of(db::Connection& conn, Lines lines, bool byCode = false);

// The default: the line tables themselves, each filtered by the code through its index.
Source ofLines(Lines lines, bool byCode);

}  // namespace productset
