#pragma once
// The 客户管理 tab sheet: customers, suppliers and other partners (KhGHS), one kind at a
// time, with the panel that adds and changes them, deleting, the search panel, printing,
// the spreadsheet import and export of the list, and the new-warehouse button. The list's
// SQL and layouts are accounts/ui/partnerlist.

#include <vector>

#include "core/partners.h"
#include "platform/db/query.h"
#include "widgets/chosenrow.h"
#include "widgets/sheet.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TFrmckgl;

class PartnerSheet : public Sheet {
  Q_OBJECT
 public:
  PartnerSheet(SheetContext& context, QWidget* parent = nullptr);

  db::Query ADOQ;  // the partners of the kind (list field names: accounts/ui/partnerlist)

  grid::DBGridEh* DBGridEh5 = nullptr;    // the partners of the kind, on ADOQ
  QPushButton* spSkinButton31 = nullptr;  // 客户管理
  QPushButton* spSkinButton29 = nullptr;  // 供货商管理
  QPushButton* spSkinButton30 = nullptr;  // 往来单位管理
  QGroupBox* spSkinGroupBox1 = nullptr;   // the entry panel, captioned kind + "管理"
  QLabel* LabPeoName = nullptr;           // kind + "名称(必填)"
  QLabel* LabPeoContPeoname = nullptr;    // kind + "姓名"
  QLabel* LabPeoCompanyname = nullptr;    // kind + "公司名"
  QLineEdit* EdPeoName = nullptr;         // short name
  QLineEdit* EdPeoContPeoname = nullptr;
  QLineEdit* EdPeoCompanyname = nullptr;
  QLineEdit* EdPeoTel = nullptr;
  QLineEdit* EdPeomobil = nullptr;
  QLineEdit* EdPeoEmail = nullptr;
  QLineEdit* EdPeofax = nullptr;
  QPlainTextEdit* MemoPeoAddr = nullptr;
  QLineEdit* EdPeopostcode = nullptr;
  QComboBox* edpeosex = nullptr;
  QComboBox* edpeojob = nullptr;
  QLineEdit* EdPeoQQ = nullptr;
  QLineEdit* EdPeowww = nullptr;
  QComboBox* edPeoywy = nullptr;     // salesman
  QComboBox* comck = nullptr;        // warehouse
  QPushButton* addkhglck = nullptr;  // 新添仓库
  QPlainTextEdit* MemoPeoMemo = nullptr;
  QPushButton* SBKHGLAdd = nullptr;       // 增加(F2)
  QPushButton* SBKHGLDel = nullptr;       // 删除(F3)
  QPushButton* SBKHGLEdit = nullptr;      // 修改(F4)
  QPushButton* SBKHGLAll = nullptr;       // 全部记录(F5)
  QPushButton* SBKHGLQuery = nullptr;     // 查询(F6)
  QToolButton* SBKHGLExcel = nullptr;     // 导入/出EXCEL(F7): 导出EXCEL, 导入EXCEL
  QPushButton* SBKHGLPrint = nullptr;     // 打印(F8)
  QPushButton* BTdxqf = nullptr;          // 短信群发: the frame's command NQFDX
  QWidget* PalKhgl = nullptr;             // the search panel, hidden until 查询(F6)
  QGroupBox* spSkinGroupBox15 = nullptr;  // captioned kind + "查询"
  QLineEdit* EdfindKh = nullptr;
  QPlainTextEdit* Memokhfind = nullptr;
  QPushButton* SBFindKH = nullptr;       // 查询(F6)
  QPushButton* SBFINDKhglALL = nullptr;  // 全部记录(F5)
  QPushButton* SBCANCELFIND = nullptr;   // 取消(ESC)
  // Key maps (partnerlist::KeyMap): the panel and its buttons; the search panel.
  QObject* PartnerKeyMap = nullptr;
  QObject* PartnerSearchKeyMap = nullptr;
  TFrmckgl* Frmckgl = nullptr;  // the warehouse dialog of 新添仓库, made on first use

  // "客户", "供货商" or "往来单位", set by the three launchers; and its Peotype (1, 2, 3),
  // set from it by the show handler.
  QString FPartnerKind;
  int FPartnerType = 1;

  // peoid of the row the user chose in the list: the row 修改 and 删除 act on. Forgotten
  // by every listing and search.
  const ChosenRow& selectedPartner() const { return FSelectedPartner; }

  void clearColumns() override;

 public slots:
  void SBKhglClick();     // 客户
  void MenuItem6Click();  // 供货商
  void MenuwldwClick();   // 往来单位
  void spSkinTabSheet7Show();
  void SBKHGLAllClick();
  void DBGridEh5CellClick();
  void SBKHGLAddClick();
  void SBKHGLEditClick();
  void SBKHGLDelClick();
  void SBKHGLQueryClick();
  void SBCANCELFINDClick();
  void SBFindKHClick();
  void SBKHGLPrintClick();
  void addkhglckClick();
  void MenuDREXECELClick();  // 导入EXCEL: partners of the kind
  void MenuDCEXECELClick();  // 导出EXCEL and the button's own click: the list as shown

 private:
  void build();
  void buildPartnerPanel();
  void buildPartnerSearchPanel();
  void mapPartnerKeys();
  void openPartnerSheet(const QString& kind);
  // Opens ADOQ on the list or search, gives DBGridEh5 its layout and resets the panel.
  void showPartners(const QString& search, bool searching);
  void emptyPartnerPanel();
  // The panel's partner, as the gate takes it (core/partners.h).
  partners::Partner panelPartner() const;
  gate::Actor actor() const;
  // Gives the panel's boxes the lengths of their columns as the open file has them.
  void limitPanelToColumns();
  void fillPartnerWarehouses(const QString& chosen);
  ChosenRow FSelectedPartner{QStringLiteral("peoid")};
};
