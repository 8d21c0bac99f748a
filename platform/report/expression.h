#pragma once
// Expressions inside memo texts, between square brackets:
//   [RMDBDataSet1."商品名称"]                      a field of a data set's current row
//   [RMDBDataSet1."数量"*RMDBDataSet1."单价"]       a product of fields (or numbers)
//   [Sum(RMDBDataSet1."合计")]                     a sum over all rows of the data set
//   [Sum(RMDBDataSet1."合计",MasterData1)]         a sum over the rows a band printed
//   [CurrToBigNum(Sum(RMDBDataSet1."合计"))]       an amount in Chinese capital numerals
// Text outside brackets is printed as it stands; a bracket that does not hold a valid
// expression is printed as it stands too. Numbers are exact to four decimals (amounts
// are 64-bit integers scaled by 10000) and shown in their shortest decimal form.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace report {

struct Value {
  enum class Kind { Empty, Number, Text };
  Kind kind = Kind::Empty;
  qint64 amount10k = 0;  // Number: the value times 10000
  QString text;          // Text

  static Value number(qint64 amount10k) { return {Kind::Number, amount10k, {}}; }
  static Value fromText(const QString& t) { return {Kind::Text, 0, t}; }
  // A double read through its shortest decimal text, rounded to four decimals.
  static Value fromDouble(double x);
  QString display() const;
  // The value as an amount: a text that holds a decimal number counts, others are 0.
  qint64 amount() const;
};

struct Expr {
  enum class Type { Field, Number, Text, Product, Sum, BigNum };
  Type type = Type::Text;
  QString dataSet;  // Field
  QString field;    // Field
  QString band;     // Sum with a band
  Value literal;    // Number, Text
  std::vector<std::unique_ptr<Expr>> args;

  // The data sets the expression reads, in order of appearance, without repeats.
  QStringList dataSets() const;
};

// The expression between the brackets, or null when it is not one.
std::unique_ptr<Expr> parseExpression(const QString& text);

// Where the values come from while a report is laid out.
class EvalContext {
 public:
  virtual ~EvalContext() = default;
  virtual Value field(const QString& dataSet, const QString& field) = 0;
  // band empty: over the report; else over the rows that band printed (see Report).
  virtual qint64 sum(const Expr& argument, const QString& band) = 0;
};

Value evaluate(const Expr& expr, EvalContext& context);

// The expressions of a memo text, in order; brackets that hold none are left out.
std::vector<std::unique_ptr<Expr>> expressionsIn(const QString& text);

// The memo text with every bracketed expression replaced by its value.
QString expandText(const QString& text, EvalContext& context);

}  // namespace report
