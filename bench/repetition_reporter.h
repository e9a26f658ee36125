#pragma once
// A console reporter that also keeps one counter of every repetition of each
// benchmark (--benchmark_repetitions=N), so that the ratios a benchmark prints
// compare medians of all repetitions: one disturbed repetition on a loaded
// machine does not decide the figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kib::bench {

class RepetitionReporter : public benchmark::ConsoleReporter {
 public:
  // Keeps `counter` of each run under the key `key_of` gives the run.
  using KeyOf = std::function<std::string(const Run&)>;
  RepetitionReporter(std::string counter, KeyOf key_of)
      : counter_(std::move(counter)), key_of_(std::move(key_of)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    Keep(runs);
  }

  // Keeps the counter of `runs` without printing them (for a second counter
  // of the same runs).
  void Keep(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
      // Every repetition; with --benchmark_report_aggregates_only only the
      // medians arrive, which serve as well.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
      // A median that arrives after its repetitions adds nothing.
      if (median && saw_repetitions_) continue;
      saw_repetitions_ = saw_repetitions_ || !median;
      const auto found = run.counters.find(counter_);
      if (found != run.counters.end()) values_[key_of_(run)].push_back(found->second.value);
    }
  }

  // How many values were kept for `key`.
  std::size_t Count(const std::string& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? 0 : found->second.size();
  }

  // The median of the values kept for `key`; 0 when there are none.
  double Median(const std::string& key) const {
    const auto found = values_.find(key);
    if (found == values_.end() || found->second.empty()) return 0;
    std::vector<double> values = found->second;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
  }

 private:
  std::string counter_;
  KeyOf key_of_;
  std::map<std::string, std::vector<double>> values_;
  bool saw_repetitions_ = false;
};

}  // namespace kib::bench
