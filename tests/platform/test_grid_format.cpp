// The grid's pure parts: the number display formats, the title-click rule and the
// layout file text.

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/grid/layoutfile.h"
#include "platform/grid/numberformat.h"
#include "platform/grid/titlesort.h"

using namespace grid;

// Registering SortMarker as a metatype lets it serve as a QTest data column type, which addColumn
// and QFETCH in the title-click test need.
Q_DECLARE_METATYPE(grid::SortMarker)

class TestGridFormat : public QObject {
  Q_OBJECT
 private slots:
  void formatNumber_data();
  void formatNumber();
  void titleClickRule_data();
  void titleClickRule();
  void layoutTextRoundTrip();
  void layoutSkipsUnknownKeys();
  void corruptLayoutText_data();
  void corruptLayoutText();
  void layoutFileThatCannotBeRead();
};

// Each row holds a value, a display format and the exact text formatNumber must give; the row name
// is printed when a row fails.
void TestGridFormat::formatNumber_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("format");
  QTest::addColumn<QString>("expected");
  // The footer format of the lists.
  QTest::newRow("#0.## fraction") << 3.5 << "#0.##"
                                  << "3.5";
  QTest::newRow("#0.## whole") << 2.0 << "#0.##"
                               << "2";
  QTest::newRow("#0.## zero") << 0.0 << "#0.##"
                              << "0";
  QTest::newRow("#0.## rounds to zero") << 0.004 << "#0.##"
                                        << "0";
  // Here -0.004 rounds to zero, and the expected text has no minus sign.
  QTest::newRow("no negative zero") << -0.004 << "#0.##"
                                    << "0";
  // As a double, 2.675 lies just below 2.675, so rounding the binary value would give 2.67;
  // expecting 2.68 requires rounding on the decimal form.
  QTest::newRow("decimal, not binary, half") << 2.675 << "#0.##"
                                             << "2.68";
  // A half goes away from zero, not to the even digit: -2.5 becomes -3, not -2.
  QTest::newRow("half away from zero") << -2.5 << "0"
                                       << "-3";
  // Rounding 9.995 to two places gives 10.00; the optional # places then drop the trailing zeros,
  // leaving "10".
  QTest::newRow("carry into integer") << 9.995 << "#0.##"
                                      << "10";
  QTest::newRow("carry adds a digit") << 99.999 << "0.00"
                                      << "100.00";
  // The sum is 0.30000000000000004 as a double; the format must still show "0.3".
  QTest::newRow("sum of tenths") << 0.1 + 0.2 << "#0.##"
                                 << "0.3";
  QTest::newRow("negative amount") << -1234.5 << "#0.##"
                                   << "-1234.5";
  // Fixed decimals, grouping, leading zeros.
  QTest::newRow("fixed decimals") << 1.5 << "0.00"
                                  << "1.50";
  QTest::newRow("grouping") << -1234.5 << "#,##0.00"
                            << "-1,234.50";
  QTest::newRow("grouping millions") << 1234567.0 << "#,##0"
                                     << "1,234,567";
  QTest::newRow("grouping small") << 999.0 << "#,##0"
                                  << "999";
  QTest::newRow("leading zeros") << 12.0 << "000"
                                 << "012";
  // With no 0 before the point, no integer digit is required, so 0.5 shows as ".5".
  QTest::newRow("no integer digit") << 0.5 << "#.##"
                                    << ".5";
  QTest::newRow("integer rounding") << 1234.5 << "#0"
                                    << "1235";
  // 1e15 must print in full, with no exponent form.
  QTest::newRow("large") << 1e15 << "#0"
                         << "1000000000000000";
  // Percent and literal text.
  QTest::newRow("percent") << 0.125 << "0.0%"
                           << "12.5%";
  QTest::newRow("percent whole") << 0.07 << "0%"
                                 << "7%";
  QTest::newRow("prefix") << 5.0 << "¥#0.00"
                          << "¥5.00";
  QTest::newRow("quoted suffix") << 5.0 << "#0' 元'"
                                 << "5 元";
  // The minus sign comes before the literal prefix, not between the prefix and the digits.
  QTest::newRow("negative with prefix") << -5.0 << "¥0"
                                        << "-¥5";
  // No format: the shortest decimal form.
  QTest::newRow("empty format") << 1.25 << ""
                                << "1.25";
  QTest::newRow("empty format whole") << 10.0 << ""
                                      << "10";
}

void TestGridFormat::formatNumber() {
  QFETCH(double, value);
  QFETCH(QString, format);
  QFETCH(QString, expected);
  // The namespace is needed because, inside the class, an unqualified formatNumber would name this
  // slot.
  QCOMPARE(grid::formatNumber(value, format), expected);
}

// Clicking a title cycles None to Ascending (plain field), Ascending to Descending (field plus "
// DESC"), and Descending back to Ascending.
void TestGridFormat::titleClickRule_data() {
  QTest::addColumn<SortMarker>("current");
  QTest::addColumn<QString>("spec");
  QTest::addColumn<SortMarker>("marker");
  QTest::newRow("no marker") << SortMarker::None << "合计" << SortMarker::Ascending;
  QTest::newRow("ascending") << SortMarker::Ascending << "合计 DESC" << SortMarker::Descending;
  QTest::newRow("descending") << SortMarker::Descending << "合计" << SortMarker::Ascending;
}

void TestGridFormat::titleClickRule() {
  QFETCH(SortMarker, current);
  QFETCH(QString, spec);
  QFETCH(SortMarker, marker);
  const TitleSort next = titleClickSort(QStringLiteral("合计"), current);
  QCOMPARE(next.spec, spec);
  QCOMPARE(next.marker, marker);
}

namespace {

// Covers the cases the layout text must carry: a hidden zero-width column, a title with awkward
// characters, a text footer, a sum footer with its own format, both check-box settings and three
// alignments. Index 2 is the one marked in the round-trip test.
std::vector<ColumnSpec> sampleColumns() {
  ColumnSpec id;
  id.field = QStringLiteral("id");
  id.visible = false;
  id.width = 0;
  ColumnSpec kind;
  kind.field = QStringLiteral("商品大类");
  // The title holds a newline, an "=", a backslash and a tab, so a line-based key=value text can
  // only round-trip it through escaping.
  kind.title = QStringLiteral("类别\n(第二行) a=b \\ \t");
  kind.width = 88;
  kind.alignment = Qt::AlignHCenter;
  kind.footer = {FooterKind::Text, QStringLiteral("2020年12月采购进货记录合计"), {}};
  ColumnSpec total;
  total.field = QStringLiteral("合计");
  total.width = 55;
  total.alignment = Qt::AlignRight;
  total.displayFormat = QStringLiteral("#,##0.00");
  total.footer = {FooterKind::Sum, {}, QStringLiteral("#0.##")};
  ColumnSpec tick;
  tick.field = QStringLiteral("是否选择");
  tick.checkBoxes = CheckBoxes::Yes;
  tick.alignment = Qt::AlignLeft;
  ColumnSpec plain;
  plain.field = QStringLiteral("备注");
  plain.checkBoxes = CheckBoxes::No;
  return {id, kind, total, tick, plain};
}

}  // namespace

void TestGridFormat::layoutTextRoundTrip() {
  const std::vector<ColumnSpec> columns = sampleColumns();
  const QByteArray text = layoutText(columns);
  // The text must open with a header line giving layout version 1.
  QVERIFY(text.startsWith("tallywick-grid-layout 1\n"));
  const auto back = parseLayout(text);
  QVERIFY(back.has_value());
  QCOMPARE(back->size(), columns.size());
  for (size_t i = 0; i < columns.size(); ++i)
    QVERIFY2(back->at(i) == columns[i], qPrintable(columns[i].field));
  // Windows line ends, as an editor may leave them, read the same.
  QByteArray crlf = text;
  // Every LF becomes CRLF; parsing must give the same columns as the LF text.
  crlf.replace("\n", "\r\n");
  QVERIFY(parseLayout(crlf) == back);

  // Sort markers are a state of the screen, not of the layout.
  std::vector<ColumnSpec> marked = columns;
  // A Descending marker on column 2 must not change the written text at all.
  marked[2].sortMarker = SortMarker::Descending;
  QCOMPARE(layoutText(marked), text);
}

void TestGridFormat::layoutSkipsUnknownKeys() {
  // The unknown key font is skipped. "end 1" matches the single column, as the end line's count
  // must.
  const QByteArray text = "tallywick-grid-layout 1\n[column]\nfield=合计\nwidth=70\nfont=宋体\nend 1\n";
  const auto columns = parseLayout(text);
  QVERIFY(columns.has_value());
  QCOMPARE(columns->size(), size_t(1));
  QCOMPARE(columns->front().field, QStringLiteral("合计"));
  QCOMPARE(columns->front().width, 70);
}

void TestGridFormat::corruptLayoutText_data() {
  QTest::addColumn<QByteArray>("text");
  // This text is built from the five sample columns, so it ends with "end 5\n"; the rows below
  // edit it to break one rule each.
  const QByteArray good = layoutText(sampleColumns());
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("binary") << QByteArray("\x54\x50\x46\x30\x0b\x54\x44\x42\x47\x72\x69\x64", 12);
  QTest::newRow("other program's ini") << QByteArray("[Sys]\nCGJHJL=1\n");
  QTest::newRow("later version") << QByteArray(good).replace("layout 1", "layout 2");
  QTest::newRow("cut off") << good.left(good.size() / 2);
  QTest::newRow("no end line") << QByteArray(good).replace("end 5\n", "");
  QTest::newRow("wrong count") << QByteArray(good).replace("end 5", "end 4");
  QTest::newRow("text after end") << good + "[column]\nfield=x\n";
  QTest::newRow("no columns") << QByteArray("tallywick-grid-layout 1\nend 0\n");
  QTest::newRow("key before column") << QByteArray(
      "tallywick-grid-layout 1\nwidth=5\n[column]\nfield=a\nend 1\n");
  QTest::newRow("column without field") << QByteArray("tallywick-grid-layout 1\n[column]\nwidth=5\nend 1\n");
  // The replace rows also pin the written form, such as width=88, visible=0, align=center,
  // footer=sum, checkbox=yes and field=备注. If a searched text were missing, replace would change
  // nothing, the good text would parse, and the row would fail.
  QTest::newRow("line without key") << QByteArray(good).replace("width=88", "width 88");
  QTest::newRow("width not a number") << QByteArray(good).replace("width=88", "width=wide");
  QTest::newRow("negative width") << QByteArray(good).replace("width=88", "width=-3");
  QTest::newRow("visibility word") << QByteArray(good).replace("visible=0", "visible=false");
  QTest::newRow("unknown alignment") << QByteArray(good).replace("align=center", "align=middle");
  QTest::newRow("unknown footer") << QByteArray(good).replace("footer=sum", "footer=avg");
  QTest::newRow("unknown check box") << QByteArray(good).replace("checkbox=yes", "checkbox=1");
  QTest::newRow("bad escape") << QByteArray(good).replace("field=备注", "field=备\\q注");
  // These bytes are not valid UTF-8, and a field must be rejected rather than read in another
  // encoding.
  QTest::newRow("not UTF-8") << QByteArray(good).replace("field=备注", "field=\xb1\xb8\xd7\xa2");
}

void TestGridFormat::corruptLayoutText() {
  QFETCH(QByteArray, text);
  // Every corrupt text must give no value at all, never part of a column list.
  QVERIFY(!parseLayout(text).has_value());
}

void TestGridFormat::layoutFileThatCannotBeRead() {
  QTemporaryDir dir;
  // Reading fails both for a missing file and for a directory at the path.
  QVERIFY(!readLayoutFile(dir.filePath(QStringLiteral("missing.ini"))).has_value());
  QVERIFY(!readLayoutFile(dir.path()).has_value());  // a folder in its place
  // A write into a folder that does not exist fails and reports it.
  QVERIFY(!writeLayoutFile(dir.filePath(QStringLiteral("no/such/folder.ini")), sampleColumns()));
  // An over-large file is not read at all.
  QFile big(dir.filePath(QStringLiteral("big.ini")));
  QVERIFY(big.open(QIODevice::WriteOnly));
  big.write(layoutText(sampleColumns()));
  // 2 << 20 is 2,097,152 newline bytes after a valid layout, so the read must refuse the file for
  // its size even though it begins with valid text.
  big.write(QByteArray(2 << 20, '\n'));
  big.close();
  QVERIFY(!readLayoutFile(big.fileName()).has_value());
}

// The guiless main runs the tests with no GUI application, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestGridFormat)
#include "test_grid_format.moc"
