// The yardstick of a search: one core stepping the generator over the positions of
// `find fixed --star` and applying the same colour test, as plainly as C can, printing
// how many positions pass. Not the project's code: written apart on purpose.
//   plain_colour_loop SEED_HEX FIRST LAST OMOTE_ID URA_ID
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fputs("usage: plain_colour_loop SEED_HEX FIRST LAST OMOTE_ID URA_ID\n", stderr);
        return 2;
    }
    std::uint64_t seed = std::strtoull(argv[1], nullptr, 16);
    const long long first = std::atoll(argv[2]);
    const long long last = std::atoll(argv[3]);
    const std::uint32_t ids = static_cast<std::uint32_t>(std::atol(argv[4]) ^ std::atol(argv[5]));
    for (long long p = 0; p <= first; ++p) seed = seed * 0x5D588B656C078965u + 0x269EC3u;  // to position first + 1
    long long kept = 0;
    for (long long p = first; p <= last; ++p) {
        const std::uint32_t raw = static_cast<std::uint32_t>(seed >> 32);  // the value at p + 1
        std::uint32_t pv = raw ^ 0x10000u;
        if ((raw >> 31) != (raw & 1)) pv ^= 0x80000000u;
        if ((((pv >> 16) ^ pv ^ ids) & 0xFFFF) < 8) ++kept;
        seed = seed * 0x5D588B656C078965u + 0x269EC3u;
    }
    std::printf("%lld\n", kept);
    return 0;
}
