#pragma once
// A control's place in its window, in pixels, and whether it is shown.
namespace weldar {

struct Geometry {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = false;
  bool operator==(const Geometry&) const = default;
};

} // namespace weldar
