#pragma once
#include "app/uFrmNotasVersaoPadrao.h"

// The notes of the program's releases, newest first as they were published.
class TFrmNotasVersao : public TFrmNotasVersaoPadrao {
    Q_OBJECT
public:
    explicit TFrmNotasVersao(QWidget* parent = nullptr);
    ~TFrmNotasVersao() override;
};
