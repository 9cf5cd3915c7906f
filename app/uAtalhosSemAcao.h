#pragma once

// A shortcut key never becomes text. An Alt or Ctrl combination reaches a
// control only when no shortcut of the program took it (the shortcuts,
// menu titles and buttons' underlined letters come first); a field would
// then type its letter ("p" from Alt+P in a window without "Im&primir") and
// a list would jump to an item starting with it, and the next read of the
// scanner would be appended to that letter. Such a key is dropped instead.
// Menus keep theirs: there Alt with a letter picks an item. One filter for
// the whole program, installed at start-up.
void InstalarAtalhosSemAcao();
