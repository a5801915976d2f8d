/*
 * Lays sprites out on shelves, left to right and bottom up, and moves their pixels into shared
 * sheets. pack_sprites filters and sorts the sprites, fixes one width for all sheets, and collects
 * places until a sheet is full. make_sheet then allocates the pixels, has blit copy each sprite
 * in, and links the sprite to its sheet.
 */
#include "engine/pictures/sprite_sheet.hpp"

#include <algorithm>
#include <cstring>

namespace ga::pictures {
namespace {

struct Place {
    Sprite* sprite;
    int x, y;  // the padded block's bottom-left corner
};

int padded(int side, const SheetLimits& l) { return side + 2 * l.padding; }

// Doubles the width from 64 until the widest block fits and a square of that side covers the total
// padded area. Ten 60 x 60 sprites with padding 2 need 10 * 64 * 64 = 40960 pixels, so 128 (16384)
// is too small and 256 (65536) is taken.
int sheet_width_for(std::span<Sprite* const> sprites, const SheetLimits& l) {
    long long area = 0;
    int widest = 1;
    for (const Sprite* s : sprites) {
        area += static_cast<long long>(padded(s->width, l)) * padded(s->height, l);
        widest = std::max(widest, padded(s->width, l));
    }
    int w = 64;
    while (w < l.max_side && (w < widest || static_cast<long long>(w) * w < area)) w *= 2;
    return std::min(w, l.max_side);
}

// Copies one sprite into its block and repeats its edge pixels into the
// padding around it.
void blit(SpriteSheet& sheet, const Place& p, int padding) {
    const Sprite& s = *p.sprite;
    const int bw = s.width + 2 * padding;
    const int bh = s.height + 2 * padding;
    for (int by = 0; by < bh; ++by) {
        // Clamping repeats the edge rows: with padding 2 and height 10, block rows 0 to 2 all read
        // source row 0, and rows 11 to 13 read row 9.
        const int sy = std::clamp(by - padding, 0, s.height - 1);
        std::uint8_t* row = &sheet.rgba[(static_cast<std::size_t>(p.y + by) * sheet.width + p.x) * 4];
        const std::uint8_t* src = &s.rgba[static_cast<std::size_t>(sy) * s.width * 4];
        for (int bx = 0; bx < padding; ++bx) std::memcpy(row + bx * 4, src, 4);
        std::memcpy(row + padding * 4, src, static_cast<std::size_t>(s.width) * 4);
        for (int bx = padding + s.width; bx < bw; ++bx) std::memcpy(row + bx * 4, src + (s.width - 1) * 4, 4);
    }
}

std::unique_ptr<SpriteSheet> make_sheet(const std::vector<Place>& places, int width, int height, int padding) {
    auto sheet = std::make_unique<SpriteSheet>();
    sheet->width = width;
    sheet->height = height;
    sheet->rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    for (const Place& p : places) {
        blit(*sheet, p, padding);
        Sprite& s = *p.sprite;
        s.sheet = sheet.get();
        s.sheet_x = p.x + padding;
        s.sheet_y = p.y + padding;
        // Swapping with an empty vector frees the memory, which clear() would keep; it has to come
        // after blit has read the pixels.
        std::vector<std::uint8_t>().swap(s.rgba);
    }
    return sheet;
}

}  // namespace

std::vector<std::unique_ptr<SpriteSheet>> pack_sprites(std::span<Sprite* const> sprites, SheetLimits limits) {
    std::vector<Sprite*> todo;
    for (Sprite* s : sprites) {
        // The size test also skips sprites that are already packed, since their own pixels were
        // released.
        const bool painted =
            s->width > 0 && s->height > 0 && s->rgba.size() == static_cast<std::size_t>(s->width) * s->height * 4;
        if (painted && padded(s->width, limits) <= limits.max_side && padded(s->height, limits) <= limits.max_side)
            todo.push_back(s);
    }
    // Tallest first; the name keeps the layout the same from run to run.
    std::sort(todo.begin(), todo.end(), [](const Sprite* a, const Sprite* b) {
        if (a->height != b->height) return a->height > b->height;
        if (a->width != b->width) return a->width > b->width;
        return a->name < b->name;
    });

    std::vector<std::unique_ptr<SpriteSheet>> sheets;
    if (todo.empty()) return sheets;
    const int width = sheet_width_for(todo, limits);
    std::vector<Place> places;
    int x = 0, shelf_y = 0, shelf_h = 0;
    for (Sprite* s : todo) {
        const int w = padded(s->width, limits), h = padded(s->height, limits);
        if (x + w > width) {  // next shelf
            shelf_y += shelf_h;
            x = 0;
            shelf_h = 0;
        }
        // With heights descending, this can only happen on a fresh shelf, where shelf_h is 0, so
        // the closed sheet ends exactly at its last full shelf. The first shelf always fits, so
        // places is never empty here.
        if (shelf_y + h > limits.max_side) {  // next sheet
            sheets.push_back(make_sheet(places, width, shelf_y + shelf_h, limits.padding));
            places.clear();
            x = shelf_y = shelf_h = 0;
        }
        places.push_back({s, x, shelf_y});
        x += w;
        shelf_h = std::max(shelf_h, h);
    }
    sheets.push_back(make_sheet(places, width, shelf_y + shelf_h, limits.padding));
    return sheets;
}

}  // namespace ga::pictures
