/*
 * Plays the person-like bot over seeded runs of each difficulty level and prints one table row of
 * statistics per level. The list of runs is dealt out to forked child processes, and each child
 * writes every finished run as one line of text into its own pipe. The parent reads the pipes to
 * their end, turns the lines back into runs and only then sums them up by level. If a heat map is
 * wanted, the parent loads the main scene itself and draws the gathered catch places over the
 * walls found there.
 */
#include "human_report.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app_modules.h"
#include "bot/human_bot.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/image_io.h"

namespace {

struct Run {
  int level = 0;
  std::uint64_t seed = 0;
  ky::test::HumanReport rep;
};

// One run as one line, so that runs played in other processes come back
// through a pipe.
std::string Encode(const Run& r) {
  // The text is fields parted by spaces, in the order Decode reads them, so a field added here
  // must be added there at the same place. The number of catches goes ahead of their values to
  // tell Decode how many groups of four follow. The free text in `where` and the height of a catch
  // are not sent. Both warning lists are indexed by catch place, so they must be at least as long
  // as that list.
  std::ostringstream s;
  s << r.level << ' ' << r.seed << ' ' << r.rep.finished << ' ' << r.rep.clearTime << ' ' << r.rep.catches << ' '
    << r.rep.firstCatch << ' ' << r.rep.darkSeconds << ' ' << r.rep.playSeconds << ' ' << r.rep.catchPlaces.size();
  for (std::size_t i = 0; i < r.rep.catchPlaces.size(); ++i)
    s << ' ' << r.rep.catchPlaces[i].x << ' ' << r.rep.catchPlaces[i].z << ' ' << r.rep.warnings[i] << ' '
      << r.rep.chaseWarnings[i];
  return s.str();
}

bool Decode(const std::string& line, Run& r) {
  std::istringstream s(line);
  std::size_t n = 0;
  if (!(s >> r.level >> r.seed >> r.rep.finished >> r.rep.clearTime >> r.rep.catches >> r.rep.firstCatch >>
        r.rep.darkSeconds >> r.rep.playSeconds >> n))
    return false;
  // Appends to the lists, so `r` has to come in fresh.
  for (std::size_t i = 0; i < n; ++i) {
    float x = 0, z = 0, w = 0, c = 0;
    s >> x >> z >> w >> c;
    r.rep.catchPlaces.push_back({x, 0, z});
    r.rep.warnings.push_back(w);
    r.rep.chaseWarnings.push_back(c);
  }
  return true;
}

// Takes a copy because it sorts. With an even count it gives the upper of the two middle values:
// 10, 20, 30, 40 gives 30.
float Median(std::vector<float> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The floor plan (what stands on the sight layer, seen from above) with the
// catches as red spots.
void HeatMap(const std::string& file, const std::vector<ky::Vec3>& places) {
  ky::CaptureLog log;
  ky::AppOptions o;
  o.contentDir = KURAYAMI_CONTENT_DIR;
  o.memoryPrefs = true;
  o.headless = true;
  ky::App app(log, o);
  if (!app.engine().LoadScene("MainScene").ok()) return;
  app.engine().Frame(1.0f / 60).ok();
  auto* world = app.engine().scene()->GetSystem<ky::PhysicsWorld>();
  std::vector<ky::Collider*> found(8192);
  const int n = world->OverlapSphere({0, 1, 0}, 300, found.data(), static_cast<int>(found.size()), 1u);
  float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
  std::vector<ky::Bounds> walls;
  for (int i = 0; i < n; ++i) {
    const ky::Bounds b = found[static_cast<std::size_t>(i)]->bounds();
    // Keeps only what stands tall enough to read as a wall or big furniture, and drops very wide
    // pieces, which would cover the plan and stretch its bounds.
    if (b.size().y < 1.2f || b.max().y < 1.0f || b.size().x > 60 || b.size().z > 60) continue;
    walls.push_back(b);
    x0 = std::min(x0, b.min().x);
    x1 = std::max(x1, b.max().x);
    z0 = std::min(z0, b.min().z);
    z1 = std::max(z1, b.max().z);
  }
  if (walls.empty()) return;
  constexpr float kScale = 14;  // pixels a metre
  ky::Bitmap img;
  // The 20 extra pixels are a margin of 10 on each side, which px and py add back. A plan 10 m
  // wide gives 160 pixels, with its walls from 10 to 150.
  img.width = static_cast<int>((x1 - x0) * kScale) + 20;
  img.height = static_cast<int>((z1 - z0) * kScale) + 20;
  img.rgba.assign(static_cast<std::size_t>(img.width * img.height * 4), 0);
  std::vector<float> heat(static_cast<std::size_t>(img.width * img.height), 0);
  auto px = [&](float x) { return static_cast<int>((x - x0) * kScale) + 10; };
  auto py = [&](float z) { return img.height - 1 - (static_cast<int>((z - z0) * kScale) + 10); };  // north up
  for (int i = 0; i < img.width * img.height; ++i) {
    img.rgba[static_cast<std::size_t>(i * 4) + 0] = 18;
    img.rgba[static_cast<std::size_t>(i * 4) + 1] = 18;
    img.rgba[static_cast<std::size_t>(i * 4) + 2] = 22;
    img.rgba[static_cast<std::size_t>(i * 4) + 3] = 255;
  }
  // Rows run downward while z runs up, so the largest z gives the first row to fill.
  for (const ky::Bounds& b : walls)
    for (int y = std::max(0, py(b.max().z)); y <= std::min(img.height - 1, py(b.min().z)); ++y)
      for (int x = std::max(0, px(b.min().x)); x <= std::min(img.width - 1, px(b.max().x)); ++x)
        for (int c = 0; c < 3; ++c) img.rgba[static_cast<std::size_t>((y * img.width + x) * 4 + c)] = 150;
  float peak = 0;
  const int r = static_cast<int>(1.5f * kScale);
  for (const ky::Vec3& p : places)
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const int x = px(p.x) + dx, y = py(p.z) + dy;
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
        // Squared distance as a share of the squared radius: 0 at the catch, 1 at the rim 21
        // pixels out, where the spot has faded to about 0.05. Spots that overlap add up, so
        // repeated catches in one place grow hotter.
        const float d2 = static_cast<float>(dx * dx + dy * dy) / static_cast<float>(r * r);
        if (d2 > 1) continue;
        float& h = heat[static_cast<std::size_t>(y * img.width + x)];
        h += std::exp(-3 * d2);
        peak = std::max(peak, h);
      }
  for (int i = 0; i < img.width * img.height; ++i) {
    // Heat is relative to the hottest pixel of this picture, so colours of two levels don't
    // compare. With no catches the peak stays 0 and the bare plan is written.
    const float h = peak > 0 ? heat[static_cast<std::size_t>(i)] / peak : 0;
    if (h <= 0.02f) continue;
    auto* c = &img.rgba[static_cast<std::size_t>(i * 4)];
    // Faint heat tints the plan orange; at the peak the blend is full and the green gone, leaving
    // pure red.
    const float a = 0.35f + 0.65f * h;
    c[0] = static_cast<std::uint8_t>(c[0] * (1 - a) + 255 * a);
    c[1] = static_cast<std::uint8_t>(c[1] * (1 - a) + 220 * a * (1 - h));
    c[2] = static_cast<std::uint8_t>(c[2] * (1 - a));
  }
  if (ky::WritePng(file, img)) std::printf("heat map of %zu catches: %s\n", places.size(), file.c_str());
}

}  // namespace

// Returns 1 only when a pipe can't be made; the runs' results don't affect the exit code.
int HumanReport(int argc, char** argv) {
  int runs = 30, onlyLevel = -1, jobs = 1;
  std::uint64_t firstSeed = 2000;
  float minutes = 30;
  std::string heatmap;
  bool trace = false, verbose = false;
  const char* names[] = {"easy", "normal", "hard"};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--human") continue;
    if (a == "--trace") {
      trace = true;  // what the bot does, as it goes (with --runs 1 --level L)
      continue;
    }
    if (a == "--verbose") {
      verbose = true;  // a line for each run
      continue;
    }
    // From here an option takes the next argument as its value, so an unknown one is skipped
    // together with its value.
    if (i + 1 >= argc) break;
    const char* v = argv[++i];
    if (a == "--runs") runs = std::max(1, std::atoi(v));
    else if (a == "--level") onlyLevel = std::atoi(v);
    else if (a == "--jobs") jobs = std::clamp(std::atoi(v), 1, 16);
    else if (a == "--first-seed") firstSeed = std::strtoull(v, nullptr, 10);
    else if (a == "--heatmap") heatmap = v;
    else if (a == "--minutes") minutes = static_cast<float>(std::atof(v));
  }
  std::vector<std::pair<int, std::uint64_t>> todo;
  for (int level = 0; level < 3; ++level)
    if (onlyLevel < 0 || level == onlyLevel)
      for (int r = 0; r < runs; ++r) todo.push_back({level, firstSeed + static_cast<std::uint64_t>(r)});

  // Each job plays every J-th run in its own process and sends its lines back.
  std::vector<Run> done;
  std::vector<std::pair<pid_t, FILE*>> children;
  for (int j = 0; j < jobs; ++j) {
    int fd[2];
    if (pipe(fd) != 0) return 1;
    const pid_t pid = fork();
    if (pid == 0) {
      close(fd[0]);
      FILE* out = fdopen(fd[1], "w");
      // With 3 jobs, job 1 plays runs 1, 4, 7 and so on, which spreads the levels over the jobs.
      for (std::size_t k = static_cast<std::size_t>(j); k < todo.size(); k += static_cast<std::size_t>(jobs)) {
        ky::test::HumanSetup s;
        s.difficulty = todo[k].first;
        s.seed = todo[k].second;
        s.maxSeconds = minutes * 60 + 5 * 60;  // the clear time counts play only: room for the pauses
        s.trace = trace;
        Run r{todo[k].first, todo[k].second, ky::test::PlayHumanRun(s)};
        std::fprintf(out, "%s\n", Encode(r).c_str());
        if (verbose)
          std::fprintf(stderr, "%s seed %llu: %s, clear %.0f s, %d catches, first %.0f s, dark %.0f s; last %s\n",
                       names[r.level], static_cast<unsigned long long>(r.seed), r.rep.finished ? "cleared" : "not cleared",
                       r.rep.clearTime, r.rep.catches, r.rep.firstCatch, r.rep.darkSeconds, r.rep.where.c_str());
        // Sent at once, so the runs already played still count if a later one brings the process
        // down.
        std::fflush(out);
      }
      std::fclose(out);
      // Leaves without flushing output buffers copied from the parent or running its exit
      // handlers.
      _exit(0);
    }
    // Closed before the next fork, so that no later child inherits it. While any write end stays
    // open, the parent's reading would never reach the end.
    close(fd[1]);
    children.push_back({pid, fdopen(fd[0], "r")});
  }
  // A child whose pipe fills up waits until its turn to be read. Runs arrive grouped by job, not
  // by seed, which the sums below don't mind.
  for (auto& [pid, in] : children) {
    char line[16384];
    while (std::fgets(line, sizeof line, in)) {
      Run r;
      if (Decode(line, r)) done.push_back(r);
    }
    std::fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
  }

  std::printf("the person-like bot: %d seeded runs per level (seeds from %llu), at most %.0f min of play each\n", runs,
              static_cast<unsigned long long>(firstSeed), minutes);
  std::printf("%-7s %6s %6s %9s %9s %11s %11s %9s %9s %9s %11s %11s\n", "level", "<=15m", "<=30m", "median", "catches",
              "1st catch", "shortest", "caught", "dark", "warning", "chase music", "caught w/o");
  std::printf("%-7s %6s %6s %9s %9s %11s %11s %9s %9s %9s %11s %11s\n", "", "clear", "clear", "clear", "per run", "median",
              "1st catch", "in 60 s", "median", "median", "to catch", "chase music");
  for (int level = 0; level < 3; ++level) {
    std::vector<float> clears, firsts, dark, warn, chaseWarn;
    int noChase = 0, allCatches = 0;
    std::vector<ky::Vec3> places;
    int n = 0, within15 = 0, within30 = 0, catches = 0, early = 0;
    float shortest = 1e9f;
    for (const Run& r : done) {
      if (r.level != level) continue;
      ++n;
      catches += r.rep.catches;
      if (r.rep.finished) {
        clears.push_back(r.rep.clearTime);
        within15 += r.rep.clearTime <= 15 * 60;
        within30 += r.rep.clearTime <= 30 * 60;
      } else {
        // Sorts behind every real time, so the median is a real time only if more than half the
        // runs cleared: of 30 runs, 16 must.
        clears.push_back(1e9f);  // not cleared: beyond every bound
      }
      const float first = r.rep.firstCatch >= 0 ? r.rep.firstCatch : r.rep.playSeconds;
      firsts.push_back(first);
      if (r.rep.firstCatch >= 0) {
        shortest = std::min(shortest, r.rep.firstCatch);
        early += r.rep.firstCatch < 60;
      }
      dark.push_back(r.rep.darkSeconds);
      for (float w : r.rep.warnings) warn.push_back(w);
      for (float w : r.rep.chaseWarnings) {
        ++allCatches;
        // Zero means caught without chase music; such catches are left out of the median and
        // counted for the last column instead.
        if (w > 0) chaseWarn.push_back(w);
        else ++noChase;
      }
      for (const ky::Vec3& p : r.rep.catchPlaces) places.push_back(p);
    }
    // A level that wasn't played gets no row, and the shares below never divide by zero.
    if (n == 0) continue;
    const float medianClear = Median(clears);
    char clearText[32];
    // Anything above 1e8 can only be the 1e9 placeholder, here and for the shortest catch.
    if (medianClear > 1e8f) std::snprintf(clearText, sizeof clearText, "-");
    else std::snprintf(clearText, sizeof clearText, "%.0f s", medianClear);
    char shortText[32];
    if (shortest > 1e8f) std::snprintf(shortText, sizeof shortText, "none");
    else std::snprintf(shortText, sizeof shortText, "%.0f s", shortest);
    std::printf("%-7s %5.0f%% %5.0f%% %9s %9.2f %9.0f s %11s %9d %7.0f s %7.1f s %9.1f s %10.0f%%\n", names[level],
                100.0f * static_cast<float>(within15) / static_cast<float>(n),
                100.0f * static_cast<float>(within30) / static_cast<float>(n), clearText,
                static_cast<float>(catches) / static_cast<float>(n), Median(firsts), shortText, early, Median(dark),
                Median(warn), Median(chaseWarn),
                allCatches ? 100.0f * static_cast<float>(noChase) / static_cast<float>(allCatches) : 0.0f);
    if (!heatmap.empty()) {
      std::filesystem::create_directories(heatmap);
      HeatMap(heatmap + "/catches-" + names[level] + ".png", places);
    }
  }
  return 0;
}
