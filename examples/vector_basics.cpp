// A first tour of zelnumkit: read a series from a text file into a TVector,
// watch its change events, scale it, compare fingerprints and sort a copy.
//
//   vector_basics [data file]     (default: data/river_levels.txt)

#include <algorithm>
#include <cstdio>
#include <string>

#include "zelnumkit/zelnumkit.h"

int main(int argc, char** argv) {
  using namespace zel;
  const std::string path = argc > 1 ? argv[1] : "data/river_levels.txt";

  // Read every number of the file; lines starting with '#' are comments.
  TTextReader in;
  if (!in.Open(path)) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return 1;
  }
  TDoubleArray values;
  std::string line;
  while (in.ReadLine(line)) {
    if (!line.empty() && line[0] == '#') continue;
    size_t pos = 0;
    while (pos < line.size()) {
      const size_t end = line.find_first_of(" \t", pos);
      const std::string token = line.substr(pos, end - pos);
      double x = 0;
      if (!token.empty() && TryStrToFloat(token, x)) values.push_back(x);
      if (end == std::string::npos) break;
      pos = end + 1;
    }
  }

  // A vector owned by a parent component; the owner frees it.
  TComponent owner;
  auto* levels = new TVector(&owner);
  levels->SetName("levels");
  int changes = 0;
  levels->OnChange = [&changes](TObject*) { ++changes; };

  levels->Resize(static_cast<int32_t>(values.size()));
  levels->CopyFromArray(values, 1);  // one change event per stored value
  std::printf("read %d values from %s (%d change events)\n", levels->NrOfElem(), path.c_str(), changes);

  TKahanSum sum;
  double lo = levels->GetVal(1), hi = lo;
  for (int32_t i = 1; i <= levels->NrOfElem(); ++i) {
    sum.Add(levels->GetVal(i));
    lo = std::min(lo, levels->GetVal(i));
    hi = std::max(hi, levels->GetVal(i));
  }
  std::printf("mean %s m, range %s .. %s m, length %s\n",
              strff(sum.Sum / levels->NrOfElem(), 0, 3).c_str(), strff(lo, 0, 2).c_str(),
              strff(hi, 0, 2).c_str(), strff(levels->Leng(), 0, 4).c_str());

  // Centimetres: a copy scaled by 100, compared by fingerprint.
  TVector cm;
  cm.Assign(levels);  // also copies the handlers
  cm.OnChange = nullptr;
  cm.SMult(100);
  std::printf("fingerprint m : %s\n", levels->CRCofData().c_str());
  std::printf("fingerprint cm: %s\n", cm.CRCofData().c_str());

  // The median day by selection on a copy, without sorting the vector.
  TDoubleArray copy;
  levels->CopyToArray(copy, 0, 0);
  const auto mid = static_cast<int32_t>(copy.size() / 2);
  std::printf("median level %s m\n",
              strff(QuickSelect(copy, mid, 0, static_cast<int32_t>(copy.size()) - 1), 0, 2).c_str());

  try {
    TVector shorter;
    shorter.Resize(3);
    levels->Add(&shorter);
  } catch (const EZELVectorError& e) {
    std::printf("as expected: %s\n", e.what());
  }
  return 0;
}
