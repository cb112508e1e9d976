#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace morva {

// An Ogg, MP3 or WAV file, decoded piece by piece into the audio engine's sample format.
class SoundFile {
public:
    // Null, with a log line, when the file is missing or is no sound.
    [[nodiscard]] static std::unique_ptr<SoundFile> open(const std::string& name);
    ~SoundFile();

    // Answers how many samples it gave, which is fewer than asked for only at the end.
    std::size_t read(std::span<float> samples);
    [[nodiscard]] std::vector<float> readAll();
    void rewind();

private:
    struct State;
    explicit SoundFile(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
};

}  // namespace morva
