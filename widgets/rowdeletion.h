#pragma once
// Deleting the rows a user chose in a list: the question, then every chosen row at once.

#include <QString>
#include <cstddef>
#include <vector>

#include "platform/db/query.h"

class QWidget;
namespace grid {
class DBGridEh;
}

namespace rowdeletion {

// "您确定要删除选中的这N条记录吗？！" for more than one row, "您确定要删除这条记录吗？！" otherwise.
QString question(std::size_t rows);

enum class Outcome { Declined, Failed, Deleted };

// Asks, then deletes the rows selected in `grid` (the query's current row when none is
// selected) from `query`. A failed write is reported ("数据处理失败！") and leaves the rows;
// the caller says "删除记录成功！" after its own clean-up, and refreshes where it needs to.
Outcome askAndDelete(QWidget* parent, db::Query& query, grid::DBGridEh* grid);

// The rows askAndDeleteChosen deletes: two or more selected rows, else the current row.
std::vector<db::Query::Bookmark> chosenRows(db::Query& query, grid::DBGridEh* grid);

// The same for a list whose 删除 acts on the row the user chose: one row is the query's
// current row (the caller has moved the query onto the chosen row), whatever single row
// the grid shows selected; two or more selected rows are deleted together.
Outcome askAndDeleteChosen(QWidget* parent, db::Query& query, grid::DBGridEh* grid);

}  // namespace rowdeletion
