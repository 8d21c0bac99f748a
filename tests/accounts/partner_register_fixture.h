#pragma once
// The main window on a new database, opened on the 客户管理 tab sheet through one of its
// launchers, with helpers that fill the partner panel, click list rows, press keys and
// answer the boxes the handlers show.

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "accounts/ui/partnerlist.h"
#include "accounts/ui/partnersheet.h"
#include "app/mainwindow.h"
#include "core/test_database_fixture.h"
#include "core/test_mainwindow_fixture.h"
#include "core/ui/frmckgl.h"
#include "platform/grid/dbgrideh.h"
#include "support/modal.h"

namespace fixture {

const QString kSuper = QStringLiteral("超级用户");

using ::whenDialogShows;

// The panel's texts as a user types them.
struct PartnerEntry {
  QString name, contact, company, tel, mobile, email, fax, address, postcode, sex, job, qq, web, salesman,
      warehouse, memo;
};

class PartnerTab : public FrameFixture {
 public:
  // The window of `login` with the tab sheet opened by this launcher (a toolbar button,
  // a tab button or a menu item, by objectName); the boxes it shows, answered with OK.
  QStringList open(const QString& launcher, const QString& login = kSuper) {
    if (!frame) start(login);
    return launch(launcher);
  }
  QStringList launch(const QString& launcher) {
    ModalAnswer boxes(QMessageBox::Ok);
    if (QAction* item = frame->menuItem(launcher))
      item->trigger();
    else
      w<QAbstractButton>(launcher)->click();
    return boxes.texts();
  }
  void openCustomers(const QString& login = kSuper) { open(QStringLiteral("SBKhgl"), login); }
  void openSuppliers(const QString& login = kSuper) { open(QStringLiteral("MenuItem6"), login); }

  grid::DBGridEh* grid() const { return frame->partnerSheet()->DBGridEh5; }
  db::Query& list() const { return frame->partnerSheet()->ADOQ; }

  // A KhGHS row written directly; returns its peoid.
  qint64 addPartner(const QString& code, int type, const QString& salesman = {}, const QString& tel = {},
                    const QString& memo = {}) {
    conn.execute(
        QStringLiteral("insert into KhGHS (Peocode, Peotype, Peoywy, PeoTel, PeoMemo) "
                       "values (?, ?, ?, ?, ?)"),
        {code, QString::number(type), salesman.isNull() ? QVariant() : QVariant(salesman), tel, memo});
    return conn.lastInsertId();
  }
  QStringList storedNames(int type) {
    return fixture::rows(conn, QStringLiteral("select Peocode from KhGHS where Peotype=? order by peoid"),
                         {QString::number(type)});
  }
  // Short names in list order.
  QStringList listedNames() const {
    QStringList names;
    const int col = list().fieldIndex(partnerlist::shortNameField(frame->partnerSheet()->FPartnerKind));
    for (int p = 0; p < list().recordCount(); ++p) names << list().text(p, col);
    return names;
  }

  void fill(const PartnerEntry& e) {
    frame->partnerSheet()->EdPeoName->setText(e.name);
    frame->partnerSheet()->EdPeoContPeoname->setText(e.contact);
    frame->partnerSheet()->EdPeoCompanyname->setText(e.company);
    frame->partnerSheet()->EdPeoTel->setText(e.tel);
    frame->partnerSheet()->EdPeomobil->setText(e.mobile);
    frame->partnerSheet()->EdPeoEmail->setText(e.email);
    frame->partnerSheet()->EdPeofax->setText(e.fax);
    frame->partnerSheet()->MemoPeoAddr->setPlainText(e.address);
    frame->partnerSheet()->EdPeopostcode->setText(e.postcode);
    frame->partnerSheet()->edpeosex->setCurrentText(e.sex);
    frame->partnerSheet()->edpeojob->setCurrentText(e.job);
    frame->partnerSheet()->EdPeoQQ->setText(e.qq);
    frame->partnerSheet()->EdPeowww->setText(e.web);
    frame->partnerSheet()->edPeoywy->setCurrentText(e.salesman);
    frame->partnerSheet()->comck->setCurrentText(e.warehouse);
    frame->partnerSheet()->MemoPeoMemo->setPlainText(e.memo);
  }

  // Clicks the list row showing this short name.
  void clickRow(const QString& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const int row = int(listedNames().indexOf(name));
    QVERIFY2(row >= 0, qPrintable(name));
    const QModelIndex index = grid()->model()->index(row, 1);
    grid()->scrollTo(index);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, grid()->visualRect(index).center());
    QCOMPARE(list().recNo(), row);
  }
};

}  // namespace fixture
