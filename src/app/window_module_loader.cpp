#include <dlfcn.h>

#include "app/window_backends.hpp"

namespace ga {
namespace {

using Entry = const WindowBackends* (*)(int version);

struct Loaded {
    const WindowBackends* backends = nullptr;
    std::string error;
};

Loaded load() {
    Loaded out;
    // By name: the dynamic loader looks in the program's run path ($ORIGIN,
    // the executable's own folder) as it does for the libraries it links.
    void* handle = dlopen(kWindowModuleFile, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        out.error = std::string("the window module did not load (") + (why != nullptr ? why : kWindowModuleFile) + ")";
        return out;
    }
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, "grabarena_window_backends"));
    out.backends = entry != nullptr ? entry(kWindowModuleVersion) : nullptr;
    if (out.backends == nullptr) {
        out.error = std::string("the window module ") + kWindowModuleFile + " is not of this build";
        dlclose(handle);
    }
    return out;
}

}  // namespace

const WindowBackends* load_window_module(std::string& error) {
    static const Loaded loaded = load();
    if (loaded.backends == nullptr) error = loaded.error;
    return loaded.backends;
}

}  // namespace ga
