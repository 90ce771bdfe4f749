#pragma once
/// \file
/// A process-local clipboard for text. Every TClipboard object reads and
/// writes the same store, which lives as long as the process and is not
/// shared with other programs; access is synchronised, so threads may use
/// it concurrently.

#include <string>

#include "zelnumkit/export.h"
#include "zelnumkit/platform/object.h"

namespace Zel_platform {

/// View of the process's clipboard. Objects are cheap; all of them see the
/// same content.
class ZEL_EXPORT TClipboard : public TPersistent {
public:
  TClipboard() = default;
  ~TClipboard() override;

  /// The text on the clipboard ("" when it holds none).
  std::string AsText() const;
  /// Puts Text on the clipboard, replacing what it held.
  void SetAsText(const std::string& Text);
  /// Empties the clipboard.
  void Clear();
  /// True when the clipboard holds text (also an empty text that was put
  /// there; false after Clear).
  bool HasText() const;
};

/// The clipboard object of the process.
ZEL_EXPORT TClipboard& Clipboard();

}  // namespace Zel_platform
