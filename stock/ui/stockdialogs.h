#pragma once
// The stock windows the main window opens from its toolbar and menus, outside the tab
// sheets: the warehouse register 仓库管理 (SBCKGL, N29), the transfer window 仓库调拨
// (SBCKDB, made with the main window), the branch data exchange 导出/导入仓库数据 (NDcQCKSJ,
// NDRQCKSJ) and the commission window 员工提成 (NYGTC, MENUYGTC). Each is made once and
// kept for the run; the rights and the current user are copied in before it shows. What a
// window may have written is announced through the sheet context.

#include <QDate>
#include <QObject>
#include <functional>

#include "core/gate.h"

class QAction;
class SheetContext;
class TFrmCK;
class TFrmCKDB;
class TFrmckgl;
class TFrmYGTC;
class TfFGSSJDC;
class TfFGSSJDR;

class StockDialogs : public QObject {
  Q_OBJECT
 public:
  StockDialogs(SheetContext& context, QObject* parent);
  ~StockDialogs() override;

  TFrmckgl* Frmckgl = nullptr;    // the warehouse dialog the windows share
  TFrmCK* FrmCK = nullptr;        // made on first use
  TFrmCKDB* FrmCKDB = nullptr;    // made with the main window
  TfFGSSJDC* fFGSSJDC = nullptr;  // 导出分仓库数据, made on first use
  TfFGSSJDR* fFGSSJDR = nullptr;  // 导入分仓库数据, made on first use
  TFrmYGTC* FrmYGTC = nullptr;    // made on first use
  QAction* MENUYGTC = nullptr;    // 员工提成 without a place in the menus

  // The day the commission window's period presets count from; the system date unless a
  // test sets one before the window is made.
  void setCommissionClock(std::function<QDate()> today);

 public slots:
  void SBCKGLClick();  // 仓库管理
  void SBCKDBClick();  // 仓库调拨
  void NDcQCKSJClick();
  void NDRQCKSJClick();
  void BTYGTCClick();  // 员工提成

 private:
  // The current user as the gates judge him.
  gate::Actor actor() const;
  SheetContext& context_;
  std::function<QDate()> commissionToday_;
};
