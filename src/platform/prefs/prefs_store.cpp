// SQLite backend of the saved progress store.
//
// Supports: one table `prefs(key TEXT, type INTEGER, value INTEGER)` in a
// WAL-journalled database; integers stored as themselves and floats as their
// 32-bit pattern; a memory mirror loaded at open so that reads never touch
// SQLite; two prepared statements (upsert and erase-all) kept for the whole
// session. Depends on SQLite 3 (3.24 or later for the upsert) and POSIX
// (getpwuid for the home folder fallback).
//
// Durability: every write is its own autocommit transaction and is committed
// to the write-ahead log before the call returns. With synchronous=NORMAL the
// log is written but not fsync'ed per commit: the committed frames sit in the
// kernel's page cache, which a killed process does not take with it, so a
// returned write survives a kill and the next open replays it. SQLite's WAL
// frames are checksummed, so an interrupted write is discarded whole and the
// store is never left half-written. On a power loss the store stays
// consistent but may lose the writes made since the last checkpoint (those
// fsync the log); per-write fsyncs would cost a disk flush per slider step
// on phone storage, which is not worth it for that case.
#include "platform/prefs/prefs_store.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/file_read.h"

namespace ky {

namespace {

// std::bit_cast, which the browser build's C++ library lacks.
template <class To, class From>
To BitsAs(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

namespace fs = std::filesystem;

// Marks the file as ours ("KRAY"), so a stranger's database is never read as
// progress.
constexpr int kApplicationId = 0x4B524159;
constexpr int kSchemaVersion = 1;

// Why an open failed: a corrupt store is moved aside and replaced; an
// unavailable one (no permission, I/O error, locked) is left alone.
struct OpenFailure {
  bool corrupt;
  std::string reason;
  bool newer = false;  // a later version's store: never moved aside or written
};

bool IsCorruptCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

OpenFailure FailureFrom(sqlite3* db, int rc, std::string_view doing) {
  std::string reason(doing);
  reason += ": ";
  reason += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return {IsCorruptCode(rc), std::move(reason)};
}

// Owns a statement until it is released or goes out of scope.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
  sqlite3_stmt* release() { return std::exchange(s, nullptr); }
};

int Prepare(sqlite3* db, const char* sql, Stmt& out, unsigned flags = 0) {
  return sqlite3_prepare_v3(db, sql, -1, flags, &out.s, nullptr);
}

// Runs statements that return no rows worth reading.
std::optional<OpenFailure> Exec(sqlite3* db, const char* sql, std::string_view doing) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return FailureFrom(db, rc, doing);
  return std::nullopt;
}

// Runs a statement that returns one row with one column.
std::optional<OpenFailure> QueryOne(sqlite3* db, const char* sql, std::string_view doing, std::string* text,
                                    sqlite3_int64* number) {
  Stmt st;
  int rc = Prepare(db, sql, st);
  if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
  if (rc != SQLITE_ROW) return FailureFrom(db, rc, doing);
  if (text) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    *text = t ? t : "";
  }
  if (number) *number = sqlite3_column_int64(st.s, 0);
  return std::nullopt;
}

// SQLite's quick check, which reads every page. A row that breaks the
// table's CHECK or NOT NULL rules is a bad row, not a damaged file: the load
// drops such rows one by one. Anything else means the file is damaged.
std::optional<OpenFailure> CheckPages(sqlite3* db) {
  Stmt st;
  int rc = Prepare(db, "PRAGMA quick_check", st);
  if (rc != SQLITE_OK) return FailureFrom(db, rc, "checking");
  std::string damage;
  while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    const std::string line = t ? t : "";
    if (line == "ok" || line.rfind("CHECK constraint failed", 0) == 0 || line.rfind("NULL value in", 0) == 0)
      continue;
    if (damage.empty()) damage = line;
  }
  if (rc != SQLITE_DONE) return FailureFrom(db, rc, "checking");
  if (!damage.empty()) return OpenFailure{true, "integrity check failed: " + damage};
  return std::nullopt;
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// The table, and the header that marks the file as ours, in one
// transaction; IF NOT EXISTS so that two copies laying out one empty file at
// once both succeed.
std::string SchemaSql() {
  return std::string(
             "BEGIN IMMEDIATE;"
             "CREATE TABLE IF NOT EXISTS prefs("
             " key TEXT PRIMARY KEY NOT NULL,"
             " type INTEGER NOT NULL CHECK (type IN (0, 1)),"
             " value INTEGER NOT NULL CHECK (typeof(value) = 'integer')"
             ") WITHOUT ROWID;"
             "PRAGMA application_id = ") +
         std::to_string(kApplicationId) + "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
}

// SQLite's companion files, moved together with the database so the set
// stays openable for anyone who wants to recover it by hand.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Renames the database and its companions to "<name>.corrupt-<stamp>";
// returns the new name of the database, or an error.
Result<fs::path> MoveAside(const fs::path& file) {
  const std::string stem = file.string() + ".corrupt-" + UtcStamp();
  fs::path target = stem;
  // Two failures within one second must not overwrite the first copy.
  for (int n = 2; fs::exists(target) && n < 1000; ++n) target = stem + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) return Error{"cannot move " + file.string() + " aside: " + ec.message()};
  for (const char* suffix : kCompanions) {
    const fs::path from = file.string() + suffix;
    if (fs::exists(from, ec)) {
      fs::rename(from, target.string() + suffix, ec);
      // A companion left behind would be replayed into the fresh store.
      if (ec) fs::remove(from, ec);
    }
  }
  return target;
}

}  // namespace

// Opens one database file into a store; kept apart so the store's header
// shows no SQLite types beyond two opaque handles.
class PrefsOpener {
 public:
  static std::optional<OpenFailure> Open(PrefsStore& store, const fs::path& file) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
      OpenFailure f = FailureFrom(db, rc, "opening");
      sqlite3_close_v2(db);
      return f;
    }
    // SQLite opens a file it may not write read-only without a word; the
    // store would then take writes it can never save.
    auto failure = sqlite3_db_readonly(db, "main") == 1
                       ? std::optional<OpenFailure>(OpenFailure{false, "the file or its folder is read-only"})
                       : Setup(store, db);
    if (failure) {
      Close(store);
      sqlite3_close_v2(db);
      store.values_.clear();
      return failure;
    }
    store.db_ = db;
    store.file_ = file;
    return std::nullopt;
  }

  static void Close(PrefsStore& store) {
    sqlite3_finalize(std::exchange(store.upsert_, nullptr));
    sqlite3_finalize(std::exchange(store.deleteAll_, nullptr));
    sqlite3_close_v2(std::exchange(store.db_, nullptr));
  }

 private:
  // The damaged rows were named once: a copy of the file as it was goes
  // beside it ("<name>.damaged-<stamp>", for anyone who wants to look), and
  // the rows leave the store, so the next start does not name them again.
  // Either step failing leaves the rows where they are, to be named again.
  static void RemoveDamaged(sqlite3* db, const std::vector<std::optional<std::string>>& keys) {
    const std::string file = sqlite3_db_filename(db, "main");
    if (file.empty()) return;
    std::string copy = file + ".damaged-" + UtcStamp();
    for (int n = 2; fs::exists(copy) && n < 1000; ++n) copy = file + ".damaged-" + UtcStamp() + "-" + std::to_string(n);
    char* quoted = sqlite3_mprintf("VACUUM INTO %Q", copy.c_str());
    const int rc = sqlite3_exec(db, quoted, nullptr, nullptr, nullptr);
    sqlite3_free(quoted);
    if (rc != SQLITE_OK) return;
    for (const auto& key : keys) {
      Stmt del;
      if (Prepare(db, key ? "DELETE FROM prefs WHERE key = ?1" : "DELETE FROM prefs WHERE key IS NULL", del) != SQLITE_OK)
        continue;
      if (key) sqlite3_bind_text(del.s, 1, key->data(), static_cast<int>(key->size()), SQLITE_TRANSIENT);
      sqlite3_step(del.s);
    }
  }

  static std::optional<OpenFailure> Setup(PrefsStore& store, sqlite3* db) {
    sqlite3_extended_result_codes(db, 1);
    // Another running copy of the game may hold the write lock for a moment.
    sqlite3_busy_timeout(db, 1000);

    std::string text;
    if (auto f = CheckPages(db)) return f;

    // Identify and read the file before changing anything in it, so that a
    // stranger's database is moved aside exactly as it was.
    bool fresh = false;
    if (auto f = Identify(db, fresh)) return f;
    std::vector<std::optional<std::string>> damaged;
    if (!fresh)
      if (auto f = Load(store, db, &damaged)) return f;
    if (!damaged.empty()) RemoveDamaged(db, damaged);

#ifdef __EMSCRIPTEN__
    // The browser's file system has no shared memory for a write-ahead log;
    // the rollback journal works there.
    text = "delete";
#else
    if (auto f = QueryOne(db, "PRAGMA journal_mode=WAL", "choosing the journal", &text, nullptr)) return f;
#endif
    // A file system without shared memory keeps the rollback journal, which
    // is just as safe with a flush per commit.
    const char* sync = text == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL";
    if (auto f = Exec(db, sync, "setting durability")) return f;
    // The log is folded back into the store every 64 pages (256 KB) and cut
    // back to 256 KB after that, so it cannot grow to fill a small disk (by
    // default it grows to 4 MB before the first fold).
    if (text == "wal")
      if (auto f = Exec(db, "PRAGMA wal_autocheckpoint=64; PRAGMA journal_size_limit=262144", "limiting the log"))
        return f;

    if (fresh) {
      // An empty file left by an older version killed while creating it:
      // laid out here, in one transaction that tolerates another copy doing
      // the same at the same moment.
      if (auto f = Exec(db, SchemaSql().c_str(), "creating the store")) return f;
    }

    Stmt upsert, deleteAll;
    int rc = Prepare(db,
                     "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                     upsert, SQLITE_PREPARE_PERSISTENT);
    if (rc == SQLITE_OK) rc = Prepare(db, "DELETE FROM prefs", deleteAll, SQLITE_PREPARE_PERSISTENT);
    if (rc != SQLITE_OK) return FailureFrom(db, rc, "preparing");
    store.upsert_ = upsert.release();
    store.deleteAll_ = deleteAll.release();
    return std::nullopt;
  }

  // Tells an empty new file (fresh) from one of ours; anything else fails.
  static std::optional<OpenFailure> Identify(sqlite3* db, bool& fresh, bool allowNewer = false) {
    sqlite3_int64 appId = 0, version = 0, objects = 0;
    if (auto f = QueryOne(db, "PRAGMA application_id", "reading the header", nullptr, &appId)) return f;
    if (auto f = QueryOne(db, "PRAGMA user_version", "reading the header", nullptr, &version)) return f;
    if (auto f = QueryOne(db, "SELECT count(*) FROM sqlite_master", "reading the schema", nullptr, &objects)) return f;
    fresh = appId == 0 && version == 0 && objects == 0;
    if (fresh) return std::nullopt;
    if (appId != kApplicationId) return OpenFailure{true, "not a kurayami progress store"};
    if (version > kSchemaVersion && !allowNewer)
      return OpenFailure{false,
                         "store format " + std::to_string(version) + ", written by a newer version of the game; this "
                         "one reads format " + std::to_string(kSchemaVersion),
                         true};
    if (version < kSchemaVersion)
      return OpenFailure{true, "store format " + std::to_string(version) + ", this game reads format " +
                                   std::to_string(kSchemaVersion)};
    return std::nullopt;
  }

  // Reads every row into the memory mirror. A row that is not a key with a
  // value of its type (damage, or an edit by hand) is dropped on its own and
  // named on the log: one bad row must not cost the player the rest.
  static std::optional<OpenFailure> Load(PrefsStore& store, sqlite3* db,
                                         std::vector<std::optional<std::string>>* droppedRows = nullptr) {
    Stmt st;
    int rc = Prepare(db, "SELECT key, type, value FROM prefs", st);
    if (rc != SQLITE_OK) {
      OpenFailure f = FailureFrom(db, rc, "reading the table");
      // A missing table or column is a wrong layout, not a passing I/O fault.
      if ((rc & 0xff) == SQLITE_ERROR) f.corrupt = true;
      return f;
    }
    std::vector<std::string> dropped;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
      const int keyLen = sqlite3_column_bytes(st.s, 0);
      const sqlite3_int64 type = sqlite3_column_int64(st.s, 1);
      const sqlite3_int64 value = sqlite3_column_int64(st.s, 2);
      const bool valueIsInt = sqlite3_column_type(st.s, 2) == SQLITE_INTEGER;
      const bool typeIsInt = sqlite3_column_type(st.s, 1) == SQLITE_INTEGER;
      std::string name = key ? std::string(key, static_cast<std::size_t>(keyLen)) : std::string();
      PrefsStore::Value v{};
      if (key && valueIsInt && typeIsInt && type == 0 && value >= INT32_MIN && value <= INT32_MAX) {
        v = {PrefsStore::Type::Int, false, static_cast<std::uint32_t>(static_cast<std::int32_t>(value))};
      } else if (key && valueIsInt && typeIsInt && type == 1 && value >= 0 && value <= UINT32_MAX) {
        v = {PrefsStore::Type::Float, false, static_cast<std::uint32_t>(value)};
      } else {
        if (droppedRows) droppedRows->push_back(key ? std::optional<std::string>(name) : std::nullopt);
        dropped.push_back(key ? std::move(name) : "(no key)");
        continue;
      }
      store.values_.insert_or_assign(std::move(name), v);
    }
    if (rc != SQLITE_DONE) return FailureFrom(db, rc, "reading the table");
    if (!dropped.empty() && store.log_) {
      std::string list;
      const std::size_t shown = std::min<std::size_t>(dropped.size(), 10);
      for (std::size_t i = 0; i < shown; ++i) {
        std::string k = dropped[i].size() > 60 ? dropped[i].substr(0, 60) + "..." : dropped[i];
        list += (i ? ", \"" : "\"") + k + "\"";
      }
      if (dropped.size() > shown) list += " and " + std::to_string(dropped.size() - shown) + " more";
      store.log_->Warn(std::string("saved progress ") + sqlite3_db_filename(db, "main") + ": dropped " +
                       std::to_string(dropped.size()) + " damaged " + (dropped.size() == 1 ? "entry" : "entries") +
                       " (" + list + "); everything else is kept" +
                       (droppedRows ? std::string(", and a copy of the file as it was is kept beside it") : ""));
    }
    return std::nullopt;
  }

 public:
  // Reads a store that cannot be opened for writing into the memory mirror,
  // touching nothing on disk. First as an ordinary reader (which sees the
  // latest writes in the log). When that needs a file the folder will not
  // hold, the store and its log are copied to a scratch folder and read
  // there, so the log's committed writes are still seen; only when even
  // that fails is the store read as an unchanging file, without its log.
  static std::optional<OpenFailure> ReadOnly(PrefsStore& store, const fs::path& file, bool allowNewer = false) {
    std::optional<OpenFailure> failure = ReadUri(store, "file:" + UriPath(file) + "?mode=ro", allowNewer);
    if (!failure) return std::nullopt;
    if (!ReadCopy(store, file, allowNewer)) return std::nullopt;
    if (!ReadUri(store, "file:" + UriPath(file) + "?mode=ro&immutable=1", allowNewer)) return std::nullopt;
    return failure;
  }

  // Makes a new store whole under a scratch name and links it into place,
  // which never replaces a file: a copy starting at the same moment either
  // sees no store or a whole one, never the header of one being made.
  static std::optional<OpenFailure> Create(const fs::path& file) {
    const fs::path temp = file.string() + ".new-" + std::to_string(getpid());
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(temp.string() + suffix, ec);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    std::optional<OpenFailure> failure;
    if (rc != SQLITE_OK) failure = FailureFrom(db, rc, "creating the store");
    if (!failure) failure = Exec(db, SchemaSql().c_str(), "creating the store");
    sqlite3_close_v2(db);
    if (!failure && ::link(temp.c_str(), file.c_str()) != 0 && errno != EEXIST) {
      // No hard links on this file system: a rename, only when no store
      // has appeared meanwhile.
      if (!fs::exists(file, ec)) fs::rename(temp, file, ec);
    }
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(temp.string() + suffix, ec);
    return failure;
  }

 private:
  static std::optional<OpenFailure> ReadAll(PrefsStore& store, sqlite3* db, bool allowNewer) {
    if (auto f = CheckPages(db)) return f;
    bool fresh = false;
    if (auto f = Identify(db, fresh, allowNewer)) return f;
    if (fresh) return std::nullopt;
    return Load(store, db);
  }

  static std::optional<OpenFailure> ReadUri(PrefsStore& store, const std::string& uri, bool allowNewer,
                                            int access = SQLITE_OPEN_READONLY) {
    sqlite3* db = nullptr;
    std::optional<OpenFailure> failure;
    const int rc = sqlite3_open_v2(uri.c_str(), &db, access | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_extended_result_codes(db, 1);
      failure = ReadAll(store, db, allowNewer);
    } else {
      failure = FailureFrom(db, rc, "opening to read");
    }
    sqlite3_close_v2(db);
    if (failure) store.values_.clear();
    return failure;
  }

  // The store and its log, copied to a scratch folder and read there.
  static std::optional<OpenFailure> ReadCopy(PrefsStore& store, const fs::path& file, bool allowNewer) {
    std::error_code ec;
    fs::path scratch = fs::temp_directory_path(ec);
    if (ec) return OpenFailure{false, "no scratch folder: " + ec.message()};
    char pattern[] = "kurayami-progress-XXXXXX";
    const std::string templ = (scratch / pattern).string();
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return OpenFailure{false, "no scratch folder"};
    const fs::path dir = name.data();
    std::optional<OpenFailure> failure;
    fs::copy_file(file, dir / kFileNameOnDisk, ec);
    if (!ec && fs::exists(file.string() + "-wal")) fs::copy_file(file.string() + "-wal", dir / (std::string(kFileNameOnDisk) + "-wal"), ec);
    if (ec) {
      failure = OpenFailure{false, "copying to read: " + ec.message()};
    } else {
      // Opened writable, so SQLite replays the log into the copy.
      failure = ReadUri(store, "file:" + UriPath(dir / kFileNameOnDisk), allowNewer, SQLITE_OPEN_READWRITE);
    }
    fs::remove_all(dir, ec);
    return failure;
  }

  static constexpr const char* kFileNameOnDisk = "progress.db";

  // A path as a URI's path: the characters URIs reserve are escaped.
  static std::string UriPath(const fs::path& file) {
    std::string out;
    for (unsigned char c : fs::absolute(file).string()) {
      if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~' || c >= 0x80) {
        out += static_cast<char>(c);
      } else {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02X", c);
        out += buf;
      }
    }
    return out;
  }
};

Result<std::unique_ptr<PrefsStore>> PrefsStore::Open(const std::filesystem::path& dir, Log& log) {
  const fs::path file = dir / kFileName;
  auto fallback = [&log](const std::string& why) -> std::unique_ptr<PrefsStore> {
    log.Error("cannot open the saved progress store (" + why + "); progress will not be saved in this session");
    auto store = OpenInMemory();
    store->log_ = &log;
    store->Tell(Notice::NotSaving);
    return store;
  };

  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fallback("cannot create the folder " + dir.string() + ": " + ec.message());
  // SQLite would open a pipe and wait on it, or fail on a folder with a
  // message that names neither.
  const FileKind kind = KindOfFile(file);
  if (kind != FileKind::Regular && kind != FileKind::Missing)
    return fallback(file.string() + " " + FileKindProblem(kind));

  std::unique_ptr<PrefsStore> store(new PrefsStore);
  store->log_ = &log;
#ifndef __EMSCRIPTEN__
  // One writer per data folder: the lock is held for the session and the
  // system drops it when the process ends, however it ends. A folder where
  // the lock cannot be made cannot take the store's writes either; the
  // open below finds that out and reads only.
  const fs::path lockFile = dir / "progress.lock";
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    if (kind == FileKind::Regular) (void)PrefsOpener::ReadOnly(*store, file);
    log.Warn("saved progress " + file.string() +
             " is being saved by another copy of the game; this copy shows it and saves nothing");
    store->Tell(Notice::AnotherCopy);
    return store;
  }
  store->lockFd_ = fd;
#endif
  if (kind == FileKind::Missing)
    if (auto made = PrefsOpener::Create(file)) return fallback(file.string() + ": " + made->reason);
  auto failure = PrefsOpener::Open(*store, file);
  if (failure && failure->newer) {
    // A later version's progress is the player's too: shown where this
    // version can read it, and never moved or written.
    (void)PrefsOpener::ReadOnly(*store, file, true);
    log.Error("saved progress " + file.string() + ": " + failure->reason +
              "; it is left as it is, and progress will not be saved in this session");
    store->Tell(Notice::NewerFormat);
    return store;
  }
  if (failure && failure->corrupt) {
    auto moved = MoveAside(file);
    if (!moved) return fallback(file.string() + " is unreadable (" + failure->reason + ") and " + moved.error());
    log.Warn("saved progress " + file.string() + " could not be read (" + failure->reason + "); moved it to " +
             moved->string() + " and started afresh");
    if (auto made = PrefsOpener::Create(file)) return fallback(file.string() + ": " + made->reason);
    failure = PrefsOpener::Open(*store, file);
  }
  if (failure && !failure->corrupt) {
    // Progress that can be read is shown even when it cannot be saved.
    std::error_code exists;
    if (fs::exists(file, exists) && !PrefsOpener::ReadOnly(*store, file)) {
      log.Error("saved progress " + file.string() + " can be read but not written (" + failure->reason +
                "); progress will not be saved in this session");
      store->Tell(Notice::ReadOnly);
      return store;
    }
  }
  if (failure) return fallback(file.string() + ": " + failure->reason);
  return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() { return std::unique_ptr<PrefsStore>(new PrefsStore); }

PrefsStore::~PrefsStore() {
  // The last chance for what the disk refused: a lock held by another
  // program may be gone by now, so wait for it a little longer.
  if (db_ && writeFailing_) {
    sqlite3_busy_timeout(db_, 3000);
    SaveHeldBack();
    if (writeFailing_ && log_) {
      std::size_t lost = 0;
      for (const auto& [key, v] : values_) lost += v.unsaved ? 1 : 0;
      log_->Error("saved progress " + file_.string() + ": " + std::to_string(lost) +
                  " changed values of this session could not be saved");
    }
  }
  PrefsOpener::Close(*this);
#ifndef __EMSCRIPTEN__
  if (lockFd_ >= 0) ::close(lockFd_);
#endif
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.type != Type::Int) return defaultValue;
  return static_cast<int>(static_cast<std::int32_t>(it->second.bits));
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.type != Type::Float) return defaultValue;
  return BitsAs<float>(it->second.bits);
}

void PrefsStore::SetInt(std::string_view key, int value) {
  Write(key, {Type::Int, false, static_cast<std::uint32_t>(static_cast<std::int32_t>(value))});
}

void PrefsStore::SetFloat(std::string_view key, float value) {
  static_assert(sizeof(float) == sizeof(std::uint32_t));
  Write(key, {Type::Float, false, BitsAs<std::uint32_t>(value)});
}

void PrefsStore::Write(std::string_view key, Value v) {
  auto it = values_.find(key);
  // Sliders write every frame while held; an unchanged value is already on
  // disk, so skip the transaction.
  if (it != values_.end() && it->second.type == v.type && it->second.bits == v.bits && !it->second.unsaved) return;
  // Held-back values go first, so that they are not written after (and
  // over) this newer one.
  if (writeFailing_) SaveHeldBack();
  v.unsaved = db_ && (writeFailing_ || !Upsert(key, v));
  // The game sees its own write even when the disk refused it.
  if (it != values_.end())
    it->second = v;
  else
    values_.emplace(std::string(key), v);
  if (v.unsaved)
    WriteFailed(key);
  if (db_ && !v.unsaved) Persisted();
}

bool PrefsStore::Upsert(std::string_view key, Value v) {
  // An empty view may carry a null pointer, which SQLite would bind as NULL.
  const char* text = key.empty() ? "" : key.data();
  const sqlite3_int64 stored =
      v.type == Type::Int ? sqlite3_int64{static_cast<std::int32_t>(v.bits)} : sqlite3_int64{v.bits};
  sqlite3_bind_text(upsert_, 1, text, static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(v.type));
  sqlite3_bind_int64(upsert_, 3, stored);
  const int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  // The key's bytes belong to the caller; drop the reference now.
  sqlite3_clear_bindings(upsert_);
  return rc == SQLITE_DONE;
}

bool PrefsStore::EraseTable() {
  const int rc = sqlite3_step(deleteAll_);
  sqlite3_reset(deleteAll_);
  return rc == SQLITE_DONE;
}

bool PrefsStore::DeleteAll() {
  if (!db_) {
    values_.clear();
    return true;
  }
  // One statement, so one transaction: the rows go all together or stay.
  if (!EraseTable()) {
    if (log_)
      log_->Error(std::string("cannot erase the saved progress: ") + sqlite3_errmsg(db_) + "; nothing was erased");
    Tell(Notice::EraseFailed);
    return false;
  }
  values_.clear();
  if (writeFailing_) {
    // What was held back is erased with the rest: nothing is unsaved now.
    writeFailing_ = false;
    if (log_) log_->Info("saving progress works again");
    Tell(Notice::SavedAgain);
  }
  Persisted();
  return true;
}

void PrefsStore::Retry() {
  if (db_ && writeFailing_) SaveHeldBack();
}

PrefsStore::Notice PrefsStore::TakeNotice() {
  if (notices_.empty()) return Notice::None;
  const Notice n = notices_.front();
  notices_.erase(notices_.begin());
  return n;
}

void PrefsStore::Persisted() {
#ifdef __EMSCRIPTEN__
  // In the browser the database file lives in memory; the page copies the
  // data folder to IndexedDB after each write (see web/page.js), so a
  // closed tab keeps what was written.
  EM_ASM({
    if (Module.kurayamiSaved) Module.kurayamiSaved();
  });
#endif
}

void PrefsStore::WriteFailed(std::string_view what) {
  // Once per run of failures: a full disk must not flood the log every frame.
  if (!writeFailing_) {
    if (log_)
      log_->Error("cannot save progress (" + std::string(what) + "): " + sqlite3_errmsg(db_) +
                  "; the game goes on, and what it writes meanwhile is saved once the disk takes writes again");
    Tell(Notice::NotSaving);
  }
  writeFailing_ = true;
}

void PrefsStore::SaveHeldBack() {
  // A full disk: folding the log into the store and cutting it to nothing
  // may be what frees the room (it fails harmlessly when it cannot).
  if ((sqlite3_errcode(db_) & 0xff) == SQLITE_FULL)
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  for (auto& [key, v] : values_) {
    if (!v.unsaved) continue;
    if (!Upsert(key, v)) return;
    v.unsaved = false;
  }
  writeFailing_ = false;
  if (log_) log_->Info("saving progress works again");
  Tell(Notice::SavedAgain);
  Persisted();
}

std::filesystem::path DefaultDataDir() {
  // Relative values are to be ignored, as the XDG base directory rules say.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "kurayami";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (home && *home) return fs::path(home) / ".local" / "share" / "kurayami";
  return fs::path("kurayami-data");
}

}  // namespace ky
