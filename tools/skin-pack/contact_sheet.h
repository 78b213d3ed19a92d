// One PNG showing every skin picture, for reviewing the art: the pages at full size, state strips
// enlarged on the kind of background they are drawn on, each labelled with its name and size.
#pragma once

#include <string>

namespace skinpack {

class ContactSheet {
 public:
  static bool Render(const std::string& path, std::string& error);
};

}  // namespace skinpack
