#include "Kelmar/SharedBuffer.h"

#include <memory>

#include "Kelmar/Concurrent/ConcurrentDualQueue.h"
#include "Kelmar/Exception.h"
#include "Kelmar/Singleton.h"
#include "Kelmar/Trace.h"

namespace Kelmar {
namespace {

// Grows to the largest number of chunks that were alive at one time.
struct SharedBufferChunkPool : Singleton<SharedBufferChunkPool, Order::kChunkPool> {
    ConcurrentDualQueue<std::unique_ptr<SharedBufferChunk>> freeChunks;
};

SharedBufferChunk* TakeChunk(std::size_t size) {
    if (size > SharedBuffer::kMaxSize) {
        Trace::Fail("SharedBuffer", "Too large size",
                    {Sprintf("  size: %u, maxSize: %u", size, SharedBuffer::kMaxSize)});
        throw Exception("SharedBuffer", Exception::kInvalidArgument);
    }
    std::unique_ptr<SharedBufferChunk> chunk;
    if (auto* pool = SharedBufferChunkPool::Instance(); !pool || !pool->freeChunks.TryPop(chunk, false)) {
        chunk = std::make_unique<SharedBufferChunk>();
    }
    return chunk.release();
}

}  // namespace

void intrusive_ptr_add_ref(SharedBufferChunk* chunk) {
    ++chunk->references;
}

void intrusive_ptr_release(SharedBufferChunk* chunk) {
    if (--chunk->references == 0) {
        std::unique_ptr<SharedBufferChunk> unused(chunk);
        if (auto* pool = SharedBufferChunkPool::Instance()) {
            pool->freeChunks.Push(std::move(unused));
        }
    }
}

SharedBuffer::SharedBuffer(std::size_t size) : m_size(size), m_chunk(TakeChunk(size)) {}

}  // namespace Kelmar
