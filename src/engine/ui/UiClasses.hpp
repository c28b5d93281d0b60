// Registers the UI classes (controls, containers, Area2D) and their stored properties with a
// ClassRegistry, so scene files can build them and editors can set their values by name.
// Safe to call more than once.
#pragma once

namespace eng {

class ClassRegistry;

void register_ui_classes(ClassRegistry& reg);

}  // namespace eng
