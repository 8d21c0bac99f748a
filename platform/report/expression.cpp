/*
 * Parses the bracketed parts of memo texts into Expr trees and evaluates them against an
 * EvalContext. Numbers stay 64-bit integers scaled by 10000. Parser is recursive descent: a
 * product is primaries joined by '*', and a primary is a quoted text, a number, a data set field
 * or a Sum or CurrToBigNum call. expressionsIn and expandText find each bracketed part with
 * closingBracket and parse it on its own.
 */
#include "platform/report/expression.h"

#include "platform/decimal.h"
#include "platform/report/bignum.h"

namespace report {

// Going through the shortest decimal text keeps, for example, 0.1 as 1000 rather than a binary
// approximation. When that text does not read as a four-decimal amount, the value is kept as text.
Value Value::fromDouble(double x) {
  bool ok = false;
  const qint64 scaled = decimal::scaledFromText(decimal::shortest(x), 4, &ok);
  return ok ? number(scaled) : fromText(decimal::shortest(x));
}

// Numbers print through a double, e.g. 12345 gives 1.2345.
QString Value::display() const {
  switch (kind) {
    case Kind::Empty:
      return {};
    case Kind::Text:
      return text;
    case Kind::Number:
      return decimal::shortest(double(amount10k) / 10000.0);
  }
  return {};
}

// Empty is 0. Text counts only when its trimmed form reads as an amount, and is 0 otherwise.
qint64 Value::amount() const {
  if (kind == Kind::Number) return amount10k;
  if (kind == Kind::Empty) return 0;
  bool ok = false;
  const qint64 scaled = decimal::scaledFromText(text.trimmed(), 4, &ok);
  return ok ? scaled : 0;
}

// The node's own data set comes first. Names from the arguments are added only when not yet
// present, ignoring case.
QStringList Expr::dataSets() const {
  QStringList out;
  if (type == Type::Field) out << dataSet;
  for (const auto& a : args)
    for (const QString& name : a->dataSets())
      if (!out.contains(name, Qt::CaseInsensitive)) out << name;
  return out;
}

namespace {

// More parts than any template writes: beyond them a text is not taken for an
// expression, so that nothing built from one (evaluation, sums, freeing) nests deeper.
constexpr int kMaxParts = 64;

// Holds a reference to the text, which must outlive the parser. parts_ counts every primary,
// nested ones included, so a deeply nested text fails once 64 are read.
class Parser {
 public:
  explicit Parser(const QString& text) : s_(text) {}

  // The whole text must be used: "A.b c" parses "A.b" and then fails on the leftover "c".
  std::unique_ptr<Expr> parseAll() {
    auto e = product();
    skipBlanks();
    if (!e || pos_ != s_.size()) return nullptr;
    return e;
  }

 private:
  void skipBlanks() {
    while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_;
  }
  bool take(QChar c) {
    skipBlanks();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  QString identifier() {
    skipBlanks();
    const qsizetype start = pos_;
    while (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == u'_')) ++pos_;
    return s_.mid(start, pos_ - start);
  }
  // No escapes: the text runs to the next quote of the same kind. An unclosed quote gives false.
  bool quoted(QChar quote, QString* out) {
    skipBlanks();
    if (pos_ >= s_.size() || s_[pos_] != quote) return false;
    const qsizetype end = s_.indexOf(quote, pos_ + 1);
    if (end < 0) return false;
    *out = s_.mid(pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
    return true;
  }

  // Left-associative: a*b*c becomes (a*b)*c.
  std::unique_ptr<Expr> product() {
    auto left = primary();
    if (!left) return nullptr;
    while (take(u'*')) {
      auto right = primary();
      if (!right) return nullptr;
      auto p = std::make_unique<Expr>();
      p->type = Expr::Type::Product;
      p->args.push_back(std::move(left));
      p->args.push_back(std::move(right));
      left = std::move(p);
    }
    return left;
  }

  std::unique_ptr<Expr> primary() {
    skipBlanks();
    if (pos_ >= s_.size() || ++parts_ > kMaxParts) return nullptr;
    auto e = std::make_unique<Expr>();
    QString text;
    if (quoted(u'\'', &text)) {
      e->type = Expr::Type::Text;
      e->literal = Value::fromText(text);
      return e;
    }
    // A number is an optional leading '-' followed by digits and dots, read at four decimals. A
    // text scaledFromText rejects makes the whole expression fail.
    if (s_[pos_].isDigit() || s_[pos_] == u'-') {
      const qsizetype start = pos_++;
      while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.')) ++pos_;
      bool ok = false;
      const qint64 scaled = decimal::scaledFromText(s_.mid(start, pos_ - start), 4, &ok);
      if (!ok) return nullptr;
      e->type = Expr::Type::Number;
      e->literal = Value::number(scaled);
      return e;
    }
    const QString name = identifier();
    if (name.isEmpty()) return nullptr;
    // A name followed by '.' is a field; the field name is either double-quoted or a bare
    // identifier, and it must not be empty.
    if (take(u'.')) {
      e->type = Expr::Type::Field;
      e->dataSet = name;
      if (!quoted(u'"', &e->field)) e->field = identifier();
      return e->field.isEmpty() ? nullptr : std::move(e);
    }
    // Anything else must be a call. Its argument is parsed before the function name is checked,
    // and an unknown name then fails.
    if (!take(u'(')) return nullptr;
    auto arg = product();
    if (!arg) return nullptr;
    e->args.push_back(std::move(arg));
    if (name.compare(QLatin1String("Sum"), Qt::CaseInsensitive) == 0) {
      e->type = Expr::Type::Sum;
      // Sum may name a band after a comma; a comma with no name fails.
      if (take(u',')) {
        e->band = identifier();
        if (e->band.isEmpty()) return nullptr;
      }
    } else if (name.compare(QLatin1String("CurrToBigNum"), Qt::CaseInsensitive) == 0) {
      e->type = Expr::Type::BigNum;
    } else {
      return nullptr;
    }
    return take(u')') ? std::move(e) : nullptr;
  }

  const QString& s_;
  qsizetype pos_ = 0;
  int parts_ = 0;
};

// a * b of two amounts scaled by 10000, rounded back to four decimals (halves to even).
qint64 multiply(qint64 a, qint64 b) {
  const __int128 full = __int128(a) * b;
  const bool negative = full < 0;
  const unsigned __int128 m = negative ? (unsigned __int128)(-full) : (unsigned __int128)full;
  unsigned __int128 q = m / 10000;
  const unsigned __int128 r = m % 10000;
  if (r > 5000 || (r == 5000 && q % 2 == 1)) ++q;
  return negative ? -qint64(q) : qint64(q);
}

// The end of the bracketed part starting at `open`, skipping quoted names.
qsizetype closingBracket(const QString& text, qsizetype open) {
  QChar quote;
  for (qsizetype i = open + 1; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u']') {
      return i;
    }
  }
  return -1;
}

}  // namespace

std::unique_ptr<Expr> parseExpression(const QString& text) { return Parser(text).parseAll(); }

// A product reads both sides as amounts, so a non-numeric text counts as 0. Sum hands the
// unevaluated argument to the context.
Value evaluate(const Expr& expr, EvalContext& context) {
  switch (expr.type) {
    case Expr::Type::Field:
      return context.field(expr.dataSet, expr.field);
    case Expr::Type::Number:
    case Expr::Type::Text:
      return expr.literal;
    case Expr::Type::Product:
      return Value::number(
          multiply(evaluate(*expr.args[0], context).amount(), evaluate(*expr.args[1], context).amount()));
    case Expr::Type::Sum:
      return Value::number(context.sum(*expr.args[0], expr.band));
    case Expr::Type::BigNum:
      return Value::fromText(currToBigNum(evaluate(*expr.args[0], context).amount()));
  }
  return {};
}

// Scanning stops at the first '[' with no closing bracket.
std::vector<std::unique_ptr<Expr>> expressionsIn(const QString& text) {
  std::vector<std::unique_ptr<Expr>> out;
  qsizetype pos = 0;
  while (pos < text.size()) {
    const qsizetype open = text.indexOf(u'[', pos);
    if (open < 0) break;
    const qsizetype close = closingBracket(text, open);
    if (close < 0) break;
    if (auto expr = parseExpression(text.mid(open + 1, close - open - 1))) out.push_back(std::move(expr));
    pos = close + 1;
  }
  return out;
}

// Text between brackets is copied as it is, and so is any bracket that does not parse. Everything
// from an unclosed '[' on is appended unchanged: "Total [A.b] and [bad" gives "Total " + value + "
// and [bad".
QString expandText(const QString& text, EvalContext& context) {
  QString out;
  qsizetype pos = 0;
  while (pos < text.size()) {
    const qsizetype open = text.indexOf(u'[', pos);
    if (open < 0) break;
    const qsizetype close = closingBracket(text, open);
    if (close < 0) break;
    out += text.mid(pos, open - pos);
    const auto expr = parseExpression(text.mid(open + 1, close - open - 1));
    out += expr ? evaluate(*expr, context).display() : text.mid(open, close - open + 1);
    pos = close + 1;
  }
  return out + text.mid(pos);
}

}  // namespace report
