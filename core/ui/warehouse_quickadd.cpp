#include "core/ui/warehouse_quickadd.h"

#include "core/ui/frmckgl.h"
#include "core/warehouse_register.h"
#include "widgets/guardedwrite.h"

QString addWarehouseThroughDialog(TFrmckgl& dialog, db::Connection& conn, QWidget* parent,
                                  const QString& current) {
  dialog.FEditMode = 0;
  dialog.FOffersDefault = false;
  if (dialog.exec() != 1) return current;
  const warehouses::WarehouseRecord record = dialog.record();
  // Every window that offers 新添仓库 may add one: no right is judged for an add.
  if (!ui::write(parent, [&] { warehouses::addWarehouse(conn, record, false, gate::Actor{}); }))
    return current;
  return record.name;
}
