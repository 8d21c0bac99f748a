#include "goods/productset.h"

namespace productset {

namespace {

Reader& installed() {
  static Reader reader;
  return reader;
}

const QString kKeyColumns = QStringLiteral("商品大类, 商品名称, 商品规格, 商品编码");

}  // namespace

// Each member filters by the code itself, so the engine reaches the code's lines through
// the tables' code indexes.
Source ofLines(Lines lines, bool byCode) {
  const QString where = byCode ? QStringLiteral(" WHERE 商品编码 = ?") : QString();
  if (lines == Lines::Bought)
    return {QStringLiteral("(SELECT %1 FROM ypRk%2)").arg(kKeyColumns, where), byCode ? 1 : 0};
  return {QStringLiteral("(SELECT %1 FROM ypRk%2 UNION ALL SELECT %1 FROM ckdb%2)").arg(kKeyColumns, where),
          byCode ? 2 : 0};
}

void install(Reader reader) { installed() = std::move(reader); }

Source of(db::Connection& conn, Lines lines, bool byCode) {
  if (installed()) return installed()(conn, lines, byCode);
  return ofLines(lines, byCode);
}

}  // namespace productset
