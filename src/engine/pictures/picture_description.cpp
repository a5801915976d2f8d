/*
 * Turns JSON picture files into checked PictureDescription values. The folder reader parses each
 * file and hands the result to parse_picture, which reads the top-level fields and then each shape
 * through a Fields object that records the keys it was asked for. A failed check throws Bad from
 * whatever depth it occurs at, and parse_picture turns that into one line of text. The first
 * problem therefore ends the reading of that picture, while the folder reader goes on to the next
 * file.
 */
#include "engine/pictures/picture_description.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace ga::pictures {
namespace {

using nlohmann::json;

// Carries a failed check up to parse_picture; an empty field means the top-level value itself is
// at fault.
struct Bad {
    std::string field;
    std::string message;
};

// Being noreturn lets callers use the checked value straight afterwards, and lets read_geometry
// end in a call to it without returning a value.
[[noreturn]] void bad(std::string field, std::string message) { throw Bad{std::move(field), std::move(message)}; }

// Stream formatting keeps limits short in messages: 0.001 prints as 0.001, where std::to_string
// would give 0.001000.
std::string number_text(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// One JSON object read strictly: every key must be read by someone, and
// every read names the field it reads in its message.
class Fields {
public:
    // Keeps a reference to the JSON, which must outlive this object.
    Fields(const json& j, std::string path) : j_(j), path_(std::move(path)) {
        if (!j_.is_object()) bad(path_, "expected an object");
    }
    // Builds the full field name for messages: path "shapes[2]" and key "color" give
    // "shapes[2].color", and at the top level the key stands alone.
    std::string at(std::string_view key) const {
        return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    }
    // Returns null for an absent key. A key that is present is marked as used here, and the other
    // readers all come through here, so done() knows about every read.
    const json* find(std::string_view key) {
        const auto it = j_.find(std::string(key));
        if (it == j_.end()) return nullptr;
        used_.emplace_back(key);
        return &*it;
    }
    const json& need(std::string_view key) {
        const json* v = find(key);
        if (!v) bad(at(key), "missing (required)");
        return *v;
    }
    float number(std::string_view key, float lo, float hi) { return read_number(need(key), at(key), lo, hi); }
    float number_or(std::string_view key, float fallback, float lo, float hi) {
        const json* v = find(key);
        return v ? read_number(*v, at(key), lo, hi) : fallback;
    }
    Point point(std::string_view key, float lo, float hi) { return read_point(need(key), at(key), lo, hi); }
    // Call this after the last read, optional fields included; a key not yet looked up by then is
    // reported as unknown.
    void done() const {
        for (const auto& item : j_.items())
            if (std::find(used_.begin(), used_.end(), item.key()) == used_.end()) bad(at(item.key()), "unknown field");
    }

    static float read_number(const json& v, const std::string& field, float lo, float hi) {
        if (!v.is_number()) bad(field, "expected a number");
        // The range is checked as a double, before narrowing, so a value too large for float is
        // rejected rather than converted.
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi)
            bad(field, "must be from " + number_text(lo) + " to " + number_text(hi));
        return static_cast<float>(d);
    }
    static Point read_point(const json& v, const std::string& field, float lo, float hi) {
        if (!v.is_array() || v.size() != 2) bad(field, "expected [x, y]");
        return {read_number(v[0], field + "[0]", lo, hi), read_number(v[1], field + "[1]", lo, hi)};
    }

private:
    const json& j_;
    std::string path_;
    std::vector<std::string> used_;
};

// Value of one hex digit in either case, or -1 for any other character.
int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] in 0..1.
Color read_color(const json& v, const std::string& field) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            int bytes[4] = {0, 0, 0, 255};
            bool ok = true;
            // Each pass takes two digits after the '#'. For "#ff8000" the second pass reads '8'
            // and '0', giving 8 * 16 + 0 = 128; with only three pairs, alpha keeps its preset 255.
            for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
                const int hi = hex(s[1 + 2 * i]);
                const int lo = hex(s[2 + 2 * i]);
                if (hi < 0 || lo < 0) ok = false;
                else
                    bytes[i] = hi * 16 + lo;
            }
            if (ok) return Color::from_bytes(bytes[0], bytes[1], bytes[2], bytes[3]);
        }
        bad(field, "a colour text is \"#rrggbb\" or \"#rrggbbaa\"");
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
        bad(field, "expected \"#rrggbb\" or [r, g, b, a] from 0 to 1");
    // The last entry stays 1, fully opaque, when the array has only three numbers.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size(); ++i)
        c[i] = Fields::read_number(v[i], field + "[" + std::to_string(i) + "]", 0.0f, 1.0f);
    return {c[0], c[1], c[2], c[3]};
}

// Coordinates may reach well outside the view (a shape cut by the edge),
// but not absurdly far.
constexpr float kFar = 10.0f * kMaxPictureSide;

// Reads only the keys that belong to the given kind, so a "radius" on a rect stays unread and is
// later refused by done(). The `field` argument is used just to report an unknown kind.
Geometry read_geometry(Fields& f, const std::string& kind, const std::string& field) {
    if (kind == "circle") return Circle{f.point("center", -kFar, kFar), f.number("radius", 0.0f, kFar)};
    if (kind == "ellipse") {
        Ellipse e{f.point("center", -kFar, kFar), f.point("radii", 0.0f, kFar)};
        return e;
    }
    if (kind == "rect") {
        Rect r{f.point("center", -kFar, kFar), f.point("size", 0.0f, kFar), 0.0f};
        r.corner = f.number_or("corner", 0.0f, 0.0f, kFar);
        // A corner radius cannot exceed half the shorter side: size [10, 4] with corner 5 ends up
        // with corner 2. An oversized value is reduced, not reported.
        r.corner = std::min(r.corner, 0.5f * std::min(r.size.x, r.size.y));
        return r;
    }
    if (kind == "polygon") {
        const json& pts = f.need("points");
        if (!pts.is_array() || pts.size() < 3) bad(f.at("points"), "expected at least three [x, y] points");
        Polygon p;
        for (std::size_t i = 0; i < pts.size(); ++i)
            p.points.push_back(Fields::read_point(pts[i], f.at("points") + "[" + std::to_string(i) + "]", -kFar, kFar));
        return p;
    }
    if (kind == "line") {
        Line l{f.point("from", -kFar, kFar), f.point("to", -kFar, kFar), f.number("width", 0.0f, kFar)};
        return l;
    }
    if (kind == "arc") {
        Arc a;
        a.center = f.point("center", -kFar, kFar);
        a.radius = f.number("radius", 0.0f, kFar);
        a.from = f.number("from", -720.0f, 720.0f);
        a.to = f.number("to", -720.0f, 720.0f);
        a.width = f.number("width", 0.0f, kFar);
        // An arc crossing angle zero has to be written with increasing angles, such as 350 to 370,
        // since 350 to 10 is refused. Equal angles are accepted.
        if (a.to < a.from) bad(f.at("to"), "must not be less than \"from\" (arcs run clockwise)");
        return a;
    }
    bad(field, "\"" + kind + "\" is not a shape (circle, ellipse, rect, polygon, line, arc)");
}

// Reads one shape; `path` is its place in the picture, such as "shapes[0]", and prefixes the field
// names in messages.
Shape read_shape(const json& j, const std::string& path) {
    Fields f(j, path);
    const json& kind = f.need("shape");
    if (!kind.is_string()) bad(f.at("shape"), "expected a shape name");
    Shape s;
    s.geometry = read_geometry(f, kind.get<std::string>(), f.at("shape"));
    s.color = read_color(f.need("color"), f.at("color"));
    // Set before the optional gradient is looked up, so a shape without one has the same colour at
    // top and bottom.
    s.bottom_color = s.color;
    if (const json* g = f.find("gradient")) s.bottom_color = read_color(*g, f.at("gradient"));
    s.rotate = f.number_or("rotate", 0.0f, -360.0f, 360.0f);
    s.outline = f.number_or("outline", 0.0f, 0.0f, kFar);
    f.done();
    return s;
}

}  // namespace

// Only Bad is caught, so the readers check a value's JSON type before extracting it. On failure
// `out` is untouched, and on success `error` is.
bool parse_picture(std::string_view name, const json& j, PictureDescription& out, std::string& error) {
    try {
        Fields f(j, "");
        PictureDescription d;
        d.name = std::string(name);
        const Point size = f.point("size", 1.0f, static_cast<float>(kMaxPictureSide));
        // The range check has already passed, so the casts to int below lose nothing: 64.5 stops
        // here, 64 goes through.
        if (size.x != std::floor(size.x) || size.y != std::floor(size.y)) bad("size", "expected whole pixels");
        d.width = static_cast<int>(size.x);
        d.height = static_cast<int>(size.y);
        d.view = {size.x, size.y};
        // The lower limit above zero keeps both view extents positive.
        if (const json* v = f.find("view")) d.view = Fields::read_point(*v, "view", 1e-3f, kFar);
        const json& shapes = f.need("shapes");
        if (!shapes.is_array()) bad("shapes", "expected an array of shapes");
        for (std::size_t i = 0; i < shapes.size(); ++i)
            d.shapes.push_back(read_shape(shapes[i], "shapes[" + std::to_string(i) + "]"));
        f.done();
        // Assigned only once every field has passed, so the caller never receives a half-read
        // picture.
        out = std::move(d);
        return true;
    } catch (const Bad& b) {
        error = std::string(name) + ": " + (b.field.empty() ? "" : b.field + ": ") + b.message;
        return false;
    }
}

// Looks at the folder's direct entries only, without descending into subfolders. A missing folder
// yields one error and an empty result.
std::vector<PictureDescription> read_picture_folder(const std::filesystem::path& folder,
                                                    std::vector<std::string>& errors) {
    std::vector<PictureDescription> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        errors.push_back("pictures: " + folder.string() + ": no such folder");
        return out;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory iteration has no specified order; sorting makes the order of results and errors
    // repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions turned off, malformed text gives a discarded value, which the check
        // below reports together with files that could not be opened. An empty file ends up there
        // too.
        const json j = json::parse(text.str(), nullptr, false);
        const std::string where = "pictures: " + file.string();
        if (!in || j.is_discarded()) {
            errors.push_back(where + ": not readable JSON");
            continue;
        }
        PictureDescription d;
        std::string error;
        if (parse_picture(file.stem().string(), j, d, error)) {
            out.push_back(std::move(d));
        } else {
            // Drops the leading "<name>: " that parse_picture adds, since `where` already names
            // the file. For "sun.json" that is 3 + 2 = 5 characters.
            errors.push_back(where + ": " + error.substr(file.stem().string().size() + 2));
        }
    }
    return out;
}

}  // namespace ga::pictures
