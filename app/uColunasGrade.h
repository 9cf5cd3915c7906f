#pragma once
#include "core/uDataPacket.h"

#include <QStringList>

// The same rows with the named columns first, in the order given, and every
// other column after them as it was. A grid shows a dataset's columns in
// field order, so a window that wants another order than its query's
// reorders the packet before loading it.
TDataPacket ColunasNaOrdem(const TDataPacket& pacote, const QStringList& primeiros);
