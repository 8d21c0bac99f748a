#include "widgets/unreadable.h"

#include <QEvent>
#include <QLabel>

#include "platform/db/error.h"

namespace unreadable {

namespace {

const QString kNoteName = QStringLiteral("unreadableNote");

// Fills its area and follows its size; opaque, so no half-read rows show through.
class Note : public QLabel {
 public:
  explicit Note(QWidget* area) : QLabel(area) {
    setObjectName(kNoteName);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    setMargin(4);
    area->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Resize) fill();
    return QLabel::eventFilter(watched, event);
  }

 public:
  void fill() {
    setGeometry(parentWidget()->rect());
    raise();
  }
};

Note* noteOf(const QWidget* area) { return area->findChild<Note*>(kNoteName, Qt::FindDirectChildrenOnly); }

}  // namespace

QString noteText(const db::Error& error) {
  if (error.isDamage())
    return QStringLiteral(
        "数据库文件已损坏，这里的数据无法读取。\n请用菜单 数据管理 中的 数据还原 换回最近的备份。");
  return QStringLiteral("这里的数据无法读取：\n") + error.message();
}

void sayOver(QWidget* area, const db::Error& error) { sayOver(area, noteText(error)); }

void sayOver(QWidget* area, const QString& text) {
  if (!area) return;
  Note* note = noteOf(area);
  if (!note) note = new Note(area);
  note->setText(text);
  note->fill();
  note->show();
}

void clear(QWidget* area) {
  if (area) delete noteOf(area);
}

QString noteOver(const QWidget* area) {
  const Note* note = area ? noteOf(area) : nullptr;
  return note && note->isVisibleTo(area) ? note->text() : QString();
}

}  // namespace unreadable
