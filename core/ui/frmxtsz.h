#pragma once
// The system settings dialog: whether the program starts with the desktop session. The
// choice is stored as RBKJZDYXSOFT (0 yes, 1 no) and carried out as the session's
// autostart entry "startsell".

#include "core/ui/radiochoicedialog.h"

class RadioGroup;

class TFrmXTSZ : public RadioChoiceDialog {
  Q_OBJECT
 public:
  static constexpr char kAutostartName[] = "startsell";

  explicit TFrmXTSZ(QWidget* parent = nullptr);

  // The program the autostart entry runs: the running executable unless set otherwise.
  QString FExecutable;

  RadioGroup* RBKJZDYXSOFT = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

  void storeChoice() override;
};

// The one system settings dialog of the run, made on first use.
TFrmXTSZ& FrmXTSZ();
