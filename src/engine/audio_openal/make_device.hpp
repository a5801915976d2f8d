// Picking a device for the game.
#pragma once

#include "engine/audio_openal/device.hpp"
#include "engine/audio_openal/openal_device.hpp"
#include "engine/audio_openal/output_device.hpp"

#include "platform/log.hpp"

#include <memory>

namespace ga::audio {

// output:   OpenAL on options.device_name (empty: the system default);
// loopback: OpenAL mixing into memory (LoopbackFormat defaults): nothing is
//           heard and time moves only as the mix is pulled, so a caller
//           that wants the mix opens a LoopbackDevice directly instead;
// silent:   a NullDevice.
// Never fails: when OpenAL cannot give the device asked for (no sound card,
// no audio server, OpenAL refusing), it logs exactly one line,
//   "audio: no output device (<why>); running silent",
// and returns a NullDevice. kind() tells the caller which it got.
std::unique_ptr<Device> make_device(DeviceKind kind, Log& log, const OutputOptions& options = {});

}  // namespace ga::audio
