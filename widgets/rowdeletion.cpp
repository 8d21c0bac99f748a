/*
 * Asks the user before deleting grid rows, then deletes them through ui::write, which shows any
 * failure. askAndDelete asks with the selection's count and falls back to the current record only
 * after the answer. askAndDeleteChosen settles the rows first through chosenRows.
 */
#include "widgets/rowdeletion.h"

#include <vector>

#include "core/messagetexts.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/grid/dbgrideh.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"

namespace rowdeletion {

QString question(std::size_t rows) {
  // For 3 selected rows the question reads "您确定要删除选中的这3条记录吗？！"; 0 or 1 row gets the stock
  // question.
  if (rows > 1) return QStringLiteral("您确定要删除选中的这%1条记录吗？！").arg(rows);
  return texts::kAskDelete;
}

namespace {

Outcome deleteRows(QWidget* parent, db::Query& query, const std::vector<db::Query::Bookmark>& rows) {
  if (!ui::write(parent, [&] { query.deleteRows(rows); })) return Outcome::Failed;
  return Outcome::Deleted;
}

}  // namespace

Outcome askAndDelete(QWidget* parent, db::Query& query, grid::DBGridEh* grid) {
  std::vector<db::Query::Bookmark> rows = grid->selectedBookmarks();
  if (!msg::ask(parent, question(rows.size()))) return Outcome::Declined;
  // With nothing selected, the question was asked for 0 rows, which shows the stock question, and
  // the current record is deleted.
  if (rows.empty()) rows = {query.bookmark()};
  return deleteRows(parent, query, rows);
}

std::vector<db::Query::Bookmark> chosenRows(db::Query& query, grid::DBGridEh* grid) {
  std::vector<db::Query::Bookmark> rows = grid->selectedBookmarks();
  // With fewer than two rows selected, the current record is taken instead, even when one other
  // row is selected.
  if (rows.size() < 2) rows = {query.bookmark()};
  return rows;
}

Outcome askAndDeleteChosen(QWidget* parent, db::Query& query, grid::DBGridEh* grid) {
  const std::vector<db::Query::Bookmark> rows = chosenRows(query, grid);
  if (!msg::ask(parent, question(rows.size()))) return Outcome::Declined;
  return deleteRows(parent, query, rows);
}

}  // namespace rowdeletion
