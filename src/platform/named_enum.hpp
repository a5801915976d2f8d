// Enums that scene data spells by name: a collider's shape, a renderer's
// mesh, an animator's motion. Each such enum has exactly one name table, a
// `names_of` function found by argument-dependent lookup, which gives the
// data name of every value, indexed by the value (values run from 0 without
// gaps). The loader takes only these names (an unknown one, "Box" for "box",
// is a load error naming file, object and field) and dumps print them:
//
//     class Collider : public Component {
//     public:
//         enum class Shape : std::uint8_t { box, sphere, capsule, cone };
//         friend constexpr std::span<const std::string_view> names_of(Shape) { return kShapeNames; }
//         Shape shape = Shape::box;
//         ...
//     private:
//         static constexpr std::string_view kShapeNames[] = {"box", "sphere", "capsule", "cone"};
//     };
//
// and `v("shape", shape)` in visit_fields, like any other field.
#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace ga {

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { names_of(e) } -> std::convertible_to<std::span<const std::string_view>>;
};

// The data name of a value; empty for a value outside the table.
template <NamedEnum E>
constexpr std::string_view name_of(E value) {
    const std::span<const std::string_view> names = names_of(E{});
    const auto i = static_cast<std::size_t>(value);
    return i < names.size() ? names[i] : std::string_view{};
}

// The value a data name stands for; nullopt for a name not in the table
// (names are compared exactly: "Box" is not "box").
template <NamedEnum E>
constexpr std::optional<E> from_name(std::string_view name) {
    const std::span<const std::string_view> names = names_of(E{});
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace ga
