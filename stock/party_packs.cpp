#include "stock/party_packs.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <utility>

#include "platform/db/error.h"
#include "stock/goods_sums.h"

namespace partypacks {

namespace {

// Whole numbers as zigzag varints: small values of either sign take few bytes.
void putNumber(std::string& out, qint64 v) {
  quint64 z = (quint64(v) << 1) ^ quint64(v >> 63);
  while (z >= 0x80) {
    out += char(z | 0x80);
    z >>= 7;
  }
  out += char(z);
}

bool getNumber(std::string_view bytes, size_t& at, qint64& v) {
  quint64 z = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (at >= bytes.size()) return false;
    const auto b = quint8(bytes[at++]);
    z |= quint64(b & 0x7f) << shift;
    if (!(b & 0x80)) {
      v = qint64(z >> 1) ^ -qint64(z & 1);
      return true;
    }
  }
  return false;
}

std::string_view bytesOf(sqlite3_stmt* h, int col) {
  const void* p = sqlite3_column_blob(h, col);
  return {p ? static_cast<const char*>(p) : "", size_t(sqlite3_column_bytes(h, col))};
}

void bindParty(sqlite3_stmt* h, int at, const Party& p) {
  if (p.blob)
    sqlite3_bind_blob(h, at, p.bytes.data(), int(p.bytes.size()), SQLITE_TRANSIENT);
  else
    sqlite3_bind_text(h, at, p.bytes.data(), int(p.bytes.size()), SQLITE_TRANSIENT);
}

// A party read from a statement's column, owning its bytes.
struct OwnedParty {
  std::string bytes;
  bool blob = false;
  Party view() const { return {bytes, blob}; }
};

OwnedParty partyAt(sqlite3_stmt* h, int col) {
  // The type first: reading the value may change what the type reports.
  const bool blob = sqlite3_column_type(h, col) == SQLITE_BLOB;
  return {std::string(bytesOf(h, col)), blob};
}

// The sums of one role in one warehouse (or all): the table and the condition on its key.
struct Range {
  QString table;
  QString where;
  db::Params params;
};

Range rangeOf(int role, qint64 wid) {
  if (wid == kAllWarehouses) return {QStringLiteral("sum_party"), QStringLiteral("role=?"), {role}};
  return {QStringLiteral("sum_party_place"), QStringLiteral("role=? AND wid=?"), {role, wid}};
}

// The statements that walk one role's parties and read a party's pack or rows; the party
// is the last value bound to each.
class Reader {
 public:
  Reader(db::Connection& conn, int role, qint64 wid)
      : range_(rangeOf(role, wid)),
        first_(conn,
               QStringLiteral("SELECT party FROM %1 WHERE %2 ORDER BY party LIMIT 1")
                   .arg(range_.table, range_.where),
               range_.params),
        next_(conn,
              QStringLiteral("SELECT party FROM %1 WHERE %2 AND party>? ORDER BY party LIMIT 1")
                  .arg(range_.table, range_.where),
              range_.params + db::Params{QVariant()}),
        pack_(conn, QStringLiteral("SELECT rows FROM sum_party_pack WHERE role=? AND wid=? AND party=?"),
              {role, wid, QVariant()}),
        rows_(conn,
              QStringLiteral("SELECT pid, q, a, odd FROM %1 WHERE %2 AND party=? ORDER BY pid")
                  .arg(range_.table, range_.where),
              range_.params + db::Params{QVariant()}) {}

  // The party after `after` (the first with none); false past the last.
  bool nextParty(const OwnedParty* after, OwnedParty& out) {
    db::Statement& st = after ? next_ : first_;
    sqlite3_reset(st.handle());
    if (after) bindParty(st.handle(), int(range_.params.size()) + 1, after->view());
    if (!st.step()) return false;
    out = partyAt(st.handle(), 0);
    sqlite3_reset(st.handle());
    return true;
  }

  // The party's kept pack; false when it has none (or one no Pack wrote).
  bool packed(const Party& p, std::vector<Row>& rows) {
    sqlite3_stmt* h = pack_.handle();
    sqlite3_reset(h);
    bindParty(h, 3, p);
    const bool found =
        pack_.step() && sqlite3_column_type(h, 0) == SQLITE_BLOB && Unpack(bytesOf(h, 0), rows);
    sqlite3_reset(h);
    return found;
  }

  void read(const Party& p, std::vector<Row>& rows) {
    rows.clear();
    sqlite3_stmt* h = rows_.handle();
    sqlite3_reset(h);
    bindParty(h, int(range_.params.size()) + 1, p);
    while (rows_.step())
      rows.push_back({sqlite3_column_int64(h, 0), sqlite3_column_int64(h, 1), sqlite3_column_int64(h, 2),
                      sqlite3_column_int64(h, 3) != 0});
    sqlite3_reset(h);
  }

 private:
  Range range_;
  db::Statement first_, next_, pack_, rows_;
};

struct NewPack {
  OwnedParty party;
  std::string bytes;
};

void writePacks(db::Connection& conn, int role, qint64 wid, const std::vector<NewPack>& packs) {
  if (packs.empty()) return;
  try {
    db::Transaction tx(conn);
    db::Statement st(
        conn,
        QStringLiteral("INSERT OR REPLACE INTO sum_party_pack (role, wid, party, rows) VALUES (?,?,?,?)"),
        {role, wid, QVariant(), QVariant()});
    sqlite3_stmt* h = st.handle();
    for (const NewPack& p : packs) {
      sqlite3_reset(h);
      bindParty(h, 3, p.party.view());
      sqlite3_bind_blob(h, 4, p.bytes.data(), int(p.bytes.size()), SQLITE_STATIC);
      st.step();
    }
    sqlite3_reset(h);
    tx.commit();
  } catch (const db::Error&) {
    // A file that refuses writes (or has no room) keeps no packs: they are made again.
  }
}

}  // namespace

std::string Pack(const std::vector<Row>& rows) {
  std::string out;
  out.reserve(rows.size() * 8);
  qint64 pid = 0;
  for (const Row& r : rows) {
    // The product's step from the last row, doubled, carries odd in its lowest bit.
    putNumber(out, (r.pid - pid) * 2 + (r.odd ? 1 : 0));
    putNumber(out, r.q);
    putNumber(out, r.a);
    pid = r.pid;
  }
  return out;
}

bool Unpack(std::string_view bytes, std::vector<Row>& rows) {
  rows.clear();
  size_t at = 0;
  qint64 pid = 0;
  while (at < bytes.size()) {
    qint64 step = 0;
    Row r;
    if (!getNumber(bytes, at, step) || !getNumber(bytes, at, r.q) || !getNumber(bytes, at, r.a)) return false;
    r.odd = (step & 1) != 0;
    // Wrapping, not overflowing, on bytes another program wrote: Differences finds them.
    pid = qint64(quint64(pid) + quint64(step >> 1));
    r.pid = pid;
    rows.push_back(r);
  }
  return true;
}

bool ForEachRow(db::Connection& conn, int role, qint64 wid,
                const std::function<bool(const Party&, const Row&)>& row) {
  std::vector<NewPack> made;
  bool whole = true;
  {
    Reader reader(conn, role, wid);
    std::vector<Row> rows;
    OwnedParty party, previous;
    for (bool more = reader.nextParty(nullptr, party); more; more = reader.nextParty(&previous, party)) {
      if (!reader.packed(party.view(), rows)) {
        reader.read(party.view(), rows);
        made.push_back({party, Pack(rows)});
      }
      for (const Row& r : rows)
        if (!row(party.view(), r)) {
          whole = false;
          break;
        }
      if (!whole) break;
      previous = std::move(party);
    }
  }
  writePacks(conn, role, wid, made);
  return whole;
}

void PackAll(db::Connection& conn) {
  std::vector<qint64> wids{kAllWarehouses};
  {
    db::Statement places(conn, QStringLiteral("SELECT id FROM sum_place ORDER BY id"));
    while (places.step()) wids.push_back(sqlite3_column_int64(places.handle(), 0));
  }
  for (int role : {int(goodssums::Customer), int(goodssums::Clerk)})
    for (qint64 wid : wids) ForEachRow(conn, role, wid, [](const Party&, const Row&) { return true; });
}

qint64 Differences(db::Connection& conn) {
  qint64 differences = 0;
  db::Statement packs(conn, QStringLiteral("SELECT role, wid, party, rows FROM sum_party_pack"));
  sqlite3_stmt* h = packs.handle();
  std::vector<Row> kept, fresh;
  std::map<std::pair<int, qint64>, std::unique_ptr<Reader>> readers;  // one per role and warehouse
  while (packs.step()) {
    const int role = sqlite3_column_int(h, 0);
    const qint64 wid = sqlite3_column_int64(h, 1);
    const OwnedParty party = partyAt(h, 2);
    if (sqlite3_column_type(h, 3) != SQLITE_BLOB || !Unpack(bytesOf(h, 3), kept)) {
      ++differences;
      continue;
    }
    std::unique_ptr<Reader>& reader = readers[{role, wid}];
    if (!reader) reader = std::make_unique<Reader>(conn, role, wid);
    reader->read(party.view(), fresh);
    // A party is packed only while it has rows.
    if (kept.empty() || kept != fresh) ++differences;
  }
  return differences;
}

}  // namespace partypacks
