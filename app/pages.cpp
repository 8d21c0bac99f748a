/*
 * Holds the frame's four tables as function-local statics, each built on its first call and
 * returned by reference for the rest of the run, plus the rights test every route to a page uses.
 * Each page row pairs its page name with a factory that makes the sheet on that page, and with
 * commands bound through call() to members of that sheet's class. The part rows do the same for
 * the stock dialogs, the accounts dialogs and the frame itself. The toolbar and menu tables refer
 * to those commands only by objectName, so one command can stand in several places.
 */
#include "app/pages.h"

#include "accounts/ui/accountsdialogs.h"
#include "accounts/ui/incomebooksheet.h"
#include "accounts/ui/partnersheet.h"
#include "app/mainwindow.h"
#include "core/ui/userssheet.h"
#include "goods/ui/purchasesheet.h"
#include "goods/ui/salessheet.h"
#include "stock/ui/partyprofitsheet.h"
#include "stock/ui/salesstatssheet.h"
#include "stock/ui/stockdialogs.h"
#include "stock/ui/stockprofitsheet.h"
#include "stock/ui/warehousestocksheet.h"

namespace frame {

namespace {

// Factory for a sheet class whose constructor takes only the context and the page. Each call of
// the returned lambda allocates a new S, so every call makes a separate sheet.
template <typename S>
std::function<Sheet*(SheetContext&, QWidget*)> make() {
  return [](SheetContext& context, QWidget* page) -> Sheet* { return new S(context, page); };
}

// The four sales statistics pages share one class. The kind is captured by value, so the monthly,
// employee, customer and daily rows each make a sheet of their own kind from the same helper.
std::function<Sheet*(SheetContext&, QWidget*)> salesStats(SalesStatsSheet::Kind kind) {
  return [kind](SheetContext& context, QWidget* page) -> Sheet* {
    return new SalesStatsSheet(context, kind, page);
  };
}

// Same pattern for the two profit pages: the captured view makes the 客户利润 row build a Customer
// sheet and the 员工销售业绩 row a Staff sheet.
std::function<Sheet*(SheetContext&, QWidget*)> partyProfit(profitviews::View view) {
  return [view](SheetContext& context, QWidget* page) -> Sheet* {
    return new PartyProfitSheet(context, view, page);
  };
}

// The commands of a statistics page: each item opens it.
std::vector<Command> opensStats(std::vector<std::pair<const char*, QString>> items) {
  // Every item gets the same handler, SalesStatsSheet::openSheet, and no shortcut; only the
  // objectName and caption differ. The monthly row, for example, passes SBXSTJ, N1 and N21, giving
  // three commands that all open the monthly sheet.
  std::vector<Command> commands;
  for (const auto& [name, caption] : items)
    commands.push_back({name, caption, {}, call(&SalesStatsSheet::openSheet)});
  return commands;
}

}  // namespace

// A row with a right reads that bool member of the rights through the pointer-to-member. Of the
// rows in pageInfos only 库存利润 has none, so it opens when either the stock right or the profit
// right is set; its two commands then check their own right.
bool pageAllowed(const PageInfo& page, const UserRights& rights) {
  if (page.right) return rights.*page.right;
  return rights.FCanViewStock || rights.FCanViewProfit;
}

// The static vector is built once, on the first call, under C++'s guaranteed one-time
// initialisation of local statics. After that, every caller sees the same rows in the same order.
const std::vector<PageInfo>& pageInfos() {
  using Kind = SalesStatsSheet::Kind;
  // Several commands in a row share one handler: a toolbar drop-down item and a main-menu item
  // (MenuItem1 and N9, for example) both run PurchaseSheet::MenuItem1Click. Rows with an empty
  // caption, such as btkhgl and BTGHSGL, name controls that sit on another sheet but are routed to
  // the partner sheet.
  static const std::vector<PageInfo> pages{
      {"spSkinTabSheet1",
       QStringLiteral("采购进货"),
       &UserRights::FCanPurchase,
       make<PurchaseSheet>(),
       {{"SBCgjh", QStringLiteral("采购进货"), {}, call(&PurchaseSheet::SBCgjhClick)},
        {"MenuItem1", QStringLiteral("采购进货"), {}, call(&PurchaseSheet::MenuItem1Click)},
        {"N9", QStringLiteral("采购进货"), {}, call(&PurchaseSheet::MenuItem1Click)},
        {"MenuItem2", QStringLiteral("采购退货"), {}, call(&PurchaseSheet::MenuItem2Click)},
        {"N12", QStringLiteral("采购退货"), {}, call(&PurchaseSheet::MenuItem2Click)}}},
      {"spSkinTabSheet2",
       QStringLiteral("销售出货"),
       &UserRights::FCanSell,
       make<SalesSheet>(),
       {{"SBXsch", QStringLiteral("销售出货"), {}, call(&SalesSheet::SBXschClick)},
        {"MenuItem3", QStringLiteral("销售出货"), {}, call(&SalesSheet::MenuItem3Click)},
        {"N14", QStringLiteral("销售出货"), {}, call(&SalesSheet::MenuItem3Click)},
        {"MenuItem4", QStringLiteral("销售退货"), {}, call(&SalesSheet::MenuItem4Click)},
        {"N15", QStringLiteral("销售退货"), {}, call(&SalesSheet::MenuItem4Click)}}},
      {"spSkinTabSheet3",
       QStringLiteral("库存利润"),
       nullptr,
       make<StockProfitSheet>(),
       {{"sbkcck", QStringLiteral("库存查看"), {}, call(&StockProfitSheet::sbkcckClick)},
        {"SBKCLR", QStringLiteral("商品利润"), {}, call(&StockProfitSheet::SBKCLRClick)},
        {"N17", QStringLiteral("商品库存"), {}, call(&StockProfitSheet::sbkcckClick)},
        {"N19", QStringLiteral("商品利润"), {}, call(&StockProfitSheet::SBKCLRClick)}}},
      {"spSkinTabSheet6", QStringLiteral("月销售统计"), &UserRights::FCanViewStats, salesStats(Kind::Monthly),
       opensStats({{"SBXSTJ", QStringLiteral("销售统计")},
                   {"N1", QStringLiteral("月销售统计")},
                   {"N21", QStringLiteral("月销售统计")}})},
      {"spSkinTabSheet4",
       QStringLiteral("员工管理"),
       &UserRights::FCanManageUsers,
       make<UsersSheet>(),
       {{"spSkinSpeedButton2", QStringLiteral("员工管理"), {}, call(&UsersSheet::SBYGGLClick)},
        {"NYGGL", QStringLiteral("员工管理"), {}, call(&UsersSheet::SBYGGLClick)}}},
      {"spSkinTabSheet5", QStringLiteral("员工销售统计"), &UserRights::FCanViewStats,
       salesStats(Kind::Employee),
       opensStats({{"N2", QStringLiteral("员工销售统计")}, {"N22", QStringLiteral("员工销售统计")}})},
      {"spSkinTabSheet7",
       QStringLiteral("客户管理"),
       &UserRights::FCanManagePartners,
       make<PartnerSheet>(),
       {{"SBKhgl", QStringLiteral("客户管理"), {}, call(&PartnerSheet::SBKhglClick)},
        {"MenuItem5", QStringLiteral("客户管理"), {}, call(&PartnerSheet::SBKhglClick)},
        {"N24", QStringLiteral("客户管理"), {}, call(&PartnerSheet::SBKhglClick)},
        {"btkhgl", {}, {}, call(&PartnerSheet::SBKhglClick)},  // on the sales sheet
        {"MenuItem6", QStringLiteral("供货商管理"), {}, call(&PartnerSheet::MenuItem6Click)},
        {"N25", QStringLiteral("供货商管理"), {}, call(&PartnerSheet::MenuItem6Click)},
        {"BTGHSGL", {}, {}, call(&PartnerSheet::MenuItem6Click)},  // on the purchase sheet
        {"Menuwldw", QStringLiteral("往来单位管理"), {}, call(&PartnerSheet::MenuwldwClick)},
        {"N35", QStringLiteral("往来单位管理"), {}, call(&PartnerSheet::MenuwldwClick)}}},
      {"spSkinTabSheet8",
       QStringLiteral("收入支出"),
       &UserRights::FCanUseIncomeBook,
       make<IncomeBookSheet>(),
       {{"SBSZ", QStringLiteral("其他收支"), {}, call(&IncomeBookSheet::SBSZClick)},
        {"N28", QStringLiteral("其他收支"), {}, call(&IncomeBookSheet::SBSZClick)}}},
      {"spSkinTabSheet9", QStringLiteral("客户销售统计"), &UserRights::FCanViewStats,
       salesStats(Kind::Customer),
       opensStats({{"N3", QStringLiteral("客户销售统计")}, {"NKHXSTJ", QStringLiteral("客户销售统计")}})},
      {"TabSheetKHLR",
       QStringLiteral("客户利润"),
       &UserRights::FCanViewProfit,
       partyProfit(profitviews::View::Customer),
       {{"N41", QStringLiteral("客户利润"), {}, call(&PartyProfitSheet::openView)}}},
      {"spSkinTabSheet10", QStringLiteral("日销售统计"), &UserRights::FCanViewStats, salesStats(Kind::Daily),
       opensStats({{"N42", QStringLiteral("日销售统计")}, {"NRXSTJ", QStringLiteral("日销售统计")}})},
      {"TabSheetYGLR",
       QStringLiteral("员工销售业绩"),
       &UserRights::FCanViewProfit,
       partyProfit(profitviews::View::Staff),
       {{"NYGXSYJ", QStringLiteral("员工销售业绩"), {}, call(&PartyProfitSheet::openView)}}},
      {"TabSheetGCKKC",
       QStringLiteral("各仓库库存"),
       &UserRights::FCanViewStock,
       make<WarehouseStockSheet>(),
       {{"N34", QStringLiteral("各仓库库存"), {}, call(&WarehouseStockSheet::BGGCKKCClick)}}},
  };
  // The returned reference stays valid until the program exits, because the vector is a
  // function-local static.
  return pages;
}

// Each part factory also receives the frame. The two dialog objects are made with the frame passed
// in, and the Frame row returns the frame itself, so its own slots go through the same command
// routing as the sheets. The trailing true on the two warehouse export and import commands sets
// Command::hidden.
const std::vector<PartInfo>& partInfos() {
  static const std::vector<PartInfo> parts{
      {"StockDialogs",
       [](SheetContext& context, TFrm_shopmanage& frame) -> QObject* {
         return new StockDialogs(context, &frame);
       },
       {{"NYGTC", QStringLiteral("员工提成"), {}, call(&StockDialogs::BTYGTCClick)},
        {"SBCKGL", QStringLiteral("仓库管理"), {}, call(&StockDialogs::SBCKGLClick)},
        {"N29", QStringLiteral("仓库管理"), {}, call(&StockDialogs::SBCKGLClick)},
        {"SBCKDB", QStringLiteral("仓库调拨"), {}, call(&StockDialogs::SBCKDBClick)},
        {"NDcQCKSJ", QStringLiteral("导出仓库数据"), {}, call(&StockDialogs::NDcQCKSJClick), true},
        {"NDRQCKSJ", QStringLiteral("导入其他仓库数据"), {}, call(&StockDialogs::NDRQCKSJClick), true}}},
      {"AccountsDialogs",
       [](SheetContext& context, TFrm_shopmanage& frame) -> QObject* {
         return new AccountsDialogs(context, &frame);
       },
       {{"N36", QStringLiteral("客户欠款还款统计"), {}, call(&AccountsDialogs::KHQKTJClick)},
        {"N39", QStringLiteral("客户欠款还款统计"), {}, call(&AccountsDialogs::KHQKTJClick)},
        {"N38", QStringLiteral("供货商欠款还款统计"), {}, call(&AccountsDialogs::GHSQKTJClick)},
        {"N40", QStringLiteral("供货商欠款还款统计"), {}, call(&AccountsDialogs::GHSQKTJClick)},
        {"MenuItem9", {}, {}, call(&AccountsDialogs::MenuItem9Click)},    // the sales sheet's 还款
        {"MenuItem11", {}, {}, call(&AccountsDialogs::MenuItem11Click)},  // the purchase sheet's 还款
        {"NQFDX", QStringLiteral("短信群发"), {}, call(&AccountsDialogs::NQFDXClick)}}},
      {"Frame",
       [](SheetContext&, TFrm_shopmanage& frame) -> QObject* { return &frame; },
       {{"NSJBF", QStringLiteral("数据备份"), QKeySequence(Qt::CTRL | Qt::Key_I),
         call(&TFrm_shopmanage::NSJBFClick)},
        {"NSJHY", QStringLiteral("数据还原"), QKeySequence(Qt::CTRL | Qt::Key_X),
         call(&TFrm_shopmanage::NSJHYClick)},
        {"NXTSZ", QStringLiteral("系统设置"), QKeySequence(Qt::CTRL | Qt::Key_T),
         call(&TFrm_shopmanage::NXTSZClick)},
        {"NJSQ", QStringLiteral("计算器"), QKeySequence(Qt::CTRL | Qt::Key_K),
         call(&TFrm_shopmanage::NJSQClick)},
        {"NWNL", QStringLiteral("万年历"), QKeySequence(Qt::CTRL | Qt::Key_L),
         call(&TFrm_shopmanage::NWNLClick)},
        {"NZXSJ", QStringLiteral("在线升级"), QKeySequence(Qt::CTRL | Qt::Key_S),
         call(&TFrm_shopmanage::NZXSJClick)},
        {"NGY", QStringLiteral("关于"), QKeySequence(Qt::CTRL | Qt::Key_G), call(&TFrm_shopmanage::NGYClick)},
        {"NBZSC", QStringLiteral("帮助手册"), QKeySequence(Qt::CTRL | Qt::Key_F1),
         call(&TFrm_shopmanage::NBZSCClick)},
        {"NGSWZ", QStringLiteral("公司网站"), {}, call(&TFrm_shopmanage::NGSWZClick)},
        {"N33", {}, {}, call(&TFrm_shopmanage::N33Click)}}},  // 打印信息设置 of the entry sheets' 打印(F9)
  };
  return parts;
}

// Buttons appear left to right in row order. A drop-down may list commands from any row: SBXSTJ's
// drop-down mixes items of four statistics pages with N39 and N40, which belong to
// AccountsDialogs.
const std::vector<ToolButtonInfo>& toolBarInfos() {
  static const std::vector<ToolButtonInfo> buttons{
      {"SBCgjh", "PopCgjh", {"MenuItem1", "MenuItem2"}},
      {"SBXsch", "PopXsch", {"MenuItem3", "MenuItem4"}},
      {"sbkcck"},
      {"SBKCLR"},
      {"SBCKGL"},
      {"SBCKDB"},
      {"SBSZ"},
      {"SBXSTJ", "PopXstj", {"N1", "N42", "N2", "N3", "-", "N39", "N40"}},
      {"SBKhgl", "PopKhgl", {"MenuItem5", "MenuItem6", "Menuwldw"}},
      {"spSkinSpeedButton2"},
  };
  return buttons;
}

// Groups list commands from any row by objectName. Only the last three groups carry a shortcut of
// their own. MBZ's F1 differs from its item NBZSC's Ctrl+F1, and MZXSJ's Ctrl+H differs from
// NZXSJ's Ctrl+S.
const std::vector<MenuInfo>& menuInfos() {
  static const std::vector<MenuInfo> menus{
      {"MCGGL", QStringLiteral("采购管理"), {"N9", "N12"}},
      {"MXSGL", QStringLiteral("销售管理"), {"N14", "N15"}},
      {"MKCGL", QStringLiteral("库存管理"), {"N17", "N34", "N29"}},
      {"MLRTJ", QStringLiteral("利润统计"), {"N19", "N41", "NYGXSYJ", "NYGTC", "N28"}},
      {"MRYGL", QStringLiteral("人员管理"), {"NYGGL", "-", "N24", "N25", "N35"}},
      {"MXSTJ", QStringLiteral("销售统计"), {"N21", "NRXSTJ", "N22", "NKHXSTJ", "-", "N36", "N38"}},
      {"MSJGL", QStringLiteral("数据管理"), {"NSJBF", "NSJHY", "NDRQCKSJ", "NDcQCKSJ"}},
      {"MXTGJ", QStringLiteral("系统工具"), {"NQFDX", "NXTSZ", "-", "NJSQ", "NWNL"}},
      {"MZXSJ", QStringLiteral("在线升级"), {"NZXSJ"}, QKeySequence(Qt::CTRL | Qt::Key_H)},
      {"MBZ", QStringLiteral("帮助"), {"NGY", "NBZSC"}, QKeySequence(Qt::Key_F1)},
      {"MGSWZ", QStringLiteral("公司网站"), {"NGSWZ"}, QKeySequence(Qt::CTRL | Qt::Key_W)},
  };
  return menus;
}

}  // namespace frame
