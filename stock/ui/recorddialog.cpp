/*
 * Guards and collects the rows a stock record dialog deletes. `rowsToDelete` first checks that
 * there is a row, then asks for agreement, then settles which bookmarks the delete works on.
 */
#include "stock/ui/recorddialog.h"

#include "core/messagetexts.h"
#include "platform/grid/dbgrideh.h"
#include "widgets/messages.h"
#include "widgets/rowdeletion.h"

namespace recorddialog {

bool hasRowToDelete(QWidget* owner, const QString& selectedId, db::Query& rows) {
  if (!selectedId.isEmpty() && !rows.isEmpty()) return true;
  msg::notice(owner, texts::kNoRow);
  return false;
}

std::vector<db::Query::Bookmark> rowsToDelete(QWidget* owner, const QString& selectedId, db::Query& rows,
                                              grid::DBGridEh& list) {
  // A missing selection or an empty query ends here before any question is asked.
  if (!hasRowToDelete(owner, selectedId, rows)) return {};
  std::vector<db::Query::Bookmark> chosen = list.selectedBookmarks();
  // The question is built from the selection count before the fallback below, so with nothing
  // multi-selected it is asked with a count of zero.
  if (!msg::ask(owner, rowdeletion::question(chosen.size()))) return {};
  // Nothing multi-selected: the delete falls back to the query's current row alone.
  if (chosen.empty()) chosen = {rows.bookmark()};
  return chosen;
}

}  // namespace recorddialog
