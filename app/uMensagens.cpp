#include "app/uMensagens.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
class TMensagensQt final : public TMensagens {
public:
    void Erro(const QString& texto, const QString& titulo) override
    {
        QMessageBox::critical(QApplication::activeWindow(), titulo, ParaExibicao(texto));
    }
    void Aviso(const QString& texto, const QString& titulo) override
    {
        QMessageBox::warning(QApplication::activeWindow(), titulo, ParaExibicao(texto));
    }
    void Informacao(const QString& texto, const QString& titulo) override
    {
        QMessageBox::information(QApplication::activeWindow(), titulo, ParaExibicao(texto));
    }
    bool Pergunta(const QString& texto, const QString& titulo) override
    {
        QMessageBox box(QMessageBox::Question, titulo, ParaExibicao(texto), QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Não"));
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }
};

std::unique_ptr<TMensagens>& Atual()
{
    static std::unique_ptr<TMensagens> m = std::make_unique<TMensagensQt>();
    return m;
}
}  // namespace

TMensagens& TMensagens::Instancia()
{
    return *Atual();
}

void TMensagens::Substituir(std::unique_ptr<TMensagens> m)
{
    Atual() = m ? std::move(m) : std::make_unique<TMensagensQt>();
}

QString TMensagens::ParaExibicao(const QString& texto)
{
    QString s = texto;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(u'\r', u'\n');
    return s;
}
