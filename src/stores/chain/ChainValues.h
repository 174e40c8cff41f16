#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gaisan {

// The texts values take in the chain's statements and COPY data.

/// A double's bits as a bigint: how the chain knows a record's date and clock bit for bit.
std::string bitsText(double value);

/// A 64-bit hash as a bigint, and back.
std::string hashText(std::uint64_t hash);
std::uint64_t hashOf(std::string_view text);

/// A double as PostgreSQL reads it back to the same value.
std::string doubleText(double value);

/// A text a database takes: well-formed UTF-8 without NUL characters.
std::string databaseText(std::string_view text);

/// The whole day serial of a record's date; nothing for a date that is none.
std::optional<int> dayOf(double date);

/// A bytea value as a statement's parameter.
std::string byteaText(std::span<const std::byte> bytes);

/// An array of whole numbers as PostgreSQL reads it: {1,2,3}.
template <class Number>
std::string arrayText(const std::vector<Number>& values) {
    std::string text = "{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) text += ',';
        text += std::to_string(values[i]);
    }
    return text + "}";
}

}  // namespace gaisan
