#pragma once
// A disk that fails under the program's files, for tests: while a DiskFault lives, every
// write to a file whose path starts with the given prefix (a database, its journal, a
// backup or exchange file written through the engine) fails as a full disk or a failing
// disk makes it fail; reads go on. The engine's files are reached through a stand-in of
// its file layer, made the engine's default when a test that uses it starts, which passes
// everything on while no fault is set.
//   DiskFault full(DiskFault::Kind::Full, folder.path());
//   ... the write under test fails with SQLITE_FULL ...

#include <QString>

class DiskFault {
 public:
  enum class Kind {
    Full,     // SQLITE_FULL, as when the disk has no room left
    Failing,  // SQLITE_IOERR_WRITE, as when the disk cannot write
  };
  DiskFault(Kind kind, const QString& pathPrefix);
  ~DiskFault();
  DiskFault(const DiskFault&) = delete;
  DiskFault& operator=(const DiskFault&) = delete;

  // Makes the stand-in the engine's default file layer (done once, at start).
  static void install();
};
