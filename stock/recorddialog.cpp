/*
 * Helpers shared by the record dialogs: a named button, and the confirmation of a delete that
 * yields the bookmarks of the rows to remove.
 */
#include "stock/recorddialog.h"

#include <QPushButton>

#include "core/messages.h"
#include "platform/grid/dbgrideh.h"
#include "platform/widgets/named.h"

namespace recorddialog {

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = named<QPushButton>(parent, name, caption);
  // Without autoDefault the button does not become the default when it has focus, so Enter does
  // not press it.
  b->setAutoDefault(false);
  return b;
}

std::vector<db::Query::Bookmark> rowsToDelete(QWidget* owner, const QString& selectedId, db::Query& rows,
                                              grid::DBGridEh& list) {
  if (selectedId.isEmpty() || rows.isEmpty()) {
    msg::notice(owner, QStringLiteral("当前表记录为空。"));
    return {};
  }
  std::vector<db::Query::Bookmark> chosen = list.selectedBookmarks();
  const QString question = chosen.size() > 1
                               ? QStringLiteral("您确定要删除选中的这%1条记录吗？！").arg(chosen.size())
                               : QStringLiteral("您确定要删除这条记录吗？！");
  if (!msg::ask(owner, question)) return {};
  // With no multi-selection the current row alone is deleted; an empty result means nothing is to
  // be deleted.
  if (chosen.empty()) chosen = {rows.bookmark()};
  return chosen;
}

}  // namespace recorddialog
