#pragma once

#include <memory>
#include <string>

#include "Brel2/Legacy/Tls.h"

namespace desktop {

// A fresh self-signed certificate for an IP address. Its key never leaves memory.
class Certificate {
public:
    explicit Certificate(const std::string& address = "127.0.0.1");

    [[nodiscard]] const BrelLegacy::TlsContext& ServerContext() const { return m_context; }
    // A temporary PEM file, removed with the last copy of this object.
    [[nodiscard]] const std::string& File() const { return *m_file; }

private:
    BrelLegacy::TlsContext m_context;
    std::shared_ptr<const std::string> m_file;
};

}  // namespace desktop
