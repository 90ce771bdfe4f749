// The process-wide generator: its seeded sequence, the cached normal deviate
// that reseeding drops, and draws and fills from several threads at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

// xoshiro256** seeded through splitmix64, written from the generators'
// published definitions (Blackman and Vigna 2018; Steele et al. 2014), and
// the 53-bit conversion to [0, 1).
struct RefGen {
  uint64_t s[4];
  explicit RefGen(uint64_t seed) {
    for (auto& w : s) {
      seed += 0x9E3779B97F4A7C15ULL;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
      w = z ^ (z >> 31);
    }
  }
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  double Uniform() {
    const uint64_t r = rotl(s[1] * 5, 7) * 9, t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return static_cast<double>(r >> 11) * 0x1.0p-53;
  }
};

// The polar method on the reference stream: the pair (v f, u f).
std::pair<double, double> RefPolarPair(RefGen& g) {
  double u, v, s;
  do {
    u = 2 * g.Uniform() - 1;
    v = 2 * g.Uniform() - 1;
    s = u * u + v * v;
  } while (s >= 1 || s == 0);
  const double f = std::sqrt(-2 * std::log(s) / s);
  return {v * f, u * f};
}

template <class Fill>
void RunOnThreads(int threads, Fill fill) {
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(fill, t);
  for (auto& th : pool) th.join();
}

}  // namespace

TEST(RandomSequence, SeededUniformAndNormalDeviatesFollowTheirDefinitions) {
  const uint64_t seed = zel_test::TestSeed();
  RandSeed(seed);
  RefGen ref(seed);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Random(), ref.Uniform()) << "draw " << i;

  RandSeed(seed);
  RefGen g(seed);
  for (int i = 0; i < 500; ++i) {
    const auto [first, second] = RefPolarPair(g);
    ASSERT_EQ(GRandom(), first) << "pair " << i;
    ASSERT_EQ(GRandom(), second) << "pair " << i;
  }
}

TEST(RandomSequence, ReseedingDropsTheCachedNormalDeviate) {
  RefGen g(77);
  const double first = RefPolarPair(g).first;
  // Each prefix leaves the second deviate of a pair cached; RandSeed and
  // Randomize must drop it.
  for (int prefix : {1, 3}) {
    RandSeed(5);
    for (int i = 0; i < prefix; ++i) GRandom();
    RandSeed(77);
    EXPECT_EQ(GRandom(), first) << "after " << prefix << " draws and RandSeed";

    for (int i = 0; i < prefix; ++i) GRandom();
    Randomize();
    RefGen clock(RandSeed());
    EXPECT_EQ(GRandom(), RefPolarPair(clock).first) << "after " << prefix << " draws and Randomize";
  }
}

// Draws from several threads take the values of one sequence: together they
// are exactly its first values, none lost or repeated. (Each GRandom call
// takes the next value of the normal sequence, the cached one included.)
TEST(RandomThreads, ConcurrentDrawsShareOutOneSequence) {
  const int threads = 4, per = 20000;
  const uint64_t seed = zel_test::TestSeed();
  for (const bool normal : {false, true}) {
    RandSeed(seed);
    std::vector<std::vector<double>> got(threads);
    RunOnThreads(threads, [&](int t) {
      for (int i = 0; i < per; ++i) got[static_cast<size_t>(t)].push_back(normal ? GRandom() : Random());
    });
    std::vector<double> all, expect;
    for (const auto& v : got) all.insert(all.end(), v.begin(), v.end());
    RefGen ref(seed);
    while (expect.size() < all.size()) {
      if (normal) {
        const auto [a, b] = RefPolarPair(ref);
        expect.push_back(a);
        expect.push_back(b);
      } else {
        expect.push_back(ref.Uniform());
      }
    }
    std::sort(all.begin(), all.end());
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(all, expect) << (normal ? "GRandom" : "Random");
  }
}

// A fill holds the generator for all its values, so each container gets a
// contiguous piece of the sequence whichever thread ran first.
TEST(RandomThreads, ConcurrentFillsTakeContiguousPiecesOfTheSequence) {
  const int n = 30001;  // odd: a fill of normal deviates leaves one cached
  const uint64_t seed = zel_test::TestSeed();

  const auto pieces = [&](const std::vector<double>& a, const std::vector<double>& b, const std::vector<double>& ref) {
    std::vector<double> ab(a), ba(b);
    ab.insert(ab.end(), b.begin(), b.end());
    ba.insert(ba.end(), a.begin(), a.end());
    return ab == ref || ba == ref;
  };

  {  // vectors of normal deviates
    TVector v1, v2;
    v1.Resize(n);
    v2.Resize(n);
    RandSeed(seed);
    RunOnThreads(2, [&](int t) { (t ? v2 : v1).FillRandomGauss(0, 1); });
    RandSeed(seed);
    std::vector<double> ref(2 * n);
    for (double& x : ref) x = GRandom();
    const auto values = [&](const TVector& v) {
      std::vector<double> out;
      for (int32_t i = 1; i <= n; ++i) out.push_back(v(i));
      return out;
    };
    EXPECT_TRUE(pieces(values(v1), values(v2), ref));
  }
  {  // matrices of uniform deviates
    TMatrix m1, m2;
    m1.Resize(3, n / 3);
    m2.Resize(3, n / 3);
    RandSeed(seed);
    RunOnThreads(2, [&](int t) { (t ? m2 : m1).FillRandomUniform(0, 1); });
    RefGen ref(seed);
    std::vector<double> expect(2 * static_cast<size_t>(m1.NrOfColumns()) * m1.NrOfRows());
    for (double& x : expect) x = ref.Uniform();
    const auto values = [](const TMatrix& m) {
      return std::vector<double>(m.Data(), m.Data() + static_cast<size_t>(m.NrOfColumns()) * m.NrOfRows());
    };
    EXPECT_TRUE(pieces(values(m1), values(m2), expect));
  }
}
