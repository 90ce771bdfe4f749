// TCurveFit::ImportASC on arbitrary text. A refused text leaves the pairs
// as they were; an accepted one writes and reads back to the same pairs
// (values of magnitude 1 or more, and non-finite ones, exactly: the text
// has 17 decimals).

#include <cmath>
#include <cstdint>
#include <string>

#include "matrix_fuzz_support.h"
#include "zelnumkit/zelnumkit.h"

namespace {

bool SameValue(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b || (std::fabs(a) < 1 && std::fabs(a - b) <= 1e-17);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  static const std::string path = matrix_fuzz::ScratchPath("curvefit_asc");
  static const std::string again = matrix_fuzz::ScratchPath("curvefit_asc_again");
  matrix_fuzz::WriteBytes(path, data, size);

  TCurveFit cf;
  cf.EnterStatValue(1.5, -2);
  int32_t code = 0;
  try {
    code = cf.ImportASC(path);
  } catch (const EZELMath2Error&) {
    code = 1;  // a column count other than 2
  }
  if (code != 0) {
    if (cf.NumData() != 1 || cf.DataX(1) != 1.5 || cf.DataY(1) != -2 || cf.MeanX() != 1.5) __builtin_trap();
    return 0;
  }
  if (!cf.ExportAsASC(again, "", 17).empty()) __builtin_trap();
  TCurveFit back;
  if (back.ImportASC(again) != 0 || back.NumData() != cf.NumData()) __builtin_trap();
  for (int32_t i = 1; i <= cf.NumData(); ++i)
    if (!SameValue(cf.DataX(i), back.DataX(i)) || !SameValue(cf.DataY(i), back.DataY(i))) __builtin_trap();
  return 0;
}
