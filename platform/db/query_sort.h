#pragma once
// Inside of platform/db: the sort of a list held as windows, by the values of one column
// per bookmark, and the state of a sort that runs in steps (Query::startSort).

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/query.h"

class QThread;
class QTimer;

namespace db {

enum class SortKind : uint8_t { Null, Number, Text, Blob };

// Values of some rows as the engine gave them, handed on together: the bookmark, the kind
// and the number or the bytes of each.
struct SortChunk {
  std::vector<uint32_t> rows;
  std::vector<SortKind> kinds;
  std::vector<double> numbers;  // per row; 0 unless a number
  std::string bytes;            // the texts and blobs, one after another
  std::vector<uint32_t> ends;   // per row: where its bytes end
  static constexpr size_t kRows = 16384;

  void add(uint32_t row, SortKind kind, double number = 0, std::string_view text = {});
  size_t size() const { return rows.size(); }
};

// The values of one column by bookmark, in the forms the sort compares: null, a number,
// a text, or a blob's bytes. Texts and blobs are kept once each.
class SortValues {
 public:
  explicit SortValues(size_t bookmarks) : kind_(bookmarks, SortKind::Null) {}

  // The chunk's values, each in place of what its row had.
  void take(const SortChunk& chunk);

  // `rows` (bookmarks, in the order equal rows keep) in the column's order: nulls,
  // numbers, texts (textorder.h), blobs; all reversed when descending, equal rows in the
  // order given. Touches nothing else, so it may run on another thread. The values are
  // used up.
  void order(std::vector<uint32_t>& rows, bool descending);

 private:
  void setNumber(uint32_t b, double x);
  void setBytes(uint32_t b, std::string_view bytes, SortKind kind);
  std::vector<uint32_t> ranks(SortKind kind) const;

  std::vector<SortKind> kind_;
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
  // The value set last: rows read in the order of an index come with the same value
  // many times over.
  SortKind lastKind_ = SortKind::Null;
  std::string lastBytes_;
  uint32_t lastId_ = 0;
};

// A sort under way (Query::startSort): it reads the rest of the list, then the column,
// handing its values in chunks to a thread of its own that takes them in while the next
// are read and, after the last, puts the rows in order.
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

  // Shared with the worker, under `lock`: the chunks to take in, and whether the last
  // has come (`order` then holds the rows to order) or the job is dropped.
  std::mutex lock;
  std::condition_variable changed;
  std::deque<SortChunk> chunks;
  bool ended = false;
  bool stopped = false;
  size_t bookmarks = 0;
  // The worker's own until it has finished.
  std::unique_ptr<SortValues> values;
  std::vector<uint32_t> order;

  void hand(SortChunk&& chunk);
  void runWorker();
  ~SortJob();
};

// Reads the sort column of a list held as windows, in steps, handing the values on in
// chunks: from the table itself when the column is one the list shows as stored (the
// engine may take a covering index then, and never the list's own order), else from the
// list's SQL. The key of each row tells its bookmark; rows written through the query give
// their own values, last.
class Query::SortScan {
 public:
  SortScan(const Query& query, int col, std::function<void(SortChunk&&)> sink);
  ~SortScan();
  // Reads for about that long (to the end when negative); false once every row is read
  // and handed on.
  bool read(int milliseconds);
  bool isOpen() const { return bool(statement_); }

 private:
  void finish();

  const Query& query_;
  int col_;
  std::function<void(SortChunk&&)> sink_;
  std::unique_ptr<Statement> statement_;
  SortChunk chunk_;
  std::vector<uint32_t> bookmarkOfKey_;  // by the key's distance from the lowest; UINT32_MAX none
  std::unordered_map<qint64, uint32_t> farBookmarks_;
};

}  // namespace db
