/*
 * Keeps one clipboard text for the whole process in a static store guarded by a mutex, so every
 * TClipboard object, including the one Clipboard() returns, reads and writes the same text. The
 * HasText flag is kept apart from the text, so an empty string that was set still counts as text;
 * only Clear resets it.
 */
#include "zelnumkit/platform/clipboard.h"

#include <mutex>
#include <utility>

namespace Zel_platform {

namespace {

struct ClipboardStore {
  std::mutex Lock;
  std::string Text;
  bool HasText = false;
};

// Function-local static, built on first call with thread-safe initialisation guaranteed by the
// language.
ClipboardStore& Store() {
  static ClipboardStore s;
  return s;
}

}  // namespace

TClipboard::~TClipboard() = default;

std::string TClipboard::AsText() const {
  ClipboardStore& s = Store();
  const std::lock_guard<std::mutex> g(s.Lock);
  return s.Text;
}

void TClipboard::SetAsText(const std::string& Text) {
  std::string copy = Text;  // allocate outside the lock
  ClipboardStore& s = Store();
  const std::lock_guard<std::mutex> g(s.Lock);
  // The swap leaves the previous text in copy, which is destroyed after the guard releases the
  // lock.
  s.Text.swap(copy);
  s.HasText = true;
}

void TClipboard::Clear() {
  std::string old;
  ClipboardStore& s = Store();
  {
    const std::lock_guard<std::mutex> g(s.Lock);
    // The old text leaves the store under the lock and is freed after the block, outside it.
    s.Text.swap(old);
    s.HasText = false;
  }
}

bool TClipboard::HasText() const {
  ClipboardStore& s = Store();
  const std::lock_guard<std::mutex> g(s.Lock);
  return s.HasText;
}

TClipboard& Clipboard() {
  static TClipboard c;
  return c;
}

}  // namespace Zel_platform
