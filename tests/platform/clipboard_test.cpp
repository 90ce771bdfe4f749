// The process-local clipboard.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "zelnumkit/zelnumkit.h"

using namespace zel;

TEST(Clipboard, AllObjectsShareOneStore) {
  TClipboard a, b;
  a.Clear();
  EXPECT_FALSE(b.HasText());
  EXPECT_EQ(b.AsText(), "");
  // The text holds a NUL at index 11, so the explicit length 14 keeps the bytes after it; the
  // store must keep all 14 bytes, not stop at the NUL.
  a.SetAsText(std::string("line 1\nline\0 2", 14));
  EXPECT_TRUE(Clipboard().HasText());
  EXPECT_EQ(b.AsText(), std::string("line 1\nline\0 2", 14));
  b.SetAsText("");
  EXPECT_TRUE(a.HasText());  // empty text is still text
  Clipboard().Clear();
  EXPECT_FALSE(a.HasText());
}

TEST(Clipboard, ConcurrentUseIsSafe) {
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k)
    threads.emplace_back([k] {
      TClipboard c;
      const std::string mine(100, static_cast<char>('a' + k));
      for (int i = 0; i < 2000; ++i) {
        c.SetAsText(mine);
        const std::string seen = c.AsText();
        // Whatever a reader sees is one whole text some writer put there.
        ASSERT_EQ(seen.size(), 100u);
        // Every character must equal the first, so a text mixing two threads' letters, or a partly
        // written one, fails here.
        ASSERT_EQ(seen.find_first_not_of(seen[0]), std::string::npos);
      }
    });
  for (auto& t : threads) t.join();
  // The store is shared by every TClipboard object, so it is cleared for the tests that follow.
  Clipboard().Clear();
}
