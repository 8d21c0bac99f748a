#pragma once
// The 新添仓库 button of a window with a warehouse box: the warehouse dialog gathers one
// warehouse and the warehouse gate adds the row (core/warehouse_register.h).

#include <QString>

class QWidget;
class TFrmckgl;
namespace db {
class Connection;
}

// Runs `dialog` in add mode (without the default tick, which only the register stores)
// and adds the warehouse it returns. The result is the name the caller's box shows next:
// the new warehouse, or `current` after a cancel or a refused or failed write (reported
// to `parent`).
QString addWarehouseThroughDialog(TFrmckgl& dialog, db::Connection& conn, QWidget* parent,
                                  const QString& current);
