#pragma once
// The frame's table. One row per tab sheet: its page, caption, the granting right it needs,
// how its sheet is made and the commands it answers. One row per object of the frame that
// is no page (the stock and accounts dialogs, the frame's own items). And where the
// commands stand: the toolbar with its drop-downs, and the main menu. The frame
// (app/mainwindow) builds the pages, the toolbar, the menus and the routing from it.
//
// Adding a tab sheet: write the sheet (a Sheet, see widgets/sheet.h) and add its row to
// pageInfos(), with its commands; place the commands in toolBarInfos() / menuInfos().

#include <QKeySequence>
#include <QString>
#include <functional>
#include <vector>

#include "core/rights.h"

class QObject;
class QWidget;
class Sheet;
class SheetContext;
class TFrm_shopmanage;

namespace frame {

// A toolbar button or menu item of the frame, or a control of a sheet found by its name,
// and what it runs on the object of its row (the sheet, the dialogs object, the frame).
struct Command {
  const char* objectName;
  QString caption;  // empty: a control of a sheet, which the frame does not make
  QKeySequence shortcut = {};
  std::function<void(QObject& owner)> run = {};
  bool hidden = false;  // made but never shown
};

struct PageInfo {
  const char* objectName;  // the page of pagecontrol_xz
  QString caption;
  // The granting right the page needs; null when it depends on the command (库存利润: the
  // stock view needs FCanViewStock, the profit view FCanViewProfit). The commands check
  // it too, each with its own message; the frame checks it on every route (pageAllowed).
  bool UserRights::*right;
  std::function<Sheet*(SheetContext& context, QWidget* page)> make;
  std::vector<Command> commands;
};

// An object of the frame that is no page.
struct PartInfo {
  const char* name;
  std::function<QObject*(SheetContext& context, TFrm_shopmanage& frame)> make;
  std::vector<Command> commands;
};

// A toolbar button with the items of its drop-down (none: a plain button).
struct ToolButtonInfo {
  const char* objectName;
  const char* dropDown = nullptr;
  std::vector<const char*> items = {};
};

// A group of the main menu; "-" among the items is a separator.
struct MenuInfo {
  const char* objectName;
  QString caption;
  std::vector<const char*> items;
  QKeySequence shortcut = {};
};

// Whether the rights open the page: its granting right; 库存利润, whose right depends on
// the view, opens with either view's right. Every route to a page asks this.
bool pageAllowed(const PageInfo& page, const UserRights& rights);

// The pages in the order of pagecontrol_xz.
const std::vector<PageInfo>& pageInfos();
const std::vector<PartInfo>& partInfos();
// Left to right.
const std::vector<ToolButtonInfo>& toolBarInfos();
const std::vector<MenuInfo>& menuInfos();

// A handler of a row: `member` of the row's object.
template <typename Owner>
std::function<void(QObject&)> call(void (Owner::*member)()) {
  return [member](QObject& owner) { (static_cast<Owner&>(owner).*member)(); };
}

}  // namespace frame
