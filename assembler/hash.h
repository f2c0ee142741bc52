// Bucket index of the symbol table: Jenkins' lookup3 hash.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

uint32_t hashlittle(const void* key, size_t length, uint32_t initval);

constexpr uint32_t kHashInit = 0x12345678;
constexpr uint32_t kHashMask = 0x1FFF;

// The bucket of a name. Names compare without regard to case, so the bucket is
// chosen from the upper-cased bytes: every spelling of a name meets in one bucket.
uint32_t hash(const char* name);

// Names compare without regard to case (ASCII letters), as the lookup does.
bool same_name(std::string_view a, std::string_view b);
