#pragma once
// Each test case gets its own program folder: TALLYWICK_HOME points at a fresh
// temporary directory for as long as the object lives.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TempProgramFolder {
 public:
  TempProgramFolder();
  ~TempProgramFolder();
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
  QByteArray previous_;
  bool hadPrevious_ = false;
};
