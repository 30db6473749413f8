// Screen output: show text (with the fit rule), place text, end line, clear screen, the
// ten control codes, the 24-row text window and the cursor's visibility, all applied to a
// Grid. After every operation the grid is handed to the Display, so output is never held
// back. Pure: no terminal, no clock.
#pragma once

#include <string_view>

#include "console/screen/grid.h"

namespace console {

// Where the grid is shown. The host terminal implements it; tests may pass none.
class Display {
 public:
  virtual ~Display() = default;
  // Called at the end of every screen operation with the grid as it now stands. changed
  // holds every row whose cells may differ from the grid of the call before (all rows at
  // the first call), so that the rows outside it need no comparing.
  virtual void Present(const Grid& grid, RowSet changed) = 0;
  // Called when byte 7 is placed; must not wait for the sound.
  virtual void Beep() = 0;
};

class Screen {
 public:
  explicit Screen(Display* display = nullptr) : display_(display) {}

  void ShowText(std::string_view text);   // fit rule, then PlaceText
  void PlaceText(std::string_view text);  // no fit rule
  void EndLine();                         // next-line movement
  void ClearScreen();
  void ShowCursor();
  void HideCursor();

  const Grid& grid() const { return grid_; }

 private:
  void Place(std::string_view text);  // the byte rules, without presenting
  void NextLine();
  void Present();

  Grid grid_;
  RowSet changed_ = ALL_ROWS;  // rows written since the grid was last presented
  Display* display_;
};

}  // namespace console
