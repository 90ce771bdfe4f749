// TDataTable: block mean and variance, the row sort with headers, CSV
// export and import, XML save and load, each beside its baseline in one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include <unistd.h>
#include <pugixml.hpp>

#include "zelnumkit/zelnumkit.h"

namespace {

// Each benchmark gets its own file name, and the process id keeps concurrent runs of the program
// from writing over each other's files in /tmp.
std::string ScratchPath(const char* Name) {
  return "/tmp/zel_datatable_bench_" + std::to_string(::getpid()) + "_" + Name;
}

// Nc x Nr uniform values in [0, 1000), every 16th cell empty.
void FillTable(zel::TDataTable& T, int32_t Nc, int32_t Nr, uint64_t Seed) {
  // Seeding the library's generator first means FillTable gives the same cells for the same Seed,
  // so the two CSV import benchmarks (seed 3) read files made from equal tables, and so do the two
  // XML load benchmarks (seed 4).
  zel::RandSeed(Seed);
  T.Resize(Nc, Nr);
  T.NumericData()->FillRandomUniform(0, 1000);
  // Starting at r = c shifts the pattern per column: column 1 empties rows 1, 17, 33, ..., column
  // 2 empties rows 2, 18, ..., so each column loses one cell in 16.
  for (int32_t c = 1; c <= Nc; ++c)
    for (int32_t r = c; r <= Nr; r += 16) T.SetCellState(c, r, zel::csEmpty);
}

// Reads in 64 KiB chunks until fread returns 0; a file that cannot be opened gives an empty
// string, which the CSV baseline then parses as no rows.
std::string ReadAll(const std::string& Path) {
  std::string t;
  if (FILE* f = std::fopen(Path.c_str(), "rb")) {
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) t.append(buf, n);
    std::fclose(f);
  }
  return t;
}

// A file that cannot be opened is skipped without notice, and the count fwrite returns is not
// checked.
void WriteAll(const std::string& Path, const std::string& Text) {
  if (FILE* f = std::fopen(Path.c_str(), "wb")) {
    std::fwrite(Text.data(), 1, Text.size(), f);
    std::fclose(f);
  }
}

// ---- mean and variance of 10^7 cells -------------------------------------------------------

constexpr int32_t kMvCols = 10, kMvRows = 1000000;

// The table is built once outside the loop, so only MeanVarOfNumCells over the 10 x 10^6 cells is
// timed.
void BM_MeanVar_TDataTable(benchmark::State& st) {
  zel::TDataTable t;
  FillTable(t, kMvCols, kMvRows, 1);
  for (auto _ : st) {
    double mean = 0, var = 0;
    benchmark::DoNotOptimize(t.MeanVarOfNumCells(0, 0, 0, 0, mean, var));
    benchmark::DoNotOptimize(var);
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kMvCols} * kMvRows);
}
BENCHMARK(BM_MeanVar_TDataTable)->Unit(benchmark::kMillisecond);

// The plain loop: sum and sum of squares of the values whose state marks a
// number, column by column.
void BM_MeanVar_Baseline_PlainLoop(benchmark::State& st) {
  // One flat array of 10^7 values and a parallel array of one state byte each, all states 0 except
  // the marks set below.
  const size_t n = size_t{kMvCols} * kMvRows;
  std::vector<double> v(n);
  std::vector<uint8_t> s(n, 0);
  zel::RandSeed(1);
  for (auto& x : v) x = 1000 * zel::Random();
  // Flat indices 0, 16, 32, ... are marked, the same one-in-16 density as FillTable though not the
  // same cells.
  for (size_t i = 0; i < n; i += 16) s[i] = zel::csEmpty;
  for (auto _ : st) {
    double s1 = 0, s2 = 0;
    int64_t k = 0;
    for (size_t i = 0; i < n; ++i)
      if ((s[i] & 3) == 0) {
        s1 += v[i];
        s2 += v[i] * v[i];
        ++k;
      }
    // One-pass sample variance: for 1, 2, 3 it gives s1 = 6, s2 = 14, mean = 2 and (14 - 12) / 2 =
    // 1. It needs k >= 2; here k is about 15/16 of 10^7.
    const double mean = s1 / static_cast<double>(k);
    benchmark::DoNotOptimize(mean);
    benchmark::DoNotOptimize((s2 - s1 * mean) / static_cast<double>(k - 1));
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kMvCols} * kMvRows);
}
BENCHMARK(BM_MeanVar_Baseline_PlainLoop)->Unit(benchmark::kMillisecond);

// ---- row sort of 10^6 rows x 4 columns with headers ----------------------------------------------

constexpr int32_t kSortCols = 4, kSortRows = 1000000;

void BM_SortRows_TDataTable(benchmark::State& st) {
  zel::TDataTable base;
  FillTable(base, kSortCols, kSortRows, 2);
  // Each row's attribute is its starting row number, so the sort also has to carry attributes
  // along, as the baseline does with atts.
  for (int32_t r = 1; r <= kSortRows; ++r) base.SetRowAttrib(r, r);
  zel::TDataTable t;
  for (auto _ : st) {
    // The untimed copy restores the unsorted base, so every timed sort starts from the same input
    // instead of from rows already sorted by the previous pass.
    st.PauseTiming();
    t.CopyContentsFrom(&base);
    st.ResumeTiming();
    t.SortRows(1, true, 0, 0, 0, 0, true);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kSortRows});
}
BENCHMARK(BM_SortRows_TDataTable)->Unit(benchmark::kMillisecond)->Iterations(3);

// std::sort of (key, row) pairs, then the permutation applied to the four
// value columns, their states, the row names and the row attributes.
void BM_SortRows_Baseline_StdSortAndPermute(benchmark::State& st) {
  const size_t n = kSortRows;
  std::vector<std::vector<double>> cols(kSortCols, std::vector<double>(n));
  std::vector<std::vector<uint8_t>> states(kSortCols, std::vector<uint8_t>(n, 0));
  // Row names are "R-1", "R-2", ..., one per row, so the permutation also moves strings, as a
  // header-carrying sort must.
  std::vector<zel::TDTNameStr> names(n);
  std::vector<int32_t> atts(n);
  zel::RandSeed(2);
  for (auto& c : cols)
    for (auto& x : c) x = 1000 * zel::Random();
  for (size_t r = 0; r < n; ++r) {
    names[r] = "R-" + std::to_string(r + 1);
    atts[r] = static_cast<int32_t>(r);
  }
  std::vector<std::pair<double, uint32_t>> keys(n);
  std::vector<double> tmp(n);
  std::vector<uint8_t> tmpS(n);
  std::vector<zel::TDTNameStr> tmpN(n);
  std::vector<int32_t> tmpA(n);
  for (auto _ : st) {
    st.PauseTiming();
    // Only the value columns are restored from cols; states, names and atts stay in their permuted
    // order across iterations, which changes their contents but not the work done.
    auto work = cols;
    st.ResumeTiming();
    for (size_t r = 0; r < n; ++r) keys[r] = {work[0][r], static_cast<uint32_t>(r)};
    // The comparator looks only at the key, and std::sort is not stable, so rows with equal keys
    // may come out in any order.
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int32_t c = 0; c < kSortCols; ++c) {
      // Gather: new row r takes old row keys[r].second. The swap leaves the old column in tmp,
      // which serves as scratch for the next column, so nothing is allocated inside the loop.
      for (size_t r = 0; r < n; ++r) tmp[r] = work[static_cast<size_t>(c)][keys[r].second];
      work[static_cast<size_t>(c)].swap(tmp);
      for (size_t r = 0; r < n; ++r) tmpS[r] = states[static_cast<size_t>(c)][keys[r].second];
      states[static_cast<size_t>(c)].swap(tmpS);
    }
    for (size_t r = 0; r < n; ++r) tmpN[r] = names[keys[r].second];
    names.swap(tmpN);
    for (size_t r = 0; r < n; ++r) tmpA[r] = atts[keys[r].second];
    atts.swap(tmpA);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kSortRows});
}
BENCHMARK(BM_SortRows_Baseline_StdSortAndPermute)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- CSV of 10^6 cells ------------------------------------------------------------------------------

constexpr int32_t kCsvCols = 10, kCsvRows = 100000;

void BM_CsvExport_TDataTable(benchmark::State& st) {
  zel::TDataTable t;
  FillTable(t, kCsvCols, kCsvRows, 3);
  // Every state is set to 0, clearing the csEmpty marks FillTable made, so all 10^6 cells hold
  // numbers when exported.
  t.SetAllCellStates(0);
  const std::string path = ScratchPath("export.csv");
  for (auto _ : st) benchmark::DoNotOptimize(t.ExportAsCSV(path, -1, zel::csvComma, false, false));
  std::remove(path.c_str());
  st.SetItemsProcessed(st.iterations() * int64_t{kCsvCols} * kCsvRows);
}
BENCHMARK(BM_CsvExport_TDataTable)->Unit(benchmark::kMillisecond);

// std::to_chars of every value (shortest form), row by row, into a buffer
// written to the file.
void BM_CsvExport_Baseline_ToChars(benchmark::State& st) {
  zel::TDataTable t;
  FillTable(t, kCsvCols, kCsvRows, 3);
  // NumericData is column-major: cell (c, r), counting from 0, is at c * kCsvRows + r, the index
  // used below.
  const double* v = t.NumericData()->Data();
  const std::string path = ScratchPath("export_base.csv");
  for (auto _ : st) {
    std::string out;
    char buf[32];
    for (size_t r = 0; r < kCsvRows; ++r) {
      for (size_t c = 0; c < kCsvCols; ++c) {
        if (c > 0) out.push_back(',');
        // to_chars with no format gives the shortest text that reads back to the same double; 32
        // bytes is enough for any double.
        const auto res = std::to_chars(buf, buf + sizeof buf, v[c * kCsvRows + r]);
        out.append(buf, res.ptr);
      }
      out.push_back('\n');
    }
    // The whole text is built in memory and written with one fwrite per iteration.
    WriteAll(path, out);
  }
  std::remove(path.c_str());
  st.SetItemsProcessed(st.iterations() * int64_t{kCsvCols} * kCsvRows);
}
BENCHMARK(BM_CsvExport_Baseline_ToChars)->Unit(benchmark::kMillisecond);

void BM_CsvImport_TDataTable(benchmark::State& st) {
  zel::TDataTable t;
  FillTable(t, kCsvCols, kCsvRows, 3);
  t.SetAllCellStates(0);
  const std::string path = ScratchPath("import.csv");
  // The file is written once before the loop by the library's own exporter, so this benchmark and
  // the from_chars baseline parse the same format.
  t.ExportAsCSV(path, -1, zel::csvComma, false, false);
  zel::TDataTable u;
  for (auto _ : st) benchmark::DoNotOptimize(u.ImportFromCSV(path, zel::csvComma, false, false));
  std::remove(path.c_str());
  st.SetItemsProcessed(st.iterations() * int64_t{kCsvCols} * kCsvRows);
}
BENCHMARK(BM_CsvImport_TDataTable)->Unit(benchmark::kMillisecond);

// The file read whole, then std::from_chars over the fields into a
// column-major buffer.
void BM_CsvImport_Baseline_FromChars(benchmark::State& st) {
  zel::TDataTable t;
  FillTable(t, kCsvCols, kCsvRows, 3);
  t.SetAllCellStates(0);
  const std::string path = ScratchPath("import_base.csv");
  t.ExportAsCSV(path, -1, zel::csvComma, false, false);
  std::vector<double> v(size_t{kCsvCols} * kCsvRows);
  for (auto _ : st) {
    const std::string text = ReadAll(path);
    const char* p = text.data();
    const char* end = p + text.size();
    // The parse assumes exactly kCsvCols numbers per line, each followed by one single-character
    // separator (comma or '\n'). The error code of from_chars is not checked, and a short file
    // ends the row loop once p reaches end.
    for (size_t r = 0; r < kCsvRows && p < end; ++r)
      for (size_t c = 0; c < kCsvCols; ++c) {
        const auto res = std::from_chars(p, end, v[c * kCsvRows + r]);
        p = res.ptr + 1;  // the delimiter or the line end
      }
    benchmark::DoNotOptimize(v.data());
  }
  std::remove(path.c_str());
  st.SetItemsProcessed(st.iterations() * int64_t{kCsvCols} * kCsvRows);
}
BENCHMARK(BM_CsvImport_Baseline_FromChars)->Unit(benchmark::kMillisecond);

// ---- XML of 10^6 cells ---------------------------------------------------------------------------------

void BM_XmlSave_TDataTable(benchmark::State& st) {
  zel::TDataTable t;
  FillTable(t, kCsvCols, kCsvRows, 4);
  const std::string path = ScratchPath("save.xml");
  for (auto _ : st) t.SaveAsXMLFile(path, -1, "bench");
  std::remove(path.c_str());
  st.SetItemsProcessed(st.iterations() * int64_t{kCsvCols} * kCsvRows);
}
BENCHMARK(BM_XmlSave_TDataTable)->Unit(benchmark::kMillisecond);

// pugixml alone: the same cell elements built as a document and saved.
void BM_XmlSave_Baseline_Pugixml(benchmark::State& st) {
  zel::TDataTable t;
  FillTable(t, kCsvCols, kCsvRows, 4);
  const double* v = t.NumericData()->Data();
  const std::string path = ScratchPath("save_base.xml");
  for (auto _ : st) {
    pugi::xml_document doc;
    // The names datatable, datacells and cell, with col and row attributes, are the ones the load
    // baseline looks up in the file SaveAsXMLFile writes.
    pugi::xml_node cells = doc.append_child("datatable").append_child("datacells");
    char buf[32];
    for (int32_t c = 1; c <= kCsvCols; ++c)
      for (int32_t r = 1; r <= kCsvRows; ++r) {
        pugi::xml_node e = cells.append_child("cell");
        e.append_attribute("col") = c;
        e.append_attribute("row") = r;
        // to_chars writes no terminator, so a '\0' is stored at res.ptr to make buf a C string for
        // set_value; the shortest form of a double leaves room for it in 32 bytes.
        const auto res = std::to_chars(buf, buf + sizeof buf, v[static_cast<size_t>(c - 1) * kCsvRows + (r - 1)]);
        *res.ptr = '\0';
        e.append_child(pugi::node_pcdata).set_value(buf);
      }
    doc.save_file(path.c_str());
  }
  std::remove(path.c_str());
  st.SetItemsProcessed(st.iterations() * int64_t{kCsvCols} * kCsvRows);
}
BENCHMARK(BM_XmlSave_Baseline_Pugixml)->Unit(benchmark::kMillisecond);

void BM_XmlLoad_TDataTable(benchmark::State& st) {
  zel::TDataTable t;
  FillTable(t, kCsvCols, kCsvRows, 4);
  const std::string path = ScratchPath("load.xml");
  // The XML file is written once before the loop; each iteration loads it into the same table u.
  t.SaveAsXMLFile(path, -1, "bench");
  zel::TDataTable u;
  for (auto _ : st) benchmark::DoNotOptimize(u.LoadFromXMLFile(path, "bench"));
  std::remove(path.c_str());
  st.SetItemsProcessed(st.iterations() * int64_t{kCsvCols} * kCsvRows);
}
BENCHMARK(BM_XmlLoad_TDataTable)->Unit(benchmark::kMillisecond);

// pugixml alone: the same file parsed, every cell's position and value read.
void BM_XmlLoad_Baseline_Pugixml(benchmark::State& st) {
  zel::TDataTable t;
  FillTable(t, kCsvCols, kCsvRows, 4);
  const std::string path = ScratchPath("load_base.xml");
  t.SaveAsXMLFile(path, -1, "bench");
  std::vector<double> v(size_t{kCsvCols} * kCsvRows);
  for (auto _ : st) {
    pugi::xml_document doc;
    // In pugixml, a missing child gives an empty node, so if the expected names are absent the
    // loop runs zero times instead of failing.
    doc.load_file(path.c_str());
    for (pugi::xml_node e : doc.child("datatable").child("datacells").children("cell")) {
      const int c = e.attribute("col").as_int(), r = e.attribute("row").as_int();
      const char* s = e.child_value();
      double x = 0;
      // from_chars leaves x untouched on failure, so a cell whose text does not parse, or that has
      // no text, stores 0.
      std::from_chars(s, s + std::char_traits<char>::length(s), x);
      // Cells are placed by their 1-based col and row attributes, so the order of elements in the
      // file does not matter.
      v[static_cast<size_t>(c - 1) * kCsvRows + static_cast<size_t>(r - 1)] = x;
    }
    benchmark::DoNotOptimize(v.data());
  }
  std::remove(path.c_str());
  st.SetItemsProcessed(st.iterations() * int64_t{kCsvCols} * kCsvRows);
}
BENCHMARK(BM_XmlLoad_Baseline_Pugixml)->Unit(benchmark::kMillisecond);

}  // namespace
