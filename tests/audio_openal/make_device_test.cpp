// Choosing a device, and falling back to silence when there is no sound card.
#include "engine/audio_openal/make_device.hpp"
#include "support/kept_log.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ga::audio {
namespace {

// OpenAL Soft reads ALSOFT_DRIVERS once, at its first call; ctest sets it for
// the whole process, and this covers running the binary by hand. The null
// driver needs no sound card, so these tests run the same on any machine.
class MakeDevice : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("ALSOFT_DRIVERS", "null", 0); }
    test::KeptLog log_;
};

TEST_F(MakeDevice, MissingOutputFallsBackToSilenceWithOneLogLine) {
    OutputOptions options;
    options.device_name = "no such device";
    const auto device = make_device(DeviceKind::output, log_, options);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->kind(), DeviceKind::silent);
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_EQ(log_.lines[0], "audio: no output device (\"no such device\" did not open); running silent");
}

TEST_F(MakeDevice, TheFallbackStillKeepsSourceState) {
    OutputOptions options;
    options.device_name = "no such device";
    const auto device = make_device(DeviceKind::output, log_, options);
    const ClipData clip{"beep", 100, std::vector<float>(100, 0.1f)};
    const SourceId id = device->create_source();
    device->set_clip(id, &clip);
    device->play(id);
    device->update(0.5f);
    EXPECT_TRUE(device->is_playing(id));
    device->update(0.6f);
    EXPECT_FALSE(device->is_playing(id));
}

TEST_F(MakeDevice, DefaultOutputOpensOnTheConfiguredDriver) {
    const auto device = make_device(DeviceKind::output, log_);
    EXPECT_EQ(device->kind(), DeviceKind::output);
    EXPECT_TRUE(log_.lines.empty());
    const ClipData clip{"beep", 44100, std::vector<float>(44100, 0.1f)};
    const SourceId id = device->create_source();
    device->set_clip(id, &clip);
    device->play(id);
    EXPECT_TRUE(device->is_playing(id));
}

TEST_F(MakeDevice, SilentAndLoopbackNeedNoSoundCard) {
    EXPECT_EQ(make_device(DeviceKind::silent, log_)->kind(), DeviceKind::silent);
    EXPECT_EQ(make_device(DeviceKind::loopback, log_)->kind(), DeviceKind::loopback);
    EXPECT_TRUE(log_.lines.empty());
}

}  // namespace
}  // namespace ga::audio
