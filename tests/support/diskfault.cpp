#include "support/diskfault.h"

#include <sqlite3.h>

#include <QByteArray>
#include <cstring>

namespace {

// set stays false while no fault is active. prefix is compared byte by byte with the UTF-8 path
// the engine passes.
struct Fault {
  bool set = false;
  int code = SQLITE_OK;
  QByteArray prefix;
};
// A function-local static exists whenever it is first used, even during the static start-up
// install.
Fault& fault() {
  static Fault f;
  return f;
}

// Stays null until install runs, so it also marks whether install has happened.
sqlite3_vfs* plain = nullptr;  // the engine's own file layer
sqlite3_vfs standIn;
sqlite3_io_methods methods;

// The stand-in's file: the plain layer's file follows it in the same block.
struct File {
  sqlite3_file base;
  sqlite3_file* real;
  const char* name;  // the engine keeps it until the file is closed; null for its scratch files
};

// The cast holds because base is the first member, and the engine hands back the block it
// allocated with szOsFile bytes.
sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
// Files opened without a name, the engine's scratch files, are never failed. Otherwise the path
// must begin with the whole prefix.
bool failing(sqlite3_file* f) {
  const char* name = reinterpret_cast<File*>(f)->name;
  const QByteArray& prefix = fault().prefix;
  return fault().set && name && std::strncmp(name, prefix.constData(), size_t(prefix.size())) == 0;
}

int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int xRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
  return real(f)->pMethods->xRead(real(f), out, amount, offset);
}
// Only writes and truncations fail, so reads, syncs and locks still reach the disk, and data
// already written stays readable.
int xWrite(sqlite3_file* f, const void* in, int amount, sqlite3_int64 offset) {
  if (failing(f)) return fault().code;
  return real(f)->pMethods->xWrite(real(f), in, amount, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
  if (failing(f)) return fault().code;
  return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) {
  return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
  return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

// real points just past the header, inside the block sized in install. If the plain open fails,
// pMethods is set to null so the engine does not call xClose on the wrapper.
int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = reinterpret_cast<File*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  const int rc = plain->xOpen(plain, name, file->real, flags, outFlags);
  if (rc != SQLITE_OK || !file->real->pMethods) {
    f->pMethods = nullptr;
    return rc;
  }
  file->name = name;
  f->pMethods = &methods;
  return SQLITE_OK;
}

// Path-level calls pass straight through. Deletes are never faulted, so journals can still be
// removed.
int xDelete(sqlite3_vfs*, const char* name, int syncDir) { return plain->xDelete(plain, name, syncDir); }
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return plain->xAccess(plain, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return plain->xFullPathname(plain, name, size, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) { return plain->xDlOpen(plain, name); }
void xDlError(sqlite3_vfs*, int size, char* out) { plain->xDlError(plain, size, out); }
void (*xDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return plain->xDlSym(plain, handle, symbol);
}
void xDlClose(sqlite3_vfs*, void* handle) { plain->xDlClose(plain, handle); }
int xRandomness(sqlite3_vfs*, int size, char* out) { return plain->xRandomness(plain, size, out); }
int xSleep(sqlite3_vfs*, int micro) { return plain->xSleep(plain, micro); }
int xCurrentTime(sqlite3_vfs*, double* out) { return plain->xCurrentTime(plain, out); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return plain->xCurrentTimeInt64(plain, out); }

}  // namespace

// The guard turns repeat calls, such as the one from each DiskFault, into no-ops.
void DiskFault::install() {
  if (plain) return;
  plain = sqlite3_vfs_find(nullptr);
  // Version 1 of the file methods: no shared memory or memory maps, which the program's
  // exclusive, journalled files do not use.
  methods = {1,
             xClose,
             xRead,
             xWrite,
             xTruncate,
             xSync,
             xFileSize,
             xLock,
             xUnlock,
             xCheckReservedLock,
             xFileControl,
             xSectorSize,
             xDeviceCharacteristics,
             nullptr,
             nullptr,
             nullptr,
             nullptr,
             nullptr,
             nullptr};
  // Zeroed first so that every unset member is null. Version 2 includes xCurrentTimeInt64.
  standIn = {};
  standIn.iVersion = 2;
  // The engine allocates this many bytes per file: the header plus the plain layer's own file.
  standIn.szOsFile = int(sizeof(File)) + plain->szOsFile;
  standIn.mxPathname = plain->mxPathname;
  standIn.zName = "diskfault";
  standIn.xOpen = xOpen;
  standIn.xDelete = xDelete;
  standIn.xAccess = xAccess;
  standIn.xFullPathname = xFullPathname;
  standIn.xDlOpen = xDlOpen;
  standIn.xDlError = xDlError;
  standIn.xDlSym = xDlSym;
  standIn.xDlClose = xDlClose;
  standIn.xRandomness = xRandomness;
  standIn.xSleep = xSleep;
  standIn.xCurrentTime = xCurrentTime;
  standIn.xGetLastError = nullptr;
  standIn.xCurrentTimeInt64 = xCurrentTimeInt64;
  // Registered as the default, so connections that name no file layer use it.
  sqlite3_vfs_register(&standIn, 1);
}

// Before any connection of the test opens.
[[maybe_unused]] const bool kInstalledAtStart = (DiskFault::install(), true);

DiskFault::DiskFault(Kind kind, const QString& pathPrefix) {
  install();
  // The error code is chosen by kind, and the fault applies only to paths starting with
  // pathPrefix.
  fault() = {true, kind == Kind::Full ? SQLITE_FULL : SQLITE_IOERR_WRITE, pathPrefix.toUtf8()};
}

// Returning to the default record turns set off, so every write passes again.
DiskFault::~DiskFault() { fault() = {}; }
