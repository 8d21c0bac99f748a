#pragma once
// The login window. Creating it prepares the database file; a successful login hides
// it and shows the main window. It stays the program's main window for the whole run:
// closing it ends the program.

#include <QDialog>
#include <functional>

#include "core/database.h"
#include "platform/db/query.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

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

  // Runs `work` (the preparation of the database) while the window shows: a progress bar
  // shows what `report(done, steps)` tells; `goOn`, which the work calls now and then,
  // lets the window answer and says false once the window is closed. A login asked for
  // meanwhile waits and runs when the work is done, with what was typed.
  using Work = std::function<void(const std::function<void(int done, int steps)>& report,
                                  const std::function<bool()>& goOn)>;
  void prepareBehind(const Work& work);
  bool isPreparing() const { return preparing_; }

  // Makes the main window for the user as typed in Com_user, once, and keeps it; a
  // db::Error it throws brings this window back, saying why. The program's main sets it (app/).
  using MainWindowOpener = std::function<QWidget*(const QString& loginUserText)>;
  void setMainWindowOpener(MainWindowOpener opener) { openMainWindow_ = std::move(opener); }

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
  void setInputsEnabled(bool enabled);
  void centerOnScreen();
  void showPreparing(bool shown);

  MainWindowOpener openMainWindow_;
  StartState databaseState_ = StartState::Ready;
  QLabel* preparingText_ = nullptr;
  QProgressBar* preparingBar_ = nullptr;
  bool preparing_ = false;
  bool loginWaiting_ = false;
  bool wasClosed_ = false;
};

extern Tfrmjxclogin* frmjxclogin;
