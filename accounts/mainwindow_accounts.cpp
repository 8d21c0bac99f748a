// The frame's routes to the accounts windows for controls of other subsystems' sheets.

#include "accounts/ui/accountsdialogs.h"
#include "app/mainwindow.h"

void TFrm_shopmanage::KHQKTJClick() { accountsDialogs_->KHQKTJClick(); }

void TFrm_shopmanage::GHSQKTJClick() { accountsDialogs_->GHSQKTJClick(); }
