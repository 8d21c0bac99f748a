/*
 * Points TALLYWICK_HOME at the temporary directory; destruction restores the earlier value, or
 * unsets it if there was none.
 */
#include "support/tempfolder.h"

TempProgramFolder::TempProgramFolder() {
  hadPrevious_ = qEnvironmentVariableIsSet("TALLYWICK_HOME");
  previous_ = qgetenv("TALLYWICK_HOME");
  qputenv("TALLYWICK_HOME", dir_.path().toUtf8());
}

TempProgramFolder::~TempProgramFolder() {
  if (hadPrevious_)
    qputenv("TALLYWICK_HOME", previous_);
  else
    qunsetenv("TALLYWICK_HOME");
}
