// A value, or the failure that stands in its place. The failure is the error stop unless
// named otherwise: a complaint, where the run ends by telling the user what went wrong.
#pragma once

#include <cassert>
#include <concepts>
#include <utility>
#include <variant>

#include "viewer/errors/error_stop.h"

namespace viewer {

// What an operation gives back that has nothing to give but its success: Result<Done>.
struct Done {};

template <class T, class Failure = ErrorStop>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}
    // Success, for an operation with no value.
    Result()
        requires std::same_as<T, Done>
        : state_(std::in_place_index<0>) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Failure& failure() const { return std::get<1>(state_); }

private:
    std::variant<T, Failure> state_;
};

}  // namespace viewer
