#pragma once
// The 新添仓库 button of a window with a warehouse box: the warehouse dialog adds one row.

#include <QString>

class QWidget;
class TFrmckgl;
namespace db {
class Connection;
}

// Runs `dialog` in add mode and stores the warehouse it returns. The result is the name
// the caller's box shows next: the new warehouse, or `current` after a cancel or a failed
// write (reported to `parent` as "数据处理失败！").
QString addWarehouseThroughDialog(TFrmckgl& dialog, db::Connection& conn, QWidget* parent,
                                  const QString& current);
