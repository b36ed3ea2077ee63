#pragma once

// The X keysyms the e2e tests press through AccessibleTree::pressKey.
namespace ov::testing::keys {

inline constexpr unsigned kReturn = 0xff0d;
inline constexpr unsigned kSpace = 0x20;
inline constexpr unsigned kTab = 0xff09;
inline constexpr unsigned kShiftTab = 0xfe20;  // ISO_Left_Tab, as Shift+Tab sends it
inline constexpr unsigned kEscape = 0xff1b;
inline constexpr unsigned kDown = 0xff54;
inline constexpr unsigned kRight = 0xff53;

}  // namespace ov::testing::keys
