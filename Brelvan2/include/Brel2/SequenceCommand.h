// Lists that are too long for one command travel as a sequence of them.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Brel2/Command.h"
#include "Kelmar/Concurrent/Mutex.h"
#include "Kelmar/Exception.h"

namespace Brel2 {

// Precedes the records of one chunk.
struct SequenceCommandHeader {
    std::uint32_t sequence = 0;  // the same in all chunks of a list
    bool isLast = false;
    std::uint16_t itemCount = 0;

    void ReadFromStream(Kelmar::MemoryReader& reader);
    void WriteToStream(Kelmar::MemoryWriter& writer) const;
};

// Precedes the JSON texts of one chunk.
struct SequenceJsonCommandHeader {
    std::uint32_t headerValue = 0;
    bool isLast = false;
    std::uint16_t itemCount = 0;

    void ReadFromStream(Kelmar::MemoryReader& reader);
    void WriteToStream(Kelmar::MemoryWriter& writer) const;
};

// A list whose chunks would gather more items than the receiver's most. What it had gathered is dropped.
class ListTooLong : public Kelmar::Exception {
public:
    using Kelmar::Exception::Exception;
};

// Collects the chunks of a list. A newer list replaces an unfinished one; an older one is ignored. Safe on any thread.
template <typename Item, typename Title = Kelmar::EmptyType>
class SequenceCommandReceiver {
public:
    static constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

    // A list from a peer, whose chunks need never say that they are the last, is gathered up to a limit.
    explicit SequenceCommandReceiver(std::size_t mostItems = kUnbounded) : m_mostItems(mostItems) {}
    virtual ~SequenceCommandReceiver() = default;

    // Whether the chunk completes the list. One that is cut short throws Kelmar::Exception and changes nothing; one
    // past the most items throws ListTooLong.
    virtual bool Receive(Kelmar::MemoryReader& reader) {
        constexpr std::uint32_t kHalfRange = 0x80000000;
        const std::lock_guard lock(m_mutex);
        SequenceCommandHeader header;
        header.ReadFromStream(reader);
        const std::uint32_t ahead = m_expected == 0 ? 0 : header.sequence - m_expected;
        if (ahead > kHalfRange) {
            return false;
        }
        Title{}.ReadFromStream(reader);
        std::vector<Item> items;
        while (items.size() < header.itemCount) {
            items.emplace_back().ReadFromStream(reader);
        }
        if (ahead != kHalfRange) {
            m_expected = header.sequence;
            if (ahead != 0) {
                m_items.clear();
            }
        }
        if (items.size() > m_mostItems - m_items.size()) {
            m_items.clear();
            throw ListTooLong("Receive", "the list holds more than " + std::to_string(m_mostItems) + " items");
        }
        m_items.insert(m_items.end(), items.begin(), items.end());
        return header.isLast;
    }

    virtual bool Receive(const Command& command) {
        Kelmar::MemoryReader reader(command.GetContent());
        return Receive(reader);
    }

    void AssignTo(std::vector<Item>& list) const {
        const std::lock_guard lock(m_mutex);
        list = m_items;
    }

    // From then on, a repeated chunk of the collected list counts as older.
    void Reset() {
        const std::lock_guard lock(m_mutex);
        if (!m_items.empty()) {
            m_items.clear();
            ++m_expected;
        }
    }

private:
    const std::size_t m_mostItems;
    mutable Kelmar::Mutex m_mutex;
    std::vector<Item> m_items;
    std::uint32_t m_expected = 0;
};

}  // namespace Brel2
