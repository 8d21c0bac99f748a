#include "stock/party_packs.h"

#include <sqlite3.h>

#include "platform/db/error.h"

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

// The statements that walk one role's parties and read a party's pack or rows.
class Reader {
 public:
  Reader(db::Connection& conn, int role)
      : first_(conn, QStringLiteral("SELECT party FROM sum_party WHERE role=? ORDER BY party LIMIT 1"), {role}),
        next_(conn, QStringLiteral("SELECT party FROM sum_party WHERE role=? AND party>? ORDER BY party LIMIT 1"),
              {role, QVariant()}),
        pack_(conn, QStringLiteral("SELECT rows FROM sum_party_pack WHERE role=? AND party=?"), {role, QVariant()}),
        rows_(conn, QStringLiteral("SELECT pid, q, a, odd FROM sum_party WHERE role=? AND party=? ORDER BY pid"),
              {role, QVariant()}) {}

  // The party after `after` (the first with none); false past the last.
  bool nextParty(const OwnedParty* after, OwnedParty& out) {
    db::Statement& st = after ? next_ : first_;
    sqlite3_reset(st.handle());
    if (after) bindParty(st.handle(), 2, after->view());
    if (!st.step()) return false;
    out = partyAt(st.handle(), 0);
    sqlite3_reset(st.handle());
    return true;
  }

  // The party's kept pack; false when it has none (or one no Pack wrote).
  bool packed(const Party& p, std::vector<Row>& rows) {
    sqlite3_stmt* h = pack_.handle();
    sqlite3_reset(h);
    bindParty(h, 2, p);
    const bool found = pack_.step() && sqlite3_column_type(h, 0) == SQLITE_BLOB && Unpack(bytesOf(h, 0), rows);
    sqlite3_reset(h);
    return found;
  }

  void read(const Party& p, std::vector<Row>& rows) {
    rows.clear();
    sqlite3_stmt* h = rows_.handle();
    sqlite3_reset(h);
    bindParty(h, 2, p);
    while (rows_.step())
      rows.push_back({sqlite3_column_int64(h, 0), sqlite3_column_int64(h, 1), sqlite3_column_int64(h, 2),
                      sqlite3_column_int64(h, 3) != 0});
    sqlite3_reset(h);
  }

 private:
  db::Statement first_, next_, pack_, rows_;
};

struct NewPack {
  OwnedParty party;
  std::string bytes;
};

void writePacks(db::Connection& conn, int role, const std::vector<NewPack>& packs) {
  if (packs.empty()) return;
  try {
    db::Transaction tx(conn);
    db::Statement st(conn, QStringLiteral("INSERT OR REPLACE INTO sum_party_pack (role, party, rows) VALUES (?,?,?)"),
                     {role, QVariant(), QVariant()});
    sqlite3_stmt* h = st.handle();
    for (const NewPack& p : packs) {
      sqlite3_reset(h);
      bindParty(h, 2, p.party.view());
      sqlite3_bind_blob(h, 3, p.bytes.data(), int(p.bytes.size()), SQLITE_STATIC);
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
    pid += step >> 1;
    r.pid = pid;
    rows.push_back(r);
  }
  return true;
}

bool ForEachRow(db::Connection& conn, int role, const std::function<bool(const Party&, const Row&)>& row) {
  std::vector<NewPack> made;
  bool whole = true;
  {
    Reader reader(conn, role);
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
  writePacks(conn, role, made);
  return whole;
}

void PackAll(db::Connection& conn) {
  for (int role : {1, 2}) ForEachRow(conn, role, [](const Party&, const Row&) { return true; });
}

qint64 Differences(db::Connection& conn) {
  qint64 differences = 0;
  db::Statement packs(conn, QStringLiteral("SELECT role, party, rows FROM sum_party_pack"));
  sqlite3_stmt* h = packs.handle();
  std::vector<Row> kept, fresh;
  while (packs.step()) {
    const int role = sqlite3_column_int(h, 0);
    const OwnedParty party = partyAt(h, 1);
    if (sqlite3_column_type(h, 2) != SQLITE_BLOB || !Unpack(bytesOf(h, 2), kept)) {
      ++differences;
      continue;
    }
    Reader(conn, role).read(party.view(), fresh);
    // A party is packed only while it has rows.
    if (kept.empty() || kept != fresh) ++differences;
  }
  return differences;
}

}  // namespace partypacks
