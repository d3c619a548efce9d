// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// How a step that can fail says so, the same way in every room (sheets, report, forms): what it
// made, or why it made nothing, in words the user reads (UTF-8, or a QString where Qt gives the
// reason). Shaped as C++23's std::expected, which it stands in for until the build has it:
//
//     kovcore::Expected<CaseSheet> sheet = readCaseSheet(source, "casos.csv");
//     if (!sheet)
//         tell(sheet.error());
//     use(*sheet);
//
//     kovcore::Expected<void, QString> written = writePdf(...);   // nothing to give but success
//     return kovcore::unexpected(QString("disco lleno"));          // a failure, with its reason
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace kovcore {

// Why a step failed; made by unexpected().
template <typename E> struct Unexpected
{
    E error;
};

template <typename E> Unexpected<E> unexpected(E error)
{
    return {std::move(error)};
}
inline Unexpected<std::string> unexpected(const char *error)
{
    return {std::string(error)};
}

template <typename T, typename E = std::string> class [[nodiscard]] Expected
{
public:
    Expected(T value) : state(std::in_place_index<0>, std::move(value)) {}
    template <typename F>
    Expected(Unexpected<F> why) : state(std::in_place_index<1>, std::move(why.error))
    {
    }

    bool has_value() const { return state.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T &operator*() { return std::get<0>(state); }
    const T &operator*() const { return std::get<0>(state); }
    T *operator->() { return &std::get<0>(state); }
    const T *operator->() const { return &std::get<0>(state); }

    // Why it failed; only when it did.
    const E &error() const { return std::get<1>(state); }

private:
    std::variant<T, E> state;
};

// A step that gives nothing but whether it succeeded.
template <typename E> class [[nodiscard]] Expected<void, E>
{
public:
    Expected() = default;
    template <typename F> Expected(Unexpected<F> why) : failure(std::move(why.error)), failed(true)
    {
    }

    bool has_value() const { return !failed; }
    explicit operator bool() const { return has_value(); }

    const E &error() const { return failure; }

private:
    E failure{};
    bool failed = false;
};

} // namespace kovcore
