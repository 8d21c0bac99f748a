#include "core/ui/warehouse_quickadd.h"

#include "core/messagetexts.h"
#include "core/partners.h"
#include "core/ui/frmckgl.h"
#include "platform/db/error.h"
#include "widgets/messages.h"

QString addWarehouseThroughDialog(TFrmckgl& dialog, db::Connection& conn, QWidget* parent,
                                  const QString& current) {
  dialog.FEditMode = 0;
  try {
    if (dialog.exec() == 1) {
      const warehouses::WarehouseRecord record = dialog.record();
      warehouses::appendWarehouse(conn, record);
      return record.name;
    }
  } catch (const db::Error&) {
    msg::notice(parent, texts::kWriteFailed);
  }
  return current;
}
