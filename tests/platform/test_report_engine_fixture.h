#pragma once
// Small templates and in-memory rows for the report tests.

#include <QStringList>
#include <QVariantList>

#include "platform/db/query.h"
#include "platform/report/report.h"

namespace reporttest {

inline report::Band* addBand(report::ReportTemplate& t, const QString& name, report::BandType type,
                             double height, const QString& dataSet = {}) {
  auto band = std::make_unique<report::Band>();
  band->name = name;
  band->type = type;
  band->height = height;
  band->dataSet = dataSet;
  t.bands.push_back(std::move(band));
  return t.bands.back().get();
}

inline report::ReportObject* addMemo(report::Band* band, const QString& name, const QString& text,
                                     double x = 0, double width = 60) {
  auto memo = std::make_unique<report::ReportObject>();
  memo->name = name;
  memo->rect = QRectF(x, 0, width, band->height);
  memo->setText(text);
  return band->addObject(std::move(memo));
}

// A page of 100 x 60 mm with 5 mm margins: a 10 mm page header and footer leave room for
// three 10 mm master rows per page.
inline void smallPage(report::ReportTemplate& t) {
  t.page.width = 100;
  t.page.height = 60;
  t.page.margins = QMarginsF(5, 5, 5, 5);
}

inline void fill(db::Query& q, const QStringList& fields, const QList<QVariantList>& rows) {
  q.openEmpty(fields);
  for (const QVariantList& row : rows) {
    q.append();
    for (int c = 0; c < fields.size(); ++c) q.setValue(fields[c], row.value(c));
    q.post();
  }
  q.first();
}

}  // namespace reporttest
