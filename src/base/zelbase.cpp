#include "zelnumkit/base/zelbase.h"

#include "internal/fingerprint.h"

namespace Zel_zelbase {

std::atomic<double> ProcStat{0.0};
// Constructed before any default-priority initialiser, so that module start-up
// code may assign it.
__attribute__((init_priority(200))) TMathFeedBackProc MathFeedBackProc;
std::atomic<bool> AbortMathProc{false};

void ProcStatStep(double Step) {
  ProcStat.fetch_add(Step, std::memory_order_relaxed);
  if (MathFeedBackProc) MathFeedBackProc(ProcStat.load(std::memory_order_relaxed));
}

uint32_t CalcNextCRC32(uint8_t Value, uint32_t Crc) { return Zel_internal::Crc32Step(Value, Crc); }

}  // namespace Zel_zelbase
