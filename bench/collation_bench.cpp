// Sorting 100,000 entries by title: the collation keys the library's first
// screen is picked with now, beside the lower-cased byte order it used
// before, in the same run. Each round makes one key per entry and sorts the
// positions by key, ties in library order, as Library::GetLibraryHead does.
// Prints both times and their ratio; exits non-zero above 2x.
//   collation_bench [--benchmark_* options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "backend/text/collation.h"
#include "backend/text/text_fold.h"

using namespace ostrel;

namespace {

constexpr size_t kEntries = 100000;
constexpr double kBar = 2.0;

// Titles of the kind a music library holds: a few words, some with accents
// or other scripts, some numbered, some alike but for case.
const std::vector<std::string>& titles() {
  static const std::vector<std::string> all = [] {
    const char* words[] = {"love", "Night", "the", "Dance", "Blue", "river", "Café", "Étude",
                           "Zéro", "Ångström", "Über", "señor", "Ça", "Heart", "Moon", "fire",
                           "Road", "home", "Señorita", "Погода", "東京", "Ænima", "Öl", "rain"};
    std::mt19937 random(7);
    std::vector<std::string> out;
    out.reserve(kEntries);
    for (size_t i = 0; i < kEntries; ++i) {
      std::string t;
      const int count = 1 + int(random() % 4);
      for (int w = 0; w < count; ++w) {
        if (w) t += ' ';
        t += words[random() % std::size(words)];
      }
      if (random() % 3 == 0) t += " No. " + std::to_string(random() % 200);
      out.push_back(std::move(t));
    }
    return out;
  }();
  return all;
}

template <class Key>
void sortByKeys(benchmark::State& state, Key key) {
  const std::vector<std::string>& all = titles();
  for (auto _ : state) {
    std::vector<std::string> keys;
    keys.reserve(all.size());
    for (const std::string& t : all) keys.push_back(key(t));
    std::vector<size_t> order(all.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      if (keys[a] != keys[b]) return keys[a] < keys[b];
      return a < b;
    });
    benchmark::DoNotOptimize(order.data());
  }
}

void ByteOrder(benchmark::State& state) {
  sortByKeys(state, [](const std::string& t) { return lowerText(t); });
}
void Collation(benchmark::State& state) {
  sortByKeys(state, [](const std::string& t) { return collationKey(t, CollatedField::Title); });
}
BENCHMARK(ByteOrder)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(Collation)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Prints as the console does and keeps each benchmark's processor time per
// round (the machine may be busy with other work: wall time would measure it).
class KeepingReporter : public benchmark::ConsoleReporter {
 public:
  KeepingReporter() : ConsoleReporter(OO_None) {}  // plain text: read by scripts and people alike
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        ms[r.benchmark_name()] = r.GetAdjustedCPUTime();
  }
};

}  // namespace

int main(int argc, char** argv) {
  titles();  // made before the clocks start
  benchmark::Initialize(&argc, argv);
  KeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto byteOrder = reporter.ms.find("ByteOrder/min_time:1.000");
  const auto collation = reporter.ms.find("Collation/min_time:1.000");
  if (byteOrder == reporter.ms.end() || collation == reporter.ms.end()) {
    for (const auto& [name, t] : reporter.ms) std::printf("measured %s\n", name.c_str());
    return 1;
  }
  const double ratio = collation->second / byteOrder->second;
  std::printf("sort %zu titles (CPU): collation keys %.1f ms vs byte order %.1f ms   ratio %.2f (bar %.1f)  %s\n",
              kEntries, collation->second, byteOrder->second, ratio, kBar,
              ratio <= kBar ? "ok" : "MISSED");
  return ratio <= kBar ? 0 : 1;
}
