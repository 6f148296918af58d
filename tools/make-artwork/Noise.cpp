/*
 * Repeatable value noise: a hash of the seed and the wrapped cell gives each integer lattice point
 * a value in 0..1, At blends the four corners around a point with a smoothstep curve, and Fractal
 * sums octaves at doubled frequency and period with halved weight.
 */
#include "Noise.h"

#include <cmath>

CNoise::CNoise(uint32_t noiseSeed) : seed(noiseSeed) {}

double CNoise::Lattice(int x, int y, int period) const
{
    // Wraps into 0..period-1 even for negatives: x = -1 with period 4 gives ((-1 % 4) + 4) % 4 =
    // 3.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h =
        seed ^ (static_cast<uint32_t>(x) * 374761393u) ^ (static_cast<uint32_t>(y) * 668265263u);
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 24 bits over their maximum give a value from 0 to 1 inclusive.
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}

double CNoise::At(double x, double y, int period) const
{
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0;
    const double fy = y - y0;
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    const double top = Lattice(x0, y0, period) * (1 - sx) + Lattice(x0 + 1, y0, period) * sx;
    const double bottom =
        Lattice(x0, y0 + 1, period) * (1 - sx) + Lattice(x0 + 1, y0 + 1, period) * sx;
    return top * (1 - sy) + bottom * sy;
}

double CNoise::Fractal(double x, double y, int period, int octaves) const
{
    double sum = 0;
    double weight = 0.5;
    double total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += At(x, y, period) * weight;
        total += weight;
        x *= 2;
        y *= 2;
        period *= 2;
        weight *= 0.5;
    }
    // Dividing by the summed weights keeps the result in 0..1 for any octave count above zero.
    return sum / total;
}
