/*
 * Runs the branch warehouse register: a toolbar, a search panel that starts hidden, and a
 * multi-select grid over ADOQck, which is opened only through reopen(), either for the whole table
 * or for a search. A click or a keyboard move records the row in FSelectedId, and 修改 and 删除 first
 * locate that row again in the current list. Adds and changes go through the warehouse dialog
 * Frmckgl and the warehouses functions under FActor inside ui::write. Deletions can cover several
 * selected rows. The setting MRCK is touched through syncDefaultSetting, and only after a write
 * returned success.
 */
#include "stock/ui/frmck.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/messagetexts.h"
#include "core/partners.h"
#include "core/ui/frmckgl.h"
#include "platform/db/like.h"
#include "platform/grid/dbgrideh.h"
#include "platform/ui/oleexcel.h"
#include "platform/widgets/named.h"
#include "stock/ui/recorddialog.h"
#include "widgets/dialogframe.h"
#include "widgets/guardedwrite.h"
#include "widgets/messages.h"

namespace {

const QString kListSql = QStringLiteral("SELECT *  from ckxx  ");
// The fixed "(1=1)" lets SBFindKHClick append " and (...)" to a complete statement; with an empty
// search text nothing is appended and every row is listed.
const QString kSearchSql = QStringLiteral("SELECT *  from ckxx where (1=1)");
const QString kTitle = QStringLiteral("仓库清单");
const QString kName = QStringLiteral("仓库名称");
const QString kDefault = QStringLiteral("默认仓库");

}  // namespace

TFrmCK::TFrmCK(db::Connection& conn, TFrmckgl* warehouseDialog, QWidget* parent)
    : QDialog(parent), ADOQck(&conn), Frmckgl(warehouseDialog), conn_(conn) {
  setObjectName(QStringLiteral("FrmCK"));
  dialogframe::apply(this);
  setWindowTitle(QStringLiteral("分仓库管理"));
  resize(860, 480);
  // Without a shared dialog the window makes its own, so Frmckgl is never null after construction.
  if (!Frmckgl) Frmckgl = new TFrmckgl(conn_, this);

  cButton_in = namedButton(this, "cButton_in", QStringLiteral("增加分仓库"));
  BtnEditCK = namedButton(this, "BtnEditCK", QStringLiteral("修改分仓库"));
  cButton_del = namedButton(this, "cButton_del", QStringLiteral("删除分仓库"));
  SBKHGLQuery = namedButton(this, "SBKHGLQuery", QStringLiteral("查询"));
  SBKHGLExcel = namedButton(this, "SBKHGLExcel", QStringLiteral("导出EXCEL"));
  SBKHGLPrint = namedButton(this, "SBKHGLPrint", QStringLiteral("打印"));
  spSkinButton1 = namedButton(this, "spSkinButton1", QStringLiteral("全部记录"));
  auto* tools = new QHBoxLayout;
  for (QPushButton* b :
       {cButton_in, BtnEditCK, cButton_del, SBKHGLQuery, SBKHGLExcel, SBKHGLPrint, spSkinButton1})
    tools->addWidget(b);
  tools->addStretch();

  PalKhgl = named<QWidget>(this, "PalKhgl");
  PalKhglGroup = named<QGroupBox>(PalKhgl, "PalKhglGroup");
  PalKhglHint = named<QPlainTextEdit>(PalKhglGroup, "PalKhglHint");
  PalKhglHint->setReadOnly(true);
  PalKhglHint->setMaximumHeight(48);
  EdfindKh = named<QLineEdit>(PalKhglGroup, "EdfindKh");
  EdfindKh->setPlaceholderText(QStringLiteral("请输入查询内容"));
  EdfindKh->setToolTip(QStringLiteral("可以是人名或公司简称"));
  SBFindKH = namedButton(PalKhglGroup, "SBFindKH", QStringLiteral("查询"));
  SBFINDKhglALL = namedButton(PalKhglGroup, "SBFINDKhglALL", QStringLiteral("全部记录"));
  SBCANCELFIND = namedButton(PalKhglGroup, "SBCANCELFIND", QStringLiteral("取消"));
  auto* findRow = new QHBoxLayout;
  findRow->addWidget(EdfindKh, 1);
  findRow->addWidget(SBFindKH);
  findRow->addWidget(SBFINDKhglALL);
  findRow->addWidget(SBCANCELFIND);
  auto* groupLayout = new QVBoxLayout(PalKhglGroup);
  groupLayout->addWidget(PalKhglHint);
  groupLayout->addLayout(findRow);
  auto* panelLayout = new QVBoxLayout(PalKhgl);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(PalKhglGroup);
  // SBKHGLQuery toggles this panel and SBCANCELFIND hides it; the grid takes the room while it is
  // hidden.
  PalKhgl->hide();

  DBGridEh2 = named<grid::DBGridEh>(this, "DBGridEh2");
  // Multi-select lets 删除 offer several rows at once through recorddialog::rowsToDelete.
  DBGridEh2->setMultiSelect(true);
  DBGridEh2->setQuery(&ADOQck);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(tools);
  layout->addWidget(PalKhgl);
  layout->addWidget(DBGridEh2, 1);

  connect(DBGridEh2, &QAbstractItemView::clicked, this, &TFrmCK::DBGridEh2CellClick);
  DBGridEh2->installEventFilter(this);
  connect(cButton_in, &QPushButton::clicked, this, &TFrmCK::cButton_inClick);
  connect(BtnEditCK, &QPushButton::clicked, this, &TFrmCK::BtnEditCKClick);
  connect(cButton_del, &QPushButton::clicked, this, &TFrmCK::cButton_delClick);
  connect(SBKHGLQuery, &QPushButton::clicked, this, &TFrmCK::SBKHGLQueryClick);
  connect(SBKHGLExcel, &QPushButton::clicked, this, &TFrmCK::SBKHGLExcelClick);
  connect(SBKHGLPrint, &QPushButton::clicked, this, &TFrmCK::SBKHGLPrintClick);
  connect(spSkinButton1, &QPushButton::clicked, this, &TFrmCK::SBFINDKhglALLClick);
  connect(SBFindKH, &QPushButton::clicked, this, &TFrmCK::SBFindKHClick);
  connect(SBFINDKhglALL, &QPushButton::clicked, this, &TFrmCK::SBFINDKhglALLClick);
  connect(SBCANCELFIND, &QPushButton::clicked, this, &TFrmCK::SBCANCELFINDClick);

  // Filled at construction, so the list is already loaded before the first show.
  LoadWarehouses();
}

TFrmCK::~TFrmCK() = default;

// A row reached by the keyboard is chosen as a click chooses it.
bool TFrmCK::eventFilter(QObject* watched, QEvent* event) {
  // The base result is returned, so the event is not consumed and the grid still moves its current
  // row before or as the choice is recorded.
  if (watched == DBGridEh2 && movesListRow(event)) DBGridEh2CellClick();
  return QDialog::eventFilter(watched, event);
}

// FSelectedId sets the state of 修改 and 删除 from whether a row is chosen.
void TFrmCK::setRowButtons() { FSelectedId.enable({BtnEditCK, cButton_del}); }

void TFrmCK::reopen(const QString& sql, const db::Params& params, bool withWidths) {
  // The choice is dropped before the query closes, so the buttons never point at a row of the old
  // list.
  FSelectedId.forget();
  setRowButtons();
  // Only the full list clears its columns and sets widths again; a search keeps the widths the
  // user has now.
  if (withWidths) DBGridEh2->clearColumns();
  ADOQck.close();
  ADOQck.open(sql, params);
  showListColumns(withWidths);
}

bool TFrmCK::locateChosen() {
  if (FSelectedId.locateIn(ADOQck)) return true;
  msg::notice(this, texts::kNoRow);
  return false;
}

void TFrmCK::showListColumns(bool withWidths) {
  grid::GridColumns& columns = *DBGridEh2->columns();
  // The first column is hidden whenever the list has any column.
  if (columns.count() > 0) columns.setVisible(0, false);
  if (!withWidths) return;
  const int widths[] = {100, 100, 100, 250, 150, 50};
  // Column i takes widths[i - 1], and the loop stops at column 6 or at the last column: a result
  // with four columns sets only columns 1 to 3.
  for (int i = 1; i <= 6 && i < columns.count(); ++i) columns.setWidth(i, widths[i - 1]);
}

void TFrmCK::LoadWarehouses() { reopen(kListSql, {}, true); }

void TFrmCK::DBGridEh2CellClick() {
  // Records the key of the grid's current row, which is the row just clicked or reached by the
  // keyboard.
  FSelectedId.choose(ADOQck);
  setRowButtons();
}

void TFrmCK::syncDefaultSetting(const QString& name, bool isDefault, const QStringList& formerNames) {
  if (isDefault) {
    // A default warehouse always replaces the stored name, whatever the key held before.
    FIniFile.write(setting::MRCK, name);
    return;
  }
  const QString stored = FIniFile.read(setting::MRCK);
  // Example: MRCK holds "A", and "A" is renamed to "B" without the default mark; formerNames {"B",
  // "A"} contains "A", so the key is emptied. Had MRCK held "C", it would stay as it was.
  if (!stored.isEmpty() && formerNames.contains(stored)) FIniFile.write(setting::MRCK, QString());
}

void TFrmCK::cButton_inClick() {
  // FEditMode 0 opens the dialog for a new warehouse; BtnEditCKClick uses 1 for a change.
  Frmckgl->FEditMode = 0;
  Frmckgl->FOffersDefault = true;
  if (Frmckgl->exec() == QDialog::Accepted) {
    const warehouses::WarehouseRecord r = Frmckgl->record();
    const bool isDefault = Frmckgl->isDefault();
    // A new row had no earlier name, so the empty list means a non-default add never clears the
    // key.
    if (ui::write(this, [&] { warehouses::addWarehouse(conn_, r, isDefault, FActor); }))
      syncDefaultSetting(r.name, isDefault, {});
  }
  // Reloaded after a cancel too, which also forgets any chosen row.
  LoadWarehouses();
}

void TFrmCK::BtnEditCKClick() {
  if (!locateChosen()) return;
  // Read only after locateChosen has put the list on the chosen row, so id and the fields below
  // belong to that row.
  const qint64 id = FSelectedId.key().toLongLong();
  const QString oldName = ADOQck.field(kName).asString();
  Frmckgl->FEditMode = 1;
  Frmckgl->FOffersDefault = true;
  Frmckgl->FOldName = oldName;
  Frmckgl->FOldDefault = ADOQck.field(kDefault).asBoolean();
  Frmckgl->edckmc->setText(oldName);
  Frmckgl->edfzr->setText(ADOQck.field(QStringLiteral("负责人")).asString());
  Frmckgl->edlxdh->setText(ADOQck.field(QStringLiteral("联系电话")).asString());
  Frmckgl->edckdz->setText(ADOQck.field(QStringLiteral("仓库地址")).asString());
  Frmckgl->edbz->setText(ADOQck.field(QStringLiteral("备注")).asString());
  Frmckgl->RBMrck->setChecked(Frmckgl->FOldDefault);
  // A cancel leaves the list and the choice exactly as they were.
  if (Frmckgl->exec() != QDialog::Accepted) return;

  const warehouses::WarehouseRecord r = Frmckgl->record();
  const bool isDefault = Frmckgl->isDefault();
  if (!ui::write(this, [&] { warehouses::changeWarehouse(conn_, id, r, isDefault, FActor); })) return;
  // A renamed default warehouse that is no longer default must not stay in the key
  // under its old name either.
  syncDefaultSetting(r.name, isDefault, {r.name, oldName});
  // The list shows the changed row in its place and stays on it.
  ui::run(this, [&] { ADOQck.refresh(); });
  FSelectedId.locateIn(ADOQck);
}

void TFrmCK::cButton_delClick() {
  if (!locateChosen()) return;
  // The chosen key text and the grid's selection decide which rows are offered; an empty result
  // ends here without a write.
  const std::vector<db::Query::Bookmark> rows =
      recorddialog::rowsToDelete(this, FSelectedId.keyText(), ADOQck, *DBGridEh2);
  if (rows.empty()) return;

  QStringList names;
  QList<qint64> ids;
  const int nameCol = ADOQck.fieldIndex(kName);
  const int idCol = ADOQck.fieldIndex(QStringLiteral("ID"));
  for (db::Query::Bookmark b : rows) {
    const int position = ADOQck.positionOf(b);
    // A bookmark that no longer has a position in the list is skipped, so names and ids stay
    // paired row by row.
    if (position < 0) continue;
    names << ADOQck.text(position, nameCol);
    ids << ADOQck.text(position, idCol).toLongLong();
  }
  if (!ui::write(this, [&] { warehouses::deleteWarehouses(conn_, ids, FActor); })) {
    // The list is reloaded after a failed write as well, so it shows what the table holds now.
    LoadWarehouses();
    return;
  }
  // Every deleted name counts as a former name, so the key is emptied if it named any deleted
  // warehouse; the empty name is never stored.
  syncDefaultSetting(QString(), false, names);
  msg::notice(this, texts::kOutLineDeleted);
  LoadWarehouses();
}

void TFrmCK::SBKHGLQueryClick() {
  PalKhglGroup->setTitle(QStringLiteral("仓库查询"));
  PalKhglHint->setPlainText(QStringLiteral("您可以输入仓库名称，负责人，联系电话，仓库地址，备注 进行查询"));
  // Each press of 查询 flips the panel between shown and hidden.
  PalKhgl->setVisible(!PalKhgl->isVisible());
}

void TFrmCK::SBFindKHClick() {
  QString sql = kSearchSql;
  db::Params params;
  const QString text = EdfindKh->text().trimmed();
  if (!text.isEmpty()) {
    QStringList conditions;
    for (const char* column : {"仓库名称", "负责人", "联系电话", "仓库地址", "备注"}) {
      conditions << db::likeCondition(QString::fromUtf8(column));
      // One LIKE condition and one parameter per column, added in the same order so they pair by
      // position: a text of "张" yields five conditions and five parameters.
      params << db::likeContains(text);
    }
    // The OR group sits in parentheses so the five alternatives are joined to "(1=1)" as a single
    // condition.
    sql += QStringLiteral(" and (") + conditions.join(QStringLiteral(" OR ")) + QLatin1Char(')');
  }
  // A search keeps the current column widths and forgets the chosen row.
  reopen(sql, params, false);
}

void TFrmCK::SBFINDKhglALLClick() { LoadWarehouses(); }

void TFrmCK::SBCANCELFINDClick() { PalKhgl->hide(); }

void TFrmCK::SBKHGLPrintClick() {
  // The printout shows the grid as it is now, including a search result.
  PrintDBGridEh1.DBGridEh = DBGridEh2;
  PrintDBGridEh1.Title = kTitle;
  PrintDBGridEh1.PageHeader.LeftText.clear();
  PrintDBGridEh1.PageHeader.CenterText.clear();
  PrintDBGridEh1.PageFooter.LeftText = {QStringLiteral(" 打印日期:&[Date]")};
  PrintDBGridEh1.PageFooter.RightText = {QStringLiteral("&[Page]/&[Pages]")};
  PrintDBGridEh1.Preview();
}

void TFrmCK::SBKHGLExcelClick() {
  spreadsheet::TOLEExcel excel;
  excel.StartExcel();
  excel.setVisible(true);
  excel.Title = {kTitle};
  // The notice appends the spreadsheet's own error text to the standard export failure message.
  if (!excel.ExportDataSet(ADOQck)) msg::notice(this, texts::kExportFailed + excel.errorString());
}
