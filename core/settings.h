#pragma once
// The program's settings: the file "filename.ini" in the program folder, and the one list
// of every key with its section, type and default. Every window reads and writes its
// settings through TIniSettings with the keys below, never by spelling a key itself.
//
// Key names ignore letter case, so other spellings some writers use (`xsDJDY` for
// `XSDJDY`, `gckkcsl` for `GCKkcsl`) are the same key.

#include <QString>

#include "core/programfolder.h"
#include "platform/inifile.h"

namespace setting {

// A key whose default is fixed.
struct TextKey {
  const char* section;
  const char* name;
  const char* fallback;
};
struct IntegerKey {
  const char* section;
  const char* name;
  int fallback;
};
struct BoolKey {
  const char* section;
  const char* name;
  bool fallback;
};
// A key whose default is the current state of the control that shows it; the reader
// passes that state.
struct ControlBoolKey {
  const char* section;
  const char* name;
};
struct ControlTextKey {
  const char* section;
  const char* name;
};

inline constexpr char kFileName[] = "filename.ini";
inline constexpr char kSys[] = "Sys";
inline constexpr char kMRCK[] = "MRCK";
inline constexpr char kDx[] = "dx";

// Print header.
inline constexpr TextKey top1{kSys, "top1", ""};  // 单位名称
inline constexpr TextKey top2{kSys, "top2", ""};  // 单位电话
inline constexpr TextKey top3{kSys, "top3", ""};  // 单位地址

// 退货自动抵扣欠款: a return offsets the partner's debt.
inline constexpr BoolKey zddkqk{kSys, "zddkqk", false};

// Record range a list opens with (values of RecordRange).
inline constexpr IntegerKey CGJHJL{kSys, "CGJHJL", 0};  // purchase list
inline constexpr IntegerKey XSCHJL{kSys, "XSCHJL", 0};  // sales list
inline constexpr IntegerKey DBJL{kSys, "DBJL", 0};      // transfer list

// Start with the desktop session: 0 yes, 1 no.
inline constexpr IntegerKey RBKJZDYXSOFT{kSys, "RBKJZDYXSOFT", 0};

// Print a batch document after check-out.
inline constexpr BoolKey CGDJDY{kSys, "CGDJDY", false};
inline constexpr BoolKey XSDJDY{kSys, "XSDJDY", false};

// 显示库存 of the product look-ups.
inline constexpr ControlBoolKey xskcs{kSys, "xskcs"};

// Stock alarm of the 库存利润 tab sheet, and its sales cost statistics.
inline constexpr BoolKey kcbj{kSys, "kcbj", true};
inline constexpr TextKey kcsl{kSys, "kcsl", "1"};
inline constexpr BoolKey XSCB{kSys, "XSCB", false};

// Stock alarm of the 各仓库库存 tab sheet.
inline constexpr BoolKey GCKkcbj{kSys, "GCKkcbj", true};
inline constexpr TextKey GCKkcsl{kSys, "GCKkcsl", "1"};

// Employee commission: base, time mode, rate.
inline constexpr IntegerKey RBYGTC{kSys, "RBYGTC", 0};
inline constexpr IntegerKey RBYGTCSJD{kSys, "RBYGTCSJD", 1};
inline constexpr TextKey EdYGTCBL{kSys, "EdYGTCBL", "0.05"};

// Charts of 月销售统计 and 日销售统计.
inline constexpr IntegerKey XSFS{kSys, "XSFS", 0};
inline constexpr BoolKey XSNR1{kSys, "XSNR1", true};
inline constexpr BoolKey XSNR2{kSys, "XSNR2", false};
inline constexpr BoolKey XSNR3{kSys, "XSNR3", false};
inline constexpr IntegerKey DAYXSFS{kSys, "DAYXSFS", 0};
inline constexpr BoolKey DAYXSNR1{kSys, "DAYXSNR1", true};
inline constexpr BoolKey DAYXSNR2{kSys, "DAYXSNR2", false};
inline constexpr BoolKey DAYXSNR3{kSys, "DAYXSNR3", false};

// News page the main window fetches once; empty means no fetch.
inline constexpr TextKey NewsUrl{kSys, "NewsUrl", ""};

// Name of the default warehouse.
inline constexpr TextKey MRCK{kMRCK, "MRCK", ""};

// Sender details of the message gateway account.
inline constexpr ControlTextKey Edt_EntName{kDx, "Edt_EntName"};
inline constexpr ControlTextKey Edt_LinkName{kDx, "Edt_LinkName"};
inline constexpr ControlTextKey Edt_LinkPhone{kDx, "Edt_LinkPhone"};
inline constexpr ControlTextKey Edt_LinkMobile{kDx, "Edt_LinkMobile"};
inline constexpr ControlTextKey Edt_Email{kDx, "Edt_Email"};
inline constexpr ControlTextKey Edt_PostCode{kDx, "Edt_PostCode"};
inline constexpr ControlTextKey Edt_Address{kDx, "Edt_Address"};

}  // namespace setting

// The record range a list opens with (CGJHJL, XSCHJL, DBJL).
enum class RecordRange { All = 0, Today = 1, ThisMonth = 2, ThisYear = 3 };

// A reader and writer of the settings file. Readers on one file always agree: every
// read looks at the file, every write goes to it at once. A write that fails is not
// reported to the user; the next read gives the old value or the default.
class TIniSettings {
 public:
  // On programFile("filename.ini"), taken when the reader is made.
  TIniSettings();
  explicit TIniSettings(const QString& path);

  const QString& path() const { return file_.path(); }
  bool fileExists() const { return file_.exists(); }

  QString read(const setting::TextKey& key) const;
  int read(const setting::IntegerKey& key) const;
  bool read(const setting::BoolKey& key) const;
  bool read(const setting::ControlBoolKey& key, bool current) const;
  QString read(const setting::ControlTextKey& key, const QString& current) const;
  // A stored value outside the four ranges gives RecordRange::All.
  RecordRange recordRange(const setting::IntegerKey& key) const;

  bool write(const setting::TextKey& key, const QString& value);
  bool write(const setting::IntegerKey& key, int value);
  bool write(const setting::BoolKey& key, bool value);
  bool write(const setting::ControlBoolKey& key, bool value);
  bool write(const setting::ControlTextKey& key, const QString& value);

  // The switches that store their state only when the settings file exists: with the
  // file, the state is stored; without it, the key's default is stored instead (which
  // creates the file).
  bool storeSwitch(const setting::BoolKey& key, bool state);
  bool storeSwitch(const setting::TextKey& key, const QString& state);

  IniFile& file() { return file_; }

 private:
  IniFile file_;
};

// Run once at start: a settings file that cannot be read (a folder, over 4 MB, not text
// in UTF-8 or GBK) is renamed aside, so the first change the user makes starts a new file
// instead of replacing it. Returns the message telling the user so, or empty when the
// file is fine (or missing).
QString SetAsideUnreadableSettingsFile(
    const QString& path = programFile(QString::fromLatin1(setting::kFileName)));
