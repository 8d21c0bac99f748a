#pragma once
// The main window on a new database with the 收入支出 tab sheet open, a fixed today, and
// helpers that fill the entry panel, click list rows and answer the boxes the handlers show.

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "accounts/ui/incomebooksheet.h"
#include "accounts/ui/partnersheet.h"
#include "app/mainwindow.h"
#include "core/test_database_fixture.h"
#include "core/test_mainwindow_fixture.h"
#include "platform/grid/dbgrideh.h"
#include "platform/ui/radiogroup.h"
#include "support/modal.h"
#include "widgets/entrycombo.h"

namespace incomefixture {

const QString kSuper = QStringLiteral("超级用户");
const QDate kToday(2024, 12, 20);

using ::whenDialogShows;

class IncomeTab : public FrameFixture {
 public:
  void start(const QString& login = kSuper) {
    FrameFixture::start(
        login, [](TFrm_shopmanage& f) { f.incomeBookSheet()->setIncomeClock([] { return kToday; }); });
  }
  // Opens the tab sheet through the toolbar button; returns the boxes shown.
  QStringList open(const QString& login = kSuper) {
    if (!frame) start(login);
    return click(frame->SBSZ);
  }

  db::Query& list() const { return frame->incomeBookSheet()->ADOQ; }
  grid::DBGridEh* grid() const { return frame->incomeBookSheet()->DBGridEh6; }

  void fill(const QString& activity, const QString& amount, const QString& partner = {},
            const QString& memo = {}) {
    frame->incomeBookSheet()->ComHdmc->setEditText(activity);
    frame->incomeBookSheet()->SZje->setText(amount);
    frame->incomeBookSheet()->comwldw->setEditText(partner);
    frame->incomeBookSheet()->szmm->setPlainText(memo);
  }

  void addRow(const QString& date, const QString& activity, double amount, const QString& handler = kSuper,
              const QString& partner = {}, const QString& warehouse = QStringLiteral("总仓库")) {
    conn.execute(QStringLiteral(
                     "insert into zjsz (日期, 活动名称, 往来单位, 金额, 经手人, 仓库) values (?,?,?,?,?,?)"),
                 {date, activity, partner, amount, handler, warehouse});
  }

  // Texts of one field of the list's rows, in list order.
  QStringList column(const QString& field) const {
    QStringList out;
    const int col = list().fieldIndex(field);
    for (int p = 0; p < list().recordCount(); ++p) out << list().text(p, col);
    return out;
  }

  void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QModelIndex index = grid()->model()->index(row, 1);
    grid()->scrollTo(index);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, grid()->visualRect(index).center());
  }

  QStringList stored(const QString& sql) { return fixture::rows(conn, sql); }
};

}  // namespace incomefixture
