#pragma once
// One running copy per user: a lock file named after the application in the user's
// runtime directory. A lock left by a copy that died is taken over.

#include <QLockFile>
#include <QString>
#include <memory>

class SingleInstance {
 public:
  explicit SingleInstance(const QString& name);
  // True when this process holds the lock; false when another copy runs. A copy that
  // replaces a closing one waits up to `waitMs` for it to let go.
  bool acquire(int waitMs = 0);

  // Set in the environment of a copy started to replace this one.
  static constexpr char kRestartVariable[] = "TALLYWICK_RESTARTED";
  QString lockPath() const { return path_; }

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
};
