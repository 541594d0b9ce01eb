// e^x and ln(e^a + e^b) from tables made at compile time: the guess takes
// them hundreds of times for one word, where the C library's would be
// much of its work. Eight digits, which is more than the chances shown.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace caesar::fast {

// e^(-m/64) for m = 0 to 2560.
constexpr std::size_t steps_down_size = 2561;
constexpr std::array<double, steps_down_size> steps_down = [] {
    constexpr double step = 0.98449643700540841; // e^(-1/64)
    std::array<double, steps_down_size> table{};
    table[0] = 1;
    for (std::size_t m = 1; m != steps_down_size; ++m) {
        table[m] = table[m - 1] * step;
    }
    return table;
}();

// e^x for x <= 0, from the table down to -40 (beyond, what is left only
// orders the unlikely).
inline double exp_of(double x)
{
    const double scaled = -64 * x;
    if (!(scaled < 2560)) {
        return std::exp(x);
    }
    const auto whole = static_cast<std::int64_t>(scaled);
    const double f = (scaled - static_cast<double>(whole)) * (1.0 / 64); // e^x = e^(-m/64) e^-f, f < 1/64
    return steps_down[static_cast<std::size_t>(whole)] * (1 - f * (1 - f * (1.0 / 2 - f * (1.0 / 6))));
}

// ln(1 + e^(-m/64)) for m = 0 to 2560, from the series
// ln(1 + y) = 2 (z + z^3/3 + z^5/5 + ...), z = y / (2 + y) <= 1/3.
constexpr std::array<double, steps_down_size> log_ups = [] {
    std::array<double, steps_down_size> table{};
    for (std::size_t m = 0; m != steps_down_size; ++m) {
        const double z = steps_down[m] / (2 + steps_down[m]);
        double power = z;
        double sum = 0;
        for (int k = 0; k != 40; ++k) {
            sum += power / (2 * k + 1);
            power *= z * z;
        }
        table[m] = 2 * sum;
    }
    return table;
}();

// ln(1 + e^-x) for x >= 0: from the table, and the slope and curve of the
// function there, -s and s (1 - s).
inline double log_one_plus_exp_down(double x)
{
    const double scaled = 64 * x;
    if (!(scaled < 2560)) {
        return 0;
    }
    const auto whole = static_cast<std::size_t>(scaled);
    const double f = (scaled - static_cast<double>(whole)) * (1.0 / 64);
    const double s = steps_down[whole] / (1 + steps_down[whole]);
    return log_ups[whole] - f * s * (1 - f * (1 - s) / 2);
}

// ln(e^a + e^b).
inline double log_sum(double a, double b)
{
    return std::max(a, b) + log_one_plus_exp_down(std::abs(a - b));
}

// Two doubles at once, for the work done in every language's slot: the
// compiler lays them in the processor's vectors where it has them, and
// each lane is worked out by the same steps as one double is, to the bit.
using Doubles = double __attribute__((vector_size(16)));
constexpr std::size_t lanes = 2;

// Loads and stores two doubles from p.
inline Doubles load(const double* p)
{
    Doubles out;
    std::memcpy(&out, p, sizeof out);
    return out;
}

inline void store(double* p, Doubles x)
{
    std::memcpy(p, &x, sizeof x);
}

// As log_one_plus_exp_down, lane by lane; a lane out of the table, 0.
inline Doubles log_one_plus_exp_down(Doubles x)
{
    const Doubles scaled = 64 * x;
    Doubles whole{};
    Doubles step{};
    Doubles up{};
    Doubles in{};
    for (std::size_t i = 0; i < lanes; ++i) {
        if (scaled[i] < 2560) {
            const auto m = static_cast<std::size_t>(scaled[i]);
            whole[i] = static_cast<double>(m);
            step[i] = steps_down[m];
            up[i] = log_ups[m];
            in[i] = 1;
        }
    }
    const Doubles f = (scaled - whole) * (1.0 / 64);
    const Doubles s = step / (1 + step);
    const Doubles out = up - f * s * (1 - f * (1 - s) / 2);
    return in != 0 ? out : 0;
}

// As log_sum, lane by lane.
inline Doubles log_sum(Doubles a, Doubles b)
{
    const Doubles d = a - b;
    return (a < b ? b : a) + log_one_plus_exp_down(d < 0 ? -d : d);
}

} // namespace caesar::fast
