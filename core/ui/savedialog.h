#pragma once
// The save dialog of the backup and the branch export. The name is taken as the user
// typed it: Qt's own dialog reads a name holding '"' as a list of quoted names and would
// hand back only a part of it (a"b gives b).

#include <QString>

class QWidget;

// The chosen path, or "" when the dialog was cancelled.
QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& suggested,
                       const QString& filter);
