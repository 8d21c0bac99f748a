#pragma once
// The column collection of a grid: which fields it shows, in which order, how wide,
// under which titles, and what its footer cells hold. An automatic collection follows
// the fields of the query (rebuilt whenever they change); any change made to a column
// turns it into a custom collection that stays until it is cleared.

#include <QHash>
#include <QObject>
#include <QString>
#include <vector>

#include "platform/grid/titlesort.h"

namespace grid {

enum class FooterKind { None, Text, Sum };

struct FooterSpec {
  FooterKind kind = FooterKind::None;
  QString text;    // static text of a Text footer
  QString format;  // display format of a Sum footer (numberformat.h); empty: shortest form
  bool operator==(const FooterSpec&) const = default;
};

// Whether a column shows its values as check boxes: by the field's kind (yes/no fields
// do), or always, or never.
enum class CheckBoxes { ByKind, Yes, No };

struct ColumnSpec {
  QString field;
  QString title{};  // empty: the field name
  int width = 100;
  // A width the user chose (dragged, or kept in a saved layout) is shown as it is; any
  // other width is the program's starting point, and the grid fits the column to its
  // title and values instead.
  bool userWidth = false;
  bool visible = true;
  Qt::Alignment alignment{};  // horizontal; empty: by the field's kind (numbers right, the rest left)
  QString displayFormat{};    // for numbers (numberformat.h)
  CheckBoxes checkBoxes = CheckBoxes::ByKind;
  FooterSpec footer{};
  SortMarker sortMarker = SortMarker::None;  // shown in the title; not part of a layout
  // Stored values shown (and printed) as words, such as a kind's number; not part of a
  // layout.
  QHash<QString, QString> shownAs{};

  QString shownTitle() const { return title.isEmpty() ? field : title; }
  bool operator==(const ColumnSpec&) const = default;
};

class GridColumns : public QObject {
  Q_OBJECT
 public:
  enum class State { Automatic, Custom };

  explicit GridColumns(QObject* parent = nullptr) : QObject(parent) {}

  State state() const { return state_; }
  int count() const { return int(columns_.size()); }
  const ColumnSpec& at(int index) const { return columns_.at(size_t(index)); }
  const std::vector<ColumnSpec>& all() const { return columns_; }
  // First column showing this field, letter case ignored; -1 when none.
  int indexOf(const QString& field) const;

  // Changes; each makes the collection custom.
  void add(const ColumnSpec& column);
  void assign(const std::vector<ColumnSpec>& columns);
  void move(int from, int to);
  // The program's width (the column stays fitted to its content); setUserWidth: the user's.
  void setWidth(int index, int width);
  void setUserWidth(int index, int width);
  void setVisible(int index, bool visible);
  void setTitle(int index, const QString& title);
  void setShownAs(int index, const QHash<QString, QString>& words);
  void setAlignment(int index, Qt::Alignment alignment);
  void setDisplayFormat(int index, const QString& format);
  void setCheckBoxes(int index, CheckBoxes mode);
  void setFooter(int index, const FooterSpec& footer);
  void setFooterText(int index, const QString& text) { setFooter(index, {FooterKind::Text, text, {}}); }
  void setFooterSum(int index, const QString& format = {}) {
    setFooter(index, {FooterKind::Sum, {}, format});
  }

  // Markers change nothing else: they do not make the collection custom.
  void setSortMarker(int index, SortMarker marker);
  void clearSortMarkers();

  // Empties the collection and makes it automatic again.
  void clear();
  // Fills an automatic collection with the columns of the query's fields.
  void fillAutomatic(const std::vector<ColumnSpec>& columns);

 signals:
  void aboutToReset();
  void reset();
  void aboutToMove(int from, int to);
  void moved(int from, int to);
  void changed(int index);
  void footerChanged(int index);
  void markerChanged(int index);

 private:
  ColumnSpec& edit(int index);
  void replace(const std::vector<ColumnSpec>& columns, State state);

  std::vector<ColumnSpec> columns_;
  State state_ = State::Automatic;
};

}  // namespace grid
