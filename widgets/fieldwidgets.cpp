#include "widgets/fieldwidgets.h"

#include <QComboBox>
#include <QLineEdit>

#include "core/fieldrules.h"

namespace fieldrules {

void limitToColumn(QLineEdit* edit, db::Connection& conn, const QString& table, const QString& column) {
  if (!edit) return;
  if (const int limit = maxLength(conn, table, column); limit > 0) edit->setMaxLength(limit);
}

void limitToColumn(QComboBox* combo, db::Connection& conn, const QString& table, const QString& column) {
  if (!combo || !combo->lineEdit()) return;
  limitToColumn(combo->lineEdit(), conn, table, column);
}

}  // namespace fieldrules
