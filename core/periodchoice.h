#pragma once
// The items of every time choice group of the search panels and statistics, in the order
// their item index means (0 day, 1 month, 2 year, 3 range, 4 all time).

#include <QStringList>

inline const QStringList& periodChoiceItems() {
  static const QStringList items = {QStringLiteral("按日查询"), QStringLiteral("按月查询"),
                                    QStringLiteral("按年查询"), QStringLiteral("按时间段查询"),
                                    QStringLiteral("所有时间")};
  return items;
}
