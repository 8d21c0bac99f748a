#pragma once
// Inside of platform/db: the sort of a list held as windows, by the values of one column
// per bookmark, and the state of a sort that runs in steps (Query::startSort).

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/query.h"

class QThread;
class QTimer;

namespace db {

// The values of one column by bookmark, in the forms the sort compares: null, a number,
// a text, or a blob's bytes. Texts and blobs are kept once each.
class SortValues {
 public:
  explicit SortValues(size_t bookmarks) : kind_(bookmarks, kNull) {}

  void setNull(uint32_t b) { kind_[b] = kNull; }
  void setNumber(uint32_t b, double x);
  void setText(uint32_t b, std::string_view text) { setBytes(b, text, kText); }
  void setBlob(uint32_t b, std::string_view bytes) { setBytes(b, bytes, kBlob); }

  // `rows` (bookmarks, in the order equal rows keep) in the column's order: nulls,
  // numbers, texts (textorder.h), blobs; all reversed when descending, equal rows in the
  // order given. Touches nothing else, so it may run on another thread.
  void order(std::vector<uint32_t>& rows, bool descending) const;

 private:
  enum Kind : uint8_t { kNull, kNumber, kText, kBlob };
  void setBytes(uint32_t b, std::string_view bytes, Kind kind);
  std::vector<uint32_t> ranks(Kind kind) const;

  std::vector<uint8_t> kind_;
  std::vector<double> numbers_;  // by bookmark, once a number came
  std::vector<uint32_t> ids_;    // by bookmark: the text's or blob's id, once one came
  // Looked up by a view of the bytes, without making a string: most values repeat.
  struct BytesHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Distinct {
    std::unordered_map<std::string, uint32_t, BytesHash, std::equal_to<>> ids;
    std::vector<const std::string*> byId;
  };
  Distinct distinct_[2];  // texts, blobs
};

// A sort under way (Query::startSort): it reads the rest of the list, then the column,
// then orders the rows on a thread of its own.
struct Query::SortJob {
  enum class Phase { Reading, Scanning, Ordering };
  quint64 number = 0;
  QString spec;
  int col = -1;
  bool descending = false;
  Phase phase = Phase::Reading;
  std::unique_ptr<SortScan> scan;
  QTimer* timer = nullptr;
  QThread* worker = nullptr;
  // The worker's: the column's values and the rows it puts in order, read once it has
  // finished.
  std::unique_ptr<SortValues> values;
  std::vector<uint32_t> order;
  ~SortJob();
};

// Reads the sort column of a list held as windows into SortValues, in steps: from the
// table itself when the column is one the list shows as stored (the engine may take a
// covering index then, and never the list's own order), else from the list's SQL. The
// key of each row tells its bookmark; rows written through the query give their own
// values.
class Query::SortScan {
 public:
  SortScan(const Query& query, int col);
  ~SortScan();
  // Reads for about that long (to the end when negative); false once every row is read.
  bool read(int milliseconds);
  bool isOpen() const { return bool(statement_); }
  std::unique_ptr<SortValues> takeValues() { return std::move(values_); }

 private:
  void finish();

  const Query& query_;
  int col_;
  std::unique_ptr<Statement> statement_;
  std::unique_ptr<SortValues> values_;
  std::vector<uint32_t> bookmarkOfKey_;  // by the key's distance from the lowest; UINT32_MAX none
  std::unordered_map<qint64, uint32_t> farBookmarks_;
};

}  // namespace db
