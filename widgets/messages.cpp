#include "widgets/messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <cstdio>

#include "platform/notice.h"

namespace msg {

const QString kCaption = QStringLiteral("提示");

namespace {

bool autoAnswer(const QString& caption, const QString& text, bool* answer) {
  const QString mode = qEnvironmentVariable("TALLYWICK_AUTO_ANSWER").toLower();
  if (mode.isEmpty()) return false;
  std::fprintf(stderr, "[%s] %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
  std::fflush(stderr);
  if (answer) *answer = mode == QLatin1String("yes");
  return true;
}

// A short text makes a narrow box whose title bar elides the caption: widen the box so
// that the caption, with room for the title bar's buttons, is shown whole.
void keepCaptionWhole(QMessageBox& box, const QString& caption) {
  const int captionWidth = QFontMetrics(QApplication::font()).horizontalAdvance(caption) + 160;
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(qMax(captionWidth, 240), 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                 const QString& text, QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, caption, text, buttons, parent);
  box.setObjectName(QStringLiteral("MessageBox"));
  box.setDefaultButton(defaultButton);
  box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  keepCaptionWhole(box, caption);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void notice(QWidget* parent, const QString& text) {
  if (autoAnswer(kCaption, text, nullptr)) return;
  show(parent, QMessageBox::Information, kCaption, text, QMessageBox::Ok, QMessageBox::Ok);
}

namespace {
// What the code below the windows tells the user (notice::tell) shows in this box from the
// moment the windows' library is loaded.
[[maybe_unused]] const bool kNoticeSinkSet =
    (::notice::setSink([](const QString& text) { msg::notice(nullptr, text); }), true);
}  // namespace

bool ask(QWidget* parent, const QString& text) {
  bool answer = false;
  if (autoAnswer(kCaption, text, &answer)) return answer;
  return show(parent, QMessageBox::Question, kCaption, text, QMessageBox::Yes | QMessageBox::No,
              QMessageBox::Yes) == QMessageBox::Yes;
}

void plain(QWidget* parent, const QString& text) {
  const QString caption = QApplication::applicationName();
  if (autoAnswer(caption, text, nullptr)) return;
  show(parent, QMessageBox::NoIcon, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

}  // namespace msg
