#pragma once
// The record-range dialog: which records the purchase, sales or transfer list shows when
// it opens (全部记录, 今日记录, 本月记录, 本年记录). The caller sets the two flags before
// every show; when the dialog ends with result 1 the choice is stored under the list's
// key, and the caller reads the key again and applies it.

#include "core/settings.h"
#include "core/ui/radiochoicedialog.h"

class RadioGroup;

class TFrmJMCSSZ : public RadioChoiceDialog {
  Q_OBJECT
 public:
  explicit TFrmJMCSSZ(QWidget* parent = nullptr);

  // Set by the caller. FForTransfers wins when both are set; neither means the sales list.
  bool FForTransfers = false;
  bool FForPurchases = false;

  // DBJL, CGJHJL or XSCHJL, by the flags.
  const setting::IntegerKey& rangeKey() const;

  RadioGroup* GPCSJL = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

  void storeChoice() override;
};

// The one record-range dialog of the run, made on first use.
TFrmJMCSSZ& FrmJMCSSZ();
