// File format of the preference store, version 1. All integers are
// little-endian, whatever the machine.
//
//   offset  size  field
//   0       8     magic: the bytes "GAPREFS" and 0x1A (0x1A stops `type` on
//                 some consoles and makes a text editor's damage likely to show)
//   8       4     format version, u32 (1)
//   12      4     number of entries, u32
//   16      ...   the entries, keys in ascending byte order, each:
//                   1     kind: 1 = int32, 2 = text
//                   4     key length in bytes, u32
//                   n     key bytes (any bytes)
//                   kind 1: 4 bytes, the int32 in two's complement
//                   kind 2: 4 bytes text length, u32, then the text bytes
//   end-4   4     CRC-32 (zlib's) of every byte before it
//
// A file is accepted only when all of it checks out: magic, version,
// checksum, every entry inside the file, a known kind, no key twice and no
// byte left over. Anything else is damage, and the reader gets nothing from
// it, so a half-written or bit-flipped file can never feed the game a mix of
// old and garbage values. The order of keys is not checked on reading; it is
// only there to make the writer deterministic.
#include "engine/prefs_file/prefs_codec.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <string_view>
#include <utility>
#include <variant>

#include "engine/prefs_file/crc32.hpp"

namespace ga::prefs_file {

namespace {

constexpr std::array<std::uint8_t, 8> kMagic{'G', 'A', 'P', 'R', 'E', 'F', 'S', 0x1A};
constexpr std::size_t kHeaderSize = PrefsFrameCheck::kHeaderBytes;
constexpr std::size_t kChecksumSize = PrefsFrameCheck::kChecksumBytes;
constexpr std::uint8_t kKindInt = 1;
constexpr std::uint8_t kKindText = 2;

// Appends fields to a buffer reserved to the exact final size up front.
class Writer {
public:
    explicit Writer(std::size_t size) { out_.reserve(size); }

    void u8(std::uint8_t v) { out_.push_back(v); }
    void u32(std::uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) u8(static_cast<std::uint8_t>((v >> shift) & 0xFFu));
    }
    void bytes(std::string_view v) {
        u32(static_cast<std::uint32_t>(v.size()));
        out_.insert(out_.end(), v.begin(), v.end());
    }
    std::span<const std::uint8_t> written() const { return out_; }
    std::vector<std::uint8_t> take() { return std::move(out_); }

private:
    std::vector<std::uint8_t> out_;
};

std::uint32_t get_u32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8) | (std::uint32_t{bytes[at + 2]} << 16) |
           (std::uint32_t{bytes[at + 3]} << 24);
}

// Reads fields front to back; every read checks it stays inside the body.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> body) : body_(body) {}

    bool u8(std::uint8_t& v) {
        if (body_.size() - pos_ < 1) return false;
        v = body_[pos_++];
        return true;
    }
    bool u32(std::uint32_t& v) {
        if (body_.size() - pos_ < 4) return false;
        v = get_u32(body_, pos_);
        pos_ += 4;
        return true;
    }
    bool bytes(std::string_view& v) {
        std::uint32_t n = 0;
        if (!u32(n) || body_.size() - pos_ < n) return false;
        v = {reinterpret_cast<const char*>(body_.data() + pos_), n};
        pos_ += n;
        return true;
    }
    bool at_end() const { return pos_ == body_.size(); }

private:
    std::span<const std::uint8_t> body_;
    std::size_t pos_ = 0;
};

DecodedPrefs failure(std::string why) {
    DecodedPrefs d;
    d.error = std::move(why);
    return d;
}

}  // namespace

std::vector<std::uint8_t> encode_prefs(const PrefsTable& table) {
    const auto entries = table.sorted();
    std::size_t size = kHeaderSize + kChecksumSize;
    for (const auto& [key, value] : entries) {
        size += 1 + 4 + key->size() + 4;
        if (const auto* text = std::get_if<std::string>(value)) size += text->size();
    }

    Writer out(size);
    for (const std::uint8_t b : kMagic) out.u8(b);
    out.u32(kPrefsFormatVersion);
    out.u32(static_cast<std::uint32_t>(entries.size()));
    for (const auto& [key, value] : entries) {
        if (const auto* number = std::get_if<std::int32_t>(value)) {
            out.u8(kKindInt);
            out.bytes(*key);
            out.u32(static_cast<std::uint32_t>(*number));
        } else {
            out.u8(kKindText);
            out.bytes(*key);
            out.bytes(std::get<std::string>(*value));
        }
    }
    out.u32(crc32(out.written()));
    return out.take();
}

void PrefsFrameCheck::add(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; size_ + i < kHeaderSize && i < bytes.size(); ++i) header_[size_ + i] = bytes[i];
    size_ += bytes.size();
    if (tail_size_ + bytes.size() <= kChecksumSize) {
        std::copy(bytes.begin(), bytes.end(), tail_.begin() + static_cast<std::ptrdiff_t>(tail_size_));
        tail_size_ += bytes.size();
        return;
    }
    // Everything but the last four bytes of (tail, bytes) joins the checksum.
    const std::size_t keep_from_tail = bytes.size() >= kChecksumSize ? 0 : kChecksumSize - bytes.size();
    const std::size_t from_tail = tail_size_ - keep_from_tail;
    crc_ = crc32(std::span<const std::uint8_t>(tail_.data(), from_tail), crc_);
    const std::size_t from_bytes = bytes.size() >= kChecksumSize ? bytes.size() - kChecksumSize : 0;
    crc_ = crc32(bytes.first(from_bytes), crc_);
    std::array<std::uint8_t, kChecksumSize> next{};
    std::copy(tail_.begin() + static_cast<std::ptrdiff_t>(from_tail),
              tail_.begin() + static_cast<std::ptrdiff_t>(tail_size_), next.begin());
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(from_bytes), bytes.end(),
              next.begin() + static_cast<std::ptrdiff_t>(keep_from_tail));
    tail_ = next;
    tail_size_ = kChecksumSize;
}

std::string PrefsFrameCheck::result() const {
    if (size_ == 0) return "empty file";
    if (size_ < kHeaderSize + kChecksumSize) return "truncated header";
    for (std::size_t i = 0; i < kMagic.size(); ++i) {
        if (header_[i] != kMagic[i]) return "not a preference file (bad magic)";
    }
    const std::uint32_t version = get_u32(header_, 8);
    if (version != kPrefsFormatVersion) return "unsupported format version " + std::to_string(version);
    if (crc_ != get_u32(tail_, 0)) return "bad checksum";
    return {};
}

DecodedPrefs decode_prefs(std::span<const std::uint8_t> bytes) {
    PrefsFrameCheck frame;
    frame.add(bytes);
    if (std::string why = frame.result(); !why.empty()) return failure(std::move(why));
    const std::size_t body_end = bytes.size() - kChecksumSize;

    const std::uint32_t count = get_u32(bytes, 12);
    Reader in(bytes.subspan(kHeaderSize, body_end - kHeaderSize));
    DecodedPrefs out;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t kind = 0;
        std::string_view key;
        if (!in.u8(kind) || !in.bytes(key)) return failure("bad entry " + std::to_string(i) + " (cut short)");
        const bool fresh = out.table.kind_of(key) == Prefs::Kind::absent;
        if (!fresh) return failure("bad entry " + std::to_string(i) + " (key repeated)");
        if (kind == kKindInt) {
            std::uint32_t raw = 0;
            if (!in.u32(raw)) return failure("bad entry " + std::to_string(i) + " (cut short)");
            out.table.set_int(key, static_cast<std::int32_t>(raw));
        } else if (kind == kKindText) {
            std::string_view text;
            if (!in.bytes(text)) return failure("bad entry " + std::to_string(i) + " (cut short)");
            out.table.set_text(key, text);
        } else {
            return failure("bad entry " + std::to_string(i) + " (unknown kind " + std::to_string(kind) + ")");
        }
    }
    if (!in.at_end()) return failure("bytes left after the last entry");
    return out;
}

}  // namespace ga::prefs_file
