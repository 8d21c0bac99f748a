#pragma once
// The partner quick-add dialog: adds one customer, supplier or other party to KhGHS and
// closes with the modal result 1; the caller then reads the trimmed EdPeoName. The caller
// sets the caption, FPartnerType, FPartnerKind and FUserName before every show.

#include <QDialog>

#include "platform/db/connection.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFrmckgl;

class TFrmWLDW : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmWLDW(db::Connection& conn, QWidget* parent = nullptr);

  int FPartnerType = 1;  // Peotype: 1 customer, 2 supplier, 3 other party
  QString FPartnerKind;  // "客户", "供货商", "往来单位"
  QString FUserName;     // the current user's name

  QLineEdit* EdPeoName;
  QComboBox* Com_xck;
  QPushButton* ADDCKXS;
  QLineEdit* EdPeoTel;
  QLineEdit* EdPeomobil;
  QLineEdit* EdPeoContPeoname;
  QPlainTextEdit* MemoPeoAddr;
  QPlainTextEdit* MemoPeoMemo;
  QLineEdit* EdPeoCompanyname;
  QLineEdit* EdPeoEmail;
  QLineEdit* EdPeofax;
  QLineEdit* EdPeopostcode;
  QComboBox* edPeoywy;
  QLineEdit* EdPeowww;
  QComboBox* edpeosex;
  QLineEdit* EdPeoQQ;
  QComboBox* edpeojob;
  QPushButton* spSkinButton7;  // 保存(Enter)
  QPushButton* spSkinButton1;  // 退出(Esc)
  QLabel* LabPeoName;
  QLabel* LabContPeoname;
  QLabel* LabCompanyname;

 public slots:
  void spSkinButton7Click();
  void ADDCKXSClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void prepare();
  void fillWarehouses(const QString& chosen);
  db::Connection& conn_;
  TFrmckgl* warehouseDialog_ = nullptr;
};
