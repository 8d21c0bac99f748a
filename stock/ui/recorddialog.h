#pragma once
// Pieces the stock record dialogs (warehouse register, transfers, branch exchange) share.

#include <QString>
#include <vector>

#include "platform/db/query.h"

class QWidget;
namespace grid {
class DBGridEh;
}

namespace recorddialog {

// False, after a notice, when the list has no chosen row to delete.
bool hasRowToDelete(QWidget* owner, const QString& selectedId, db::Query& rows);

// The rows a delete works on, once the user agreed: the selected rows of `list`, else its
// current row. Empty when there is no row (after a notice) or the user said no.
std::vector<db::Query::Bookmark> rowsToDelete(QWidget* owner, const QString& selectedId, db::Query& rows,
                                              grid::DBGridEh& list);

}  // namespace recorddialog
