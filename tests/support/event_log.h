#pragma once
// Records the events of the components under test.

#include <cstdint>
#include <vector>

#include "zelnumkit/platform/object.h"

namespace zel_test {

/// Counts OnChange (with its last sender) and records every OnSortExchange
/// as {kind, index 1, index 2, span low, span high}. A fixture derives from
/// it and calls Watch on its component.
struct EventLog {
  int changes = 0;
  Zel_platform::TObject* sender = nullptr;
  std::vector<std::vector<int32_t>> exchanges;

  /// Installs both handlers on c (a component with OnChange and
  /// OnSortExchange).
  template <class C>
  void Watch(C& c) {
    WatchChanges(c);
    c.OnSortExchange = [this](Zel_platform::TObject*, uint8_t kind, int32_t a, int32_t b, int32_t lo, int32_t hi) {
      exchanges.push_back({kind, a, b, lo, hi});
    };
  }
  /// Installs the change handler only.
  template <class C>
  void WatchChanges(C& c) {
    c.OnChange = [this](Zel_platform::TObject* s) {
      sender = s;
      ++changes;
    };
  }
  /// Forgets what was recorded.
  void ClearEvents() {
    changes = 0;
    sender = nullptr;
    exchanges.clear();
  }
};

}  // namespace zel_test
