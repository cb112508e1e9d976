#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace GAME_VARIANT {

// Choices that the server made for a fish, so that it swims alike on every client. Read round and round.
class SyncList {
public:
    SyncList() = default;
    explicit SyncList(std::vector<float> values) : m_values(std::move(values)) {}

    [[nodiscard]] std::optional<float> Peek() const {
        return m_values.empty() ? std::nullopt : std::optional(m_values[m_position]);
    }

    std::optional<float> Next() {
        const auto value = Peek();
        if (value) {
            m_position = (m_position + 1) % m_values.size();
        }
        return value;
    }

    void Rewind() { m_position = 0; }

private:
    std::vector<float> m_values;
    std::size_t m_position = 0;
};

}  // namespace GAME_VARIANT
