#pragma once
// Access to the map's fields for the library's own code (the XML reader
// commits a whole map at once) and the containers the map replaces.

#include <cstdint>
#include <memory>
#include <string>

#include "zelnumkit/kohonen/kohonen.h"

namespace Zel_internal {

struct KohonenAccess {
  /// A new Nx x Ny x Nk weight array of zeros.
  static std::unique_ptr<Zel_matrix::TMat3D> ZeroWeights(int32_t Nx, int32_t Ny, int32_t Nk) {
    auto w = std::make_unique<Zel_matrix::TMat3D>();
    w->Resize(Nx, Ny, Nk);
    return w;
  }
  /// A new vector of N zeros.
  static std::unique_ptr<Zel_vector::TVector> ZeroVector(int32_t N) {
    auto v = std::make_unique<Zel_vector::TVector>();
    v->SetVecSize(N);
    return v;
  }
  /// Everything a map's XML form holds, read and checked before any of it
  /// reaches the map.
  struct Image {
    int32_t SizeX = 1, SizeY = 1, NrInSens = 1, MaxNeighb = 2, MaxSteps = 200, CurStep = 1;
    double MaxAlpha = 1.0;
    bool Cyclic = false;
    std::string Comment;
    std::unique_ptr<Zel_matrix::TMat3D> Weights;
    std::unique_ptr<Zel_vector::TVector> Means, StdDevs;
  };

  /// Installs Img in K. The data matrix stays when its column count is
  /// Img.NrInSens and otherwise becomes NrInSens x (training objects) zeros.
  /// Every allocation happens before the first field changes.
  static void Commit(Zel_kohonen::TKohonen& K, Image&& Img) {
    std::unique_ptr<Zel_matrix::TMatrix> data;
    if (K.FDataMat->NrOfColumns() != Img.NrInSens) {
      data = std::make_unique<Zel_matrix::TMatrix>();
      data->Resize(Img.NrInSens, K.FNrTrnObj);
    }
    K.FSizeX = Img.SizeX;
    K.FSizeY = Img.SizeY;
    K.FNrInSens = Img.NrInSens;
    K.FMaxNeighb = Img.MaxNeighb;
    K.FMaxSteps = Img.MaxSteps;
    K.FCurStep = Img.CurStep;
    K.FMaxAlpha = Img.MaxAlpha;
    K.FCyclic = Img.Cyclic;
    K.FComment.swap(Img.Comment);
    K.FKohMat.swap(Img.Weights);
    K.FMeanVec.swap(Img.Means);
    K.FStdDevVec.swap(Img.StdDevs);
    if (data) K.FDataMat.swap(data);
  }
};

}  // namespace Zel_internal
