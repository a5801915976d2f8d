/*
 * Builds a float WAV file in memory and writes it in one go. The put_ helpers append the header
 * fields byte by byte; the samples follow in a second buffer, and the stream is checked once at
 * the end. The sizes in the header are worked out before anything is written, so they must match
 * the chunks that are appended.
 */
#include "wav_file.hpp"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace ga::tools {
namespace {

// WAV is little-endian throughout.
void put_u16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

void put_u32(std::vector<char>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((v >> shift) & 0xff));
    }
}

// The array type admits only four-letter literals; the closing zero byte is left out.
void put_tag(std::vector<char>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

bool write_float_wav(const std::filesystem::path& path, std::span<const float> interleaved, int channels,
                     int sample_rate, std::string& error) {
    constexpr std::uint16_t kIeeeFloat = 3;
    constexpr std::uint32_t kBytesPerSample = 4;
    // Rounds down to whole frames: 5 stereo samples give 2 frames and 16 data bytes. channels must
    // be at least 1.
    const auto frames = static_cast<std::uint32_t>(interleaved.size() / static_cast<std::size_t>(channels));
    const std::uint32_t data_bytes = frames * static_cast<std::uint32_t>(channels) * kBytesPerSample;

    std::vector<char> header;
    put_tag(header, "RIFF");
    // Counts what follows this field: "WAVE", then each chunk with its 8 bytes of tag and size.
    // That is 50 + data_bytes.
    put_u32(header, 4 + (8 + 18) + (8 + 4) + (8 + data_bytes));
    put_tag(header, "WAVE");
    // A float format chunk carries an (empty) extension and a fact chunk.
    put_tag(header, "fmt ");
    put_u32(header, 18);
    put_u16(header, kIeeeFloat);
    put_u16(header, static_cast<std::uint16_t>(channels));
    put_u32(header, static_cast<std::uint32_t>(sample_rate));
    put_u32(header, static_cast<std::uint32_t>(sample_rate) * static_cast<std::uint32_t>(channels) * kBytesPerSample);
    put_u16(header, static_cast<std::uint16_t>(channels * static_cast<int>(kBytesPerSample)));
    put_u16(header, 8 * kBytesPerSample);
    put_u16(header, 0);
    put_tag(header, "fact");
    put_u32(header, 4);
    put_u32(header, frames);
    put_tag(header, "data");
    put_u32(header, data_bytes);

    std::vector<char> body(data_bytes);
    // Shifting the bits out gives the same bytes on any host: 1.0f is 0x3f800000 and is stored as
    // 00 00 80 3f.
    for (std::size_t i = 0; i < body.size() / kBytesPerSample; ++i) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &interleaved[i], sizeof bits);
        for (std::uint32_t b = 0; b < kBytesPerSample; ++b) {
            body[i * kBytesPerSample + b] = static_cast<char>((bits >> (8 * b)) & 0xff);
        }
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(header.data(), static_cast<std::streamsize>(header.size()));
    file.write(body.data(), static_cast<std::streamsize>(body.size()));
    // Closing flushes the buffer and can itself fail, so it comes before the check, which also
    // catches a failed open.
    file.close();
    if (!file) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace ga::tools
