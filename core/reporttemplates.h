#pragma once
// The report templates ("XSDJ.chm", "CKDB.chm", ...) live in the program folder, where the
// report designer saves the user's changes. The program carries its own copy of each
// template; the first time one is asked for and the program folder has none, the copy
// is written there.

#include <QString>
#include <QStringList>

// Full path of the template in the program folder, written from the program's own copy
// when the folder has none. A name the program does not carry is returned as the path
// it would have (a missing file, which the report engine treats as no template).
QString ReportTemplateFile(const QString& name);

// The names of the templates the program carries.
QStringList ShippedReportTemplates();
