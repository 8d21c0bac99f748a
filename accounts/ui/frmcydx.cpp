/*
 * Dialog over the cydx table of stock message texts. The grid lists them by ID; a click copies a
 * row's text into the edit box and remembers its ID in FSelectedId. Add, change, delete and choose
 * then act on that ID. Every action that needs a row first finds the remembered ID again in the
 * open query, so a click on a row that is no longer listed gives the "no row" notice. Choosing
 * stores the row's text in FChosenText and accepts the dialog.
 */
#include "accounts/ui/frmcydx.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <optional>

#include "accounts/sms_account.h"
#include "accounts/sms_numbers.h"
#include "core/messagetexts.h"
#include "platform/grid/dbgrideh.h"
#include "platform/widgets/named.h"
#include "widgets/dialogframe.h"
#include "widgets/fieldwidgets.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"
#include "widgets/rowdeletion.h"

namespace {

const QString kEmpty = QStringLiteral("短信内容不能为空！");
const QString kNoRow = QStringLiteral("您尚未选中记录。");

}  // namespace

// ADOQ takes conn itself, not conn_: members start in declaration order, and conn_ is declared
// after ADOQ.
TFrmCYDX::TFrmCYDX(db::Connection& conn, QWidget* parent) : QDialog(parent), ADOQ(&conn), conn_(conn) {
  setObjectName(QStringLiteral("FrmCYDX"));
  dialogframe::apply(this);
  setWindowTitle(QStringLiteral("常用短信"));
  resize(620, 420);

  auto* list = new QGroupBox(QStringLiteral("常用短信列表"), this);
  DBGridEh1 = new grid::DBGridEh(list);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setQuery(&ADOQ);
  DBGridEh1->setMultiSelect(true);
  auto* listLayout = new QVBoxLayout(list);
  listLayout->addWidget(DBGridEh1);

  edDX = new QLineEdit(this);
  edDX->setObjectName(QStringLiteral("edDX"));
  edDX->setMaxLength(sms::kMaxContentChars);
  // A stock text is kept in cydx: the box holds what the column holds.
  fieldrules::limitToColumn(edDX, conn_, QStringLiteral("cydx"), QStringLiteral("短信内容"));
  btnadd = namedButton(this, "btnadd", QStringLiteral("增加"));
  btnedit = namedButton(this, "btnedit", QStringLiteral("修改"));
  btndel = namedButton(this, "btndel", QStringLiteral("删除"));
  btnselect = namedButton(this, "btnselect", QStringLiteral("选中"));
  btnclose = namedButton(this, "btnclose", QStringLiteral("关闭"));
  // Edit and delete stay off until a row is clicked, and go off again after a deletion.
  btnedit->setEnabled(false);
  btndel->setEnabled(false);

  auto* text = new QHBoxLayout;
  text->addWidget(new QLabel(QStringLiteral("短信内容"), this));
  text->addWidget(edDX, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {btnadd, btnedit, btndel, btnselect, btnclose}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list, 1);
  layout->addLayout(text);
  layout->addLayout(buttons);

  connect(DBGridEh1, &QAbstractItemView::clicked, this, &TFrmCYDX::DBGridEh1CellClick);
  // A double-click runs the same checks as the choose button.
  connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TFrmCYDX::btnselectClick);
  connect(btnadd, &QPushButton::clicked, this, &TFrmCYDX::btnaddClick);
  connect(btnedit, &QPushButton::clicked, this, &TFrmCYDX::btneditClick);
  connect(btndel, &QPushButton::clicked, this, &TFrmCYDX::btndelClick);
  connect(btnselect, &QPushButton::clicked, this, &TFrmCYDX::btnselectClick);
  connect(btnclose, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmCYDX::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only shows caused by the program reload the list; spontaneous shows, such as restoring the
  // window, keep it as it is.
  if (!event->spontaneous()) FormShow();
}

void TFrmCYDX::FormShow() { openTexts(); }

void TFrmCYDX::openTexts() {
  // If the open fails, ui::run returns false and the column layout is skipped; each column is
  // changed only if the query has it.
  if (!ui::run(this, [&] { ADOQ.open(QStringLiteral("select * from cydx order by ID")); })) return;
  if (const int id = DBGridEh1->columns()->indexOf(QStringLiteral("ID")); id >= 0)
    DBGridEh1->columns()->setVisible(id, false);
  if (const int t = DBGridEh1->columns()->indexOf(QStringLiteral("短信内容")); t >= 0)
    DBGridEh1->columns()->setWidth(t, 520);
}

void TFrmCYDX::DBGridEh1CellClick(const QModelIndex& index) {
  // Clicks on a closed or empty query are ignored, so no field is read without a current row.
  if (!index.isValid() || !ADOQ.isOpen() || ADOQ.isEmpty()) return;
  ADOQ.moveTo(index.row());
  edDX->setText(ADOQ.field(QStringLiteral("短信内容")).asString());
  FSelectedId = ADOQ.field(QStringLiteral("ID")).asInteger();
  btnedit->setEnabled(true);
  btndel->setEnabled(true);
}

// The clicked text as the current row; false when it is no longer listed.
bool TFrmCYDX::findSelected() {
  // ID 0 means nothing clicked. The rows are searched one by one, comparing IDs as 64-bit values;
  // a hit also makes that row current for the caller.
  if (FSelectedId == 0 || !ADOQ.isOpen()) return false;
  const int col = ADOQ.fieldIndex(QStringLiteral("ID"));
  for (int row = 0; row < ADOQ.recordCount(); ++row)
    if (ADOQ.value(row, col).toLongLong() == FSelectedId) {
      ADOQ.moveTo(row);
      return true;
    }
  return false;
}

// The typed text, trimmed; nothing (told) when it is empty or longer than its column.
std::optional<QString> TFrmCYDX::typedText() {
  const QString text = edDX->text().trimmed();
  if (text.isEmpty()) {
    msg::notice(this, kEmpty);
    return std::nullopt;
  }
  // A non-empty message from sms::stockTextLengthError means the text does not fit the column; it
  // is shown and nothing is written.
  if (const QString m = sms::stockTextLengthError(conn_, text); !m.isEmpty()) {
    msg::notice(this, m);
    return std::nullopt;
  }
  return text;
}

void TFrmCYDX::btnaddClick() {
  const std::optional<QString> typed = typedText();
  if (!typed) return;
  const QString& text = *typed;
  if (!ui::write(this, [&] { sms::addStockText(conn_, text); })) return;
  // The list is read again so the new text appears in ID order; the clicked ID stays as it was.
  openTexts();
  msg::notice(this, texts::kAdded);
}

void TFrmCYDX::btneditClick() {
  // Besides checking the ID is still listed, findSelected makes that row current.
  if (!findSelected()) {
    msg::notice(this, kNoRow);
    return;
  }
  const std::optional<QString> typed = typedText();
  if (!typed) return;
  const QString& text = *typed;
  if (!ui::write(this, [&] {
        conn_.execute(QStringLiteral("update cydx set 短信内容 = ? where ID = ?"), {text, FSelectedId});
      }))
    return;
  // Only the query is refreshed; FSelectedId and the edit box still point at the changed row.
  ADOQ.refresh();
  msg::notice(this, texts::kChanged);
}

void TFrmCYDX::btndelClick() {
  if (!findSelected()) {
    msg::notice(this, kNoRow);
    return;
  }
  // After asking, rowdeletion deletes what the grid has chosen. Declined leaves everything as it
  // is; Failed reads the list again so it shows what the table now holds.
  switch (rowdeletion::askAndDeleteChosen(this, ADOQ, DBGridEh1)) {
    case rowdeletion::Outcome::Declined:
      return;
    case rowdeletion::Outcome::Failed:
      openTexts();
      return;
    case rowdeletion::Outcome::Deleted:
      break;
  }
  // The clicked text may be gone: nothing counts as clicked any more.
  FSelectedId = 0;
  btnedit->setEnabled(false);
  btndel->setEnabled(false);
  msg::notice(this, texts::kDeleted);
}

void TFrmCYDX::btnselectClick() {
  if (!findSelected()) {
    msg::notice(this, kNoRow);
    return;
  }
  // The text comes from the current row, not from the edit box, so unsaved typing in the box is
  // not what gets chosen.
  FChosenText = ADOQ.field(QStringLiteral("短信内容")).asString();
  accept();
}
