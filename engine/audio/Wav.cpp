/*
 * Converts between 16-bit PCM samples and WAV bytes held in memory. EncodeWav writes a fixed
 * 44-byte mono header followed by the samples, while DecodeWav walks the chunks from byte 12 until
 * it meets the samples and needs the format chunk before them. Both go through helpers that handle
 * integers byte by byte, lowest byte first, so the result does not depend on the host's byte
 * order.
 */
#include "engine/audio/Wav.h"

#include <cstring>
#include <string>
#include <string_view>

namespace engine {

namespace {

void PutLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void PutTag(std::vector<std::uint8_t>& out, std::string_view tag) {
    for (char c : tag) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
}

// Does no range check of its own, so the caller must know that at + count lies within the bytes.
// The two bytes 44 AC (hex) give 0xAC44, which is 44100.
std::uint32_t GetLittle(std::span<const std::uint8_t> bytes, size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    }
    return value;
}

// Compares exactly four bytes, so the tag needs at least four characters. Too few bytes left gives
// false rather than a read past the end.
bool TagAt(std::span<const std::uint8_t> bytes, size_t at, std::string_view tag) {
    return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, tag.data(), 4) == 0;
}

} // namespace

std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples, int rate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> wav;
    wav.reserve(44 + dataBytes);
    PutTag(wav, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes, plus the
    // samples.
    PutLittle(wav, 36 + dataBytes, 4);
    PutTag(wav, "WAVEfmt ");
    PutLittle(wav, 16, 4);
    PutLittle(wav, 1, 2); // PCM
    PutLittle(wav, 1, 2); // mono
    PutLittle(wav, static_cast<std::uint32_t>(rate), 4);
    // Bytes per second, with two bytes to a mono frame: 44100 gives 88200.
    PutLittle(wav, static_cast<std::uint32_t>(rate) * 2, 4);
    PutLittle(wav, 2, 2);
    PutLittle(wav, 16, 2);
    PutTag(wav, "data");
    PutLittle(wav, dataBytes, 4);
    for (std::int16_t sample : samples) {
        PutLittle(wav, static_cast<std::uint16_t>(sample), 2);
    }
    return wav;
}

Result<PcmSound> DecodeWav(std::span<const std::uint8_t> bytes) {
    if (!TagAt(bytes, 0, "RIFF") || !TagAt(bytes, 8, "WAVE")) {
        return Fail("not a RIFF WAVE file");
    }
    int channels = 0;
    PcmSound sound;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = GetLittle(bytes, at + 4, 4);
        const size_t body = at + 8;
        // The loop condition keeps body within the buffer, so the subtraction cannot wrap. The
        // reads inside the chunk below rely on this check.
        if (size > bytes.size() - body) {
            return Fail("a chunk runs past the end at byte " + std::to_string(at));
        }
        if (TagAt(bytes, at, "fmt ")) {
            // The size test comes first because the fields read here reach up to byte 15 of the
            // chunk.
            if (size < 16 || GetLittle(bytes, body, 2) != 1 || GetLittle(bytes, body + 14, 2) != 16) {
                return Fail("not 16-bit PCM");
            }
            channels = static_cast<int>(GetLittle(bytes, body + 2, 2));
            sound.rate = static_cast<int>(GetLittle(bytes, body + 4, 4));
            if ((channels != 1 && channels != 2) || sound.rate < 1000 || sound.rate > 192000) {
                return Fail("neither mono nor stereo, or a rate out of range");
            }
        } else if (TagAt(bytes, at, "data")) {
            if (channels == 0) {
                return Fail("the samples come before their format");
            }
            // The division drops an incomplete last frame: 7 bytes of stereo hold one whole 4-byte
            // frame.
            const size_t frames = size / (2u * static_cast<size_t>(channels));
            sound.samples.resize(frames);
            for (size_t f = 0; f < frames; ++f) {
                float sum = 0.0f;
                for (int c = 0; c < channels; ++c) {
                    const auto raw =
                        static_cast<std::int16_t>(GetLittle(bytes, body + (f * channels + c) * 2, 2));
                    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1; the
                    // average over the channels stays in that range.
                    sum += static_cast<float>(raw) / 32768.0f;
                }
                sound.samples[f] = sum / static_cast<float>(channels);
            }
            return sound;
        }
        at = body + size + (size & 1u); // chunks are padded to even sizes
    }
    return Fail("no samples");
}

} // namespace engine
