// TVector core: construction, the empty marker, copying of fractions,
// filling, arithmetic, length, fingerprint, events and messages. What it
// shares with TIntVector (size, access, range rule, copies, exchange
// events) is tested for both in twins_test.cpp.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "support/event_log.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

// A vector with counters on both events.
struct VectorCore : ::testing::Test, zel_test::EventLog {
  TVector v;
  void SetUp() override {
    v.SetName("V1");
    Watch(v);
  }
  void Load(std::initializer_list<double> values) {
    v.Resize(static_cast<int32_t>(values.size()));
    int32_t i = 1;
    for (double x : values) v.SetVal(i++, x);
    changes = 0;
  }
  std::vector<double> Values() const {
    std::vector<double> r;
    for (int32_t i = 1; i <= v.NrOfElem(); ++i) r.push_back(v.GetVal(i));
    return r;
  }
};

std::vector<double> ValuesOf(const TVector& v) {
  std::vector<double> r;
  for (int32_t i = 1; i <= v.NrOfElem(); ++i) r.push_back(v(i));
  return r;
}

}  // namespace

TEST_F(VectorCore, NewVectorAndIsEmptyRule) {
  TVector fresh;
  EXPECT_EQ(fresh.NrOfElem(), 1);
  EXPECT_EQ(fresh.GetVal(1), 0);
  EXPECT_TRUE(fresh.IsEmpty());
  fresh.SetVal(1, 2);
  EXPECT_FALSE(fresh.IsEmpty());
  fresh.Clear();
  EXPECT_TRUE(fresh.IsEmpty());

  // Operations that keep the marker as it is.
  EXPECT_TRUE(v.IsEmpty());
  v.Resize(4);
  v.AbsVal();
  v.SMult(2);
  TVector other;
  other.Resize(4);
  v.Add(&other);
  v.Subtract(&other);
  EXPECT_TRUE(v.IsEmpty());
  v.Fill(1);
  EXPECT_FALSE(v.IsEmpty());
  v.Clear();
  v.FillRandomUniform(0, 1);
  EXPECT_FALSE(v.IsEmpty());
  v.Clear();
  v.FillRandomGauss(0, 1);
  EXPECT_FALSE(v.IsEmpty());
}

TEST(TVectorMemory, ResizeBeyondMemoryRaisesAndKeepsTheVector) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "address-space limits do not apply under AddressSanitizer";
#else
  // In a child process with 1 GiB of address space, 2^31 - 1 doubles cannot
  // be allocated.
  auto child = [] {
    rlimit lim{1L << 30, 1L << 30};
    setrlimit(RLIMIT_AS, &lim);
    TVector v;
    v.SetName("V1");
    v.Resize(2);
    v.SetVal(2, 7);
    try {
      v.Resize(std::numeric_limits<int32_t>::max());
    } catch (const EZELVectorError& e) {
      const bool ok =
          std::string(e.what()) == "Component \"V1\": not enough memory" && v.NrOfElem() == 2 && v.GetVal(2) == 7;
      std::exit(ok ? 0 : 2);
    }
    std::exit(1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
#endif
}

TEST_F(VectorCore, CloneFiresPerElementAndAtTheEnd) {
  TVector src;
  src.Resize(3);
  for (int i = 1; i <= 3; ++i) src.SetVal(i, i * 1.5);
  v.Clone(&src);
  // One event for the resize, three from SetVal, one at the end.
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(Values(), (std::vector<double>{1.5, 3, 4.5}));
  EXPECT_FALSE(v.IsEmpty());
  v.Clone(nullptr);
  EXPECT_EQ(changes, 5);
}

TEST_F(VectorCore, FillAndArithmeticFireOnce) {
  Load({-1, 2, -3});
  v.AbsVal();
  EXPECT_EQ(Values(), (std::vector<double>{1, 2, 3}));
  v.SMult(-2);
  EXPECT_EQ(Values(), (std::vector<double>{-2, -4, -6}));
  TVector o;
  o.Resize(3);
  o.Fill(1);
  v.Add(&o);
  v.Subtract(&o);
  v.Subtract(&o);
  EXPECT_EQ(Values(), (std::vector<double>{-3, -5, -7}));
  v.Add(nullptr);
  v.Fill(2.5);
  EXPECT_EQ(Values(), (std::vector<double>{2.5, 2.5, 2.5}));
  EXPECT_EQ(changes, 6);

  RandSeed(zel_test::TestSeed());
  v.Resize(1000);
  v.FillRandomUniform(-2, 3);
  for (double x : ValuesOf(v)) {
    EXPECT_GE(x, -2);
    EXPECT_LT(x, 3);
  }
}

TEST_F(VectorCore, AddOfDifferentSizesRaisesAndChangesNothing) {
  Load({1, 2, 3});
  TVector o;
  o.Resize(4);
  o.Fill(1);
  for (auto op : {&TVector::Add, &TVector::Subtract}) {
    ZEL_EXPECT_THROW_MSG((v.*op)(&o), EZELVectorError, "Component \"V1\": vectors have different dimensions");
  }
  EXPECT_EQ(Values(), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(ValuesOf(o), (std::vector<double>{1, 1, 1, 1}));
  EXPECT_EQ(changes, 0);
}

TEST_F(VectorCore, LengthAndSetLength) {
  Load({3, 4});
  EXPECT_EQ(v.Leng(), 5);
  v.SetVecLeng(2);
  EXPECT_DOUBLE_EQ(v(1), 1.2);  // 3 * (2 / 5), with 0.4 rounded
  EXPECT_DOUBLE_EQ(v(2), 1.6);
  EXPECT_EQ(changes, 1);
  Load({0, 0});
  ZEL_EXPECT_THROW_MSG(v.SetVecLeng(2), EZELVectorError, "vector has zero length");
  // Scaled evaluation where the squares overflow or underflow.
  Load({3e200, 4e200});
  EXPECT_TRUE(zel_test::RelNear(v.CalcVecLeng(), 5e200, 1e-15));
  Load({3e-200, -4e-200});
  EXPECT_TRUE(zel_test::RelNear(v.CalcVecLeng(), 5e-200, 1e-15));
}

TEST_F(VectorCore, Fingerprint) {
  // Expected strings: zlib.crc32 of each byte lane of the little-endian
  // doubles (Python's zlib module).
  TVector fresh;
  EXPECT_EQ(fresh.CRCofData(), "D202EF8DD202EF8DD202EF8DD202EF8DD202EF8DD202EF8DD202EF8DD202EF8D");
  Load({1.0, -2.5, 3.25e10});
  const std::string fp = v.CRCofData();
  EXPECT_EQ(fp, "FF41D912FF41D912FF41D91208238E4FEF9BA3488EF05C9BD4E652A5835E8C4D");

  TComponent owner;
  auto* twin = new TVector(&owner);
  twin->SetName("other");
  twin->Resize(3);
  twin->CopyFromArray({1.0, -2.5, 3.25e10}, 1);
  EXPECT_EQ(twin->CRCofData(), fp);
  twin->SetVal(2, std::nextafter(-2.5, 0.0));  // one bit flipped
  EXPECT_NE(twin->CRCofData(), fp);
}

TEST_F(VectorCore, AssignCopiesSizeMarkerElementsAndHandlers) {
  Load({1, 2, 3});
  TVector copy;
  copy.Assign(&v);
  EXPECT_EQ(ValuesOf(copy), (std::vector<double>{1, 2, 3}));
  EXPECT_FALSE(copy.IsEmpty());
  EXPECT_EQ(changes, 0);  // no event while assigning
  copy.SetVal(1, 5);      // the handler came along
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(sender, &copy);

  TVector target;
  v.AssignTo(&target);
  EXPECT_EQ(ValuesOf(target), (std::vector<double>{1, 2, 3}));
  TBitFld bits;
  EXPECT_THROW(v.AssignTo(&bits), EConvertError);
}
