#include "widgets/sheet.h"

#include "platform/grid/dbgrideh.h"

Sheet::Sheet(SheetContext& context, const QString& objectName, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName(objectName);
}

void Sheet::bindTitleSort(grid::DBGridEh* grid) {
  QObject::connect(grid, &grid::DBGridEh::titleClicked, grid, &grid::DBGridEh::applyTitleSort);
}
