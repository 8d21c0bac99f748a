#pragma once
// Qt's own Chinese translations (standard buttons, file and print dialogs), from the
// system's Qt translations folder (Debian: qt6-translations-l10n).

class QCoreApplication;

// Installs qtbase_zh_CN into `app`; false when the file isn't there (English stays).
bool installQtChineseTranslations(QCoreApplication& app);
