// libgrabarena_window.so: the window backends, for grabarena to load when it
// opens a window (window_backends.hpp). Its one exported symbol.
#include "app/window_backends.hpp"

extern "C" __attribute__((visibility("default"))) const ga::WindowBackends* grabarena_window_backends(int version) {
    return version == ga::kWindowModuleVersion ? &ga::linked_window_backends() : nullptr;
}
