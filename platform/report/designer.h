#pragma once
// A small designer for report templates: list the objects band by band, change the
// selected memo's text, position, size and font, add and delete memos, save the template
// to its file. Edits go into the object when another one is chosen, on 应用 and on 保存.
// Widgets keep their object names for tests.

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace report {

class Report;
struct ReportObject;

class ReportDesigner : public QDialog {
  Q_OBJECT
 public:
  explicit ReportDesigner(Report& report, QWidget* parent = nullptr);

  ReportObject* selectedObject() const;
  // Selects the object of that name in the list; false when there is none.
  bool selectObject(const QString& name);

 public slots:
  void applyChanges();
  void addMemo();
  void deleteSelected();
  bool save();

 private:
  void reloadList(const ReportObject* keep = nullptr);
  void showSelected();

  Report& report_;
  ReportObject* shown_ = nullptr;  // the object the edits show
  QListWidget* objects_;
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
};

// Opens the designer on a report, modally.
class Designer {
 public:
  void Design(Report& report, QWidget* parent = nullptr);
  // While set, Design hands the designer (not shown) to this instead of opening it.
  static void setDesignerHook(std::function<void(ReportDesigner&)> hook);
};

}  // namespace report
