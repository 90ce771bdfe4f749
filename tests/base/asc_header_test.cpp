// The ASC header reader and the name parser it relies on.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

struct Header {
  int32_t code = 99;
  std::string comment = "unset";
  int32_t nc = -9, nr = -9;
  bool att = false, names = false, rnames = false, unsupported = false;
  size_t pos = 0;
};

Header Read(const std::string& text) {
  Header h;
  h.code = ReadHeaderOfASC(text, h.pos, h.comment, h.nc, h.nr, h.att, h.names, h.rnames, h.unsupported);
  return h;
}

}  // namespace

TEST(AscHeader, ReadsTheFourLines) {
  // The header a curve fit writes: comment, counts with their notes, flags.
  const std::string text =
      "my data\r\n2\t;nr. of columns\n3\t;nr. of rows\nFALSE TRUE FALSE\t;row attributes, column names, row "
      "names\nx   y\n";
  const Header h = Read(text);
  EXPECT_EQ(h.code, ascOK);
  EXPECT_EQ(h.comment, "my data");
  EXPECT_EQ(h.nc, 2);
  EXPECT_EQ(h.nr, 3);
  EXPECT_FALSE(h.att);
  EXPECT_TRUE(h.names);
  EXPECT_FALSE(h.rnames);
  EXPECT_FALSE(h.unsupported);
  EXPECT_EQ(text.substr(h.pos), "x   y\n");

  EXPECT_TRUE(Read("\n0\n0\ntrue True TRUE\n").rnames);  // notes are optional, case is free
  EXPECT_EQ(Read("\n  7 ;cols\n1\nFALSE FALSE FALSE").nc, 7);
}

TEST(AscHeader, CodesAndUnsupportedFlags) {
  struct Case {
    const char* text;
    int32_t code;
  };
  for (const Case& k :
       {Case{"", ascIncomplete}, Case{"c\n2\n3\n", ascIncomplete}, Case{"c\nx\n3\nTRUE TRUE TRUE\n", ascBadColumnCount},
        Case{"c\n-2\n3\nTRUE TRUE TRUE\n", ascBadColumnCount}, Case{"c\n2x\n3\nTRUE TRUE TRUE\n", ascBadColumnCount},
        Case{"c\n99999999999\n3\nTRUE TRUE TRUE\n", ascBadColumnCount},
        Case{"c\n2\n\nTRUE TRUE TRUE\n", ascBadRowCount}}) {
    const Header h = Read(k.text);
    EXPECT_EQ(h.code, k.code) << k.text;
    EXPECT_EQ(h.comment, "unset") << k.text;  // outputs untouched
    EXPECT_EQ(h.pos, 0u);
  }
  for (const char* flags : {"TRUE TRUE", "TRUE TRUE TRUE TRUE", "YES NO YES", ""}) {
    const Header h = Read(std::string("c\n1\n1\n") + flags + "\n");
    EXPECT_EQ(h.code, ascOK) << flags;
    EXPECT_TRUE(h.unsupported) << flags;
    EXPECT_FALSE(h.att || h.names || h.rnames);
  }
  // A start position past the end is an incomplete header.
  std::string c, s = "c\n1\n1\nTRUE TRUE TRUE\n";
  size_t pos = s.size() + 5;
  int32_t nc = 0, nr = 0;
  bool a, b, d, u;
  EXPECT_EQ(ReadHeaderOfASC(s, pos, c, nc, nr, a, b, d, u), ascIncomplete);
}

TEST(AscHeader, FileForm) {
  const std::string path = zel_test::TempPath("header.asc");
  {
    std::ofstream f(path, std::ios::binary);
    f << "comment line\n4\t;nr. of columns\n0\t;nr. of rows\nTRUE FALSE TRUE\t;flags\n";
  }
  std::string c;
  int32_t nc = 0, nr = 0;
  bool a = false, b = true, d = false, u = true;
  EXPECT_EQ(ReadHeaderOfASC(path, c, nc, nr, a, b, d, u), ascOK);
  EXPECT_EQ(c, "comment line");
  EXPECT_EQ(nc, 4);
  EXPECT_TRUE(a && !b && d && !u);
  std::remove(path.c_str());
  EXPECT_EQ(ReadHeaderOfASC(path, c, nc, nr, a, b, d, u), ascCannotOpen);
}

TEST(StringHelpers, BareNamesEndAtWhiteSpace) {
  // "x   y": two names without quotes, as the curve fit writes them.
  const std::string text = "x   y\n\"q z\"";
  std::vector<std::string> names;
  std::string name;
  TQuotedStrState st = qsIdle;
  for (char ch : text)
    if (ParseQuotedName(ch, '"', name, st)) {
      names.push_back(name);
      name.clear();
      st = qsIdle;
    }
  EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "q z"}));
  // A bare name at the end of the input is complete as it stands.
  name.clear();
  st = qsIdle;
  for (char ch : std::string("\t tail")) ParseQuotedName(ch, '"', name, st);
  EXPECT_EQ(st, qsBare);
  EXPECT_EQ(name, "tail");
}
