#pragma once
// The find panel of a record list (Panel_find1 on the purchase side, Panel_find on the
// sales side): product class, name, spec and code (the clear-below cascade), document
// number, partner, clerk, note, warehouse, the owed-only switch and the period choice;
// 查询(F5) loads the list with these conditions, 全部记录(F6) loads all records, 取消(ESC)
// hides the panel. It floats over the tab sheet and starts hidden.
//
// Main window wiring: Button_findClick / cButton_findClick -> panel->openPanel();
// the panel's buttons and keys act by themselves.

#include <QFrame>
#include <QPointer>

#include "goods/cascades.h"
#include "goods/ui/recordlists.h"
#include "widgets/productpicker.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RadioGroup;

namespace recordlists {

class TFindPanel : public QFrame {
  Q_OBJECT
 public:
  TFindPanel(RecordList& list, db::Connection& conn, QWidget* parent = nullptr);

  // Product boxes (Com_productClass1 ... / Com_productClass2 ...).
  QComboBox* productClass;
  QComboBox* productName;
  QComboBox* productSpec;
  QComboBox* productCode;
  QLineEdit* documentNumber;  // edcgdjh / EDDJH
  QComboBox* partner;         // Com_Ghs1 / Com_Kh1
  QComboBox* clerk;           // Com_jhr1 / Com_chr1
  QPlainTextEdit* note;       // BZCG / BZXS
  QComboBox* warehouse;       // Com_ck1 / Com_xck1
  QCheckBox* owedOnly;        // RBCGQK / RBQK
  RadioGroup* timeChoice;     // RB_SeltimeType1 / RB_SeltimeType
  QDateEdit* day;             // com_selday1 / com_selday
  QComboBox* monthOrYear;     // com_seltime1 / com_seltime
  QWidget* yearPanel;         // cgpansely / xspansely
  QComboBox* year;            // cgcbbcomyear / xscbbcomyear
  QWidget* rangePanel;        // PnlAsjdCxJH / PnlAsjdCxCH
  QDateEdit* from;            // DateEditFromJH / DateEditFromCH
  QDateEdit* to;              // DateEditToJH / DateEditToCH
  QLabel* requiredLabel;      // "请选择(必填)" / "请选择"
  QPushButton* searchButton;  // But_find1 / But_find
  QPushButton* cancelButton;  // spSkinButton1 / But_findcancel
  QPushButton* allButton;     // sbcgall / spSkinButton5
  cascade::ProductCascade* cascade;

  // Focused when the sales panel is cancelled (Edit_productNumber), when its sheet is
  // enabled.
  QPointer<QWidget> focusAfterCancel;

  // Button_findClick / cButton_findClick.
  void openPanel();
  // RB_SeltimeType1Click / RB_SeltimeTypeClick.
  void timeChoiceClicked();
  // But_find1Click / But_findClick.
  void searchClicked();
  // spSkinButton1Click / But_findcancelClick.
  void cancelClicked();
  // But_findall1Click / But_findallClick.
  void allRecordsClicked();

  SearchCriteria criteria() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  QStringList yearsOf(bool bothTables);

  RecordList& list_;
  db::Connection& conn_;
  bool purchase_;
};

}  // namespace recordlists
