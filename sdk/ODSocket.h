#pragma once

#include <shared_mutex>
#include <string>

#include "sdk/BaseSocket.h"

namespace orbeksdk31 {

// One blocking IPv4 socket. A thread may receive while others send or close. Only Close() closes the descriptor.
class ODSocket final : public BaseSocket {
public:
    static constexpr int kNoDescriptor = -1;
    enum SelectResult { kSelectFailed = -1, kReadable = -2, kNotReadable = -3 };

    explicit ODSocket(int descriptor = kNoDescriptor) : m_descriptor(descriptor) {}
    // The previous descriptor stays open.
    ODSocket& operator=(int descriptor);
    explicit operator int() const;

    // BSD sockets need no setting up or tearing down, and the class keeps no error.
    static int Init() { return 0; }
    static int Clean() { return 0; }
    static int GetError() { return -1; }

    bool Create(int domain, int type, int protocol);
    bool Connect(const char* host, unsigned short port);
    bool Bind(unsigned short port);
    bool Listen(int backlog);
    bool Accept(ODSocket& accepted, std::string* peerAddress = nullptr);
    // Waits until there is something to read.
    SelectResult Select();

    // The byte count, 0 once the peer has closed, or -1.
    int Recv(char* buffer, int size, int flags = 0);
    // The result of the last system call, or 0 for an empty text.
    int Send(const std::string& text) override;
    // The length, or -1.
    int Send(const char* data, int length, int flags = 0);
    // Ends the calls in which other threads are blocked.
    void Close() override;

    // Gives the first IPv4 address of `host` in dotted form.
    static bool DnsParse(const char* host, std::string& address);

private:
    int SendAll(std::string_view bytes, int flags);

    // Shared by every call that uses the descriptor, so that its number cannot be closed and reused under one.
    mutable std::shared_mutex m_mutex;
    int m_descriptor;
};

}  // namespace orbeksdk31
