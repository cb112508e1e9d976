#pragma once

#include "desktop/servers/ZipArchive.h"

namespace test {

using desktop::MakeZip;

}  // namespace test
