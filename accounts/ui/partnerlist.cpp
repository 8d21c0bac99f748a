/*
 * Builds the SQL and bound values that list one kind of partner from KhGHS, and gives the list
 * grid its column layout. Each ListSql keeps its params in placeholder order: the Peotype value
 * first, then one value per search column, then the own-salesman name. The order clause always
 * comes last. applyLayout either loads the kind's layout file or lays the default over the query's
 * columns, whose positions follow the select list in selectOfKind.
 */
#include "accounts/ui/partnerlist.h"

#include <QDir>
#include <QFileInfo>

#include "core/partners.h"
#include "core/programfolder.h"
#include "platform/db/like.h"
#include "platform/grid/dbgrideh.h"

namespace partnerlist {

const QString kCustomers = QStringLiteral("客户");
const QString kSuppliers = QStringLiteral("供货商");
const QString kOthers = QStringLiteral("往来单位");

namespace field {
const QString kContact = QStringLiteral("主联系人");
const QString kCompany = QStringLiteral("公司名");
const QString kTel = QStringLiteral("联系电话");
const QString kMobile = QStringLiteral("手机");
const QString kEmail = QStringLiteral("电子邮箱");
const QString kFax = QStringLiteral("传真");
const QString kAddress = QStringLiteral("通讯地址");
const QString kPostcode = QStringLiteral("邮编");
const QString kSex = QStringLiteral("性别");
const QString kJob = QStringLiteral("职务");
const QString kQQ = QStringLiteral("QQMSN");
const QString kWeb = QStringLiteral("网址");
const QString kSalesman = QStringLiteral("业务员");
const QString kWarehouse = QStringLiteral("仓库");
const QString kMemo = QStringLiteral("备注");
const QString kType = QStringLiteral("peotype");
const QString kId = QStringLiteral("peoid");
}  // namespace field

int typeOfKind(const QString& kind, int current) {
  if (kind.isEmpty() || kind == kCustomers) return 1;
  if (kind == kSuppliers) return 2;
  if (kind == kOthers) return 3;
  return current;
}

QString shortNameField(const QString& kind) { return kind + QStringLiteral("简称"); }

const QStringList& sexes() {
  static const QStringList list{QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("未知")};
  return list;
}

const QStringList& jobs() {
  static const QStringList list{QStringLiteral("负责人"), QStringLiteral("总经理"),   QStringLiteral("总裁"),
                                QStringLiteral("书记"),   QStringLiteral("局长"),     QStringLiteral("处长"),
                                QStringLiteral("主任"),   QStringLiteral("项目经理"), QStringLiteral("文员"),
                                QStringLiteral("参谋"),   QStringLiteral("其他")};
  return list;
}

namespace {

// The kind word becomes part of an alias; quoted, it can never end the identifier.
QString quotedAlias(const QString& alias) {
  // Each double quote inside is doubled, so an alias a"b comes out as "a""b".
  return u'"' + QString(alias).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString selectOfKind(const QString& kind) {
  // Column positions matter to applyLayout: 0 is peoid, 1 is the short name, 2 to 15 are the panel
  // fields up to 仓库, 16 is 备注 and 17 is peotype. Only the short-name alias changes with the kind,
  // and the single placeholder takes the type.
  return QStringLiteral("select peoid, Peocode as ") + quotedAlias(shortNameField(kind)) +
         QStringLiteral(
             ", PeoContPeoname as 主联系人, PeoCompanyname as 公司名, PeoTel as 联系电话, "
             "Peomobil as 手机, PeoEmail as 电子邮箱, Peofax as 传真, PeoAddr as 通讯地址, "
             "Peopostcode as 邮编, Peosex as 性别, Peojob as 职务, PeoQQ as QQMSN, Peowww as 网址, "
             "Peoywy as 业务员, 仓库, PeoMemo as 备注, peotype from KhGHS where Peotype = ?");
}

// The columns the search looks in, in the order it names them.
const char* const kSearchColumns[] = {
    "Peocode", "PeoTel",         "Peomobil",       "PeoEmail", "仓库",        "Peosex", "Peojob", "Peofax",
    "PeoQQ",   "PeoContPeoname", "PeoCompanyname", "PeoAddr",  "Peopostcode", "Peowww", "Peoywy", "PeoMemo"};

void appendOwnSalesman(ListSql& out, const std::optional<QString>& ownSalesman) {
  // Without a name, no condition and no value are added, so the placeholders and the values stay
  // matched.
  if (!ownSalesman) return;
  out.sql += QStringLiteral(" and Peoywy = ?");
  out.params << *ownSalesman;
}

constexpr char kOrder[] = " order by peoid desc";

}  // namespace

ListSql listSql(const QString& kind, int type, const std::optional<QString>& ownSalesman) {
  // The type is bound as text, as the first value, which the select's own placeholder takes.
  ListSql out{selectOfKind(kind), {QString::number(type)}};
  appendOwnSalesman(out, ownSalesman);
  out.sql += QLatin1String(kOrder);
  return out;
}

ListSql searchSql(const QString& kind, int type, const QString& text,
                  const std::optional<QString>& ownSalesman) {
  ListSql out{selectOfKind(kind), {QString::number(type)}};
  const QString typed = text.trimmed();
  // A blank or all-space text adds no condition, which makes the search return the whole list.
  if (!typed.isEmpty()) {
    QStringList any;
    for (const char* column : kSearchColumns) {
      // One condition and one value per column, appended side by side so that the nth value
      // belongs to the nth condition. The sixteen columns give sixteen values after the type.
      any << db::likeCondition(QString::fromUtf8(column));
      out.params << db::likeContains(typed);
    }
    // Parenthesised so the or-ed conditions stay together inside the and with Peotype.
    out.sql += QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + u')';
  }
  // Appended after the search values, matching where its placeholder falls in the text.
  appendOwnSalesman(out, ownSalesman);
  out.sql += QLatin1String(kOrder);
  return out;
}

QString layoutFileName(const QString& kind) {
  if (kind == kSuppliers) return QStringLiteral("ghscolumn.ini");
  if (kind == kOthers) return QStringLiteral("wldwcolumn.ini");
  // An empty or unknown kind also gets the customers' file.
  return QStringLiteral("khcolumn.ini");
}

QString layoutFilePath(const QString& kind) {
  return programFile(QStringLiteral("newckplcolumn")) + u'/' + layoutFileName(kind);
}

const std::array<int, 15>& defaultWidths() {
  static const std::array<int, 15> widths{80, 60, 90, 68, 68, 60, 62, 60, 60, 60, 62, 60, 64, 60, 90};
  return widths;
}

namespace {

// The kind column carries its caption instead of the raw column name, also in a layout
// file saved before it had one.
// The type column: titled 类型, its stored numbers shown as the kinds' words.
void captionTypeColumn(grid::GridColumns* cols) {
  using partners::PartnerType;
  // Keyed by each type's code, so stored peotype values show as the kind words.
  QHash<QString, QString> words;
  for (PartnerType t : {PartnerType::Customer, PartnerType::Supplier, PartnerType::Other})
    words.insert(partners::typeCode(t), partners::partnerKind(t));
  for (int i = 0; i < cols->count(); ++i) {
    // Matched without regard to case, so a column saved as PEOTYPE is caught too.
    if (cols->at(i).field.compare(field::kType, Qt::CaseInsensitive) != 0) continue;
    // A title already in the file, including one the user set, is kept.
    if (cols->at(i).title.isEmpty()) cols->setTitle(i, kTypeTitle);
    // The mapping is only written when it differs from the one the column already has.
    if (cols->at(i).shownAs != words) cols->setShownAs(i, words);
  }
}

}  // namespace

const QString kTypeTitle = QStringLiteral("类型");

void applyLayout(grid::DBGridEh* grid, const QString& kind) {
  // Made first so that saveLayout below has a folder to write into.
  QDir().mkpath(programFile(QStringLiteral("newckplcolumn")));
  const QString path = layoutFilePath(kind);
  const bool saved = QFileInfo::exists(path);
  // A file that fails to load falls through to the default. saved stays true, so that file is not
  // overwritten.
  if (saved && grid->loadLayout(path)) {
    captionTypeColumn(grid->columns());
    return;
  }
  // The default goes over the list's own columns, whatever layout the grid showed before;
  // a file that does not fit is left as it is.
  grid->clearColumns();
  grid::GridColumns* cols = grid->columns();
  // With no columns, nothing is set and no file is written.
  if (cols->count() == 0) return;
  // Column 0 is peoid, which stays hidden.
  cols->setVisible(0, false);
  const auto& widths = defaultWidths();
  // Column i takes entry i-1. For example, column 1, the short name, gets 80, and column 15, 仓库,
  // gets 90. The bound keeps a shorter column set from being indexed past its end.
  for (int i = 1; i <= 15 && i < cols->count(); ++i) cols->setWidth(i, widths[size_t(i - 1)]);
  // Column 16 is 备注; peotype after it stays visible.
  if (cols->count() > 16) cols->setVisible(16, false);
  captionTypeColumn(cols);
  // The default is written only when no file existed before.
  if (!saved) grid->saveLayout(path);
}

}  // namespace partnerlist
