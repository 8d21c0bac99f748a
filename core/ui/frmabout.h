#pragma once
// The about box: the program name, the company web link and a picture with its caption.
// No version number is shown.

#include <QDialog>

class QLabel;

class TFrmabout : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmabout(QWidget* parent = nullptr);

  // Text and target of the link `URLGSWZ`; empty shows no link.
  void setWebAddress(const QString& address) { webAddress_ = address; }
  QString webAddress() const { return webAddress_; }

  QLabel* ImgLogo;
  QLabel* Labrjmc;  // program name
  QLabel* Labbbh;   // version, left empty
  QLabel* URLGSWZ;  // web link, under the caption "公司网站："
  QLabel* IGZH;
  QLabel* LGZH;
  QLabel* imgzsb;  // second picture, hidden on every show

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* LabGSWZ_;
  QString webAddress_;
};
