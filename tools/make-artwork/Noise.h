#pragma once

#include <cstdint>

// Smooth, repeatable value noise, so every run draws the same pictures.
class CNoise
{
public:
    explicit CNoise(uint32_t seed);
    // Noise in 0..1 at (x, y); `period` makes it wrap so a tile repeats seamlessly.
    double At(double x, double y, int period) const;
    // Several octaves added up, 0..1.
    double Fractal(double x, double y, int period, int octaves) const;

private:
    double Lattice(int x, int y, int period) const;
    uint32_t seed;
};
