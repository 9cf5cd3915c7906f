#pragma once

// Where the keyboard is, written to a file for the desktop tests that drive
// the real program with X key events: which window is active and which of
// its child windows, which field has the cursor, what each field holds and
// selects and where it is on the screen. Off unless the environment variable
// ENTRADA_SONDA names the file.
void InstalarSondaFoco();
