// TKohonen: the XML form - round trips that continue training bit for bit,
// several maps on one stream, and malformed maps refused with the map
// unchanged.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kohonen/kohonen_fixture.h"
#include "support/zel_test.h"
#include "zelnumkit/platform/errors.h"
#include "zelnumkit/platform/random.h"
#include "zelnumkit/platform/textfile.h"

namespace {

using namespace kohonen_test;
using Zel_platform::TMemoryStream;
using Zel_platform::TObject;

// A trained-looking 4 x 3 map of 3 components on 20 objects, standardised.
void Prepare(TKohonen& k) {
  // Prepare runs twice in the round-trip test, and the bitwise comparisons there depend on both
  // runs getting identical data, so the generator is seeded before the random fill.
  TMatrix d;
  Zel_platform::RandSeed(zel_test::TestSeed());
  d.Resize(3, 20);
  d.FillRandomUniform(-5, 5);
  k.SetDataMat(d);
  k.SetSizeX(4);
  k.SetSizeY(3);
  k.SetCyclic(true);
  k.SetNrOfTrnSteps(30);
  k.SetInitialNeighbors(3);
  k.SetInitialAlpha(0.7);
  // The comment holds &, <, a double quote, a newline, a tab and a trailing space, so comparing it
  // after loading checks that the XML writer escapes and keeps all of them.
  k.SetComment("a&<b \"q\"\n\t x ");
  k.StandardizeData();
}

// Compares raw bit patterns, so any difference fails, even between 0.0 and -0.0, which double ==
// treats as equal.
std::vector<uint64_t> Bits(const std::vector<double>& v) {
  std::vector<uint64_t> b(v.size());
  for (size_t i = 0; i < v.size(); ++i) std::memcpy(&b[i], &v[i], sizeof(double));
  return b;
}

TEST(KohonenXml, LoadedMapContinuesTrainingLikeAnUninterruptedRun) {
  TKohonen whole;
  Prepare(whole);
  // Seeded the same as the interrupted run, so Trainit starts both maps from the same random
  // weights.
  Zel_platform::RandSeed(7);
  whole.Trainit();

  TKohonen saved;
  Prepare(saved);
  saved.OnFeedback = [&](TObject*, int32_t) {
    // An abort ends training after the current step, so stopping at step 10 leaves CurrentStep at
    // 11.
    if (saved.CurrentStep() == 10) saved.AbortTraining();
  };
  Zel_platform::RandSeed(7);
  saved.Trainit();
  ASSERT_EQ(saved.CurrentStep(), 11);
  const std::string path = zel_test::TempPath("kohonen.xml");
  // The & in the id checks escaping in the dataid attribute; the load under "som" below fails
  // because the id must match in full.
  saved.SaveAsXMLFile(path, "som&1");

  TKohonen loaded;
  // The data have 3 columns, which matches the loaded map's NrInSens of 3, so the load keeps them.
  loaded.SetDataMat(saved.TrainData());  // the data survive the load
  ASSERT_TRUE(loaded.LoadFromXMLFile(path, "som&1"));
  EXPECT_EQ(loaded.SizeX(), 4);
  EXPECT_EQ(loaded.SizeY(), 3);
  EXPECT_EQ(loaded.NrOfInSens(), 3);
  EXPECT_TRUE(loaded.Cyclic());
  EXPECT_EQ(loaded.NrOfTrnSteps(), 30);
  EXPECT_EQ(loaded.InitialNeighbors(), 3);
  EXPECT_EQ(loaded.InitialAlpha(), 0.7);
  EXPECT_EQ(loaded.CurrentStep(), 11);
  EXPECT_EQ(loaded.Comment(), saved.Comment());
  EXPECT_EQ(loaded.TrainData().GetVal(2, 5), saved.TrainData().GetVal(2, 5));
  for (int32_t k = 1; k <= 3; ++k) {
    EXPECT_EQ(loaded.MeanVec().GetVal(k), saved.MeanVec().GetVal(k));
    EXPECT_EQ(loaded.StdDevVec().GetVal(k), saved.StdDevVec().GetVal(k));
  }
  EXPECT_EQ(Bits(AllWeights(loaded)), Bits(AllWeights(saved)));

  // Continuing from step 11 to the last step (30) must give the same bits as the uninterrupted
  // run, so the saved weights have to survive the text form exactly.
  loaded.ContinueTraining();
  EXPECT_EQ(loaded.CurrentStep(), 30);
  EXPECT_EQ(Bits(AllWeights(loaded)), Bits(AllWeights(whole)));

  // A map of another component count drops the data it had.
  TKohonen other;
  // Two columns against a 3-component map: after the load the data become 3 columns of zeros,
  // keeping the 2 objects.
  TMatrix d;
  FillObjects(d, 2, {1, 2, 3, 4});
  other.SetDataMat(d);
  ASSERT_TRUE(other.LoadFromXMLFile(path, "som&1"));
  EXPECT_EQ(other.TrainData().NrOfColumns(), 3);
  EXPECT_EQ(other.TrainData().NrOfRows(), 2);
  EXPECT_EQ(other.TrainData().GetVal(1, 1), 0.0);

  EXPECT_FALSE(other.LoadFromXMLFile(path, "som"));
  // A missing file makes the load return false, whereas a failed save throws.
  EXPECT_FALSE(other.LoadFromXMLFile(zel_test::TempPath("no-such.xml"), "som&1"));
}

TEST(KohonenXml, MapsShareAStreamOrAnOpenFile) {
  TKohonen a, b, x;
  Prepare(a);
  b.SetSizeX(2);
  TMemoryStream s;
  // Both maps go onto the same stream one after the other, so the reader has to skip "first" to
  // reach "second".
  a.WriteToXMLStream(&s, true, "first");
  b.WriteToXMLStream(&s, false, "second");
  const int64_t end = s.Size();
  s.SetPosition(0);
  ASSERT_TRUE(x.ReadFromXMLStream(&s, "second"));
  EXPECT_EQ(x.SizeX(), 2);
  EXPECT_EQ(s.Position(), end - 1);  // just after </kohonen>
  s.SetPosition(0);
  EXPECT_FALSE(x.ReadFromXMLStream(&s, "third"));
  // A failed search puts the stream back where reading started.
  EXPECT_EQ(s.Position(), 0);
  EXPECT_FALSE(x.ReadFromXMLStream(nullptr, "first"));

  const std::string path = zel_test::TempPath("kohonen-open.xml");
  Zel_platform::TTextWriter w;
  ASSERT_TRUE(w.Create(path));
  // The order is swapped here, so reading "second" must give map a, whose weights are compared bit
  // for bit.
  EXPECT_TRUE(b.WriteToOpenXMLFile(w, true, "first"));
  EXPECT_TRUE(a.WriteToOpenXMLFile(w, false, "second"));
  ASSERT_TRUE(w.Close());
  Zel_platform::TTextReader r;
  ASSERT_TRUE(r.Open(path));
  ASSERT_TRUE(x.ReadFromOpenXMLFile(r, "second"));
  EXPECT_EQ(Bits(AllWeights(x)), Bits(AllWeights(a)));
}

TEST(KohonenXml, SaveFailureRaisesAndNamesTheFile) {
  TKohonen k;
  // The directory does not exist, so creating the file fails.
  const std::string path = zel_test::TempPath("no-such-dir/k.xml");
  EXPECT_THROW(k.SaveAsXMLFile(path, "x"), Zel_platform::EInOutError);
}

// Each change breaks a valid 2 x 1 map of 2 components: the load is false
// and the map keeps everything it had.
TEST(KohonenXml, MalformedMapsAreRefusedAndTheMapIsUnchanged) {
  MapParts p;
  p.SizeX = 2;
  p.NrInSens = 2;
  p.Weights = {1, 2, 3, 4};
  // The dataid is "m", and both the means and the deviations default to zero, so the weights in
  // data units equal the stored ones.
  const std::string good = MapXml(p, "m");
  struct Case {
    const char *what, *from, *to;
  } cases[] = {
      {"wrong id", "dataid=\"m\"", "dataid=\"n\""},
      {"zero size", "<sizex>2<", "<sizex>0<"},
      {"negative size", "<sizex>2<", "<sizex>-2<"},
      {"size beyond the cells", "<sizey>1<", "<sizey>2<"},
      {"overflowing sizes", "<sizex>2</sizex><sizey>1</sizey>", "<sizex>65536</sizex><sizey>65536</sizey>"},
      {"overflowing count", "<nrinsens>2<", "<nrinsens>2147483647<"},
      {"size not a number", "<sizex>2<", "<sizex>2x<"},
      {"negative step", "<currentstep>1<", "<currentstep>-1<"},
      {"missing item", "<maxsteps>200</maxsteps>", ""},
      {"duplicate item", "<maxsteps>200</maxsteps>", "<maxsteps>200</maxsteps><maxsteps>200</maxsteps>"},
      {"unknown item", "<maxsteps>", "<steps>1</steps><maxsteps>"},
      {"bad boolean", ">FALSE<", ">false<"},
      {"bad rate", "<maxalpha>1<", "<maxalpha>one<"},
      {"missing cell", "<cell x=\"2\" y=\"1\" comp=\"2\">4</cell>", ""},
      {"duplicate cell", "<cell x=\"2\" y=\"1\" comp=\"2\">", "<cell x=\"2\" y=\"1\" comp=\"1\">"},
      {"cell out of range", "<cell x=\"2\" y=\"1\" comp=\"2\">", "<cell x=\"3\" y=\"1\" comp=\"2\">"},
      {"cell index zero", "<cell x=\"2\" y=\"1\" comp=\"2\">", "<cell x=\"2\" y=\"0\" comp=\"2\">"},
      {"cell without index", "<cell x=\"2\" y=\"1\" comp=\"2\">", "<cell x=\"2\" comp=\"2\">"},
      {"bad weight", ">4</cell>", ">4..</cell>"},
      {"huge weight", ">4</cell>", ">1e999</cell>"},
      {"missing mean", "<meanstddev comp=\"2\" mean=\"0\" stddev=\"0\"/>", ""},
      {"duplicate mean", "<meanstddev comp=\"2\"", "<meanstddev comp=\"1\""},
      {"bad deviation", "comp=\"2\" mean=\"0\" stddev=\"0\"", "comp=\"2\" mean=\"0\" stddev=\"z\""},
      {"unclosed", "</kohonen>", "</kohone>"},
  };
  // Each case alters only the first match; for example, ">FALSE<" hits the cyclic item, and 65536
  // x 65536 exceeds the int32 range.
  for (const Case& c : cases) {
    std::string text = good;
    const size_t at = text.find(c.from);
    // If the pattern were absent, the text would stay valid and the case would test nothing.
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, std::string(c.from).size(), c.to);
    TKohonen k;
    // Training a 3 x 1 map gives it non-zero weights and CurrentStep 200; the checks after each
    // failed load compare against this state.
    k.SetSizeX(3);
    k.Trainit();
    const std::vector<double> before = AllWeights(k);
    TMemoryStream s;
    s.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    s.SetPosition(0);
    EXPECT_FALSE(k.ReadFromXMLStream(&s, "m")) << c.what;
    EXPECT_EQ(k.SizeX(), 3) << c.what;
    EXPECT_EQ(k.NrOfInSens(), 1) << c.what;
    EXPECT_EQ(k.CurrentStep(), 200) << c.what;
    EXPECT_EQ(AllWeights(k), before) << c.what;
  }
  // The unbroken text loads.
  TKohonen k;
  TMemoryStream s;
  s.WriteBuffer(good.data(), static_cast<int64_t>(good.size()));
  s.SetPosition(0);
  ASSERT_TRUE(k.ReadFromXMLStream(&s, "m"));
  // The unaltered text yields the same weights, 1, 2, 3, 4, in x, y, component order.
  EXPECT_EQ(AllWeights(k), (std::vector<double>{1, 2, 3, 4}));
}

}  // namespace
