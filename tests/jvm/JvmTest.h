#pragma once

#include <string>

#include <gmock/gmock.h>

#include "tests/support/FrameworkTest.h"

namespace test {

// A text that JNI's own "UTF-8" would mangle, and how the probe shows it.
inline const std::string kAwkwardText("é魚🐟\0!", 11);
inline const std::string kAwkwardTextShown = "<e9><9b5a><1f41f><0>!";

// The running framework, with the library loaded into a real VM whose classes are those of the folder "java". A test
// fails when the VM's JNI checks complain, an exception is left pending or a reference has leaked.
class JvmTest : public FrameworkTest {
protected:
    static constexpr char kProbe[] = "probe/Probe";

    JvmTest();
    ~JvmTest() override;

    // The calls that the Java side has got since the last time, as "Class.method(argument, ...)".
    [[nodiscard]] static std::string TakeJavaCalls();
};

}  // namespace test
