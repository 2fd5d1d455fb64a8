#pragma once
// The fighter's brushed metal, lit the same way in every picture it appears in.
namespace art {

// Brightness 0..1 of the metal for a surface normal (x right, y down, z towards
// the viewer, unit length): a soft key light from the upper left, a sharp glint,
// and the sky and the field mirrored in it.
double Metal(double nx, double ny, double nz);

}  // namespace art
