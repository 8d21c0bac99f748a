#pragma once
// An empty database in a program folder of its own (EmptyDatabase), a query on its
// connection and a grid for it: where a test of a list starts. The test makes its tables,
// sizes the grid and sets it on the query in its own order.

#include "platform/db/query.h"
#include "platform/grid/dbgrideh.h"
#include "support/emptydatabase.h"

struct QueryOnEmptyDatabase : EmptyDatabase {
  db::Query query{&conn};
};

struct ListOnEmptyDatabase : QueryOnEmptyDatabase {
  grid::DBGridEh grid;
};
