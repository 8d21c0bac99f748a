#pragma once
// What the report preview would have shown: the pages as text, the template's file name,
// the number of master rows and the texts of chosen named objects.
//   const Printed p = capturePrinted([&] { button->click(); }, {"mcaption"});
//   QCOMPARE(p.after("合计"), "12.5");

#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <functional>

#include "core/ui/fpreview.h"
#include "platform/report/report.h"

struct Printed {
  QStringList pages;
  QString file;
  int rows = -1;
  QHash<QString, QString> objects;  // texts of named objects as filled
  QString all() const { return pages.join(u'\n'); }
  // The line that follows `label` in the printout.
  QString after(const QString& label) const {
    const QStringList lines = all().split(u'\n');
    const qsizetype at = lines.indexOf(label);
    return at >= 0 && at + 1 < lines.size() ? lines[at + 1] : QStringLiteral("<none>");
  }
};

inline Printed capturePrinted(const std::function<void()>& act, const QStringList& objects = {}) {
  Printed out;
  report::Report::setPreviewHook([&](report::Report& r) {
    out.pages = r.pageTexts();
    out.file = QFileInfo(r.fileName()).fileName();
    out.rows = fpreview()->RMDBDataSet1.dataSet()->recordCount();
    for (const QString& name : objects)
      if (report::ReportObject* o = r.findObject(name)) out.objects[name] = o->text();
  });
  act();
  report::Report::setPreviewHook({});
  return out;
}
