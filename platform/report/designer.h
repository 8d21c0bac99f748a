#pragma once
// A small designer for report templates: the page as it prints, with its objects chosen,
// moved and resized on it (designerpage.h), the objects listed band by band, the chosen
// memo's text, position, size and font, adding and deleting memos, a preview, saving the
// template to its file. Edits in the fields go into the object when another one is
// chosen, on 应用, 预览 and 保存. The preview leaves the template's texts as they were;
// closing with changes not saved asks whether to save them, and changes not saved are
// dropped from the template. Widgets keep their object names for tests.

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace report {

class DesignerPage;
class Report;
struct ReportObject;

class ReportDesigner : public QDialog {
  Q_OBJECT
 public:
  explicit ReportDesigner(Report& report, QWidget* parent = nullptr);

  ReportObject* selectedObject() const;
  // Selects the object of that name in the list; false when there is none.
  bool selectObject(const QString& name);
  // True when the template (with the fields' edits) differs from the file as loaded or
  // last saved.
  bool isModified();

 public slots:
  void applyChanges();
  void addMemo();
  void deleteSelected();
  bool save();
  void preview();
  void done(int result) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Asks about changes not saved; false when the designer is to stay open.
  bool mayClose();
  void reloadList(const ReportObject* keep = nullptr);
  void showSelected();
  void showGeometry(const ReportObject* o);

  Report& report_;
  ReportObject* shown_ = nullptr;  // the object the edits show
  QListWidget* objects_;
  DesignerPage* page_;
  QComboBox* bands_;
  QLineEdit* name_;
  QPlainTextEdit* text_;
  QDoubleSpinBox* left_;
  QDoubleSpinBox* top_;
  QDoubleSpinBox* width_;
  QDoubleSpinBox* height_;
  QLineEdit* fontName_;
  QDoubleSpinBox* fontSize_;
  QCheckBox* bold_;
  QLabel* savedNote_;
  QByteArray saved_;  // the template as the file holds it
  bool closing_ = false;
};

// Opens the designer on a report, modally.
// The texts of a template's objects, band by band, as they stand: what a printout's
// events fill in (a document number, a date) is put back with restoreTexts, so that the
// template (and a designer opened on it) keeps its own texts.
using ObjectTexts = std::vector<std::vector<QString>>;
ObjectTexts objectTexts(const Report& report);
// Does nothing when the template's bands or objects are no longer those of `texts`.
void restoreTexts(Report& report, const ObjectTexts& texts);

class Designer {
 public:
  void Design(Report& report, QWidget* parent = nullptr);
  // While set, Design hands the designer (not shown) to this instead of opening it.
  static void setDesignerHook(std::function<void(ReportDesigner&)> hook);
};

}  // namespace report
