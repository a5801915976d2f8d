// A small world for the gathering tests:
//   OffCamera   an inactive main camera
//   SideCamera  a camera that is not main
//   Rig/Eye     the first active main camera, under a turned and scaled rig
//   Late        a later main camera
//   Base/Arm    the one visible mesh: a capsule, turned, scaled and offset
//               at every level
//   Base/Tag    a world label "Ann"
//   Shelf       meshes that draw nothing (under an inactive parent, clear)
//               and an empty label
#pragma once

namespace ga::test {

inline constexpr const char* kWorldScene = R"({"name": "World", "buildIndex": 1, "objects": [
  {"name": "OffCamera", "active": false, "position": [9, 9, 9],
   "components": [{"type": "Camera", "main": true, "fieldOfView": 20}]},
  {"name": "SideCamera", "position": [5, 1, 0], "components": [{"type": "Camera", "fieldOfView": 30}]},
  {"name": "Rig", "position": [0, 2, -3], "rotation": [0, 30, 0], "scale": [2, 2, 2], "children": [
    {"name": "Eye", "position": [0, 1, 0], "rotation": [20, 0, 0],
     "components": [{"type": "Camera", "main": true, "fieldOfView": 55, "nearClip": 0.5, "farClip": 80,
                     "background": [0.1, 0.2, 0.3, 1]}]}]},
  {"name": "Late", "components": [{"type": "Camera", "main": true, "fieldOfView": 70}]},
  {"name": "Base", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 1, 1], "children": [
    {"name": "Arm", "position": [0.5, 0, 0], "rotation": [0, 0, 45], "scale": [1, 3, 1],
     "components": [{"type": "Renderer", "mesh": "capsule", "color": [0.9, 0.5, 0.1, 0.75],
                     "meshOffset": [0, 0.2, 0.1], "meshRotation": [10, 20, 30], "meshScale": [0.5, 0.25, 2]}]},
    {"name": "Tag", "position": [0, 1.5, 0],
     "components": [{"type": "WorldLabel", "text": "Ann", "height": 0.3, "color": [1, 1, 0, 1]}]}]},
  {"name": "Shelf", "children": [
    {"name": "Off", "active": false, "children": [
      {"name": "UnderOff", "components": [{"type": "Renderer", "mesh": "box"}]}]},
    {"name": "Clear", "components": [{"type": "Renderer", "mesh": "box", "color": [1, 1, 1, 0]}]},
    {"name": "NoText", "components": [{"type": "WorldLabel", "text": ""}]}]}
]})";

}  // namespace ga::test
