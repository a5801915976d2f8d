// A menu-like UI for the UI tests, laid out for 1280x720 (reference units
// are pixels there; the screen centre is (640, 360)):
//   Popup    canvas, sortOrder 5, first in the file
//     Ok       button (11), box (190, 310)-(290, 410)
//   Canvas   canvas, sortOrder 0
//     Back     full-screen image that lets touches through
//     Play     button (7), box (540, 320)-(740, 400)
//       Text     its label, filling it
//       Icon     an image inside it, box (550, 340)-(590, 380)
//     Locked   button (8) that is not interactable, box (540, 170)-(740, 250)
//     Hidden   inactive, filling the canvas
//       Inner    button (9), box (940, 320)-(1140, 400)
//     Name     text field, box (490, 480)-(790, 540)
//     Under    button (10) right under Popup/Ok
//     Blocker  image that takes touches, box (710, 340)-(750, 380), over Play
//     Group    no UiRect: fills the canvas
//       Deep     box (0, 0)-(10, 10)
//     Overlay  full-screen image on top that lets touches through
//   Receiver the ChoiceRecorder every button calls
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/objects.hpp"
#include "platform/ui.hpp"

namespace ga::test {

// Takes the operation "Choose" with one whole number, and "Name" with one
// text, and keeps what it was given.
class ChoiceRecorder final : public Component, public Operable {
public:
    static constexpr std::string_view kTypeName = "ChoiceRecorder";

    bool invoke(std::string_view operation, const std::vector<OpArg>& args) override {
        if (operation == "Choose" && args.size() == 1 && std::holds_alternative<std::int32_t>(args[0])) {
            chosen.push_back(std::get<std::int32_t>(args[0]));
            return true;
        }
        if (operation == "Name" && args.size() == 1 && std::holds_alternative<std::string>(args[0])) {
            names.push_back(std::get<std::string>(args[0]));
            return true;
        }
        return false;
    }
    void visit_fields(FieldVisitor& v) override { v("chosen", chosen); }

    std::vector<std::int32_t> chosen;
    std::vector<std::string> names;
};

inline constexpr const char* kUiScene = R"({"name": "Menu", "buildIndex": 0, "objects": [
  {"name": "Popup", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
    {"name": "Ok", "components": [
      {"type": "UiRect", "anchoredPosition": [-400, 0], "sizeDelta": [100, 100]},
      {"type": "Image"},
      {"type": "Button", "target": "Receiver:ChoiceRecorder", "operation": "Choose", "arguments": [11]}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Back", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0.2, 0.2, 0.3, 1], "raycastTarget": false}]},
    {"name": "Play", "components": [
      {"type": "UiRect", "sizeDelta": [200, 80]},
      {"type": "Image", "color": [0.1, 0.7, 0.2, 1]},
      {"type": "Button", "image": "Canvas/Play:Image", "target": "Receiver:ChoiceRecorder", "operation": "Choose", "arguments": [7]}],
     "children": [
      {"name": "Text", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Label", "text": "PLAY", "fontSize": 40}]},
      {"name": "Icon", "components": [
        {"type": "UiRect", "anchoredPosition": [-70, 0], "sizeDelta": [40, 40]},
        {"type": "Image", "color": [1, 1, 1, 1]}]}]},
    {"name": "Locked", "components": [
      {"type": "UiRect", "anchoredPosition": [0, -150], "sizeDelta": [200, 80]},
      {"type": "Image", "color": [0.7, 0.2, 0.2, 1]},
      {"type": "Button", "interactable": false, "target": "Receiver:ChoiceRecorder", "operation": "Choose", "arguments": [8]}]},
    {"name": "Hidden", "active": false, "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}], "children": [
      {"name": "Inner", "components": [
        {"type": "UiRect", "anchoredPosition": [400, 0], "sizeDelta": [200, 80]},
        {"type": "Image"},
        {"type": "Button", "target": "Receiver:ChoiceRecorder", "operation": "Choose", "arguments": [9]}]}]},
    {"name": "Name", "components": [
      {"type": "UiRect", "anchoredPosition": [0, 150], "sizeDelta": [300, 60]},
      {"type": "Image", "color": [1, 1, 1, 1]},
      {"type": "InputField", "placeholder": "Your name", "characterLimit": 8}]},
    {"name": "Under", "components": [
      {"type": "UiRect", "anchoredPosition": [-400, 0], "sizeDelta": [100, 100]},
      {"type": "Image"},
      {"type": "Button", "target": "Receiver:ChoiceRecorder", "operation": "Choose", "arguments": [10]}]},
    {"name": "Blocker", "components": [
      {"type": "UiRect", "anchoredPosition": [90, 0], "sizeDelta": [40, 40]},
      {"type": "Image", "color": [0, 0, 0, 1]}]},
    {"name": "Group", "children": [
      {"name": "Deep", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [10, 10]}]}]},
    {"name": "Overlay", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [1, 1, 1, 0.1], "raycastTarget": false}]}]},
  {"name": "Receiver", "components": [{"type": "ChoiceRecorder"}]}
]})";

}  // namespace ga::test
