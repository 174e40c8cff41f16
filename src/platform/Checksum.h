#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace gaisan {

/// Where every FNV-1a hash starts: the hash of no bytes.
inline constexpr std::uint64_t kFnv1a64Start = 14695981039346656037ull;

/// The 64-bit FNV-1a hash of bytes already hashed to `hash` followed by `bytes`: a long file's
/// hash taken piece by piece, or carried on from where an earlier reading stopped.
inline std::uint64_t fnv1a64(std::span<const std::byte> bytes, std::uint64_t hash) {
    for (const std::byte b : bytes) {
        hash ^= static_cast<std::uint8_t>(b);
        hash *= 1099511628211ull;
    }
    return hash;
}

/// The 64-bit FNV-1a hash of `bytes`: the checksum of the small files a teacher's change writes
/// beside the results file (the delete journal, the change history), so that any tool can check
/// them.
inline std::uint64_t fnv1a64(std::span<const std::byte> bytes) {
    return fnv1a64(bytes, kFnv1a64Start);
}

}  // namespace gaisan
