#include <Kestrova/Scene.h>

namespace Kestrova {

Scene::~Scene() = default;

}  // namespace Kestrova
