#pragma once
// The shape of a light that casts shadows, or of a cone: rays cast from the centre stop at
// the first occluder or at the radius, and their ends make the rim of a triangle fan. Rays
// go every 5 degrees, plus three close together at each occluder corner and circle tangent
// in reach, so that shadow edges stay sharp. Positions are in lightmap coordinates.
#include "graphics/lighting/light_occluders.h"

#include <SDL3/SDL_render.h>

#include <cstdint>

namespace Kestrova {

struct LightRay {
    float key;    // the direction's angle from the start of the fan, 0 to 2 pi
    float angle;  // the direction the ray is cast in, radians
    float hitX, hitY;
};

// The angle brought into [0, 2 pi).
float normaliseLightAngle(float angle);

class LightFan : public CMemAllocator {
public:
    // Forgets the occluders of the previous light.
    void clearCandidates();
    // Forgets everything of the previous light, keeping the storage.
    void clear();
    // Keeps the occluders of the pass that may reach a light at (x, y) of that radius.
    void gatherCandidates(const LightOccluders& occluders, float x, float y, float radius);
    bool hasCandidates() const { return !candidateSegments.empty() || !candidateCircles.empty(); }

    // Casts the rays of the light against the gathered candidates and builds the fan, each
    // vertex coloured (r, g, b, a) and mapped onto the light's square of a glow texture.
    // Directions and cone in degrees. False when fewer than two distinct directions remain:
    // there is nothing to draw.
    bool build(float x, float y, float radius, float direction, float cone, bool isCone, uint8_t r, uint8_t g,
               uint8_t b, uint8_t a);

    const vector<LightRay>& rays() const { return rayList; }
    const vector<SDL_Vertex>& vertices() const { return vertexList; }
    const vector<int>& indices() const { return indexList; }

private:
    void addRegularRays();
    void addCornerRays(float x, float y, float radius);
    void addRayAngle(float angle);
    void addCircleTangents(const LightCircle& circle);
    void mergeRays();
    void castRay(LightRay& ray) const;
    void buildGeometry(const SDL_FColor& colour);

    vector<const LightSegment*> candidateSegments;
    vector<const LightCircle*> candidateCircles;
    vector<LightRay> rayList;
    vector<SDL_Vertex> vertexList;
    vector<int> indexList;

    // The light being built.
    float lightX = 0.0f, lightY = 0.0f, lightRadius = 0.0f;
    float start = 0.0f, span = 0.0f;
    bool cone = false;
};

}  // namespace Kestrova
