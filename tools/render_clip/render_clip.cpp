// render-clip: plays game clips through OpenAL's loopback device and writes
// what came out to WAV files, with their levels, for listening and for
// mastering the clip descriptions in assets/audio.
#include "engine/audio_openal/clip_library.hpp"
#include "engine/audio_openal/levels.hpp"
#include "engine/audio_openal/loopback_device.hpp"
#include "platform/log.hpp"
#include "wav_file.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ga::tools {
namespace {

// Printed as it stands, to stdout for --help and to stderr after a complaint. Its defaults and
// ranges are written out by hand alongside those in Options and parse, so a change there needs one
// here too.
constexpr const char* kUsage = R"(usage: render-clip [--clips DIR] [--out DIR] [--volume V] [--pitch P] [--loops N]
                   [--channels 1|2] [CLIP...]

Plays each CLIP (every clip of the folder when none is named) once from its
start to its end, a music loop N times round, through OpenAL's loopback
device (44100 Hz, output limiter off) at volume V and pitch P, and writes
what was mixed to OUT/CLIP.wav (32-bit float). Prints one line per clip:
seconds rendered, peak and RMS of the mix in dBFS (full scale 1.0).

  --clips DIR   the clip descriptions (default: the source tree's assets/audio)
  --out DIR     where the WAV files go (default: the working directory)
  --volume V    source volume, 0 to 1 (default 1; the game plays music at 0.1)
  --pitch P     source pitch, 1/16 to 16 (default 1)
  --loops N     times round a music loop, 1 to 100 (default 1)
  --channels C  1: mono, the clip's own level (what the level tests measure);
                2: stereo (default), where OpenAL pans a clip to the centre
                about 4.5 dB down in each channel
  -h, --help    this text
Exit codes: 0 done, 1 no loopback device or a file not written, 2 bad arguments.
)";

struct Options {
    // GA_SOURCE_DIR has to be a string literal, since it is joined to the text after it at compile
    // time; the default folder is thus fixed when the tool is built.
    std::filesystem::path clips = GA_SOURCE_DIR "/assets/audio";
    std::filesystem::path out = ".";
    float volume = 1.0f;
    float pitch = 1.0f;
    int loops = 1;
    int channels = 2;
    std::vector<std::string> names;
};

class StderrLog final : public Log {
public:
    void error(std::string_view line) override {
        // A string_view need not end in a zero byte, so its length is passed as the precision,
        // which printf takes as an int.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
};

// Takes the whole text or nothing: from_chars stops at the first character it can't use, so the
// end is compared too. "0.5x" fails, and so does "1/16", which stops at the slash; that pitch is
// given as 0.0625. from_chars also reads "inf" and "nan", which the isfinite test turns away.
std::optional<float> parse_float(std::string_view text) {
    float v = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Empty on success, else the complaint.
std::string parse(int argc, char** argv, Options& o, bool& help) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Ends the parsing at once: arguments after it go unchecked, while a bad one before it has
        // already been reported.
        if (arg == "-h" || arg == "--help") {
            help = true;
            return {};
        }
        const bool takes_value = arg == "--clips" || arg == "--out" || arg == "--volume" || arg == "--pitch" ||
                                 arg == "--loops" || arg == "--channels";
        if (takes_value) {
            if (i + 1 >= argc) return std::string(arg) + " needs a value";
            // The next argument is taken whatever it looks like, so "--volume -1" gets the
            // complaint about the range and not the one about an unknown option. When an option is
            // repeated, the last value stays.
            const std::string_view value = argv[++i];
            if (arg == "--clips") {
                o.clips = value;
            } else if (arg == "--out") {
                o.out = value;
            } else if (arg == "--volume") {
                const auto v = parse_float(value);
                if (!v || *v < 0.0f || *v > 1.0f)
                    return "--volume takes a number from 0 to 1, not " + std::string(value);
                o.volume = *v;
            } else if (arg == "--pitch") {
                const auto p = parse_float(value);
                if (!p || *p < audio::kMinPitch || *p > audio::kMaxPitch)
                    return "--pitch takes a number from 1/16 to 16, not " + std::string(value);
                o.pitch = *p;
            } else if (arg == "--channels") {
                if (value != "1" && value != "2") return "--channels takes 1 or 2, not " + std::string(value);
                o.channels = value == "1" ? 1 : 2;
            } else {
                int n = 0;
                const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
                if (ec != std::errc{} || end != value.data() + value.size() || n < 1 || n > 100)
                    return "--loops takes a whole number from 1 to 100, not " + std::string(value);
                o.loops = n;
            }
        } else if (arg.starts_with("-")) {
            return "unknown option " + std::string(arg);
        } else {
            o.names.emplace_back(arg);
        }
    }
    return {};
}

// The clip from its start: once, or `loops` times round when it loops.
std::vector<float> render(audio::LoopbackDevice& device, const audio::ClipData& clip, bool music, const Options& o) {
    // Each clip gets a source of its own on the shared device, destroyed before returning so that
    // nothing of it remains for the next clip's mix.
    const audio::SourceId source = device.create_source();
    device.set_clip(source, &clip);
    device.set_volume(source, o.volume);
    device.set_pitch(source, o.pitch);
    device.set_looping(source, music);
    device.play(source);
    // Output frames to pull: a higher pitch gets through the clip sooner. A loop of 44100 frames,
    // 3 times round at pitch 2, takes 44100 * 3 / 2 = 66150. No sample rate enters, so at pitch 1
    // one clip frame counts as one output frame. For a clip that doesn't loop, --loops has no
    // effect. The lower limit parse puts on the pitch keeps the divisor above zero.
    const double frames = static_cast<double>(clip.frames) * (music ? o.loops : 1) / static_cast<double>(o.pitch);
    std::vector<float> mix = device.render(static_cast<int>(std::llround(frames)));
    device.destroy_source(source);
    return mix;
}

int run(int argc, char** argv) {
    Options o;
    bool help = false;
    if (const std::string bad = parse(argc, argv, o, help); !bad.empty()) {
        std::fprintf(stderr, "render-clip: %s\n%s", bad.c_str(), kUsage);
        return 2;
    }
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    StderrLog log;
    audio::ClipLibrary library(o.clips, log, audio::Synthesis::on_demand);
    // An error in the library ends the run even when it concerns a clip that wasn't asked for, as
    // the names are looked at only afterwards.
    if (!library.errors().empty()) return 2;
    if (o.names.empty()) o.names = library.names();
    // All names are checked before the device is opened, so a misspelt last name stops the run
    // before a file is written. The loop below relies on this when it dereferences what the
    // library returns.
    for (const std::string& name : o.names) {
        if (!library.contains(name)) {
            std::fprintf(stderr, "render-clip: no clip \"%s\" in %s\n", name.c_str(), o.clips.string().c_str());
            return 2;
        }
    }
    std::string why;
    audio::LoopbackFormat format;
    format.channels = o.channels;
    const auto device = audio::LoopbackDevice::open(format, why);
    if (device == nullptr) {
        std::fprintf(stderr, "render-clip: no OpenAL loopback device (%s)\n", why.c_str());
        return 1;
    }
    for (const std::string& name : o.names) {
        // The description decides whether a clip is music here; it sets both the looping of the
        // source and whether --loops counts.
        const bool music = library.description(name)->loops();
        const std::vector<float> mix = render(*device, *library.get(name), music, o);
        const std::filesystem::path file = o.out / (name + ".wav");
        // The first file that can't be written ends the run; those written before it stay. A name
        // given twice is rendered twice into the same file.
        if (std::string error; !write_float_wav(file, mix, device->channels(), device->sample_rate(), error)) {
            std::fprintf(stderr, "render-clip: %s\n", error.c_str());
            return 1;
        }
        const audio::Levels levels = audio::measure_levels(mix);
        // The mix holds interleaved samples, so the seconds are samples / channels / rate: 88200 /
        // 2 / 44100 = 1.000. The cast comes first to keep the division out of integers.
        std::printf("%s: %.3f s, peak %.2f dBFS, rms %.2f dBFS -> %s\n", name.c_str(),
                    static_cast<double>(mix.size()) / device->channels() / device->sample_rate(), levels.peak_dbfs,
                    levels.rms_dbfs, file.string().c_str());
    }
    return 0;
}

}  // namespace
}  // namespace ga::tools

int main(int argc, char** argv) { return ga::tools::run(argc, argv); }
