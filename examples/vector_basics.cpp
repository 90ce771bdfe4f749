// A first tour of zelnumkit: read a series from a text file into a TVector,
// watch its change events, summarise it, count it into a histogram, compare
// fingerprints and save a range to a stream.
//
//   vector_basics [data file]     (default: data/river_levels.txt)
//
// The bundled file holds the daily water level of a river gauge in metres
// over 30 days, one value per line and no header, so the header-less
// (AutoDetect) form of LoadFromFile reads it.

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "zelnumkit/zelnumkit.h"

int main(int argc, char** argv) {
  using namespace zel;
  const std::string path = argc > 1 ? argv[1] : "data/river_levels.txt";

  // A vector owned by a parent component; the owner frees it.
  TComponent owner;
  auto* levels = new TVector(&owner);
  levels->SetName("levels");
  int changes = 0;
  levels->OnChange = [&changes](TObject*) { ++changes; };

  // Count the lines with a number, size the vector to them, read them.
  if (!levels->LoadFromFile(path, true, true)) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  const int32_t n = levels->NrOfElem();
  std::printf("read %d values from %s (%d change events)\n", n, path.c_str(), changes);

  double mean = 0, var = 0, lo = 0, hi = 0;
  int32_t loDay = 0, hiDay = 0;
  levels->MeanVar(0, 0, mean, var);
  levels->MinMax(0, 0, lo, hi, loDay, hiDay);
  std::printf("mean %s m, standard deviation %s m\n", strff(mean, 0, 3).c_str(), strff(std::sqrt(var), 0, 3).c_str());
  std::printf("lowest %s m on day %d, highest %s m on day %d\n", strff(lo, 0, 2).c_str(), loDay,
              strff(hi, 0, 2).c_str(), hiDay);

  double q1 = 0, median = 0, q3 = 0;
  levels->Quartiles(0, 0, q1, median, q3);
  std::printf("quartiles %s / %s / %s m, 90th percentile %s m\n", strff(q1, 0, 3).c_str(), strff(median, 0, 3).c_str(),
              strff(q3, 0, 3).c_str(), strff(levels->Percentile(90, 0, 0), 0, 3).c_str());

  // Days per 25 cm class from 2.25 m up; the histogram counts into a TIntVector.
  TIntVector histo;
  int32_t under = 0, over = 0, maxCnt = 0;
  if (levels->Histogram(1, n, 2.25, 3.75, 0.25, histo, under, over, maxCnt)) {
    for (int32_t b = 1; b <= histo.NrOfElem(); ++b) {
      const double from = 2.25 + 0.25 * (b - 1);
      std::printf("  %s-%s m %-12s %d\n", strff(from, 0, 2).c_str(), strff(from + 0.25, 0, 2).c_str(),
                  std::string(static_cast<size_t>(histo(b)), '#').c_str(), histo(b));
    }
    std::printf("  below %d, above %d\n", under, over);
  }

  // Centimetres: a copy scaled by 100, compared by fingerprint.
  TVector cm;
  cm.Assign(levels);  // also copies the handlers
  cm.OnChange = nullptr;
  cm.SMult(100);
  std::printf("fingerprint m : %s\n", levels->CRCofData().c_str());
  std::printf("fingerprint cm: %s\n", cm.CRCofData().c_str());

  // The second week to a new memory stream (the caller owns it) and back.
  TMemoryStream* stream = nullptr;
  levels->SaveToStream(stream, 8, 14);
  std::unique_ptr<TMemoryStream> owned(stream);
  stream->SetPosition(0);
  TVector week;
  week.LoadFromStream(stream, true);  // the size becomes the last index, 14
  std::printf("week 2 in %lld bytes; mean of days 8..14: %s m\n", static_cast<long long>(stream->Size()),
              strff(week.Sum(8, 14) / 7, 0, 3).c_str());

  try {
    TVector shorter;
    shorter.Resize(3);
    levels->Add(&shorter);
  } catch (const EZELVectorError& e) {
    std::printf("as expected: %s\n", e.what());
  }
  return 0;
}
