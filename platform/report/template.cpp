/*
 * Converts a ReportTemplate to and from the JSON text laid out below, and gives the template and
 * its bands lookups by name, type and owner. Writing walks the page, then the bands and their
 * objects in order, each object through objectJson. Reading parses the text and checks each
 * value's JSON type with structureProblem, refusing the file at the first mismatch. It then builds
 * a fresh template, pulling numbers into the limits of template.h, and replaces this template's
 * page and bands only when every band has a known type. Band, object and band type names are
 * compared without regard to letter case.
 */
#include "platform/report/template.h"

// File layout:
// {
//   "format": "tallywick-report", "version": 1,
//   "page": {"width": 210, "height": 297, "orientation": "portrait",
//            "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
//   "bands": [
//     {"name": "MasterData1", "type": "masterData", "height": 8, "dataSet": "RMDBDataSet1",
//      "objects": [
//        {"kind": "memo", "name": "Memo1", "x": 0, "y": 0, "width": 40, "height": 8,
//         "text": "[RMDBDataSet1.\"商品名称\"]", "font": {"family": "宋体", "size": 10, "bold": false},
//         "align": "left", "valign": "center", "frame": "ltrb", "lineWidth": 0.2},
//        {"kind": "line", "x": 0, "y": 8, "width": 190, "height": 0}]}]
// }

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Value of "format" that toJson writes and fromJson demands; any other value, or none, makes
// fromJson refuse the text.
constexpr char kFormat[] = "tallywick-report";

struct TypeName {
  BandType type;
  const char* name;
};
// One table serves both directions of band type naming, so the names toJson writes are exactly
// those bandTypeFromName accepts; each of the five types has one entry.
constexpr TypeName kTypeNames[] = {
    {BandType::PageHeader, "pageHeader"}, {BandType::MasterData, "masterData"},
    {BandType::DetailData, "detailData"}, {BandType::Summary, "summary"},
    {BandType::PageFooter, "pageFooter"},
};

// The comparison ignores case, so "MasterData" and "masterdata" both give BandType::MasterData. On
// no match *type is left untouched, and the false result makes fromJson refuse the file.
bool bandTypeFromName(const QString& name, BandType* type) {
  for (const auto& t : kTypeNames)
    if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) {
      *type = t.type;
      return true;
    }
  return false;
}

// Centre is tested before right, and an alignment with neither flag is written as left.
QString horizontalName(Qt::Alignment a) {
  if (a & Qt::AlignHCenter) return QStringLiteral("center");
  if (a & Qt::AlignRight) return QStringLiteral("right");
  return QStringLiteral("left");
}

// Top is tested before bottom; anything else, AlignVCenter included, is written as center, the
// word alignmentFrom also uses as its default.
QString verticalName(Qt::Alignment a) {
  if (a & Qt::AlignTop) return QStringLiteral("top");
  if (a & Qt::AlignBottom) return QStringLiteral("bottom");
  return QStringLiteral("center");
}

// Inverse of horizontalName and verticalName. An empty or unknown word falls back to left and
// vertical centre, the alignment a new ReportObject already has, so a file without align or valign
// keeps the default.
Qt::Alignment alignmentFrom(const QString& h, const QString& v) {
  Qt::Alignment a = h == QLatin1String("center")  ? Qt::AlignHCenter
                    : h == QLatin1String("right") ? Qt::AlignRight
                                                  : Qt::AlignLeft;
  a |= v == QLatin1String("top")      ? Qt::AlignTop
       : v == QLatin1String("bottom") ? Qt::AlignBottom
                                      : Qt::AlignVCenter;
  return a;
}

// Letters always come in the order l, t, r, b, so a frame on all sides writes "ltrb" and no frame
// writes an empty string.
QString frameText(const Frame& f) {
  QString s;
  if (f.left) s += u'l';
  if (f.top) s += u't';
  if (f.right) s += u'r';
  if (f.bottom) s += u'b';
  return s;
}

// Order and other characters do not matter: "bt" sets top and bottom, while an empty or missing
// string leaves every side off.
Frame frameFrom(const QString& s) {
  Frame f;
  f.left = s.contains(u'l');
  f.top = s.contains(u't');
  f.right = s.contains(u'r');
  f.bottom = s.contains(u'b');
  return f;
}

// Position, size and lineWidth are written for both kinds. A line stops there, so its text, font,
// alignment and frame never reach the file and come back as defaults on reading.
QJsonObject objectJson(const ReportObject& o) {
  QJsonObject j;
  j[QStringLiteral("kind")] = o.kind == ObjectKind::Line ? QStringLiteral("line") : QStringLiteral("memo");
  // An unnamed object gets no name key, which objectFrom reads back as an empty name.
  if (!o.name.isEmpty()) j[QStringLiteral("name")] = o.name;
  j[QStringLiteral("x")] = o.rect.x();
  j[QStringLiteral("y")] = o.rect.y();
  j[QStringLiteral("width")] = o.rect.width();
  j[QStringLiteral("height")] = o.rect.height();
  j[QStringLiteral("lineWidth")] = o.lineWidth;
  if (o.kind == ObjectKind::Line) return j;
  j[QStringLiteral("text")] = o.text();
  j[QStringLiteral("font")] = QJsonObject{{QStringLiteral("family"), o.fontFamily},
                                          {QStringLiteral("size"), o.fontSize},
                                          {QStringLiteral("bold"), o.bold}};
  j[QStringLiteral("align")] = horizontalName(o.alignment);
  j[QStringLiteral("valign")] = verticalName(o.alignment);
  j[QStringLiteral("frame")] = frameText(o.frame);
  return j;
}

// A number of the file within [low, high]; `fallback` when it is none.
double within(const QJsonValue& v, double fallback, double low, double high) {
  const double x = v.toDouble(fallback);
  // Example with low -2000 and high 2000: 2500 becomes 2000 and -3000 becomes -2000. A string or
  // missing value gives the fallback as it is, without clamping.
  return std::isfinite(x) ? std::clamp(x, low, high) : fallback;
}

// A missing, non-numeric, zero or negative size gives the default of a new ReportObject. Otherwise
// the size is held to [kMinFontSize, kMaxFontSize], so 0.5 reads as 1 and 300 as 200.
double fontSizeFrom(const QJsonValue& v) {
  const double size = v.toDouble(0);
  if (!(size > 0) || !std::isfinite(size)) return ReportObject().fontSize;
  return std::clamp(size, kMinFontSize, kMaxFontSize);
}

// Positions and object sizes may be negative, for a line running up or left, so they are held to
// plus or minus kMaxLength, with 0 as the default.
double lengthFrom(const QJsonValue& v, double fallback = 0) {
  return within(v, fallback, -kMaxLength, kMaxLength);
}
// Margins and band heights cannot be negative, so the range starts at 0.
double sizeFrom(const QJsonValue& v, double fallback) { return within(v, fallback, 0, kMaxLength); }

// Any kind other than "line", missing included, gives a memo. Every field is read whatever the
// kind, so a line may pick up text or font from the file, even though objectJson never writes them
// for lines.
std::unique_ptr<ReportObject> objectFrom(const QJsonObject& j) {
  auto o = std::make_unique<ReportObject>();
  o->kind =
      j[QStringLiteral("kind")].toString() == QLatin1String("line") ? ObjectKind::Line : ObjectKind::Memo;
  o->name = j[QStringLiteral("name")].toString();
  o->rect = QRectF(lengthFrom(j[QStringLiteral("x")]), lengthFrom(j[QStringLiteral("y")]),
                   lengthFrom(j[QStringLiteral("width")]), lengthFrom(j[QStringLiteral("height")]));
  // A missing lineWidth takes 0.2 mm, the same as the ReportObject default.
  o->lineWidth = within(j[QStringLiteral("lineWidth")], 0.2, 0, kMaxLineWidth);
  o->setText(j[QStringLiteral("text")].toString());
  const QJsonObject font = j[QStringLiteral("font")].toObject();
  // Family and size replace the defaults only when the font object has those keys. Bold needs no
  // such check, since a missing value reads as false, which is the default anyway.
  if (font.contains(QStringLiteral("family"))) o->fontFamily = font[QStringLiteral("family")].toString();
  if (font.contains(QStringLiteral("size"))) o->fontSize = fontSizeFrom(font[QStringLiteral("size")]);
  o->bold = font[QStringLiteral("bold")].toBool();
  o->alignment = alignmentFrom(j[QStringLiteral("align")].toString(), j[QStringLiteral("valign")].toString());
  o->frame = frameFrom(j[QStringLiteral("frame")].toString());
  return o;
}

}  // namespace

// Returns an empty string for a type without an entry in kTypeNames; toJson would then write an
// empty type, which bandTypeFromName refuses.
QString bandTypeName(BandType type) {
  for (const auto& t : kTypeNames)
    if (t.type == type) return QLatin1String(t.name);
  return {};
}

// The band takes ownership. Growing the vector may move the unique_ptrs but not the objects
// themselves, so this pointer and earlier ones stay valid until their object is removed or taken
// or the band is destroyed.
ReportObject* Band::addObject(std::unique_ptr<ReportObject> object) {
  objects.push_back(std::move(object));
  return objects.back().get();
}

// Matches by address, not by name; the first match is destroyed, and false means the band did not
// own the object.
bool Band::removeObject(const ReportObject* object) {
  for (auto it = objects.begin(); it != objects.end(); ++it)
    if (it->get() == object) {
      objects.erase(it);
      return true;
    }
  return false;
}

// Like removeObject, except the object survives and its ownership passes to the caller, for
// example to move it into another band through addObject.
std::unique_ptr<ReportObject> Band::takeObject(const ReportObject* object) {
  for (auto it = objects.begin(); it != objects.end(); ++it)
    if (it->get() == object) {
      std::unique_ptr<ReportObject> taken = std::move(*it);
      objects.erase(it);
      return taken;
    }
  return nullptr;
}

// Empty names are never looked up, so unnamed objects never match. Bands are searched in order and
// the first case-insensitive match wins.
ReportObject* ReportTemplate::findObject(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  for (const auto& band : bands)
    for (const auto& o : band->objects)
      if (o->name.compare(name, Qt::CaseInsensitive) == 0) return o.get();
  return nullptr;
}

// Unlike findObject, an empty name is searched too and can match an unnamed band.
Band* ReportTemplate::findBand(const QString& name) const {
  for (const auto& band : bands)
    if (band->name.compare(name, Qt::CaseInsensitive) == 0) return band.get();
  return nullptr;
}

// Searches every band by address, so the cost grows with all objects of the template; returns null
// when no band owns the object.
Band* ReportTemplate::bandOf(const ReportObject* object) const {
  for (const auto& band : bands)
    for (const auto& o : band->objects)
      if (o.get() == object) return band.get();
  return nullptr;
}

// Bands are kept in listed order, so this is the earliest band of the type.
Band* ReportTemplate::firstBand(BandType type) const {
  for (const auto& band : bands)
    if (band->type == type) return band.get();
  return nullptr;
}

// Example with objects named Memo1 and memo2: because the match ignores case, both Memo1 and Memo2
// count as taken, and the result is Memo3. The loop ends because the template holds finitely many
// objects.
QString ReportTemplate::freeObjectName(const QString& prefix) const {
  for (int n = 1;; ++n) {
    const QString name = prefix + QString::number(n);
    if (!findObject(name)) return name;
  }
}

QByteArray ReportTemplate::toJson() const {
  QJsonObject root;
  root[QStringLiteral("format")] = QLatin1String(kFormat);
  // The version is always 1, and fromJson never reads it.
  root[QStringLiteral("version")] = 1;
  root[QStringLiteral("page")] = QJsonObject{
      {QStringLiteral("width"), page.width},
      {QStringLiteral("height"), page.height},
      {QStringLiteral("orientation"),
       page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait")},
      {QStringLiteral("margins"), QJsonObject{{QStringLiteral("left"), page.margins.left()},
                                              {QStringLiteral("top"), page.margins.top()},
                                              {QStringLiteral("right"), page.margins.right()},
                                              {QStringLiteral("bottom"), page.margins.bottom()}}}};
  QJsonArray bandArray;
  for (const auto& band : bands) {
    QJsonObject b;
    b[QStringLiteral("name")] = band->name;
    b[QStringLiteral("type")] = bandTypeName(band->type);
    b[QStringLiteral("height")] = band->height;
    // Empty data set and link fields are left out; fromJson reads the missing keys back as empty
    // strings.
    if (!band->dataSet.isEmpty()) b[QStringLiteral("dataSet")] = band->dataSet;
    if (!band->masterField.isEmpty()) b[QStringLiteral("masterField")] = band->masterField;
    if (!band->detailField.isEmpty()) b[QStringLiteral("detailField")] = band->detailField;
    QJsonArray objects;
    for (const auto& o : band->objects) objects.append(objectJson(*o));
    b[QStringLiteral("objects")] = objects;
    bandArray.append(b);
  }
  root[QStringLiteral("bands")] = bandArray;
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

namespace {

// The parts of the file that must have a given JSON type; what is wrong, or empty.
QString kindProblem(const QJsonObject& o, const char* key, QJsonValue::Type type, const QString& where) {
  // A missing key is not a problem, because the readers then use a default; only a present key of
  // another JSON type is reported.
  const QJsonValue v = o[QLatin1String(key)];
  if (v.isUndefined() || v.type() == type) return {};
  const char* wanted = type == QJsonValue::Array    ? "列表"
                       : type == QJsonValue::Object ? "对象"
                       : type == QJsonValue::Double ? "数字"
                       : type == QJsonValue::Bool   ? "是或否"
                                                    : "文字";
  // The message joins the where prefix, the quoted key and the expected kind, so a wrong "x"
  // inside a band's object is reported with that band and object number in front.
  return where + u'"' + QLatin1String(key) + QStringLiteral("\"应为") + QString::fromUtf8(wanted);
}

// Returns only the first problem found: numbers first, then strings, then the font object.
QString objectProblem(const QJsonObject& o, const QString& where) {
  for (const char* key : {"x", "y", "width", "height", "lineWidth"})
    if (QString p = kindProblem(o, key, QJsonValue::Double, where); !p.isEmpty()) return p;
  for (const char* key : {"kind", "name", "text", "align", "valign", "frame"})
    if (QString p = kindProblem(o, key, QJsonValue::String, where); !p.isEmpty()) return p;
  return kindProblem(o, "font", QJsonValue::Object, where);
}

// The band's own keys are checked first, then the object count against kMaxObjectsPerBand, so an
// oversized band is refused without walking its objects.
QString bandProblem(const QJsonObject& b, const QString& where) {
  for (const char* key : {"name", "type", "dataSet", "masterField", "detailField"})
    if (QString p = kindProblem(b, key, QJsonValue::String, where); !p.isEmpty()) return p;
  if (QString p = kindProblem(b, "height", QJsonValue::Double, where); !p.isEmpty()) return p;
  if (QString p = kindProblem(b, "objects", QJsonValue::Array, where); !p.isEmpty()) return p;
  const QJsonArray objects = b[QStringLiteral("objects")].toArray();
  if (objects.size() > kMaxObjectsPerBand)
    return where + QStringLiteral("对象超过%1个").arg(kMaxObjectsPerBand);
  for (qsizetype i = 0; i < objects.size(); ++i) {
    // Objects are numbered from 1 in messages, so i = 0 is reported as the first object.
    const QString at = where + QStringLiteral("第%1个对象的").arg(i + 1);
    if (!objects[i].isObject()) return where + QStringLiteral("第%1个对象应为对象").arg(i + 1);
    if (QString p = objectProblem(objects[i].toObject(), at); !p.isEmpty()) return p;
  }
  return {};
}

// A file whose parts have the wrong form is refused as a whole, never read in part.
QString structureProblem(const QJsonObject& root) {
  // A missing page passes here and leaves the defaults, whereas "bands" must be present and must
  // be an array.
  if (QString p = kindProblem(root, "page", QJsonValue::Object, {}); !p.isEmpty()) return p;
  const QJsonObject page = root[QStringLiteral("page")].toObject();
  for (const char* key : {"width", "height"})
    if (QString p = kindProblem(page, key, QJsonValue::Double, QStringLiteral("page的")); !p.isEmpty())
      return p;
  if (QString p = kindProblem(page, "margins", QJsonValue::Object, QStringLiteral("page的")); !p.isEmpty())
    return p;
  if (!root[QStringLiteral("bands")].isArray()) return QStringLiteral("\"bands\"应为列表");
  const QJsonArray bands = root[QStringLiteral("bands")].toArray();
  // Too many bands refuses the whole file, rather than reading the first kMaxBands.
  if (bands.size() > kMaxBands) return QStringLiteral("栏超过%1个").arg(kMaxBands);
  for (qsizetype i = 0; i < bands.size(); ++i) {
    if (!bands[i].isObject()) return QStringLiteral("第%1栏应为对象").arg(i + 1);
    if (QString p = bandProblem(bands[i].toObject(), QStringLiteral("第%1栏的").arg(i + 1)); !p.isEmpty())
      return p;
  }
  return {};
}

}  // namespace

// Everything is built in the local template t and copied into this one only at the end, so every
// early failure leaves page and bands as they were.
bool ReportTemplate::fromJson(const QByteArray& json, QString* error) {
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
  // Records the reason only when the caller gave somewhere to put it, since error may be null.
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  // A syntax error is reported with the character offset where Qt found it.
  if (doc.isNull()) return fail(QStringLiteral("文件内容已损坏（第%1个字符处）").arg(parseError.offset));
  if (!doc.isObject()) return fail(QStringLiteral("不是报表模板文件"));
  const QJsonObject root = doc.object();
  // A missing format key reads as empty and is refused just like a wrong one.
  if (root[QStringLiteral("format")].toString() != QLatin1String(kFormat))
    return fail(QStringLiteral("不是报表模板文件"));
  if (const QString problem = structureProblem(root); !problem.isEmpty())
    return fail(QStringLiteral("结构有误：") + problem);

  ReportTemplate t;
  const QJsonObject p = root[QStringLiteral("page")].toObject();
  // A missing width or height keeps the portrait default, because structureProblem has already
  // refused any value that is not a number.
  t.page.width = p[QStringLiteral("width")].toDouble(t.page.width);
  t.page.height = p[QStringLiteral("height")].toDouble(t.page.height);
  // Zero or negative paper is refused rather than clamped, and the negated tests also catch NaN.
  // Oversized paper is clamped just below, so 3000 reads as 2000.
  if (!(t.page.width > 0) || !(t.page.height > 0)) return fail(QStringLiteral("纸张大小无效"));
  t.page.width = std::min(t.page.width, kMaxLength);
  t.page.height = std::min(t.page.height, kMaxLength);
  // Any orientation other than "landscape", missing included, reads as portrait.
  t.page.landscape = p[QStringLiteral("orientation")].toString() == QLatin1String("landscape");
  const QJsonObject m = p[QStringLiteral("margins")].toObject();
  t.page.margins =
      QMarginsF(sizeFrom(m[QStringLiteral("left")], 10), sizeFrom(m[QStringLiteral("top")], 10),
                sizeFrom(m[QStringLiteral("right")], 10), sizeFrom(m[QStringLiteral("bottom")], 10));

  for (const QJsonValue& bv : root[QStringLiteral("bands")].toArray()) {
    const QJsonObject b = bv.toObject();
    auto band = std::make_unique<Band>();
    band->name = b[QStringLiteral("name")].toString();
    // Each band's type must be a known name, so one unknown type refuses the file even after
    // earlier bands were built.
    if (!bandTypeFromName(b[QStringLiteral("type")].toString(), &band->type))
      return fail(QStringLiteral("未知的栏类型: ") + b[QStringLiteral("type")].toString());
    // A missing band height reads as 0, not the 10 of a new Band.
    band->height = sizeFrom(b[QStringLiteral("height")], 0);
    band->dataSet = b[QStringLiteral("dataSet")].toString();
    band->masterField = b[QStringLiteral("masterField")].toString();
    band->detailField = b[QStringLiteral("detailField")].toString();
    // Every value here has already been checked by bandProblem to be an object.
    for (const QJsonValue& ov : b[QStringLiteral("objects")].toArray())
      band->addObject(objectFrom(ov.toObject()));
    t.bands.push_back(std::move(band));
  }
  // The old bands and their objects are destroyed here, so pointers taken into them before this
  // call no longer hold.
  page = t.page;
  bands = std::move(t.bands);
  return true;
}

}  // namespace report
