#pragma once
// A report template: the page, the bands in the order they are listed, and the objects of
// each band. Sizes and positions are millimetres; an object's position is relative to the
// top left corner of its band.
//
// Stored as UTF-8 JSON text (see template.cpp for the layout of the file). Object and
// band names are matched without regard to letter case.

#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

namespace report {

enum class BandType {
  PageHeader,  // top of every page
  MasterData,  // once per row of its data set
  DetailData,  // after each master row, once per matching row of its data set
  Summary,     // once, after the last master row
  PageFooter,  // bottom of every page
};

enum class ObjectKind { Memo, Line };

// What a template may ask for; a file that asks for more or less is read at the nearest
// bound. Font sizes in points (the designer offers the same range); lengths in
// millimetres: paper, margins, band heights, and an object's position and size (negative
// for a line running up or left); the width of frames and lines.
constexpr double kMinFontSize = 1;
constexpr double kMaxFontSize = 200;
constexpr double kMaxLength = 2000;
constexpr double kMaxLineWidth = 10;
// A file with more bands, or more objects in one band, is refused: every row of the
// report would lay out and paint them all.
constexpr int kMaxBands = 100;
constexpr int kMaxObjectsPerBand = 500;

struct Frame {
  bool left = false;
  bool top = false;
  bool right = false;
  bool bottom = false;
  bool any() const { return left || top || right || bottom; }
};

struct ReportObject {
  ObjectKind kind = ObjectKind::Memo;
  QString name;
  QRectF rect;  // a line runs from rect.topLeft() to rect.bottomRight()
  QString fontFamily = QStringLiteral("宋体");
  double fontSize = 10;  // points
  bool bold = false;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  Frame frame;
  double lineWidth = 0.2;  // mm, for frames and lines

  // The memo text, its lines separated by '\n'. Square brackets hold expressions.
  QString text() const { return text_; }
  // Replaces every line by the one given.
  void setText(const QString& line) { text_ = line; }

 private:
  QString text_;
};

struct Band {
  QString name;
  BandType type = BandType::MasterData;
  double height = 10;
  QString dataSet;  // data bands: the name of the report data set they run through
  // Detail bands: when both are set, a detail row belongs to the master row whose
  // masterField equals its detailField (as text); otherwise every detail row does.
  QString masterField;
  QString detailField;
  std::vector<std::unique_ptr<ReportObject>> objects;

  ReportObject* addObject(std::unique_ptr<ReportObject> object);
  bool removeObject(const ReportObject* object);
  // Takes the object out of the band, to the caller; null when the band lacks it.
  std::unique_ptr<ReportObject> takeObject(const ReportObject* object);
};

struct PageSetup {
  double width = 210;  // portrait paper size
  double height = 297;
  bool landscape = false;
  QMarginsF margins{10, 10, 10, 10};
  double pageWidth() const { return landscape ? height : width; }
  double pageHeight() const { return landscape ? width : height; }
};

class ReportTemplate {
 public:
  PageSetup page;
  std::vector<std::unique_ptr<Band>> bands;

  ReportObject* findObject(const QString& name) const;
  Band* findBand(const QString& name) const;
  Band* bandOf(const ReportObject* object) const;
  Band* firstBand(BandType type) const;
  // A name no object has yet: prefix + the smallest free number from 1.
  QString freeObjectName(const QString& prefix) const;

  QByteArray toJson() const;
  // Replaces this template with the text's; on failure the template is unchanged and
  // the reason goes to *error.
  bool fromJson(const QByteArray& json, QString* error);
};

QString bandTypeName(BandType type);

}  // namespace report
