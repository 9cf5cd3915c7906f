#pragma once
#include <functional>

// The one place where errors of the user interface end: exceptions never
// cross the Qt event loop. Every handler wired to a button, menu entry,
// shortcut or field runs through Protegido; an EErro shows the standard
// error box with its text, EAbortado ends silently, anything else shows its
// text too. Once the session with the database server was lost, the box says
// so, whatever words the failed operation put on its error.
void Protegido(const std::function<void()>& acao);
