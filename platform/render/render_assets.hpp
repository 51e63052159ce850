// The resource kinds of textures, sprites and materials, for every resource
// store:
//
//   image     *.png, *.jpg, *.jpeg  -> Texture2D (readable, wrap Repeat, named after the file)
//   sprite    *.sprite.json         -> Sprite (more sprites of the file as named sub-objects)
//   material  *.mat.json            -> Material
//
// A sprite file sits beside its image and describes the texture at the same
// path unless it names another; every key but those needed is optional:
//
//   { "texture": "sprites/atlas",          the image (default: the one beside the file)
//     "rect": [x, y, width, height],       pixels, origin bottom left (default: the whole texture)
//     "border": [left, bottom, right, top], "pivot": [0.5, 0.5], "pixelsPerUnit": 100,
//     "packed": false, "padding": [left, bottom, right, top], "alphaTexture": "sprites/atlas_alpha",
//     "wrapMode": "Clamp", "readable": true,   settings of the texture itself
//     "sprites": [ { "name": "frame_1", "rect": [...], ... } ] }
//
// A material file: { "shader": "<name>", "floats": {"_Name": 1.0}, "colours": {"_Color": [r, g, b, a]},
// "vectors": {"_Rectangle": [x, y, z, w]}, "texture": "<texture path>" }; only "shader" is required.
// Damaged images, unknown keys, values of the wrong kind and missing textures
// are load errors naming the file.
#pragma once

namespace tv::platform::render {

// Adds the three kinds (Resources::RegisterLibraryKind); repeated calls do nothing.
void RegisterAssetKinds();

}  // namespace tv::platform::render
