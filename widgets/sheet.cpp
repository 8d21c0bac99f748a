#include "widgets/sheet.h"

#include <QDebug>

#include "platform/grid/dbgrideh.h"

Sheet::Sheet(SheetContext& context, const QString& objectName, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName(objectName);
}

void Sheet::bindTitleSort(grid::DBGridEh* grid) {
  QObject::connect(grid, &grid::DBGridEh::titleClicked, grid, &grid::DBGridEh::applyTitleSort);
}

bool SheetContext::runCommand(const QString& objectName) const {
  if (parts_.runCommand && parts_.runCommand(objectName)) return true;
  qCritical().noquote() << "no frame command named" << objectName;
  return false;
}
