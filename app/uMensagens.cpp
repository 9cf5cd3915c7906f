#include "app/uMensagens.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>

namespace {
QMessageBox::Icon IconeQt(TMensagens::TIcone i)
{
    switch (i) {
    case TMensagens::TIcone::Informacao: return QMessageBox::Information;
    case TMensagens::TIcone::Aviso: return QMessageBox::Warning;
    case TMensagens::TIcone::Erro: return QMessageBox::Critical;
    case TMensagens::TIcone::Pergunta: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

class TMensagensQt final : public TMensagens {
public:
    void Mostrar(const QString& texto, const QString& titulo, TIcone icone) override
    {
        QMessageBox box(IconeQt(icone), titulo, ParaExibicao(texto), QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    }
    bool Perguntar(const QString& texto, const QString& titulo, TIcone icone) override
    {
        QMessageBox box(IconeQt(icone), titulo, ParaExibicao(texto), QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
        box.setDefaultButton(static_cast<QPushButton*>(nullptr));
        return box.exec() == QMessageBox::Yes;
    }
    QString ArquivoParaSalvar(const QString& titulo, const QString& sugestao, const QString& filtro) override
    {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), titulo, sugestao, filtro, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    }
};

std::unique_ptr<TMensagens>& Atual()
{
    static std::unique_ptr<TMensagens> m = std::make_unique<TMensagensQt>();
    return m;
}
}  // namespace

QString TMensagens::ArquivoParaGravar(const QString& titulo, const QString& sugestao, const QString& filtro,
                                      const QString& extensao)
{
    QString arquivo = ArquivoParaSalvar(titulo, sugestao, filtro);
    if (arquivo.isEmpty())
        return QString();
    // A name like "conferencia.12.12" holds dots yet no extension: only an
    // extension of the format (the filter's "*.htm" too) at the end counts.
    if (!extensao.isEmpty()) {
        QStringList aceitas{extensao};
        static const QRegularExpression padrao(QStringLiteral("\\*\\.(\\w+)"));
        for (auto it = padrao.globalMatch(filtro); it.hasNext();)
            aceitas << it.next().captured(1);
        const QString nome = QFileInfo(arquivo).fileName();
        if (std::none_of(aceitas.begin(), aceitas.end(),
                         [&nome](const QString& e) { return nome.endsWith(u'.' + e, Qt::CaseInsensitive); }))
            arquivo += u'.' + extensao;
    }
    if (QFileInfo::exists(arquivo)
        && !Pergunta(QStringLiteral("O arquivo \"%1\" já existe.\rDeseja substituí-lo?")
                         .arg(QDir::toNativeSeparators(arquivo))))
        return QString();
    return arquivo;
}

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
