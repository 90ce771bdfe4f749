#pragma once
/// \file
/// TKohonen: a self-organising map on a rectangular grid, trained on the
/// rows of a data matrix, with its XML form.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"
#include "zelnumkit/matrix/tmat3d.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/platform/object.h"
#include "zelnumkit/platform/streams.h"
#include "zelnumkit/platform/textfile.h"
#include "zelnumkit/vector/tvector.h"

namespace Zel_internal {
struct KohonenAccess;
}

namespace Zel_kohonen {

using Zel_matrix::TMat3D;
using Zel_matrix::TMatrix;
using Zel_platform::TComponent;
using Zel_platform::TObject;
using Zel_platform::TStream;
using Zel_platform::TTextReader;
using Zel_platform::TTextWriter;
using Zel_vector::TVector;
using Zel_zelbase::TOnPercentDoneEvent;

/// Items of the map's XML form (docs/FORMATS.md, "Self-organising map XML").
/// The ordinals are part of the interface.
enum TKohonenXMLTag {
  xmlSizeX = 0,        ///< "sizex": grid columns
  xmlSizeY = 1,        ///< "sizey": grid rows
  xmlComment = 2,      ///< "comment": free text
  xmlNrInsens = 3,     ///< "nrinsens": components per node
  xmlMaxNeighb = 4,    ///< "maxneighb": initial neighbourhood radius
  xmlMaxSteps = 5,     ///< "maxsteps": number of training steps
  xmlMaxAlpha = 6,     ///< "maxalpha": initial learning rate
  xmlCurStep = 7,      ///< "currentstep": the next training step
  xmlCyclic = 8,       ///< "cyclic": "TRUE" or "FALSE"
  xmlCell = 9,         ///< "cell": one weight
  xmlMeanStdDev = 10,  ///< "meanstddev": mean and standard deviation of one component
  xmlEndKohonen = 11,  ///< "/kohonen": end of a map
  xmlInvalid = 12      ///< "invalidtag": a tag outside the vocabulary
};

/// Tag text of each TKohonenXMLTag, indexed by its ordinal.
inline constexpr std::array<std::string_view, 13> KohonenXMLTagTexts = {
    "sizex",       "sizey",  "comment", "nrinsens",   "maxneighb", "maxsteps",  "maxalpha",
    "currentstep", "cyclic", "cell",    "meanstddev", "/kohonen",  "invalidtag"};

/// The value of TKohonenXMLTag whose text is Text, or xmlInvalid.
constexpr TKohonenXMLTag KohonenXMLTagFromText(std::string_view Text) noexcept {
  for (size_t i = 0; i < KohonenXMLTagTexts.size(); ++i)
    if (KohonenXMLTagTexts[i] == Text) return static_cast<TKohonenXMLTag>(i);
  return xmlInvalid;
}

/// A self-organising (Kohonen) map: SizeX x SizeY nodes, each holding a
/// weight vector of NrOfInSens components in standardised units, trained on
/// the rows of TrainData (one row per object, one column per component).
///
/// Typical use: set SizeX and SizeY, assign TrainData, call
/// StandardizeData, then Trainit, then ApplyIt for new inputs. Changing the
/// grid size, NrOfInSens or TrainData sets every weight to 0; only Trainit
/// randomises them. The training parameters (InitialNeighbors,
/// InitialAlpha, NrOfTrnSteps) are read at every step.
///
/// The component raises no errors of its own; its containers raise
/// EZELMatrixError or EZELVectorError ": not enough memory on heap" when
/// their storage cannot be allocated (the map then stays as it was).
/// Training runs on the caller's thread; AbortTraining may be called from
/// any thread. Otherwise use one map on one thread at a time.
class ZEL_EXPORT TKohonen : public TComponent {
public:
  /// A 1 x 1 map of one component: InitialNeighbors 2, NrOfTrnSteps 200,
  /// InitialAlpha 1.0, not cyclic, current step 1, one training object of
  /// value 0, mean and standard deviation 0, the single weight random
  /// (SetWeigtsToRandom).
  explicit TKohonen(TComponent* AOwner = nullptr);
  ~TKohonen() override;

  // ---- properties --------------------------------------------------------------------------

  /// Free text, stored in the XML form.
  const std::string& Comment() const noexcept { return FComment; }
  /// Sets Comment.
  void SetComment(const std::string& Value) { FComment = Value; }
  /// Whether the neighbourhood wraps around the grid's edges (a torus).
  bool Cyclic() const noexcept { return FCyclic; }
  /// Sets Cyclic.
  void SetCyclic(bool Value) noexcept { FCyclic = Value; }
  /// Learning rate of the first step; step s uses InitialAlpha a^2 with
  /// a = (NrOfTrnSteps - s) / NrOfTrnSteps.
  double InitialAlpha() const noexcept { return FMaxAlpha; }
  /// Sets InitialAlpha.
  void SetInitialAlpha(double Value) noexcept { FMaxAlpha = Value; }
  /// Neighbourhood radius of the first step; step s uses
  /// round((InitialNeighbors - 1) a^2 + 1) (halves to even).
  int32_t InitialNeighbors() const noexcept { return FMaxNeighb; }
  /// Sets InitialNeighbors.
  void SetInitialNeighbors(int32_t Value) noexcept { FMaxNeighb = Value; }
  /// Number of training steps; Trainit runs steps 1 .. NrOfTrnSteps - 1
  /// (at least one). A value below 1 trains as 1 does.
  int32_t NrOfTrnSteps() const noexcept { return FMaxSteps; }
  /// Sets NrOfTrnSteps.
  void SetNrOfTrnSteps(int32_t Value) noexcept { FMaxSteps = Value; }
  /// Number of components of each weight vector and of each object.
  int32_t NrOfInSens() const noexcept { return FNrInSens; }
  /// Sets NrOfInSens (values below 1 are ignored): the weights become 0, the
  /// data matrix NrOfInSens x (training objects) zeros and MeanVec and
  /// StdDevVec zeros: the training data are dropped.
  void SetNumInsens(int32_t Value);
  /// Number of grid columns.
  int32_t SizeX() const noexcept { return FSizeX; }
  /// Sets SizeX (values below 1 are ignored); every weight becomes 0.
  void SetSizeX(int32_t Value);
  /// Number of grid rows.
  int32_t SizeY() const noexcept { return FSizeY; }
  /// Sets SizeY (values below 1 are ignored); every weight becomes 0.
  void SetSizeY(int32_t Value);
  /// The current (next) training step, 1-based.
  int32_t CurrentStep() const noexcept { return FCurStep; }
  /// Radius of the latest training step.
  int32_t CurrentNeighbors() const noexcept { return FCurNeighb; }
  /// Learning rate of the latest training step.
  double CurrentAlpha() const noexcept { return FCurAlpha; }

  /// The internal data matrix (column = component, row = object). Changes
  /// made through this reference keep the weights; the training reads the
  /// matrix's rows and its columns 1 .. NrOfInSens (missing ones as 0).
  TMatrix& TrainData() noexcept { return *FDataMat; }
  /// The internal data matrix.
  const TMatrix& TrainData() const noexcept { return *FDataMat; }
  /// Replaces the training data by a copy of Value: NrOfInSens becomes its
  /// column count, every weight 0, MeanVec and StdDevVec NrOfInSens zeros.
  void SetDataMat(const TMatrix& Value);

  /// Per-component mean of the training data (set by StandardizeData).
  const TVector& MeanVec() const noexcept { return *FMeanVec; }
  /// Per-component standard deviation of the training data (set by
  /// StandardizeData; 0 for a constant component).
  const TVector& StdDevVec() const noexcept { return *FStdDevVec; }

  /// Weight wi of node (ix, iy) in the units of the data: w sd + mean, or
  /// w + mean where the standard deviation sd is 0 (the inverse of the
  /// mapping of ApplyIt). Indices outside the map read as 0 in each of the
  /// three containers.
  double GetWeight(int32_t ix, int32_t iy, int32_t wi) const noexcept;
  /// GetWeight.
  double Weights(int32_t ix, int32_t iy, int32_t wi) const noexcept { return GetWeight(ix, iy, wi); }

  /// Fired once per training step with the percentage
  /// round(step 100 / NrOfTrnSteps) (halves to even).
  TOnPercentDoneEvent OnFeedback;

  // ---- training and application --------------------------------------------------------

  /// Standardises the columns of the data matrix in place (its
  /// StandardizeColumns) and keeps their means and standard deviations in
  /// MeanVec and StdDevVec.
  void StandardizeData();
  /// Sets the current step to 1, randomises the weights, then
  /// ContinueTraining.
  void Trainit();
  /// Runs training steps from the current step on, at least one, while
  /// the current step is below NrOfTrnSteps and no abort was asked for. One
  /// step is one pass over all rows of the data matrix: each object pulls
  /// the nodes of the square window (radius of the step, clipped at the
  /// edges or wrapped when Cyclic) around its best-matching node towards
  /// itself by CurrentAlpha / (1 + sqrt(D - e)), D the node's and e the
  /// winner's squared distance to the object. OnFeedback fires after each
  /// step; the abort flag is cleared on entry and on leaving.
  void ContinueTraining();
  /// Asks ContinueTraining to stop after the step in progress. Safe from
  /// another thread and from OnFeedback.
  void AbortTraining() noexcept { FAbort.store(true, std::memory_order_relaxed); }
  /// Best-matching node of the input InData (components 1 .. NrOfInSens,
  /// missing ones read as 0), standardised with MeanVec and StdDevVec (a
  /// standard deviation of 0 only subtracts the mean): the first node, x
  /// outer and y inner, of the smallest squared distance. BestIx, BestIy and
  /// Distance (the squared distance) are written only when a node's distance
  /// is below uc_MaxDouble; Distance starts at uc_MaxDouble either way.
  void ApplyIt(const TVector& InData, int32_t& BestIx, int32_t& BestIy, double& Distance) const;
  /// Sets every weight to (u - 0.5) 0.2, u uniform in [0, 1) from the
  /// platform generator, drawing x outer, then y, then the component.
  void SetWeigtsToRandom();
  /// Fires OnFeedback(this, Percent) when a handler is set.
  void DoFeedback(int32_t Percent);

  // ---- XML (docs/FORMATS.md, "Self-organising map XML") -----------------------------------------

  /// Scans InStream from its position for the first <kohonen> element with
  /// the given DataID and loads the map from it (see LoadFromXMLFile). The
  /// position then lies just after the element. False, with the map and the
  /// stream position unchanged, for a null stream, when none follows or
  /// when it is malformed.
  bool ReadFromXMLStream(TStream* InStream, const std::string& DataID);
  /// ReadFromXMLStream on a text file the caller has opened.
  bool ReadFromOpenXMLFile(TTextReader& InFile, const std::string& DataID);
  /// Loads the first map with the given DataID from FName: grid size,
  /// Comment, NrOfInSens, the training parameters, the current step,
  /// Cyclic, the weights, MeanVec and StdDevVec. The data matrix is kept
  /// when its column count equals the loaded NrOfInSens (so that data set
  /// beforehand survive the load), otherwise it becomes zeros as after
  /// SetNumInsens. False, the map unchanged, when the file cannot be opened,
  /// holds no such map or the map is malformed.
  bool LoadFromXMLFile(const std::string& FName, const std::string& DataID);
  /// Writes the map as one <kohonen> element with the given DataID to an
  /// open text file, preceded by the XML declaration when CreateHeader is
  /// true. False when a write failed.
  bool WriteToOpenXMLFile(TTextWriter& OutFile, bool CreateHeader, const std::string& DataID) const;
  /// Writes the XML form at OutStream's position (nothing for null). Raises
  /// EStreamError when the stream refuses the bytes.
  void WriteToXMLStream(TStream* OutStream, bool CreateHeader, const std::string& DataID) const;
  /// Creates or replaces FName with the XML declaration and the map (written
  /// beside the target and renamed over it when complete). Raises
  /// EInOutError naming the file and the reason when it cannot be written.
  void SaveAsXMLFile(const std::string& FName, const std::string& DataID) const;

private:
  friend struct Zel_internal::KohonenAccess;

  void NewWeights();

  int32_t FMaxNeighb = 2;
  std::string FComment;
  int32_t FCurNeighb = 2;
  int32_t FMaxSteps = 200;
  int32_t FCurStep = 1;
  double FMaxAlpha = 1.0;
  double FCurAlpha = 1.0;
  std::unique_ptr<TMat3D> FKohMat;
  int32_t FSizeX = 1;
  int32_t FSizeY = 1;
  int32_t FNrInSens = 1;
  int32_t FNrTrnObj = 1;
  std::unique_ptr<TVector> FMeanVec;
  std::unique_ptr<TVector> FStdDevVec;
  bool FCyclic = false;
  std::atomic<bool> FAbort{false};
  [[maybe_unused]] bool FReserved = true;
  std::unique_ptr<TMatrix> FDataMat;
};

}  // namespace Zel_kohonen
