/*
 * Supplies what every MatchWorld is built on: the navigation and collision factories, and one
 * asset library shared by reference.
 */
#include "support/match_world.hpp"

namespace ga::test {

BackendFactory MatchWorld::default_backends() {
    BackendFactory f;
    f.make_nav = &make_recast_nav_backend;
    f.make_collision = &make_bullet_collision_backend;
    return f;
}

const AssetLibrary& MatchWorld::shared_assets() {
    // Filled on the first call only; a directory that fails to load marks the test running then,
    // not later ones.
    static const AssetLibrary library = [] {
        AssetLibrary lib;
        std::string error;
        if (!lib.load_directory(find_assets_dir({}), error)) ADD_FAILURE() << error;
        NullLog quiet;
        register_clip_lengths(lib, find_assets_dir({}) / "audio", quiet);
        pictures::register_pictures(lib, find_assets_dir({}) / "pictures", pictures::PictureDetail::sizes_only, quiet);
        return lib;
    }();
    return library;
}

}  // namespace ga::test
