#include "stores/chain/ChainValues.h"

#include <bit>
#include <cmath>
#include <cstdio>

#include "platform/Postgres.h"
#include "platform/Utf8.h"

namespace gaisan {

std::string bitsText(double value) { return std::to_string(std::bit_cast<std::int64_t>(value)); }

std::string hashText(std::uint64_t hash) {
    return std::to_string(std::bit_cast<std::int64_t>(hash));
}

std::uint64_t hashOf(std::string_view text) {
    return std::bit_cast<std::uint64_t>(std::stoll(std::string(text)));
}

std::string doubleText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string databaseText(std::string_view text) {
    std::string result = replacingMalformedUtf8(text);
    std::erase(result, '\0');
    return result;
}

std::optional<int> dayOf(double date) {
    if (!std::isfinite(date) || date < -1e9 || date > 1e9) return std::nullopt;
    return static_cast<int>(std::floor(date));
}

std::string byteaText(std::span<const std::byte> bytes) {
    std::string text = "\\x";
    return text += hexText(bytes);
}

}  // namespace gaisan
