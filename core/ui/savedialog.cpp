/*
 * Wraps a non-native QFileDialog so that a typed name holding '"' skips Qt's own name parsing. The
 * subclass resolves such a name against the current folder, asks before replacing an existing file
 * and keeps the result in typedPath. chooseSaveFile prefers typedPath over selectedFiles.
 */
#include "core/ui/savedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include "widgets/messages.h"

namespace {

// Qt's own dialog, whose name box can be read as typed. A name holding '"' is taken
// whole, never split as a list of quoted names.
class TypedNameDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  // Set only when the typed name held '"'; in every other case it stays empty.
  QString typedPath;

 protected:
  void accept() override {
    // The edit is found by its object name in Qt's widget dialog; if it is missing, the typed text
    // is empty and the normal accept runs.
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = edit ? edit->text().trimmed() : QString();
    if (!typed.contains(QLatin1Char('"'))) {
      QFileDialog::accept();
      return;
    }
    const QString path = QDir(directory()).absoluteFilePath(typed);
    // A name that resolves to a folder keeps the dialog open and does not move into that folder.
    if (QFileInfo(path).isDir()) return;
    if (QFileInfo::exists(path) &&
        !msg::ask(this, QStringLiteral("文件 %1 已经存在，是否替换它？").arg(QDir::toNativeSeparators(path))))
      return;
    typedPath = path;
    // QDialog::accept closes the dialog without QFileDialog's own handling of the name.
    QDialog::accept();
  }
};

}  // namespace

QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& suggested,
                       const QString& filter) {
  TypedNameDialog dialog(parent, caption, QString(), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The name box can only be read in Qt's widget dialog, so the native dialog is turned off.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.selectFile(suggested);
  if (dialog.exec() != QDialog::Accepted) return {};
  if (!dialog.typedPath.isEmpty()) return dialog.typedPath;
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}
