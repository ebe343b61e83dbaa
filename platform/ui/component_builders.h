// Builders of the component descriptions that forms described in code are
// made of: each fills in what every component has, and its caller adds what
// its kind needs.
#pragma once
#include "platform/ui/form.h"

namespace ui {

// A component of a kind: its name, its parent (a group box; empty: the
// form), its place and size, and its tab order.
[[nodiscard]] inline ComponentDescription placedComponent(ComponentKind kind, const char* name, const char* parent,
                                                          int left, int top, int width, int height, int tabOrder) {
  ComponentDescription c;
  c.name = name;
  c.kind = kind;
  c.parent = parent;
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  c.tabOrder = tabOrder;
  return c;
}

// A label of its text's own size, no tab stop.
[[nodiscard]] inline ComponentDescription labelComponent(const char* name, const char* text, const char* parent,
                                                         int left, int top) {
  ComponentDescription c = placedComponent(ComponentKind::Label, name, parent, left, top, -1, -1, 0);
  c.text = text;
  c.tabStop = false;
  return c;
}

}  // namespace ui
