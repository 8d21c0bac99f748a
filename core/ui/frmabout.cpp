/*
 * TFrmabout builds the about dialog from named labels: logo, product name, Labbbh, website link, a
 * thanks line and a check image, placed in a grid above an OK button. The constructor sets the
 * pictures and fonts. showEvent runs at every showing: it decides what is visible, rebuilds the
 * link from webAddress_ and centres the dialog on its screen.
 */
#include "core/ui/frmabout.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/widgets/named.h"
#include "widgets/dialogframe.h"

TFrmabout::TFrmabout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmabout"));
  setWindowTitle(QStringLiteral("关于"));
  dialogframe::apply(this);

  // Every picture is sized from the style's large-icon metric.
  const int iconSize = style()->pixelMetric(QStyle::PM_LargeIconSize);
  ImgLogo = named<QLabel>(this, "ImgLogo");
  // If the application has no window icon, the style's computer icon is used in its place.
  const QIcon logo = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                         : QApplication::windowIcon();
  // The logo is drawn at twice the large-icon size and keeps its aspect ratio.
  ImgLogo->setPixmap(logo.pixmap(iconSize).scaled(iconSize * 2, iconSize * 2, Qt::KeepAspectRatio,
                                                  Qt::SmoothTransformation));
  ImgLogo->setAlignment(Qt::AlignTop);
  Labrjmc = named<QLabel>(this, "Labrjmc", QStringLiteral("Tallywick"));
  QFont nameFont = Labrjmc->font();
  // The product name is shown at 1.6 times the label's font size, in bold.
  nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
  nameFont.setBold(true);
  Labrjmc->setFont(nameFont);
  Labbbh = named<QLabel>(this, "Labbbh");
  URLGSWZ = named<QLabel>(this, "URLGSWZ");
  URLGSWZ->setTextFormat(Qt::RichText);
  URLGSWZ->setOpenExternalLinks(true);
  IGZH = named<QLabel>(this, "IGZH");
  IGZH->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(iconSize));
  LGZH = named<QLabel>(this, "LGZH", QStringLiteral("感谢使用 Tallywick"));
  imgzsb = named<QLabel>(this, "imgzsb");
  imgzsb->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(iconSize));

  auto* grid = new QGridLayout;
  // The logo spans rows 0 to 2 of column 0, next to the name, Labbbh and the link.
  grid->addWidget(ImgLogo, 0, 0, 3, 1);
  grid->addWidget(Labrjmc, 0, 1, 1, 2);
  grid->addWidget(Labbbh, 1, 1, 1, 2);
  LabGSWZ_ = named<QLabel>(this, "LabGSWZ", QStringLiteral("公司网站："));
  grid->addWidget(LabGSWZ_, 2, 1);
  grid->addWidget(URLGSWZ, 2, 2);
  grid->addWidget(IGZH, 3, 1);
  grid->addWidget(LGZH, 3, 2);
  grid->addWidget(imgzsb, 4, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
}

void TFrmabout::showEvent(QShowEvent* event) {
  ImgLogo->setVisible(true);
  IGZH->setVisible(true);
  LGZH->setVisible(true);
  // imgzsb is laid out in row 4 but is hidden at every showing.
  imgzsb->setVisible(false);
  // The address is escaped once and used both as the link target and as its text, so its
  // characters cannot break the anchor markup.
  const QString shown = webAddress_.toHtmlEscaped();
  URLGSWZ->setText(webAddress_.isEmpty() ? QString() : QStringLiteral("<a href=\"%1\">%1</a>").arg(shown));
  // Without an address the caption would stand alone before an empty space.
  LabGSWZ_->setVisible(!webAddress_.isEmpty());
  URLGSWZ->setVisible(!webAddress_.isEmpty());
  if (QScreen* screen = this->screen()) {
    // adjustSize runs first so that rect() holds the final size before the dialog is centred.
    adjustSize();
    move(screen->availableGeometry().center() - rect().center());
  }
  QDialog::showEvent(event);
}
