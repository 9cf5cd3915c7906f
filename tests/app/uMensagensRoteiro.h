#pragma once
#include "app/uMensagens.h"

#include <QList>
#include <QString>
#include <QStringList>

// Scripted message boxes for form tests: every box shown is recorded, and
// questions take their answers from a queue (an empty queue answers No).
class TMensagensRoteiro : public TMensagens {
public:
    struct TCaixa {
        QString texto;
        QString titulo;
        TIcone icone;
        bool pergunta;
    };

    void Mostrar(const QString& texto, const QString& titulo, TIcone icone) override
    {
        Caixas << TCaixa{texto, titulo, icone, false};
    }
    bool Perguntar(const QString& texto, const QString& titulo, TIcone icone) override
    {
        Caixas << TCaixa{texto, titulo, icone, true};
        return Respostas.isEmpty() ? false : Respostas.takeFirst();
    }
    QString ArquivoParaSalvar(const QString&, const QString&, const QString&) override
    {
        return Arquivos.isEmpty() ? QString() : Arquivos.takeFirst();
    }

    QStringList Textos() const
    {
        QStringList t;
        for (const TCaixa& c : Caixas)
            t << c.texto;
        return t;
    }

    QList<TCaixa> Caixas;
    QList<bool> Respostas;
    QStringList Arquivos;
};

// Installs a scripted TMensagens for the scope of a test and hands it out.
class RoteiroMensagens {
public:
    RoteiroMensagens()
    {
        auto m = std::make_unique<TMensagensRoteiro>();
        FRoteiro = m.get();
        TMensagens::Substituir(std::move(m));
    }
    ~RoteiroMensagens() { TMensagens::Substituir(nullptr); }
    TMensagensRoteiro* operator->() const { return FRoteiro; }
    TMensagensRoteiro& operator*() const { return *FRoteiro; }

private:
    TMensagensRoteiro* FRoteiro;
};
