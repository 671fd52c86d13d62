#pragma once

#include "store.hpp"

namespace mossbeam {

// The lesson's built files, compiled into the program: one folder "dist"
// holding the page document, its script, stylesheet and survey image.
const Store& embeddedFiles();

}  // namespace mossbeam
