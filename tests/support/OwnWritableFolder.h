#pragma once

#include "platform/engine/FileUtils.h"
#include "tests/support/TempFolder.h"

namespace test {

// The writable folder of the test's own, set from its start: what is made there, such as the installation key that
// signs login codes, is shared with no test that runs beside it.
class OwnWritableFolder {
protected:
    OwnWritableFolder() { morva::FileUtils::getInstance()->setWritablePath(m_writable.Path()); }

    TempFolder m_writable;
};

}  // namespace test
