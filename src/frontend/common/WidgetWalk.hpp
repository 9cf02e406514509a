#pragma once
#include <functional>
#include <vector>

namespace platform {
class Engine;
class Canvas;
class Object;
}

namespace frontend {

// The canvases of the live scenes that are on screen, bottom first: by `order`, then by scene (persistent
// last) and creation.
std::vector<platform::Canvas*> VisibleCanvases(platform::Engine& engine);

// Visits the active objects of a canvas's subtree in drawing order (parents before children, children in
// their order), the canvas's own object first.
void VisitInDrawOrder(platform::Canvas& canvas, const std::function<void(platform::Object&)>& visit);

}  // namespace frontend
