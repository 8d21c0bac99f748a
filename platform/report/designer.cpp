/*
 * Edits a report template. An object list, a DesignerPage canvas and a property form all show the
 * same ReportObject, and applyChanges writes the form's values back into it. shown_ is the object
 * the form now holds. Selecting, previewing, saving, adding and checking for changes call
 * applyChanges first so that no typed value is lost. Paths that remove or replace objects clear
 * shown_ beforehand. saved_ keeps the JSON as last opened or saved; closing compares against it,
 * then offers to save or restores it.
 */
#include "platform/report/designer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "platform/report/designerpage.h"
#include "platform/report/report.h"
#include "platform/widgets/named.h"

namespace report {

namespace {

// A function-local static, so the hook exists on first use. It is set by setDesignerHook and read
// by Design.
std::function<void(ReportDesigner&)>& designerHook() {
  static std::function<void(ReportDesigner&)> hook;
  return hook;
}

// Each list item keeps a raw pointer to its ReportObject under this role. reloadList rebuilds the
// list after every add, delete or band move.
constexpr int kObjectRole = Qt::UserRole + 1;

// The range runs from 0 to max in millimetres with one decimal; applyChanges relies on these
// tenths.
QDoubleSpinBox* spin(QWidget* parent, const char* name, double max) {
  auto* s = new QDoubleSpinBox(parent);
  s->setObjectName(QLatin1String(name));
  s->setRange(0, max);
  s->setDecimals(1);
  s->setSuffix(QStringLiteral(" mm"));
  return s;
}

}  // namespace

ReportDesigner::ReportDesigner(Report& report, QWidget* parent) : QDialog(parent), report_(report) {
  setObjectName(QStringLiteral("ReportDesigner"));
  setWindowTitle(QStringLiteral("报表设计器"));

  objects_ = new QListWidget(this);
  objects_->setObjectName(QStringLiteral("ObjectList"));
  page_ = new DesignerPage(report_.definition(), this);
  bands_ = new QComboBox(this);
  bands_->setObjectName(QStringLiteral("BandList"));
  // The band list is filled once, by name. addMemo finds its band again from the current text.
  for (const auto& band : report_.definition().bands) bands_->addItem(band->name);

  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("EditName"));
  name_->setReadOnly(true);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("EditText"));
  left_ = spin(this, "EditLeft", 2000);
  top_ = spin(this, "EditTop", 2000);
  width_ = spin(this, "EditWidth", 2000);
  height_ = spin(this, "EditHeight", 2000);
  fontName_ = new QLineEdit(this);
  fontName_->setObjectName(QStringLiteral("EditFontName"));
  fontSize_ = new QDoubleSpinBox(this);
  fontSize_->setObjectName(QStringLiteral("EditFontSize"));
  fontSize_->setRange(kMinFontSize, kMaxFontSize);
  fontSize_->setDecimals(1);
  bold_ = new QCheckBox(QStringLiteral("粗体"), this);
  bold_->setObjectName(QStringLiteral("CheckBold"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("名称"), name_);
  form->addRow(QStringLiteral("内容"), text_);
  form->addRow(QStringLiteral("左"), left_);
  form->addRow(QStringLiteral("上"), top_);
  form->addRow(QStringLiteral("宽"), width_);
  form->addRow(QStringLiteral("高"), height_);
  form->addRow(QStringLiteral("字体"), fontName_);
  form->addRow(QStringLiteral("字号"), fontSize_);
  form->addRow(QString(), bold_);

  auto* buttons = new QHBoxLayout;
  savedNote_ = new QLabel(this);
  savedNote_->setObjectName(QStringLiteral("LabelSaved"));
  buttons->addWidget(savedNote_, 1);
  connect(namedButton(this, buttons, "ButtonApply", QStringLiteral("应用")), &QPushButton::clicked, this,
          &ReportDesigner::applyChanges);
  connect(namedButton(this, buttons, "ButtonAdd", QStringLiteral("增加文本")), &QPushButton::clicked, this,
          &ReportDesigner::addMemo);
  connect(namedButton(this, buttons, "ButtonDelete", QStringLiteral("删除")), &QPushButton::clicked, this,
          &ReportDesigner::deleteSelected);
  connect(namedButton(this, buttons, "ButtonPreview", QStringLiteral("预览")), &QPushButton::clicked, this,
          &ReportDesigner::preview);
  connect(namedButton(this, buttons, "ButtonSave", QStringLiteral("保存")), &QPushButton::clicked, this,
          &ReportDesigner::save);
  connect(namedButton(this, buttons, "ButtonClose", QStringLiteral("关闭")), &QPushButton::clicked, this,
          &QDialog::accept);
  // The baseline for isModified: the template as it stood when the designer opened.
  saved_ = report_.definition().toJson();

  auto* left = new QVBoxLayout;
  left->addWidget(objects_, 1);
  left->addWidget(bands_);
  auto* top = new QHBoxLayout;
  top->addLayout(left, 2);
  top->addWidget(page_, 6);
  top->addLayout(form, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);

  connect(objects_, &QListWidget::currentRowChanged, this, &ReportDesigner::showSelected);
  // Only a different object is selected, since selectObject goes through currentRowChanged into
  // showSelected and applyChanges.
  connect(page_, &DesignerPage::chosen, this, [this](ReportObject* o) {
    if (o && o != selectedObject()) selectObject(o->name);
  });
  // The form follows canvas drags of the shown object. Otherwise applyChanges would write the old
  // form values back over the drag.
  connect(page_, &DesignerPage::changed, this, [this](ReportObject* o) {
    if (o == shown_) showGeometry(o);
  });
  connect(page_, &DesignerPage::movedToBand, this, [this](ReportObject* o) { reloadList(o); });
  reloadList();
}

ReportObject* ReportDesigner::selectedObject() const {
  const QListWidgetItem* item = objects_->currentItem();
  return item ? static_cast<ReportObject*>(item->data(kObjectRole).value<void*>()) : nullptr;
}

bool ReportDesigner::selectObject(const QString& name) {
  // Returns false when no object has that name or it has no row.
  const ReportObject* wanted = report_.findObject(name);
  for (int i = 0; wanted && i < objects_->count(); ++i)
    if (objects_->item(i)->data(kObjectRole).value<void*>() == wanted) {
      objects_->setCurrentRow(i);
      return true;
    }
  return false;
}

void ReportDesigner::reloadList(const ReportObject* keep) {
  // The form may still hold another or a removed object's values. Clearing shown_ makes the
  // applyChanges in showSelected a no-op.
  shown_ = nullptr;
  // Blocks currentRowChanged during the rebuild, so showSelected runs once at the end.
  const QSignalBlocker quiet(objects_);
  objects_->clear();
  int keepRow = -1;
  for (const auto& band : report_.definition().bands)
    for (const auto& o : band->objects) {
      const QString label = o->kind == ObjectKind::Line ? QStringLiteral("%1: (直线)").arg(band->name)
                                                        : QStringLiteral("%1: %2").arg(band->name, o->name);
      auto* item = new QListWidgetItem(label, objects_);
      item->setData(kObjectRole, QVariant::fromValue(static_cast<void*>(o.get())));
      if (o.get() == keep) keepRow = objects_->count() - 1;
    }
  // Row −1 leaves nothing selected when keep is null or not found.
  objects_->setCurrentRow(keepRow);
  page_->rebuild();
  showSelected();
}

void ReportDesigner::showSelected() {
  // shown_ still points at the previous object here, so its form values are saved before the form
  // is refilled.
  applyChanges();
  ReportObject* o = selectedObject();
  shown_ = o;
  if (const Band* band = o ? report_.definition().bandOf(o) : nullptr) bands_->setCurrentText(band->name);
  name_->setText(o ? o->name : QString());
  text_->setPlainText(o ? o->text() : QString());
  showGeometry(o);
  page_->select(o);
  fontName_->setText(o ? o->fontFamily : QString());
  // Size 10 fills the form when nothing is selected.
  fontSize_->setValue(o ? o->fontSize : 10);
  bold_->setChecked(o && o->bold);
}

void ReportDesigner::showGeometry(const ReportObject* o) {
  left_->setValue(o ? o->rect.x() : 0);
  top_->setValue(o ? o->rect.y() : 0);
  width_->setValue(o ? o->rect.width() : 0);
  height_->setValue(o ? o->rect.height() : 0);
}

void ReportDesigner::applyChanges() {
  ReportObject* o = shown_;
  if (!o) return;
  if (o->kind == ObjectKind::Memo && text_->toPlainText() != o->text()) o->setText(text_->toPlainText());
  // The fields hold tenths: a value they show unchanged keeps the object's own.
  const auto field = [](const QDoubleSpinBox* box, double value) {
    // Example: x 12.34 shows as 12.3. If the box still holds 12.3, the object keeps 12.34; if the
    // user typed 12.5, it becomes 12.5.
    return box->value() == std::round(value * 10) / 10 ? value : box->value();
  };
  // A line keeps its own width and height; the form only moves it.
  const bool line = o->kind == ObjectKind::Line;
  const QRectF r = o->rect;
  o->rect = QRectF(field(left_, r.x()), field(top_, r.y()), line ? r.width() : field(width_, r.width()),
                   line ? r.height() : field(height_, r.height()));
  // A blank font name leaves the family as it was.
  if (!fontName_->text().trimmed().isEmpty()) o->fontFamily = fontName_->text().trimmed();
  o->fontSize = field(fontSize_, o->fontSize);
  o->bold = bold_->isChecked();
  page_->refresh(o);
}

void ReportDesigner::preview() {
  applyChanges();
  // The preview fills named objects (document number, date) as a printout does; those
  // values belong to that printout, not to the template, nor to the page shown here.
  report_.showReport(this);
  for (const auto& band : report_.definition().bands)
    for (const auto& o : band->objects) page_->refresh(o.get());
}

bool ReportDesigner::isModified() {
  applyChanges();
  // Compares JSON, so edits that lead back to the saved template count as unmodified.
  return report_.definition().toJson() != saved_;
}

bool ReportDesigner::mayClose() {
  if (closing_ || !isModified()) return true;
  const auto answer =
      QMessageBox::question(this, QStringLiteral("提示"), QStringLiteral("报表模板已修改，是否保存？"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::Cancel) return false;
  // The window closes only if saving succeeded.
  if (answer == QMessageBox::Yes) return save();
  // Not saved: the template is again what its file holds.
  shown_ = nullptr;
  QString error;
  report_.definition().fromJson(saved_, &error);
  // The objects were replaced by fromJson, so the list and canvas are rebuilt.
  reloadList();
  return true;
}

void ReportDesigner::done(int result) {
  if (!mayClose()) return;
  // closing_ is set while the base class closes, so that a close event raised from done does not
  // ask again.
  closing_ = true;
  QDialog::done(result);
  closing_ = false;
}

void ReportDesigner::closeEvent(QCloseEvent* event) {
  if (!mayClose()) {
    event->ignore();
    return;
  }
  closing_ = true;
  QDialog::closeEvent(event);
  closing_ = false;
}

void ReportDesigner::addMemo() {
  Band* band = report_.definition().findBand(bands_->currentText());
  if (!band) return;
  // Written back before reloadList clears shown_, so values typed for the shown object are kept.
  applyChanges();
  auto memo = std::make_unique<ReportObject>();
  memo->name = report_.definition().freeObjectName(QStringLiteral("Memo"));
  // 30 mm wide and 8 mm high, or the band's height if smaller, with at least 1 mm. A 5 mm band
  // gives 5 and an empty band gives 1.
  memo->rect = QRectF(0, 0, 30, std::min(8.0, std::max(band->height, 1.0)));
  // Passing the new object as keep selects it after the rebuild.
  reloadList(band->addObject(std::move(memo)));
}

void ReportDesigner::deleteSelected() {
  const ReportObject* o = selectedObject();
  Band* band = o ? report_.definition().bandOf(o) : nullptr;
  if (!band) return;
  // Cleared before removal, so no later applyChanges writes into the removed object; unapplied
  // form values for it are dropped.
  shown_ = nullptr;
  band->removeObject(o);
  reloadList();
}

bool ReportDesigner::save() {
  applyChanges();
  try {
    // saveToFile reports failure by throwing Error. Then saved_ is left unchanged, so the template
    // still counts as modified.
    report_.saveToFile();
    saved_ = report_.definition().toJson();
    savedNote_->setText(QStringLiteral("已保存到 %1（%2）")
                            .arg(QFileInfo(report_.fileName()).fileName(),
                                 QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    return true;
  } catch (const Error& e) {
    if (report_.OnError) report_.OnError(e.message());
    return false;
  }
}

// One list per band in band order, holding the objects' texts in object order.
ObjectTexts objectTexts(const Report& report) {
  ObjectTexts texts;
  for (const auto& band : report.definition().bands) {
    texts.emplace_back();
    for (const auto& o : band->objects) texts.back().push_back(o->text());
  }
  return texts;
}

void restoreTexts(Report& report, const ObjectTexts& texts) {
  const auto& bands = report.definition().bands;
  // Does nothing unless the number of bands and each band's object count match the snapshot. Only
  // texts that differ are set.
  if (bands.size() != texts.size()) return;
  for (size_t b = 0; b < bands.size(); ++b)
    if (bands[b]->objects.size() != texts[b].size()) return;
  for (size_t b = 0; b < bands.size(); ++b)
    for (size_t i = 0; i < texts[b].size(); ++i)
      if (bands[b]->objects[i]->text() != texts[b][i]) bands[b]->objects[i]->setText(texts[b][i]);
}

void Designer::Design(Report& report, QWidget* parent) {
  // With a hook installed, the hook receives the dialog instead of exec. The dialog is destroyed
  // when Design returns.
  ReportDesigner designer(report, parent);
  if (designerHook()) {
    designerHook()(designer);
    return;
  }
  designer.resize(1180, 660);  // fits a 1366×768 screen with its panel
  designer.exec();
}

void Designer::setDesignerHook(std::function<void(ReportDesigner&)> hook) {
  designerHook() = std::move(hook);
}

}  // namespace report
