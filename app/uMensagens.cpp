#include "app/uMensagens.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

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

// The window that raised the box: the dialog being run, else the active
// window. Right after another box the window manager may not have activated
// any window yet; the box then belongs to the program's visible main window
// rather than to no window (which would leave it where the window manager
// puts unowned windows, away from the operator's eyes).
QWidget* JanelaDono()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* ativa = QApplication::activeWindow())
        return ativa;
    if (QWidget* foco = QApplication::focusWidget())
        return foco->window();
    QWidget* dono = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized() && (!dono || qobject_cast<QMainWindow*>(w)))
            dono = w;
    return dono;
}

class TMensagensQt final : public TMensagens {
public:
    void Mostrar(const QString& texto, const QString& titulo, TIcone icone) override
    {
        QMessageBox box(IconeQt(icone), titulo, ParaExibicao(texto), QMessageBox::Ok, JanelaDono());
        box.exec();
    }
    bool Perguntar(const QString& texto, const QString& titulo, TIcone icone) override
    {
        QMessageBox box(IconeQt(icone), titulo, ParaExibicao(texto), QMessageBox::Yes | QMessageBox::No,
                        JanelaDono());
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
        box.setDefaultButton(static_cast<QPushButton*>(nullptr));
        return box.exec() == QMessageBox::Yes;
    }
    QString ArquivoParaSalvar(const QString& titulo, const QString& sugestao, const QString& filtro) override
    {
        return QFileDialog::getSaveFileName(JanelaDono(), titulo, sugestao, filtro, nullptr,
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
    if (!extensao.isEmpty() && !QFileInfo(arquivo).fileName().contains(u'.'))
        arquivo += u'.' + extensao;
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
