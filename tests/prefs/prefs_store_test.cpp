/*
 * Exercises the preference store against a real SQLite file in a temporary folder: defaults, exact
 * round trips, typed reads, a killed writer, refused writes, damaged files and the fallback to
 * memory. A typical test opens the store, writes, destroys the store so that the file is closed,
 * then opens the same folder again and reads. The captured log is part of the result, so tests
 * count its lines as well as search their text. Damage is done behind the store's back, by raw
 * byte writes or plain SQL, and a second SQLite connection plays the part of a competing lock
 * holder.
 */
#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/prefs/prefs_module.h"
#include "testutil/temp_dir.h"

namespace ky {
namespace {

namespace fs = std::filesystem;

// Returns a value, so it can only use EXPECT_TRUE: gtest's ASSERT macros need a function returning
// void. The caller owns the store, and destroying it is how the tests close the file before
// looking at it or opening it again.
std::unique_ptr<PrefsStore> OpenOk(const fs::path& dir, CaptureLog& log) {
  auto r = PrefsStore::Open(dir, log);
  EXPECT_TRUE(r.ok());
  return std::move(r.value());
}

// Every key the game reads, with the default each of its call sites passes.
struct IntKey {
  const char* key;
  int def;
};
struct FloatKey {
  const char* key;
  float def;
};
// Only "difficulty" has a default other than 0, so it is the entry that catches a store answering
// 0 instead of the caller's default.
const IntKey kIntKeys[] = {
    {"difficulty", 1}, {"Clear", 0}, {"ClearTime", 0}, {"end", 0},      {"hard", 0},
    {"Retry", 0},      {"cassette", 0}, {"collection", 0}, {"CT0", 0}, {"CT5", 0},
    {"TRUE END 永遠の化身", 0}, {"諦めぬ者", 0}, {"深層の旅人", 0},
};
// These defaults are exact in binary, as are the sums with 0.125 used below, so comparing floats
// with EXPECT_EQ is sound here.
const FloatKey kFloatKeys[] = {{"music", 0.5f}, {"se", 0.5f}, {"sensitive", 0.25f}};

// A key that is stored with its own default would pass as well, so a test of erasing must first
// write values that differ from the defaults.
void ExpectDefaults(const PrefsStore& store) {
  for (const auto& k : kIntKeys) EXPECT_EQ(store.GetInt(k.key, k.def), k.def) << k.key;
  for (const auto& k : kFloatKeys) EXPECT_EQ(store.GetFloat(k.key, k.def), k.def) << k.key;
}

TEST(PrefsStore, FreshStoreAndEraseAllReadEveryDefault) {
  test::TempDir dir;
  CaptureLog log;
  {
    auto store = OpenOk(dir.path(), log);
    ExpectDefaults(*store);
    // Progress and settings alike, so erase-all must reset the volumes,
    // the sensitivity and the difficulty too.
    for (const auto& k : kIntKeys) store->SetInt(k.key, k.def + 2);
    // Gives 0.625 for the two volumes and 0.375 for the sensitivity, none of them equal to its
    // default.
    for (const auto& k : kFloatKeys) store->SetFloat(k.key, k.def + 0.125f);
    EXPECT_EQ(store->GetInt("difficulty", 1), 3);
    EXPECT_EQ(store->GetFloat("sensitive", 0.25f), 0.375f);
    store->DeleteAll();
    ExpectDefaults(*store);
  }
  // The erasure is on disk, not just in the mirror.
  auto reopened = OpenOk(dir.path(), log);
  ExpectDefaults(*reopened);
  // gtest evaluates the streamed message only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST(PrefsStore, ValuesSurviveReopenExactly) {
  // Each row fills either the int or the float; the empty one is skipped both when writing and
  // when reading back.
  struct Case {
    std::string key;
    std::optional<int> i;
    std::optional<float> f;
  };
  const std::vector<Case> cases = {
      {"Clear", 12, {}},
      {"ClearTime", 0, {}},  // a stored 0 is still a stored value
      {"Retry", INT_MIN, {}},
      {"cassette", INT_MAX, {}},
      {"TRUE END 永遠の化身", 3, {}},
      {"七転び八起き", 1, {}},
      {"", 7, {}},  // the empty key is a key like any other
      {"music", {}, 0.8f},
      {"se", {}, -0.0f},
      {"sensitive", {}, std::numeric_limits<float>::quiet_NaN()},
      {"光量", {}, std::numeric_limits<float>::infinity()},
      {"tiny", {}, std::numeric_limits<float>::denorm_min()},
      // Keys compare as bytes: composed and decomposed が are two keys, and
      // case matters.
      {"\u304C", 1, {}},
      {"\u304B\u3099", 2, {}},
      {"ct0", 5, {}},
  };
  test::TempDir dir;
  CaptureLog log;
  {
    auto store = OpenOk(dir.path(), log);
    // For ints the first write is the bitwise complement, which differs from the final value for
    // every int and cannot overflow: 12 is preceded by -13, and INT_MIN by INT_MAX. Negation would
    // fail on both 0 and INT_MIN.
    for (const auto& c : cases) {
      // Overwritten once, so the reopened store must hold the last write.
      if (c.i) store->SetInt(c.key, ~*c.i), store->SetInt(c.key, *c.i);
      if (c.f) store->SetFloat(c.key, 123.0f), store->SetFloat(c.key, *c.f);
    }
  }
  auto store = OpenOk(dir.path(), log);
  ASSERT_TRUE(store->persistent());
  for (const auto& c : cases) {
    // The fallback -99 appears in no row, so a lost key cannot pass for a stored one.
    if (c.i) {
      EXPECT_EQ(store->GetInt(c.key, -99), *c.i) << c.key;
    }
    if (c.f) {
      // Compared as bits because NaN is unequal to itself, and because -0.0f == 0.0f would hide a
      // lost sign.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(store->GetFloat(c.key, -99.0f)), std::bit_cast<std::uint32_t>(*c.f))
          << c.key;
    }
  }
  // Only "ct0" was written, so a neighbouring key must still give the caller's default.
  EXPECT_EQ(store->GetInt("ct1", -1), -1);
  EXPECT_TRUE(log.lines.empty());
}

TEST(PrefsStore, KeyReadWithTheOtherTypeGivesTheDefault) {
  test::TempDir dir;
  CaptureLog log;
  {
    auto store = OpenOk(dir.path(), log);
    store->SetInt("difficulty", 2);
    store->SetFloat("music", 0.75f);
    // The stored 2 must not come back converted to 2.0f; a mismatch of type counts as a missing
    // key.
    EXPECT_EQ(store->GetFloat("difficulty", 0.5f), 0.5f);
    EXPECT_EQ(store->GetInt("music", 4), 4);
  }
  auto store = OpenOk(dir.path(), log);  // the type is stored, not guessed
  EXPECT_EQ(store->GetFloat("difficulty", 0.5f), 0.5f);
  EXPECT_EQ(store->GetInt("difficulty", 1), 2);
  EXPECT_EQ(store->GetInt("music", 4), 4);
  // A write with the other type replaces the type as well.
  store->SetFloat("difficulty", 1.5f);
  // The default 1 here differs from both the old int 2 and the new float 1.5, so neither a
  // leftover int nor a truncated float is ruled in by accident except as 1, which is the default
  // itself.
  EXPECT_EQ(store->GetInt("difficulty", 1), 1);
  EXPECT_EQ(store->GetFloat("difficulty", 0.0f), 1.5f);
}

TEST(PrefsStore, CreatesMissingFolders) {
  test::TempDir dir;
  CaptureLog log;
  const fs::path nested = dir.path() / "a" / "b" / "kurayami";
  // The returned store is a temporary, destroyed at the end of this statement, so the file is
  // closed before the next lines look for it and open it again.
  OpenOk(nested, log)->SetInt("Clear", 1);
  EXPECT_TRUE(fs::exists(nested / PrefsStore::kFileName));
  EXPECT_EQ(OpenOk(nested, log)->GetInt("Clear", 0), 1);
}

// Returns "ok" for a sound database, otherwise the first problem SQLite reports or its error
// message.
std::string IntegrityCheck(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  // Without SQLITE_OPEN_CREATE a missing file is an error; with it, SQLite would make an empty
  // database that passes the check.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    else
      result = sqlite3_errmsg(db);
    // Must come after the text is copied into result, since the column's memory belongs to the
    // statement. Finalizing a null statement does nothing.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return result;
}

// The round is part of the key, so a value left by an earlier round cannot stand in for a lost
// write: round 1, write 4 gives "書込1-4".
std::string KillKey(int round, int i) { return "書込" + std::to_string(round) + "-" + std::to_string(i); }

// A child writes as fast as it can and reports each write that returned; it
// is killed mid-loop. Every reported write must be in the store, and the
// store must be whole.
TEST(PrefsStore, KilledWriterLeavesAWholeStoreWithEveryReturnedWrite) {
  // Shared by all three rounds, so each later child opens the store that the previous kill left
  // behind.
  test::TempDir dir;
  for (int round = 0; round < 3; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      CaptureLog childLog;
      auto store = PrefsStore::Open(dir.path(), childLog);
      // _exit skips the exit handlers and buffered output that the child inherited from the test
      // process.
      if (!store.ok() || !store.value()->persistent()) _exit(2);
      for (int i = 0;; ++i) {
        if (i % 2 == 0)
          store.value()->SetInt(KillKey(round, i), i);
        else
          store.value()->SetFloat(KillKey(round, i), static_cast<float>(i) + 0.5f);
        // Written after the key and before the report, so a kill between the two leaves "count"
        // ahead of the last number in the pipe.
        store.value()->SetInt("count", i);
        // A write this small to a pipe is atomic, so the parent never reads half a number. When
        // the pipe is full the child simply waits.
        if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
      }
    }
    // The parent's copy of the write end must go, or the reads below would never see the end of
    // the pipe after the child dies.
    close(fds[1]);
    // The rounds kill after reports 50, 200 and 350, so the store is cut off at different sizes.
    const int killAfter = 50 + round * 150;
    int last = -1, got = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (last < killAfter && std::chrono::steady_clock::now() < deadline) {
      if (read(fds[0], &got, sizeof got) != static_cast<ssize_t>(sizeof got)) break;
      last = got;
    }
    // SIGKILL cannot be caught, so no destructor runs in the child and the store is never closed
    // properly.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Reports already in the pipe were writes that returned too.
    while (read(fds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got)) last = got;
    close(fds[0]);
    // Exit code 2 means the child could not open a persistent store, 3 that its report did not go
    // through.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own with " << WEXITSTATUS(status);
    ASSERT_GE(last, killAfter);

    const fs::path file = dir.path() / PrefsStore::kFileName;
    // Runs before the store is opened, so it judges the file as the kill left it and not one the
    // store may have replaced.
    EXPECT_EQ(IntegrityCheck(file), "ok");
    CaptureLog log;
    auto store = OpenOk(dir.path(), log);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    ASSERT_TRUE(store->persistent());
    // At least, not equal: the child may have saved a further count whose report was never sent.
    EXPECT_GE(store->GetInt("count", -1), last);
    for (int i = 0; i <= last; ++i) {
      if (i % 2 == 0)
        ASSERT_EQ(store->GetInt(KillKey(round, i), -1), i) << "round " << round << " write " << i;
      else
        ASSERT_EQ(store->GetFloat(KillKey(round, i), -1.0f), static_cast<float>(i) + 0.5f)
            << "round " << round << " write " << i;
    }
  }
}

// Another copy of the game holding the write lock stands in for a disk that
// refuses writes (permissions do not bind every test user).
TEST(PrefsStore, RefusedWritesAreLoggedOnceAndSavedWhenWritesGoThrough) {
  test::TempDir dir;
  CaptureLog log;
  auto store = OpenOk(dir.path(), log);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / PrefsStore::kFileName).c_str(), &other), SQLITE_OK);
  // The lock is held until the COMMIT below, so both writes that follow are refused while the
  // mirror still takes them.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->SetInt("Clear", 1);
  store->SetFloat("music", 0.2f);
  EXPECT_EQ(store->GetInt("Clear", 0), 1);
  EXPECT_EQ(store->GetFloat("music", 0.5f), 0.2f);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(log.Contains("cannot save progress")) << log.lines[0];

  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The same value again must not be taken for one already on disk.
  store->SetInt("Clear", 1);
  // One line for the failure and one for the recovery; the second refused write added none.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_TRUE(log.Contains("works again"));
  store.reset();
  auto reopened = OpenOk(dir.path(), log);
  EXPECT_EQ(reopened->GetInt("Clear", 0), 1);
  // "music" was set only while writes were refused, so finding it here shows that the later write
  // of "Clear" also saved what was still pending.
  EXPECT_EQ(reopened->GetFloat("music", 0.5f), 0.2f);
}

TEST(PrefsStore, RefusedEraseAllIsRedoneWhenWritesGoThrough) {
  test::TempDir dir;
  CaptureLog log;
  auto store = OpenOk(dir.path(), log);
  store->SetInt("Clear", 3);
  store->SetFloat("se", 0.9f);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / PrefsStore::kFileName).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  // Refused on disk, where "Clear" is still 3, yet reads must show the erasure at once.
  store->DeleteAll();
  EXPECT_EQ(store->GetInt("Clear", 0), 0);
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // This first write to succeed has to carry the pending erasure with it, and in the right order:
  // erasing after it would lose the difficulty checked at the end.
  store->SetInt("difficulty", 2);
  store.reset();
  auto reopened = OpenOk(dir.path(), log);
  EXPECT_EQ(reopened->GetInt("Clear", 0), 0);
  EXPECT_EQ(reopened->GetFloat("se", 0.5f), 0.5f);
  EXPECT_EQ(reopened->GetInt("difficulty", 1), 2);
}

// Opening with in and out keeps an existing file's contents, so only the given range is
// overwritten and a longer file keeps its tail. That mode fails on a missing file, and the second
// open then creates it.
void WriteBytes(const fs::path& file, const std::string& bytes, std::streamoff at = 0) {
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  if (!f) f.open(file, std::ios::binary | std::ios::out);
  f.seekp(at);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty string, with no error.
std::string ReadBytes(const fs::path& file) {
  std::ifstream f(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Changes the database without going through the store. sqlite3_open creates a missing file, which
// the cases that build a foreign database rely on. A failed ASSERT leaves only this helper, not
// the calling test.
void RawExec(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Deterministic, so a later call can be compared with what was written earlier. The bytes begin 7,
// 138, 18 and repeat after 251, which does not line up with 4096-byte pages.
std::string Garbage(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + 7) % 251);
  return s;
}

struct CorruptCase {
  const char* name;
  void (*make)(const fs::path& dir);
};

const CorruptCase kCorruptCases[] = {
    {"garbage",
     [](const fs::path& dir) {
       WriteBytes(dir / "progress.db", Garbage(8192));
       WriteBytes(dir / "progress.db-wal", Garbage(100));
     }},
    {"short garbage", [](const fs::path& dir) { WriteBytes(dir / "progress.db", "hello"); }},
    {"someone else's database",
     [](const fs::path& dir) { RawExec(dir / "progress.db", "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('x');"); }},
    {"our header over another table",
     [](const fs::path& dir) {
       // The table has one column, while the store's rows have three values, so the header numbers
       // alone cannot settle whether the file is usable.
       RawExec(dir / "progress.db",
               "CREATE TABLE prefs(name TEXT); PRAGMA application_id = 1263681881; PRAGMA user_version = 1;");
     }},
    {"newer format",
     [](const fs::path& dir) {
       {
         // The inner block closes the store before plain SQL raises the version of an otherwise
         // valid file.
         CaptureLog log;
         OpenOk(dir, log)->SetInt("Clear", 1);
       }
       RawExec(dir / "progress.db", "PRAGMA user_version = 2;");
     }},
    {"damaged page",
     [](const fs::path& dir) {
       {
         CaptureLog log;
         auto store = OpenOk(dir, log);
         for (int i = 0; i < 600; ++i) store->SetInt("achievement key number " + std::to_string(i), i);
       }
       // Ensures that the overwritten range lies inside the file, with data after it.
       ASSERT_GT(fs::file_size(dir / "progress.db"), 4u * 4096u);
       // Overwrites bytes 8192 to 12287. The start of the file stays intact, so the damage does
       // not show in the header.
       WriteBytes(dir / "progress.db", Garbage(4096), 2 * 4096);
     }},
};

class CorruptStore : public testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptStore, IsMovedAsideAndAFreshStoreWorks) {
  test::TempDir dir;
  GetParam().make(dir.path());
  const fs::path file = dir.path() / "progress.db";
  // Taken before the store opens, because opening moves the file away.
  const std::string before = ReadBytes(file);

  CaptureLog log;
  {
    auto store = OpenOk(dir.path(), log);
    ASSERT_TRUE(store->persistent());
    // Nothing of the old file may show through: the "newer format" case holds "Clear" = 1, yet the
    // fresh store must answer 0.
    ExpectDefaults(*store);
    store->SetInt("Clear", 4);
  }
  std::vector<fs::path> moved;
  // regex_match needs the whole name to fit, so a companion file with a further suffix is not
  // counted.
  const std::regex pattern(R"(progress\.db\.corrupt-\d{8}T\d{6}Z)");
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (std::regex_match(e.path().filename().string(), pattern)) moved.push_back(e.path());
  ASSERT_EQ(moved.size(), 1u);
  // Compared as a flag: a failure must not print a database's bytes.
  EXPECT_TRUE(ReadBytes(moved[0]) == before) << "the moved copy differs from the original";
  // SQLite drops a log with no valid frames when it closes the file; what
  // matters is that none is left to be replayed into the fresh store.
  EXPECT_FALSE(fs::exists(dir.path() / "progress.db-wal") && ReadBytes(dir.path() / "progress.db-wal") == Garbage(100));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(log.Contains(moved[0].string())) << log.lines[0];

  CaptureLog again;
  // The second open must accept the fresh store silently; a store that rejected its own files
  // would be moved aside at every start.
  EXPECT_EQ(OpenOk(dir.path(), again)->GetInt("Clear", 0), 4);
  EXPECT_TRUE(again.lines.empty()) << again.lines.front();
}

INSTANTIATE_TEST_SUITE_P(Cases, CorruptStore, testing::ValuesIn(kCorruptCases),
                         [](const testing::TestParamInfo<CorruptCase>& p) {
                           std::string n = p.param.name;
                           // gtest allows only letters, digits and underscores in these names, so
                           // "damaged page" becomes "damaged_page". The cast is needed because
                           // isalnum is undefined for negative values.
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(PrefsStore, TwoCorruptionsInOneSecondKeepBothCopies) {
  test::TempDir dir;
  CaptureLog log;
  for (int i = 0; i < 2; ++i) {
    // On the second pass this overwrites the first 1001 bytes of whatever store the first pass
    // left there.
    WriteBytes(dir.path() / "progress.db", Garbage(1000 + i));
    OpenOk(dir.path(), log);
  }
  int copies = 0;
  // Looks for the marker alone, not the full timestamp pattern, because two copies made in the
  // same second cannot share one name.
  for (const auto& e : fs::directory_iterator(dir.path()))
    copies += e.path().filename().string().find(".corrupt-") != std::string::npos;
  EXPECT_EQ(copies, 2);
}

TEST(PrefsStore, UnopenableFolderFallsBackToMemory) {
  test::TempDir dir;
  // A file where the folder should be: nothing can be created there, even
  // for a user that ignores permissions.
  const fs::path blocked = dir.path() / "kurayami";
  WriteBytes(blocked, "not a folder");
  CaptureLog log;
  auto store = OpenOk(blocked, log);
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(log.Contains("will not be saved")) << log.lines.front();
  store->SetInt("Clear", 2);
  store->SetFloat("music", 0.1f);
  EXPECT_EQ(store->GetInt("Clear", 0), 2);
  EXPECT_EQ(store->GetFloat("music", 0.5f), 0.1f);
  EXPECT_EQ(ReadBytes(blocked), "not a folder");
}

TEST(PrefsStore, ReadOnlyFolderFallsBackToMemory) {
  // Root can write to the folder whatever its mode, so the fallback would not be reached.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  test::TempDir dir;
  const fs::path ro = dir.path() / "ro";
  fs::create_directory(ro);
  // Read and execute let the folder be listed and entered, but nothing can be created in it.
  fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
  CaptureLog log;
  auto store = OpenOk(ro, log);
  // Restored before the checks, which also shows that the choice made at opening stands: the store
  // stays in memory although the folder is writable again.
  fs::permissions(ro, fs::perms::owner_all);
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(log.Contains("will not be saved"));
  store->SetInt("Clear", 2);
  EXPECT_EQ(store->GetInt("Clear", 0), 2);
}

// One damaged row costs that row only: the rest of the progress is kept and
// the message says which keys were dropped. The file stays where it is.
TEST(PrefsStore, BadRowsAreDroppedAndTheRestKept) {
  test::TempDir dir;
  {
    CaptureLog log;
    auto store = OpenOk(dir.path(), log);
    store->SetInt("Clear", 3);
    store->SetFloat("music", 0.75f);
    store->SetInt("CT2", 1);
  }
  RawExec(dir.path() / "progress.db",
          "PRAGMA ignore_check_constraints = 1;"
          "INSERT INTO prefs VALUES('odd type', 7, 1);"
          "INSERT INTO prefs VALUES('too big', 0, 99999999999);"
          "INSERT INTO prefs VALUES('words', 0, 'three');"
          "INSERT INTO prefs VALUES('negative float', 1, -1);");
  CaptureLog log;
  auto store = OpenOk(dir.path(), log);
  ASSERT_TRUE(store->persistent());
  EXPECT_EQ(store->GetInt("Clear", 0), 3);
  EXPECT_EQ(store->GetFloat("music", 0.5f), 0.75f);
  EXPECT_EQ(store->GetInt("CT2", 0), 1);
  // The default, not the large number cut down to 32 bits.
  EXPECT_EQ(store->GetInt("too big", -1), -1);
  EXPECT_EQ(store->GetInt("words", -1), -1);
  // All four dropped keys share a single line.
  ASSERT_EQ(log.lines.size(), 1u);
  for (const char* key : {"odd type", "too big", "words", "negative float"})
    EXPECT_TRUE(log.Contains(key)) << key << " not named in: " << log.lines[0];
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << "the store was moved aside";
  // A dropped key written again is saved as usual.
  store->SetInt("too big", 5);
  store.reset();
  CaptureLog again;
  EXPECT_EQ(OpenOk(dir.path(), again)->GetInt("too big", 0), 5);
}

// A store the game can read but not write (a read-only folder, a locked or
// blocked journal) still gives the player their progress, in memory, and says
// that nothing will be saved. Blocked here with folders where SQLite's
// journal files go, which binds every user.
TEST(PrefsStore, StoreThatCannotBeWrittenIsStillRead) {
  test::TempDir dir;
  {
    CaptureLog log;
    auto store = OpenOk(dir.path(), log);
    store->SetInt("Clear", 4);
    store->SetFloat("se", 0.25f);
  }
  // Done only after the store above is closed, since SQLite's own files may hold these names while
  // it is open.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) fs::create_directory(dir.path() / ("progress.db" + std::string(suffix)));
  CaptureLog log;
  auto store = OpenOk(dir.path(), log);
  EXPECT_FALSE(store->persistent());
  EXPECT_EQ(store->GetInt("Clear", 0), 4);
  EXPECT_EQ(store->GetFloat("se", 0.5f), 0.25f);
  ASSERT_FALSE(log.lines.empty());
  EXPECT_TRUE(log.Contains("will not be saved")) << log.lines.front();
  // Changes the mirror only, so play can go on with values that end with this store.
  store->SetInt("Clear", 5);
  EXPECT_EQ(store->GetInt("Clear", 0), 5);
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << "the store was moved aside";
}

TEST(PrefsStore, InMemoryStoreServesTheEngine) {
  // Declared before the engine and so destroyed after it, which keeps the installed pointer valid
  // for the engine's whole life.
  auto store = PrefsStore::OpenInMemory();
  EXPECT_FALSE(store->persistent());
  store->SetInt("end", 2);
  store->SetFloat("se", 0.3f);
  CaptureLog log;
  ComponentRegistry registry;
  Engine engine(log, registry);
  InstallPrefs(engine, *store);
  // Compares addresses: the engine must hand out this very store, not a copy.
  ASSERT_EQ(engine.Service<PrefsStore>(), store.get());
  EXPECT_EQ(engine.Service<PrefsStore>()->GetInt("end", 0), 2);
  store->DeleteAll();
  EXPECT_EQ(store->GetFloat("se", 0.5f), 0.5f);
}

// Restores one environment variable when the test ends.
class EnvGuard {
 public:
  // Copies the value, because a later setenv may invalidate the pointer from getenv. The name is
  // kept as a bare pointer and must outlive the guard, as a string literal does.
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvGuard() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty when the variable was unset, which is not the same as set to an empty string; the
  // destructor restores either state.
  std::optional<std::string> old_;
};

TEST(DefaultDataDir, FollowsXdgDataHomeThenHome) {
  EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
  setenv("HOME", "/home/player", 1);
  setenv("XDG_DATA_HOME", "/data/share", 1);
  EXPECT_EQ(DefaultDataDir(), fs::path("/data/share/kurayami"));
  // An empty value counts as unset, so the path falls back to HOME.
  setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(DefaultDataDir(), fs::path("/home/player/.local/share/kurayami"));
  setenv("XDG_DATA_HOME", "relative/share", 1);  // to be ignored
  EXPECT_EQ(DefaultDataDir(), fs::path("/home/player/.local/share/kurayami"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DefaultDataDir(), fs::path("/home/player/.local/share/kurayami"));
}

}  // namespace
}  // namespace ky
