#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/ui/Picture.hpp"

namespace frontend {

// The pictures and textures the window draws without shipping image files, made at start-up or on first use.
//
// Model textures by name (Model::texture):
//   "windows"                  a facade of windows, some lit (also every "building" shape)
//   "road", "pavement"         the street's surfaces, repeating by the metre
//   any other name             a hero suit with a lightning emblem, coloured by the first colour word in the
//                              name (red, blue, green, yellow, gold, orange, purple, pink, cyan, black, white,
//                              silver, grey), else by its last digit (1 red, 2 blue, 3 green, 4 gold, 5 purple,
//                              6 black, 7 white, 8 orange, 9 cyan, 0 silver), else by a hash of the name
// Icons by the names of Image::Icon ("coin", "lock", "play", ...; see EnumNames<Image::Icon>), each drawn
// once; "portrait <look>" is the hero's face in the suit colour of that look; "glyph fist|boot|flame|
// whirlwind|bolt|picture" are white silhouettes to tint. Any other name: a badge coloured by a hash of it.
class ProceduralArt {
public:
    static platform::Texture WindowTexture();
    // Ground: "road" (kerbs, lane lines, centre dashes; runs along v) and "pavement" (paving slabs).
    static platform::Texture RoadTexture();
    static platform::Texture PavementTexture();
    static platform::Texture LookTexture(const std::string& name);
    // A square picture of `size` pixels, rows top to bottom, transparent around the drawing.
    static platform::Texture Icon(const std::string& name, int size = 128);

    // The suit colour a look or portrait name stands for.
    static glm::vec3 LookColor(const std::string& name);
};

}  // namespace frontend
