#pragma once
// Helpers of the self-organising map tests: a map's XML text built from its
// parts (the documented form) and its weights read back in storage order.

#include <cstdint>
#include <string>
#include <vector>

#include "zelnumkit/kohonen.h"
#include "zelnumkit/matrix.h"
#include "zelnumkit/platform/numtext.h"
#include "zelnumkit/platform/streams.h"

namespace kohonen_test {

using Zel_kohonen::TKohonen;
using Zel_matrix::TMatrix;

struct MapParts {
  int32_t SizeX = 1, SizeY = 1, NrInSens = 1, MaxNeighb = 2, MaxSteps = 200, CurStep = 1;
  double MaxAlpha = 1.0;
  bool Cyclic = false;
  std::vector<double> Weights;         // x outer, then y, then the component
  std::vector<double> Means, StdDevs;  // empty: zeros
};

inline std::string MapXml(const MapParts& p, const std::string& DataID = "map") {
  using Zel_platform::FloatToStr;
  const auto I = [](int64_t v) { return Zel_platform::IntToStr(v); };
  std::string s = "<kohonen dataid=\"" + DataID + "\">\n";
  s += "<sizex>" + I(p.SizeX) + "</sizex><sizey>" + I(p.SizeY) + "</sizey><comment>c</comment>";
  s += "<nrinsens>" + I(p.NrInSens) + "</nrinsens><maxneighb>" + I(p.MaxNeighb) + "</maxneighb>";
  s += "<maxsteps>" + I(p.MaxSteps) + "</maxsteps><maxalpha>" + FloatToStr(p.MaxAlpha) + "</maxalpha>";
  s += "<currentstep>" + I(p.CurStep) + "</currentstep><cyclic>" + (p.Cyclic ? "TRUE" : "FALSE") + "</cyclic>\n";
  for (int32_t k = 1; k <= p.NrInSens; ++k) {
    const auto i = static_cast<size_t>(k - 1);
    s += "<meanstddev comp=\"" + I(k) + "\" mean=\"" + FloatToStr(p.Means.empty() ? 0.0 : p.Means[i]) + "\" stddev=\"" +
         FloatToStr(p.StdDevs.empty() ? 0.0 : p.StdDevs[i]) + "\"/>\n";
  }
  size_t i = 0;
  for (int32_t x = 1; x <= p.SizeX; ++x)
    for (int32_t y = 1; y <= p.SizeY; ++y)
      for (int32_t k = 1; k <= p.NrInSens; ++k)
        s += "<cell x=\"" + I(x) + "\" y=\"" + I(y) + "\" comp=\"" + I(k) + "\">" + FloatToStr(p.Weights.at(i++)) +
             "</cell>\n";
  return s + "</kohonen>\n";
}

/// Loads the map described by p into K (its data matrix kept when it has
/// NrInSens columns).
inline bool LoadParts(TKohonen& K, const MapParts& p) {
  Zel_platform::TMemoryStream s;
  const std::string text = MapXml(p);
  s.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  s.SetPosition(0);
  return K.ReadFromXMLStream(&s, "map");
}

/// Weights of K in data units, x outer, then y, then the component.
inline std::vector<double> AllWeights(const TKohonen& K) {
  std::vector<double> w;
  for (int32_t x = 1; x <= K.SizeX(); ++x)
    for (int32_t y = 1; y <= K.SizeY(); ++y)
      for (int32_t k = 1; k <= K.NrOfInSens(); ++k) w.push_back(K.Weights(x, y, k));
  return w;
}

/// A matrix of Rows objects with the given values, object after object.
inline void FillObjects(TMatrix& M, int32_t Components, const std::vector<double>& Values) {
  const auto rows = static_cast<int32_t>(Values.size()) / Components;
  M.Resize(Components, rows);
  for (int32_t r = 1; r <= rows; ++r)
    for (int32_t k = 1; k <= Components; ++k) M.SetVal(k, r, Values[static_cast<size_t>((r - 1) * Components + k - 1)]);
}

}  // namespace kohonen_test
