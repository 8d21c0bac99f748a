#include "widgets/fieldwidgets.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolTip>

#include "core/fieldrules.h"

namespace fieldrules {

namespace {

QString& lastMessage() {
  static QString message;
  return message;
}

// The caption of the label whose buddy is `edit` (or its combo box), without its colon.
QString buddyCaption(QWidget* edit) {
  QWidget* field = edit;
  if (auto* combo = qobject_cast<QComboBox*>(edit->parentWidget())) field = combo;
  if (!field->parentWidget()) return {};
  for (const QLabel* label : field->parentWidget()->findChildren<QLabel*>())
    if (label->buddy() == field) {
      QString caption = label->text().remove(QLatin1Char('&')).trimmed();
      while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(0xFF1A))) caption.chop(1);
      return caption.trimmed();
    }
  return {};
}

class LengthGuard : public QObject {
 public:
  LengthGuard(QLineEdit* edit, int limit, QString label, QString column)
      : QObject(edit), edit_(edit), limit_(limit), label_(std::move(label)), column_(std::move(column)) {
    edit->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != edit_) return false;
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) return !fits(QApplication::clipboard()->text());
        const QString typed = key->text();
        if (typed.isEmpty() || !typed.at(0).isPrint() || (key->modifiers() & Qt::ControlModifier))
          return false;
        return !fits(typed);
      }
      case QEvent::InputMethod: {
        auto* im = static_cast<QInputMethodEvent*>(event);
        return !im->commitString().isEmpty() && !fits(im->commitString());
      }
      case QEvent::ContextMenu:
        showMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
      default:
        return false;
    }
  }

 private:
  // Whether `inserted` fits in place of the selection; otherwise says so.
  bool fits(QString inserted) const {
    if (edit_->isReadOnly()) return true;
    if (!edit_->hasSelectedText() && edit_->maxLength() > 0) {
      // As QLineEdit takes a paste: up to the first line break.
      const qsizetype br = inserted.indexOf(QLatin1Char('\n'));
      if (br >= 0) inserted.truncate(br);
    }
    QString result = edit_->text();
    const int at = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
    result.replace(at, edit_->hasSelectedText() ? edit_->selectedText().size() : 0, inserted);
    if (!exceedsLength(result, limit_)) return true;
    tell();
    return false;
  }

  void tell() const {
    QString field = label_;
    if (field.isEmpty()) field = buddyCaption(edit_);
    if (field.isEmpty()) field = column_;
    lastMessage() = tooLongMessage(field, limit_);
    QToolTip::showText(edit_->mapToGlobal(QPoint(0, edit_->height())), lastMessage(), edit_);
  }

  // The edit's own menu, its 粘贴 guarded like Ctrl+V.
  void showMenu(const QPoint& at) {
    QMenu* menu = edit_->createStandardContextMenu();
    for (QAction* action : menu->actions())
      if (action->objectName() == QLatin1String("edit-paste")) {
        action->disconnect();
        QPointer<QLineEdit> edit = edit_;
        connect(action, &QAction::triggered, this, [this, edit] {
          if (edit && fits(QApplication::clipboard()->text())) edit->paste();
        });
      }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
  }

  QLineEdit* edit_;
  int limit_;
  QString label_;
  QString column_;
};

}  // namespace

void limitToColumn(QLineEdit* edit, db::Connection& conn, const QString& table, const QString& column,
                   const QString& label) {
  if (!edit) return;
  const int limit = maxLength(conn, table, column);
  if (limit <= 0) return;
  edit->setMaxLength(limit);
  const QObjectList children = edit->children();
  for (QObject* child : children)
    if (auto* old = dynamic_cast<LengthGuard*>(child)) delete old;
  new LengthGuard(edit, limit, label, column);
}

void limitToColumn(QComboBox* combo, db::Connection& conn, const QString& table, const QString& column,
                   const QString& label) {
  if (!combo || !combo->lineEdit()) return;
  limitToColumn(combo->lineEdit(), conn, table, column, label);
}

QString lastLengthMessage() { return lastMessage(); }

}  // namespace fieldrules
