#pragma once

#include <memory>
#include <string>

#include "platform/engine/Node.h"

namespace morva::ui {

// Builds the node tree of a layout file (docs/formats.md). Null, with a log line, when the file is missing or faulty.
[[nodiscard]] std::shared_ptr<Node> loadLayout(const std::string& file);

}  // namespace morva::ui
