/*
 * Runs the quick code form for purchase entry. Typing a code looks it up with
 * cascade::productsOfCode: the first match gives the class and name labels, and each match adds
 * its spec to Com_model. A row taken from the keyword list sets the code text, which runs that
 * look-up, and then selects the row's spec. 确定 checks the code again, writes the four values into
 * the PurchasePanel boxes and accepts; an empty code closes the form as rejected.
 */
#include "goods/ui/jh_findcode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dataconn.h"
#include "goods/cascades.h"
#include "platform/grid/dbgrideh.h"
#include "platform/widgets/named.h"
#include "widgets/dialogframe.h"
#include "widgets/messages.h"

TJH_findcode::TJH_findcode(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName(QStringLiteral("JH_findcode"));
  setWindowTitle(QStringLiteral("快速录入商品编码进行采购登记"));

  Com_number = new QLineEdit(this);
  Com_number->setObjectName(QStringLiteral("Com_number"));
  Com_number->setToolTip(QStringLiteral("直接在此输入已录入的商品编码"));
  auto* hint = new QGroupBox(QStringLiteral("该编码对照商品提示框"), this);
  Com_productClass = new QLabel(hint);
  Com_productClass->setObjectName(QStringLiteral("Com_productClass"));
  com_product = new QLabel(hint);
  com_product->setObjectName(QStringLiteral("com_product"));
  Com_model = new QComboBox(hint);
  Com_model->setObjectName(QStringLiteral("Com_model"));
  auto* hintForm = new QFormLayout(hint);
  hintForm->addRow(QStringLiteral("商品大类"), Com_productClass);
  hintForm->addRow(QStringLiteral("商品名称"), com_product);
  hintForm->addRow(QStringLiteral("规格(型号颜色)"), Com_model);
  But_sure = namedButton(this, "But_sure", QStringLiteral("确定(Enter)"));
  sbcancel = namedButton(this, "sbcancel", QStringLiteral("关闭(Esc)"));
  auto* note = new QPlainTextEdit(this);
  note->setObjectName(QStringLiteral("Memo1"));
  note->setReadOnly(true);
  note->setPlainText(QStringLiteral(
      "作用：\n     若您记得以前录入的商品编码，则通过在此直接输入以前已录入的商品编码后使商品大类，\n"
      "商品名称，商品规格等自动显示在采购界面，以此达到快速录入采购进货商品的目的。"));

  auto* search = new QGroupBox(QStringLiteral("模糊查询(若不记得商品编码可使用以下模糊查询)"), this);
  list = new lookup::ProductListPart(conn, search);
  spSkinButton1 = namedButton(search, "spSkinButton1", QStringLiteral("确定(Enter)"));
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("请直接输入商品名称或规格等信息进行查询"), search));
  row->addWidget(list->Edbh, 1);  // the room the row has left
  row->addWidget(spSkinButton1);
  row->addWidget(new QLabel(QStringLiteral("仓库"), search));
  row->addWidget(list->Com_xck);
  row->addWidget(list->RBkcs);
  auto* searchLayout = new QVBoxLayout(search);
  searchLayout->addLayout(row);
  searchLayout->addWidget(list->DBGridEhCX);

  auto* codeRow = new QHBoxLayout;
  codeRow->addWidget(new QLabel(QStringLiteral("输入已经录入的商品编码"), this));
  codeRow->addWidget(Com_number);
  codeRow->addWidget(new QLabel(QStringLiteral("按“F2”键返回到左边商品编码框"), this));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(But_sure);
  buttons->addWidget(sbcancel);
  auto* left = new QVBoxLayout;
  left->addLayout(codeRow);
  left->addWidget(hint);
  left->addLayout(buttons);
  left->addWidget(note);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addWidget(search, 1);
  resize(1100, 520);

  // Each change of the code text, whether typed or set by takeRow or showEvent, runs the look-up
  // again.
  connect(Com_number, &QLineEdit::textChanged, this, &TJH_findcode::Com_numberChange);
  connect(But_sure, &QPushButton::clicked, this, &TJH_findcode::But_sureClick);
  connect(spSkinButton1, &QPushButton::clicked, this, &TJH_findcode::But_sureClick);
  connect(sbcancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(list, &lookup::ProductListPart::rowWithCode, this, &TJH_findcode::takeRow);
  // A double click confirms with whatever code the box holds at that moment; the row is not taken
  // again first.
  connect(list, &lookup::ProductListPart::rowDoubleClicked, this, &TJH_findcode::But_sureClick);

  // The first four columns are read by position, which matches the key field order of both list
  // shapes; rows without a code are ignored.
  auto takeCurrent = [this] {
    db::Query& q = list->ADOQCX;
    if (q.recNo() < 0) return;
    auto text = [&](int col) { return q.text(q.recNo(), col); };
    if (q.fieldCount() >= 4 && !text(3).isEmpty()) takeRow({text(0), text(1), text(2), text(3)});
  };
  auto* keys =
      new lookup::LookupKeys(this, {[this] { But_sureClick(); }, [this] { reject(); },
                                    [this] { Com_number->setFocus(); }, [this] { list->Edbh->setFocus(); },
                                    [this, takeCurrent] {
                                      list->DBGridEhCX->setFocus();
                                      takeCurrent();
                                    }});
  for (QWidget* w : std::initializer_list<QWidget*>{Com_number, Com_model, But_sure, sbcancel, spSkinButton1,
                                                    list->Edbh, list->Com_xck, list->RBkcs, list->DBGridEhCX})
    keys->watch(w);
  dialogframe::apply(this);
}

void TJH_findcode::showEvent(QShowEvent* event) {
  list->settings = Settings;
  list->prepareShow();
  list->stockBoxClicked();  // with the keyword left from the last use
  // Clearing a code that was shown fires Com_numberChange, which also empties the labels and the
  // spec list.
  Com_number->clear();
  Com_number->setFocus();
  QDialog::showEvent(event);
}

// Clears first, so an unknown or empty code never leaves the previous product shown.
void TJH_findcode::Com_numberChange() {
  Com_productClass->clear();
  com_product->clear();
  Com_model->clear();
  const QString code = Com_number->text();
  if (code.isEmpty()) return;
  const std::vector<trade::ProductKey> found = cascade::productsOfCode(conn_, code);
  if (found.empty()) return;
  Com_productClass->setText(found.front().productClass);
  com_product->setText(found.front().name);
  // Class and name come from the first match only; the spec list offers every match.
  for (const trade::ProductKey& p : found) Com_model->addItem(p.spec);
  Com_model->setCurrentIndex(0);
}

// setText runs the look-up and refills the spec list; the row's spec is then picked in it.
void TJH_findcode::takeRow(const trade::ProductKey& key) {
  Com_number->setText(key.code);
  Com_productClass->setText(key.productClass);
  com_product->setText(key.name);
  const int i = Com_model->findText(key.spec, Qt::MatchExactly);
  // With an empty or unlisted spec the first entry is picked, or none (-1) when the list is empty.
  Com_model->setCurrentIndex(key.spec.isEmpty() || i < 0 ? (Com_model->count() > 0 ? 0 : -1) : i);
}

void TJH_findcode::But_sureClick() {
  const QString code = Com_number->text();
  if (code.isEmpty()) {
    reject();
    return;
  }
  // Checked again here, because the typed code may have no purchase records at all.
  if (cascade::productsOfCode(conn_, code).empty()) {
    msg::notice(this, QStringLiteral("在已录入的商品采购纪录中未找到该商品编码！"));
    return;
  }
  // Null panel boxes are skipped; the code is written last.
  lookup::setBoxText(PurchasePanel.Com_productClass, Com_productClass->text());
  lookup::setBoxText(PurchasePanel.Com_product, com_product->text());
  lookup::setBoxText(PurchasePanel.Com_model, Com_model->currentText());
  lookup::setBoxText(PurchasePanel.Com_number, code);
  accept();
}

TJH_findcode& JH_findcode() { return WindowOnSharedConnection<TJH_findcode>(); }
