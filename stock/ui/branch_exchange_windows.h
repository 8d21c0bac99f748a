#pragma once
// The two windows of the branch warehouse exchange (stock/branch_exchange): TfFGSSJDC
// writes one warehouse's exchange file, TfFGSSJDR reads such a file into the main
// database as one branch's rows of a period and keeps the list of branch warehouses.
// Both are modal, made once and kept for the run; their choices stay between openings.

#include <QDialog>
#include <functional>

#include "core/gate.h"
#include "platform/db/query.h"
#include "stock/analysis_filters.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class RadioGroup;
class TFrmckgl;

namespace grid {
class DBGridEh;
}

// The file dialogs of both windows; an empty text is a cancel. Tests replace them.
using ChooseFile = std::function<QString(QWidget* parent, const QString& suggested)>;

class TfFGSSJDC : public QDialog {
  Q_OBJECT
 public:
  // `main` is the shared connection, `file` the one used only for the exchange file.
  TfFGSSJDC(db::Connection& main, db::Connection& file, QWidget* parent = nullptr);

  QComboBox* Com_CK;            // "总仓库" and the branch names
  RadioGroup* RGALLXZ;          // 导出仓库所有数据, 导出仓库部分数据
  QGroupBox* RGDRSJXZ;          // the kinds, shown for the second choice
  QCheckBox* RGDRSJXZItem[4];   // 采购, 销售, 经营收益, 调拨 (objectNames item0..item3)
  QPushButton* ButXstjFind;     // 导出
  QPushButton* spSkinButton11;  // 关闭
  ChooseFile SaveDialog1;

  void LoadWarehouses();

 public slots:
  void RGALLXZClick();
  void ButXstjFindClick();
  void spSkinButton11Click();

 private:
  db::Connection& main_;
  db::Connection& file_;
};

class TfFGSSJDR : public QDialog {
  Q_OBJECT
 public:
  TfFGSSJDR(db::Connection& main, db::Connection& file, TFrmckgl* warehouseDialog = nullptr,
            QWidget* parent = nullptr);

  QComboBox* Com_CK;            // the branch names ("总仓库" is not offered)
  QLabel* Labts;                // the hint about the file to choose
  QLabel* LabFile;              // "请选择备份文件"
  QLineEdit* EDDATAPATH;        // the exchange file, read-only
  QPushButton* spSkinButton1;   // 选择
  RadioGroup* RB_SeltimeType1;  // 选择日, 选择月, 选择年, 选择时间段, 所有时间
  QDateEdit* com_selday1;
  QComboBox* com_seltime1;  // month "1".."12", or the year for 选择年
  QComboBox* cgcbbcomyear;  // year for 选择月
  QWidget* cgpansely;
  QWidget* PnlAsjdCxJH;
  QDateEdit* DateEditFromJH;
  QDateEdit* DateEditToJH;
  QLabel* LabRequired;  // "请选择(必填)"
  RadioGroup* RGALLXZ;  // 导入分仓库所有数据, 导入分仓库部分数据
  QGroupBox* RGDRSJXZ;
  QCheckBox* RGDRSJXZItem[3];  // 采购, 销售, 经营收益 (objectNames item0..item2)
  QProgressBar* PBar;
  QLabel* lbarts;
  QPushButton* ButXstjFind;     // 导入
  QPushButton* spSkinButton11;  // 关闭
  grid::DBGridEh* DBGridEh2;    // the branch warehouses, on ADOQck
  QPushButton* cButton_in;      // 增加分仓库
  QPushButton* BtnEditCK;       // 修改分仓库
  QPushButton* cButton_del;     // 删除分仓库
  db::Query ADOQck;
  QString FSelectedId;  // id of the row last clicked
  TFrmckgl* Frmckgl;
  ChooseFile OpenDialog1;
  // Who changes and deletes warehouses here, set by the caller before every show.
  gate::Actor FActor;

  void LoadWarehouses();
  // The period of the pickers as chosen.
  analysis::Period chosenPeriod() const;

 public slots:
  void Com_CKChange();
  void spSkinButton1Click();
  void RB_SeltimeType1Click();
  void RGALLXZClick();
  void ButXstjFindClick();
  void cButton_inClick();
  void BtnEditCKClick();
  void cButton_delClick();
  void DBGridEh2CellClick();
  void spSkinButton11Click();

 private:
  void setRowButtons(bool enabled);
  db::Connection& main_;
  db::Connection& file_;
};
