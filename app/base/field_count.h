#pragma once

#include <cstddef>

namespace korvina::base {

namespace detail {
// Converts to any member type, so that `T{AnyMember{}, ...}` tells how many members T takes.
struct AnyMember {
    template <typename T>
    operator T() const;  // never defined: only used in unevaluated checks
};
}  // namespace detail

// The number of members of the aggregate T. A table that must name every field of a record
// checks itself against this, so a new field cannot be forgotten in it.
template <typename T, typename... Members>
consteval std::size_t fieldCount(Members... members) {
    if constexpr (requires { T{members..., detail::AnyMember{}}; })
        return fieldCount<T>(members..., detail::AnyMember{});
    else
        return sizeof...(Members);
}

}  // namespace korvina::base
