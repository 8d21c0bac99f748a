#pragma once
// The message texts that several windows and rules share, each in one place. A text that
// one window alone shows stays with that window.

#include <QString>

namespace db {
class Error;
}

namespace texts {

inline const QString kWriteFailed = QStringLiteral("数据处理失败！");
inline const QString kNoRight = QStringLiteral("对不起，您无此权限");
inline const QString kNoEditRight = QStringLiteral("您无此权限。");
inline const QString kNoRow = QStringLiteral("当前表记录为空。");
inline const QString kAdded = QStringLiteral("增加成功！");
inline const QString kChanged = QStringLiteral("修改成功！");
inline const QString kDeleted = QStringLiteral("删除记录成功！");
inline const QString kOutLineDeleted = QStringLiteral("删除出库记录成功！");
inline const QString kAskDelete = QStringLiteral("您确定要删除这条记录吗？！");
inline const QString kExportFailed = QStringLiteral("导出EXCEL失败！\n");
inline const QString kCodeUnknown = QStringLiteral("您输入的商品编码不存在，请重新输入");

// `failure` ("数据处理失败！"), and under it the engine error's reason when it matters to
// the user: the disk is full, the file cannot be written or is read-only, the file is
// damaged. Other errors add nothing: their words are the engine's, not the user's.
QString failureText(const QString& failure, const db::Error& error);

}  // namespace texts
