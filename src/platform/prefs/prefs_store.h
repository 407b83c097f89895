// The saved progress store: a flat map from Unicode key to a 32-bit integer
// or a 32-bit float, kept across runs of the game in one SQLite database.
//
// Supports: reads served from a memory mirror of the database (no SQL, no
// allocation), one durable transaction per write, erase-all, a store that
// cannot be read moved aside and replaced by a fresh one, and a memory-only
// form when nothing can be saved. Depends on SQLite 3 and the core log.
//
// Each key holds one type. Reading a key with the other type gives the
// caller's default, exactly as if the key were missing; writing a key with
// the other type replaces both its value and its type. Everything runs on the
// frame loop's thread; the store does not lock.
//
// What can go wrong, and what the store does:
// - A write the disk refuses (full, locked by another program, an I/O
//   error) is kept: it is still read back, and saved again with the next
//   write, by Retry() (the prefs module calls it every few seconds) and at
//   shutdown. The player gets one notice when progress stops being saved and
//   one when it is saved again.
// - One data folder has one writer. A second copy of the game on the same
//   folder reads the progress and saves nothing, and says so: merging two
//   sessions key by key would mix two players' progress, so a copy that
//   cannot be the writer leaves the file to the one that is.
// - A store written by a newer version of the game is never moved aside or
//   written: its values are read where they can be, and nothing is saved.
// - A store the game can read but not write is read, its write-ahead log's
//   committed writes included, and nothing is saved.
// - A new store is made whole beside the data folder's file and only then
//   put in place, so a copy starting at the same moment never sees half of
//   one.
// - Erase-all happens whole or not at all; when the disk refuses it, every
//   value stays and DeleteAll() says it failed.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ky {

class PrefsStore {
 public:
  // The database's file name inside the data folder.
  static constexpr std::string_view kFileName = "progress.db";

  // Opens (or creates) the store in `dir`, creating the folder if needed. A
  // store that cannot be read is moved aside as "<name>.corrupt-<UTC time>"
  // and a fresh one started; when no store can be opened at all the result is
  // a memory-only store. Both cases are reported on `log`, which must outlive
  // the store; the game goes on either way.
  static Result<std::unique_ptr<PrefsStore>> Open(const std::filesystem::path& dir, Log& log);
  // A store that lives in memory only and forgets everything when destroyed.
  static std::unique_ptr<PrefsStore> OpenInMemory();

  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // The stored integer under `key`, or `defaultValue` when the key is missing
  // or holds a float.
  int GetInt(std::string_view key, int defaultValue) const;
  // Stores an integer under `key`; durable when the call returns.
  void SetInt(std::string_view key, int value);
  // The stored float under `key`, or `defaultValue` when the key is missing or
  // holds an integer.
  float GetFloat(std::string_view key, float defaultValue) const;
  // Stores a float under `key`; durable when the call returns.
  void SetFloat(std::string_view key, float value);
  // Erases every key, progress and settings alike, on disk and in the
  // session together; false (and nothing erased) when the disk refuses.
  bool DeleteAll();

  // Saves what the disk refused earlier, if anything; cheap when nothing is
  // held back.
  void Retry();
  // Something the player should be told about the saving of progress.
  enum class Notice {
    None,
    NotSaving,    // writes are refused; the game goes on and retries
    SavedAgain,   // what was held back is saved
    AnotherCopy,  // another copy of the game saves this data folder
    NewerFormat,  // the store is a newer version's; nothing is saved
    ReadOnly,     // the store can be read but not written
    EraseFailed,  // erase-all was refused; nothing was erased
  };
  // The oldest notice not yet taken, or None.
  Notice TakeNotice();
  // True while something the session wrote is not on disk.
  bool holdingBack() const { return writeFailing_; }

  // True when writes reach a database file (false for the memory-only form).
  bool persistent() const { return db_ != nullptr; }
  // The database file, or an empty path for the memory-only form.
  const std::filesystem::path& file() const { return file_; }

 private:
  enum class Type : std::uint8_t { Int = 0, Float = 1 };
  // Floats are kept as their bit pattern so every value (NaN and -0 included)
  // comes back exactly; SQLite would turn a NaN REAL into NULL.
  struct Value {
    Type type;
    // Refused by the disk; saved again once writes go through.
    bool unsaved;
    std::uint32_t bits;
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

  PrefsStore() = default;
  void Write(std::string_view key, Value v);
  bool Upsert(std::string_view key, Value v);
  bool EraseTable();
  void WriteFailed(std::string_view what);
  void SaveHeldBack();
  void Tell(Notice n) { notices_.push_back(n); }
  // A write reached the database file (the browser then copies it to lasting storage).
  void Persisted();

  Map values_;
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  Log* log_ = nullptr;
  bool writeFailing_ = false;
  std::vector<Notice> notices_;
  // The data folder's writer lock, held while the game runs (the browser has
  // one process per page and its own one-writer rule, so it holds none).
  [[maybe_unused]] int lockFd_ = -1;

  friend class PrefsOpener;
};

// Where the game keeps its saved progress by default: $XDG_DATA_HOME/kurayami,
// or ~/.local/share/kurayami when that is unset (the --data-dir option
// overrides it).
std::filesystem::path DefaultDataDir();

}  // namespace ky
