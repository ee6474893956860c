#pragma once
// Screen and window-frame measures in place of GetSystemMetrics.
namespace platform {

// The Windows index numbers that callers ask for.
enum SystemMetric {
  SM_CXSCREEN = 0,
  SM_CYSCREEN = 1,
  SM_CXVSCROLL = 2,
  SM_CYHSCROLL = 3,
  SM_CYCAPTION = 4,
  SM_CXBORDER = 5,
  SM_CYBORDER = 6,
  SM_CXDLGFRAME = 7,
  SM_CYDLGFRAME = 8,
  SM_CXICON = 11,
  SM_CYICON = 12,
  SM_CYMENU = 15,
  SM_CXFULLSCREEN = 16,
  SM_CYFULLSCREEN = 17,
  SM_CXFRAME = 32,
  SM_CYFRAME = 33,
};

// The value of one measure in pixels; 0 for an unknown index.
int GetSystemMetrics(int index);

// Fixes the screen size that GetSystemMetrics reports (tests); 0, 0 undoes it.
void overrideScreenSize(int width, int height);

}  // namespace platform
