#pragma once
// The login window. Creating it prepares the database file; a successful login hides
// it and shows the main window. It stays the program's main window for the whole run:
// closing it ends the program.

#include "core/database.h"
#include "platform/db/query.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TFrm_shopmanage;

class Tfrmjxclogin : public QWidget {
  Q_OBJECT
 public:
  explicit Tfrmjxclogin(QWidget* parent = nullptr);
  ~Tfrmjxclogin() override;

  QComboBox* Com_user = nullptr;
  QLineEdit* Edit_Password = nullptr;
  QPushButton* Button_in = nullptr;
  QPushButton* SBCANCEL = nullptr;
  db::Query adoQ;

  // Fills the user list; run on every show.
  void FormShow();
  void Button_inClick();
  void SBCANCELClick();

  // How the start-up preparation left the database: an unusable one ends the program.
  StartState databaseState() const { return databaseState_; }

 signals:
  void closed();  // the program ends

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void showError(const db::Error& e);

  StartState databaseState_ = StartState::Ready;
};

extern Tfrmjxclogin* frmjxclogin;
extern TFrm_shopmanage* Frm_shopmanage;
