#pragma once
/// \file
/// Shared types, events, hooks, the exception base and CRC-32 arithmetic.

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "zelnumkit/base/errors.h"
#include "zelnumkit/export.h"
#include "zelnumkit/platform/object.h"
#include "zelnumkit/platform/types.h"

namespace Zel_zelbase {

using Zel_platform::Extended;
using Zel_platform::TObject;

// ---- dynamic arrays (0-based, outermost index first) -----------------------

using TDoubleArray = std::vector<double>;            ///< 1-D array of doubles
using TDouble2DArray = std::vector<TDoubleArray>;    ///< 2-D array of doubles
using TDouble3DArray = std::vector<TDouble2DArray>;  ///< 3-D array of doubles
using TDouble4DArray = std::vector<TDouble3DArray>;  ///< 4-D array of doubles
using TIntArray = std::vector<int32_t>;              ///< 1-D array of 32-bit integers
using TInt2DArray = std::vector<TIntArray>;          ///< 2-D array of 32-bit integers
using TInt3DArray = std::vector<TInt2DArray>;        ///< 3-D array of 32-bit integers
using TInt4DArray = std::vector<TInt3DArray>;        ///< 4-D array of 32-bit integers
using TBoolArray = std::vector<bool>;                ///< 1-D array of Booleans
using TBool2DArray = std::vector<TBoolArray>;        ///< 2-D array of Booleans

// ---- geometry --------------------------------------------------------------

/// A point of the plane.
struct TPointDouble {
  double x = 0;
  double y = 0;
};

/// A rectangle given by two opposite corners, in no set order.
struct TRectDouble {
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
};

using TPDblArray = std::vector<TPointDouble>;  ///< polygon or point list

// ---- enumerations ----------------------------------------------------------

/// Direction in which a vector runs through a matrix.
enum TDims {
  dimColumns = 0,  ///< the vector runs along the columns (it is a row)
  dimRows = 1      ///< the vector runs along the rows (it is a column)
};

/// Whether a reduction gives one result per row or one per column.
enum TOrientation {
  orRows = 0,    ///< one result per row
  orColumns = 1  ///< one result per column
};

/// Notations of angles.
enum TDegreeFormat {
  dfDecDeg = 0,      ///< decimal degrees with the degree sign
  dfDegMin = 1,      ///< whole degrees and decimal minutes
  dfDegMinSec = 2,   ///< whole degrees, whole minutes and decimal seconds
  dfDecDegPlain = 3  ///< decimal degrees as a plain number
};

/// Element kinds of the untyped sort and insert functions.
enum TVarKind {
  vkDouble = 0,   ///< 8-byte IEEE double
  vkReal = 1,     ///< 8-byte IEEE double (same as vkDouble)
  vkSingle = 2,   ///< 4-byte IEEE single
  vkInteger = 3,  ///< 32-bit signed integer
  vkLongint = 4   ///< 32-bit signed integer (same as vkInteger)
};

/// Field delimiters of CSV text.
enum TCSVDelimiters {
  csvComma = 0,      ///< ","
  csvSemicolon = 1,  ///< ";"
  csvTab = 2,        ///< TAB (character 9)
  csvSpace = 3       ///< " "
};

/// Decimal separators a number scanner accepts.
enum TDecPSep {
  dpsPoint = 0,  ///< "." only
  dpsComma = 1,  ///< "," only
  dpsBoth = 2    ///< "." or ","
};

/// Language of month and day names in date text.
enum TLanguage {
  lgEnglish = 0,  ///< English names
  lgGerman = 1    ///< German names
};

// ---- events ----------------------------------------------------------------

/// Fired after each exchange of a sort: Kind 0 = two elements (span 0, 0),
/// 1 = two columns, 2 = two rows (span = the part moved).
using TSortExchgEvent = std::function<void(TObject* Sender, uint8_t Kind, int32_t Index1, int32_t Index2,
                                           int32_t SpanLow, int32_t SpanHigh)>;
/// Progress in percent.
using TOnPercentDoneEvent = std::function<void(TObject* Sender, int32_t Percent)>;
/// Asks the handler whether to stop; it sets Abort to true to stop.
using TOnCheckAbortEvent = std::function<void(TObject* Sender, bool& Abort)>;

// ---- progress and abort hooks ----------------------------------------------

/// Callback of long computations, called with the current ProcStat.
using TMathFeedBackProc = std::function<void(double ProcStat)>;

/// Global progress counter. Long computations add to it (1 per step unless
/// documented otherwise); the library never resets it. Atomic, so worker
/// threads may add to it concurrently.
extern ZEL_EXPORT std::atomic<double> ProcStat;

/// Optional global progress callback, called with ProcStat after each step.
/// Only the thread that started a computation calls it. Not synchronised:
/// set it while no computation runs.
extern ZEL_EXPORT TMathFeedBackProc MathFeedBackProc;

/// Global abort flag: operations that honour it stop with a failure result
/// once it is true. Atomic, so another thread may set it.
extern ZEL_EXPORT std::atomic<bool> AbortMathProc;

/// Adds Step to ProcStat and calls MathFeedBackProc(ProcStat) when set.
ZEL_EXPORT void ProcStatStep(double Step = 1.0);

// ---- CRC-32 ----------------------------------------------------------------

/// Next register value of the standard reflected CRC-32 (IEEE 802.3,
/// polynomial EDB88320, as used by zip and PNG) after feeding one byte.
/// Start the register at 0xFFFFFFFF and invert it at the end.
ZEL_EXPORT uint32_t CalcNextCRC32(uint8_t Value, uint32_t Crc);

}  // namespace Zel_zelbase
