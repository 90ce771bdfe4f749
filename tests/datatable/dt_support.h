#pragma once
// Shared helpers of the data-table tests: an event log and a complete
// picture of a table for "unchanged" checks.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "zelnumkit/zelnumkit.h"

namespace dt_test {

/// Records the events of a table in order: "change", "setup", "names",
/// "attrib", "states", "resize a b c d", "sort k i j lo hi", "percent p".
struct EventLog {
  std::vector<std::string> Events;

  explicit EventLog(zel::TDataTable& T) {
    T.OnChange = [this](zel::TObject*) { Events.push_back("change"); };
    T.OnChangeSetup = [this](zel::TObject*) { Events.push_back("setup"); };
    T.OnChangeNames = [this](zel::TObject*) { Events.push_back("names"); };
    T.OnChangeAttrib = [this](zel::TObject*) { Events.push_back("attrib"); };
    T.OnChangeCellState = [this](zel::TObject*) { Events.push_back("states"); };
    T.OnResize = [this](zel::TObject*, int32_t a, int32_t b, int32_t c, int32_t d) {
      Events.push_back("resize " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
                       std::to_string(d));
    };
    T.OnSortExchange = [this](zel::TObject*, uint8_t k, int32_t i, int32_t j, int32_t lo, int32_t hi) {
      Events.push_back("sort " + std::to_string(k) + " " + std::to_string(i) + " " + std::to_string(j) + " " +
                       std::to_string(lo) + " " + std::to_string(hi));
    };
    T.OnPercentDone = [this](zel::TObject*, int32_t p) { Events.push_back("percent " + std::to_string(p)); };
  }
  size_t Count(const std::string& E) const {
    size_t n = 0;
    for (const auto& e : Events) n += e == E;
    return n;
  }
  void Clear() { Events.clear(); }
};

/// Everything a table holds, values as bit images.
struct Picture {
  int32_t NCols = 0, NRows = 0;
  std::string Names, States, Comment;
  std::vector<uint64_t> Bits;

  explicit Picture(const zel::TDataTable& T)
      : NCols(T.NrOfColumns()),
        NRows(T.NrOfRows()),
        Names(T.CRCofNamesAndAttributes()),
        States(T.CRCofCellStates()),
        Comment(T.Comment()) {
    for (int32_t c = 1; c <= NCols; ++c)
      for (int32_t r = 1; r <= NRows; ++r) {
        const double x = T.NumericData()->GetVal(c, r);
        uint64_t u;
        std::memcpy(&u, &x, 8);
        Bits.push_back(u);
      }
  }
  bool operator==(const Picture&) const = default;
};

/// Runs Fn and checks that it raises E with exactly Message.
template <class E, class F>
::testing::AssertionResult Raises(F&& Fn, const std::string& Message) {
  try {
    Fn();
  } catch (const E& e) {
    if (Message == e.what()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "message \"" << e.what() << "\"";
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "another exception: " << e.what();
  }
  return ::testing::AssertionFailure() << "no exception";
}

/// Sets column c of T to the given values (rows 1, 2, ...).
inline void SetColumn(zel::TDataTable& T, int32_t c, const std::vector<double>& v) {
  for (size_t r = 0; r < v.size(); ++r) T.SetElem(c, static_cast<int32_t>(r) + 1, v[r]);
}

}  // namespace dt_test
