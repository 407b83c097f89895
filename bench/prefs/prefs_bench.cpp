// Cost of the saved progress store on the frame loop: reads on a warm store,
// and durable writes. Set KURAYAMI_BENCH_DIR to measure writes on a given
// disk (the default temporary folder may be in memory).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include "platform/prefs/prefs_store.h"
#include "testutil/alloc_counter.h"
#include "testutil/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A folder for one benchmark, under KURAYAMI_BENCH_DIR when it is set.
struct BenchDir {
  ky::test::TempDir temp;
  fs::path path;
  BenchDir() {
    const char* base = std::getenv("KURAYAMI_BENCH_DIR");
    path = base ? fs::path(base) / ("prefs-bench-" + std::to_string(::getpid())) : temp.path();
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~BenchDir() {
    if (path != temp.path()) fs::remove_all(path);
  }
};

// A store holding the keys a late save game has.
std::unique_ptr<ky::PrefsStore> WarmStore(const fs::path& dir, ky::Log& log) {
  auto store = std::move(ky::PrefsStore::Open(dir, log).value());
  const char* ints[] = {"difficulty", "Clear", "ClearTime", "end", "hard", "Retry", "cassette", "collection",
                        "TRUE END 永遠の化身", "諦めぬ者", "七転び八起き", "死なざる者", "深層の旅人"};
  int n = 0;
  for (const char* k : ints) store->SetInt(k, ++n);
  for (int i = 0; i < 6; ++i) store->SetInt("CT" + std::to_string(i), 1);
  for (int i = 0; i < 20; ++i) store->SetInt("achievement " + std::to_string(i), 3);
  store->SetFloat("music", 0.4f);
  store->SetFloat("se", 0.6f);
  store->SetFloat("sensitive", 0.3f);
  return store;
}

void CountAllocations(benchmark::State& state, std::uint64_t allocs) {
  state.counters["allocs/op"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

void BM_GetIntWarm(benchmark::State& state) {
  BenchDir dir;
  ky::CaptureLog log;
  auto store = WarmStore(dir.path, log);
  ky::test::AllocScope scope;
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("TRUE END 永遠の化身", 0));
  CountAllocations(state, scope.count());
}
BENCHMARK(BM_GetIntWarm);

void BM_GetFloatWarm(benchmark::State& state) {
  BenchDir dir;
  ky::CaptureLog log;
  auto store = WarmStore(dir.path, log);
  ky::test::AllocScope scope;
  for (auto _ : state) benchmark::DoNotOptimize(store->GetFloat("se", 0.5f));
  CountAllocations(state, scope.count());
}
BENCHMARK(BM_GetFloatWarm);

void BM_GetIntMissing(benchmark::State& state) {
  BenchDir dir;
  ky::CaptureLog log;
  auto store = WarmStore(dir.path, log);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("CT9", 0));
}
BENCHMARK(BM_GetIntMissing);

// A real write each time: the value alternates so none is skipped.
void BM_SetIntChanged(benchmark::State& state) {
  BenchDir dir;
  ky::CaptureLog log;
  auto store = WarmStore(dir.path, log);
  int v = 0;
  ky::test::AllocScope scope;
  for (auto _ : state) store->SetInt("Retry", ++v);
  CountAllocations(state, scope.count());
}
BENCHMARK(BM_SetIntChanged)->Unit(benchmark::kMicrosecond);

// A slider held still: the same value again costs no transaction.
void BM_SetFloatUnchanged(benchmark::State& state) {
  BenchDir dir;
  ky::CaptureLog log;
  auto store = WarmStore(dir.path, log);
  for (auto _ : state) store->SetFloat("music", 0.4f);
}
BENCHMARK(BM_SetFloatUnchanged);

// Reference for the durability choice: the same upsert straight on SQLite in
// WAL mode with synchronous NORMAL (arg 1) or FULL (arg 2).
void BM_RawWalUpsert(benchmark::State& state) {
  BenchDir dir;
  sqlite3* db = nullptr;
  sqlite3_open((dir.path / "raw.db").c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t(k TEXT PRIMARY KEY, v INTEGER) WITHOUT ROWID;", nullptr,
               nullptr, nullptr);
  sqlite3_exec(db, state.range(0) == 2 ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr,
               nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES('Retry', ?1) ON CONFLICT(k) DO UPDATE SET v = excluded.v", -1, &st,
                     nullptr);
  int v = 0;
  for (auto _ : state) {
    sqlite3_bind_int(st, 1, ++v);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}
BENCHMARK(BM_RawWalUpsert)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
