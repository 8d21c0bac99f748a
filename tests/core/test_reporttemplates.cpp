/*
 * Checks that ReportTemplateFile returns a path in the program folder and copies a shipped
 * template out of the :/reports/ resources there the first time. Later calls keep an edited copy
 * and leave no .part file behind. Each test works in its own TempProgramFolder.
 */
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include "core/reporttemplates.h"
#include "support/tempfolder.h"

class TestReportTemplates : public QObject {
  Q_OBJECT
 private slots:
  // The program's own copy is written into the program folder once; a template the
  // user changed there is never overwritten.
  void shippedCopyWrittenOnceAndKept() {
    const QStringList shipped = ShippedReportTemplates();
    // Skipped rather than failed while the resources hold no template.
    if (shipped.isEmpty()) QSKIP("the program carries no templates yet");
    TempProgramFolder folder;
    const QString name = shipped.first();
    const QString path = ReportTemplateFile(name);
    QVERIFY(QFileInfo::exists(path));
    QFile shippedFile(QStringLiteral(":/reports/") + name);
    QVERIFY(shippedFile.open(QIODevice::ReadOnly));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), shippedFile.readAll());
    written.close();

    QVERIFY(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
    written.write("changed by the designer");
    written.close();
    // The second call returns the same path without rewriting the edited file.
    QCOMPARE(ReportTemplateFile(name), path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("changed by the designer"));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".part")));
  }

  void unknownNameIsAMissingFile() {
    TempProgramFolder folder;
    // An unknown name still yields a path in the folder, but no file is made.
    const QString path = ReportTemplateFile(QStringLiteral("NOSUCH.chm"));
    QVERIFY(path.endsWith(QLatin1String("/NOSUCH.chm")));
    QVERIFY(!QFileInfo::exists(path));
  }
};

QTEST_GUILESS_MAIN(TestReportTemplates)
#include "test_reporttemplates.moc"
