// Review aid: the four pages and the confirmation dialog composed with their texts, roughly where
// the markup places them, in both languages. It does not replace the real window; it shows whether
// the art leaves room and contrast for the texts.
#pragma once

#include <string>

namespace skinpack {

class PageMockup {
 public:
  static bool Render(const std::string& path, std::string& error);
};

}  // namespace skinpack
