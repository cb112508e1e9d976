#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string_view>

#include <boost/intrusive_ptr.hpp>

namespace Kelmar {

// A pooled block of storage.
struct SharedBufferChunk {
    static constexpr std::size_t kSize = 4096;

    std::atomic<std::uint32_t> references = 0;
    std::array<std::uint8_t, kSize> data{};
};

void intrusive_ptr_add_ref(SharedBufferChunk* chunk);
void intrusive_ptr_release(SharedBufferChunk* chunk);

// Up to 4096 bytes whose storage its copies share. Once the pool has warmed up, making one allocates nothing.
class SharedBuffer {
public:
    static constexpr std::size_t kMaxSize = SharedBufferChunk::kSize;

    // The bytes are whatever the chunk held before. A size above kMaxSize throws Kelmar::Exception.
    explicit SharedBuffer(std::size_t size = 0);

    [[nodiscard]] std::size_t Size() const { return m_size; }
    [[nodiscard]] std::span<std::uint8_t> Bytes() const { return {m_chunk->data.data(), m_size}; }
    [[nodiscard]] std::string_view View() const {
        return {reinterpret_cast<const char*>(m_chunk->data.data()), m_size};
    }

private:
    std::size_t m_size;
    boost::intrusive_ptr<SharedBufferChunk> m_chunk;
};

}  // namespace Kelmar
