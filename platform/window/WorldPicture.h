// WorldPicture: draws what the world's render data holds, in simple forms, onto a GlCanvas. It
// only reads the world; nothing it does reaches the run.
//  - Mesh and skinned renderers: their authored bounds as a shaded box (oriented by the transform;
//    only the faces turned to the camera, so a box the camera stands in does not hide the world),
//    coloured by the effective "_Color" (grey when nothing holds it; its alpha makes the box
//    translucent) times "_ColorIntensity" and "_Intensity", brightened by "_EmissionStrength" —
//    material, override block or global value, as the renderer would draw it. A renderer whose
//    effective "_VisibilityArray" holds values (a town's windows) is a dark box with its 256 windows
//    as a 16 × 16 grid on its front (local -z) face, window i at column i % 16 and row i / 16 from
//    the top left, each in the colour × intensity scaled by its visibility.
//  - Line renderers: their points joined, from startColor to endColor.
//  - Lights: a glow in their colour (brightness by intensity) and a faint ring of their range.
//  - Particle systems: each live particle a soft dot of its current size and colour.
//  - Hand skeletons: every bone joined to its parent bone, joints as dots.
//  - World-space panels: images as outlined quads of their colour (a little darker, so white text
//    on them reads), texts as text; 3D text labels as text.
//  - The headset's overlay layers: a shown cube covers the whole picture in black (the loading
//    overlay), a shown quad (the logo) stands over it where its pose puts it.
#pragma once

#include <cstdint>

namespace Engine {

class GlCanvas;
class World;
class HeadsetRuntime;

struct WorldPictureCounts {
    int renderers = 0;
    int lights = 0;
    int particles = 0;
    int panels = 0;
    bool overlay = false;  // the loading overlay covers the picture
};

// Gathers the world's forms into the canvas (between its Begin and End).
WorldPictureCounts DrawWorld(const World& world, const HeadsetRuntime& headset, GlCanvas& canvas);

}  // namespace Engine
