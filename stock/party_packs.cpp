#include "stock/party_packs.h"

#include <map>
#include <memory>
#include <utility>

#include "platform/db/error.h"
#include "platform/db/typed_statement.h"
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

void putUnsigned(std::string& out, quint64 z) {
  while (z >= 0x80) {
    out += char(z | 0x80);
    z >>= 7;
  }
  out += char(z);
}

bool getUnsigned(std::string_view bytes, size_t& at, quint64& z) {
  z = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (at >= bytes.size()) return false;
    const auto b = quint8(bytes[at++]);
    z |= quint64(b & 0x7f) << shift;
    if (!(b & 0x80)) return true;
  }
  return false;
}

// A sum in units of 0.00000001 as its digits without the zeros they end in, and the
// count of those zeros (up to 14) in the lowest four bits: the sums of amounts typed with
// a few decimals end in many zeros, which then take no room. 15 there marks a value too
// long for the rest, written whole after it.
constexpr int kWhole = 15;

void putScaled(std::string& out, qint64 v) {
  qint64 digits = v;
  int zeros = 0;
  while (zeros < kWhole - 1 && digits != 0 && digits % 10 == 0) {
    digits /= 10;
    ++zeros;
  }
  const quint64 z = (quint64(digits) << 1) ^ quint64(digits >> 63);
  if (z >> 59) {
    putUnsigned(out, kWhole);
    putNumber(out, v);
    return;
  }
  putUnsigned(out, (z << 4) | quint64(zeros));
}

bool getScaled(std::string_view bytes, size_t& at, qint64& v) {
  quint64 u = 0;
  if (!getUnsigned(bytes, at, u)) return false;
  const int zeros = int(u & 0xf);
  if (zeros == kWhole) return getNumber(bytes, at, v);
  static constexpr quint64 kTens[kWhole] = {
      1,           10,           100,           1000,           10000,
      100000,      1000000,      10000000,      100000000,      1000000000,
      10000000000, 100000000000, 1000000000000, 10000000000000, 100000000000000};
  const quint64 z = u >> 4;
  const qint64 digits = qint64(z >> 1) ^ -qint64(z & 1);
  // Wrapping, not overflowing, on bytes another program wrote: Differences finds them.
  v = qint64(quint64(digits) * kTens[zeros]);
  return true;
}

void bindParty(db::TypedStatement& st, int at, const Party& p) {
  if (p.blob)
    st.bindBlob(at, p.bytes);
  else
    st.bindUtf8(at, p.bytes);
}

// A party read from a statement's column, owning its bytes.
struct OwnedParty {
  std::string bytes;
  bool blob = false;
  Party view() const { return {bytes, blob}; }
};

OwnedParty partyAt(const db::TypedStatement& st, int col) {
  // The type first: reading the value may change what the type reports.
  const bool blob = st.type(col) == db::ColumnType::Blob;
  return {std::string(st.blob(col)), blob};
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
    db::TypedStatement& st = after ? next_ : first_;
    st.reset();
    if (after) bindParty(st, int(range_.params.size()) + 1, after->view());
    if (!st.step()) return false;
    out = partyAt(st, 0);
    st.reset();
    return true;
  }

  // The party's kept pack; false when it has none (or one no Pack wrote).
  bool packed(const Party& p, std::vector<Row>& rows) {
    pack_.reset();
    bindParty(pack_, 3, p);
    const bool found = pack_.step() && pack_.type(0) == db::ColumnType::Blob && Unpack(pack_.blob(0), rows);
    pack_.reset();
    return found;
  }

  void read(const Party& p, std::vector<Row>& rows) {
    rows.clear();
    rows_.reset();
    bindParty(rows_, int(range_.params.size()) + 1, p);
    while (rows_.step())
      rows.push_back({rows_.int64(0), rows_.int64(1), rows_.int64(2), rows_.int64(3) != 0});
    rows_.reset();
  }

 private:
  Range range_;
  db::TypedStatement first_, next_, pack_, rows_;
};

struct NewPack {
  OwnedParty party;
  std::string bytes;
};

void writePacks(db::Connection& conn, int role, qint64 wid, const std::vector<NewPack>& packs) {
  if (packs.empty()) return;
  try {
    db::Transaction tx(conn);
    db::TypedStatement st(
        conn,
        QStringLiteral("INSERT OR REPLACE INTO sum_party_pack (role, wid, party, rows) VALUES (?,?,?,?)"),
        {role, wid, QVariant(), QVariant()});
    for (const NewPack& p : packs) {
      st.reset();
      bindParty(st, 3, p.party.view());
      st.bindBlob(4, p.bytes, db::Bytes::Borrowed);
      st.step();
    }
    st.reset();
    tx.commit();
  } catch (const db::Error& e) {
    // A file that refuses writes (or has no room) keeps no packs: the reader goes on
    // with the rows it read, and the packs are made again next time. Any other failure
    // is a fault and is told.
    if (!e.refusesWrites()) throw;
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
    putScaled(out, r.q);
    putScaled(out, r.a);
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
    if (!getNumber(bytes, at, step) || !getScaled(bytes, at, r.q) || !getScaled(bytes, at, r.a)) return false;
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
    db::TypedStatement places(conn, QStringLiteral("SELECT id FROM sum_place ORDER BY id"));
    while (places.step()) wids.push_back(places.int64(0));
  }
  for (int role : {int(goodssums::Customer), int(goodssums::Clerk)})
    for (qint64 wid : wids) ForEachRow(conn, role, wid, [](const Party&, const Row&) { return true; });
}

qint64 Differences(db::Connection& conn) {
  qint64 differences = 0;
  db::TypedStatement packs(conn, QStringLiteral("SELECT role, wid, party, rows FROM sum_party_pack"));
  std::vector<Row> kept, fresh;
  std::map<std::pair<int, qint64>, std::unique_ptr<Reader>> readers;  // one per role and warehouse
  while (packs.step()) {
    const int role = int(packs.int64(0));
    const qint64 wid = packs.int64(1);
    const OwnedParty party = partyAt(packs, 2);
    if (packs.type(3) != db::ColumnType::Blob || !Unpack(packs.blob(3), kept)) {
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
