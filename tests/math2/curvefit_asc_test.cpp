// TCurveFit: writing and reading the ASC exchange text.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "curvefit_support.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
using namespace curvefit_test;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

TEST(CurveFitAsc, ExactLayout) {
  TCurveFit cf;
  Enter(cf, {{1.5, -2}, {0.0625, 1e3}, {-0.75, 7}});
  const std::string path = zel_test::TempPath("curvefit_layout.asc");
  EXPECT_EQ(cf.ExportAsASC(path, "", 3), "");
  EXPECT_EQ(ReadFile(path),
            "Exported by ZEL TCurveFit component: " + path +
                "\n2\t;nr. of columns\n3\t;nr. of rows\nFALSE TRUE FALSE\t;row attributes, column names, row names\n"
                "x   y\n1.500\t-2.000\n0.062\t1000.000\n-0.750\t7.000\n");  // halves to even
  // A comment keeps its text, each line feed becoming a blank.
  EXPECT_EQ(cf.ExportAsASC(path, "two\nlines", 0), "");
  const std::string text = ReadFile(path);
  EXPECT_EQ(text.substr(0, text.find("x   y")),
            "two lines\n2\t;nr. of columns\n3\t;nr. of rows\nFALSE TRUE FALSE\t;row attributes, column names, row "
            "names\n");
  EXPECT_EQ(text.substr(text.find("x   y")), "x   y\n2\t-2\n0\t1000\n-1\t7\n");
}

TEST(CurveFitAsc, RoundTripRestoresPairsAndStatistics) {
  TCurveFit a;
  Enter(a, NistData("Norris", 0, 1));
  a.EnterStatValue(-1, 0);  // a y of 0 and an x below 0: ErrIndic travels with the data
  const std::string path = zel_test::TempPath("curvefit_roundtrip.asc");
  ASSERT_EQ(a.ExportAsASC(path, "Norris", 6), "");  // the data have at most 1 decimal
  TCurveFit b;
  Enter(b, {{5, 5}, {6, 7}});  // replaced by the import
  b.SetSplineSmoothing(0.25);
  ASSERT_EQ(b.ImportASC(path), 0);
  ASSERT_EQ(b.NumData(), a.NumData());
  for (int32_t i = 1; i <= a.NumData(); ++i) {
    EXPECT_EQ(b.DataX(i), a.DataX(i)) << i;
    EXPECT_EQ(b.DataY(i), a.DataY(i)) << i;
  }
  EXPECT_EQ(b.MinX(), a.MinX());
  EXPECT_EQ(b.MaxY(), a.MaxY());
  EXPECT_EQ(b.ErrIndic(), a.ErrIndic());
  EXPECT_DOUBLE_EQ(b.MeanX(), a.MeanX());
  EXPECT_DOUBLE_EQ(b.StdDevY(), a.StdDevY());
  EXPECT_DOUBLE_EQ(b.CorrCoeff(), a.CorrCoeff());
  EXPECT_EQ(b.SplineSmoothingFactor(), 0.25);  // settings stay

  // Without pairs: a header and the names line only.
  TCurveFit empty;
  ASSERT_EQ(empty.ExportAsASC(path, "none", 2), "");
  ASSERT_EQ(b.ImportASC(path), 0);
  EXPECT_EQ(b.NumData(), 0);
  EXPECT_EQ(b.MinX(), 1.7976931348623157e308);
}

// Other writers' files: row attributes, row names (quoted and bare), CR LF
// line ends, quoted column names, blank lines and rows split over lines.
TEST(CurveFitAsc, ReadsEveryHeaderLayout) {
  const std::string path = zel_test::TempPath("curvefit_layouts.asc");
  const struct {
    const char* Text;
  } cases[] = {
      {"c\n2\n2\nFALSE FALSE FALSE\n1 2\n3 4\n"},
      {"c\r\n2\t;cols\r\n2\t;rows\r\nTRUE TRUE TRUE\r\n\"a b\" \"c\"\r\n7\t\"r 1\"\t1\t2\r\n8\tr2\t3\t4\r\n"},
      {"c\n2\n2\ntrue false false\n1.5e0 1 2\n\n-2 3\n4 trailing text\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    WriteFile(path, c.Text);
    TCurveFit cf;
    ASSERT_EQ(cf.ImportASC(path), 0);
    ASSERT_EQ(cf.NumData(), 2);
    EXPECT_EQ(cf.DataX(1), 1);
    EXPECT_EQ(cf.DataY(1), 2);
    EXPECT_EQ(cf.DataX(2), 3);
    EXPECT_EQ(cf.DataY(2), 4);
  }
}

// Malformed files give a negative code and leave the object as it was
// (the pairs read before the fault are not kept).
TEST(CurveFitAsc, MalformedFilesLeaveTheObjectUnchanged) {
  const std::string path = zel_test::TempPath("curvefit_bad.asc");
  const struct {
    const char* Text;
    int32_t Code;
  } cases[] = {
      {"c\n2\n", Zel_filesys::ascIncomplete},
      {"c\nx\n1\nFALSE TRUE FALSE\n", Zel_filesys::ascBadColumnCount},
      {"c\n2\n-1\nFALSE TRUE FALSE\n", Zel_filesys::ascBadRowCount},
      {"c\n2\n99999999999\nFALSE TRUE FALSE\n", Zel_filesys::ascBadRowCount},
      {"c\n2\n1\nFALSE maybe FALSE\nx y\n1 2\n", cfaUnsupportedHeader},
      {"c\n2\n2\nTRUE FALSE FALSE\n1 1 2\nattr 3 4\n", cfaBadRowAttribute},
      {"c\n2\n2\nFALSE TRUE FALSE\nx y\n1 2\n3 four\n", cfaBadValue},
      {"c\n2\n3\nFALSE TRUE FALSE\nx y\n1 2\n3 4\n", cfaBadValue},      // fewer rows than announced
      {"c\n2\n2147483647\nFALSE TRUE FALSE\nx y\n1 2\n", cfaBadValue},  // no allocation for the count
      {"c\n2\n1\nFALSE TRUE FALSE\n\"x y\n1 2\n", cfaBadValue},         // an unclosed name takes the rest
      {"c\n2\n1\nFALSE FALSE FALSE\n1 1e999\n", cfaBadValue},           // out of range
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    WriteFile(path, c.Text);
    TCurveFit cf;
    Enter(cf, {{5, 6}, {7, 8}});
    EXPECT_EQ(cf.ImportASC(path), c.Code);
    ASSERT_EQ(cf.NumData(), 2);
    EXPECT_EQ(cf.DataX(1), 5);
    EXPECT_EQ(cf.DataY(2), 8);
    EXPECT_EQ(cf.MeanX(), 6);
  }
  TCurveFit cf;
  EXPECT_EQ(cf.ImportASC(zel_test::TempPath("no_such_dir/none.asc")), Zel_filesys::ascCannotOpen);
  WriteFile(path, "c\n3\t;nr. of columns\n1\nFALSE TRUE FALSE\nx y z\n1 2 3\n");
  ZEL_EXPECT_THROW_MSG(cf.ImportASC(path), EZELMath2Error,
                       "TCurveFit.ImportASC: number of columns must be 2 (is actually 3).");
}

TEST(CurveFitAsc, UnwritableTargetGivesTheReason) {
  TCurveFit cf;
  Enter(cf, {{1, 2}});
  EXPECT_NE(cf.ExportAsASC(zel_test::TempPath("no_such_dir/x.asc"), "", 2), "");
  EXPECT_EQ(cf.ExportAsASC(std::filesystem::temp_directory_path().string(), "", 2), "not a regular file");
}

}  // namespace
