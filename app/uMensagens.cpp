#include "app/uMensagens.h"

#include "app/uTeclasAntecipadas.h"
#include "core/platform/uPastaPrograma.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMainWindow>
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

// A box placed over the window that raised it. Qt centres a dialog over its
// parent only as a suggestion the window manager may override (openbox put
// such boxes in the screen's corner); a position the program sets is kept.
class TCaixa final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

    // A question is answered by the operator, never by a barcode read that
    // reaches it (a code typed in a few milliseconds, then Enter): its
    // letters answer only with Alt, and Enter or Space only once the
    // operator has moved to a button himself (Tab, the arrows). Esc, the
    // mouse and Alt+letter answer at once.
    void SomenteRespostaDeliberada()
    {
        for (QAbstractButton* b : buttons())
            b->installEventFilter(this);
        installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (evento->type() != QEvent::KeyPress)
            return QMessageBox::eventFilter(alvo, evento);
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        switch (tecla->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            FEscolheuBotao = true;
            return false;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            return !FEscolheuBotao;
        case Qt::Key_Escape:
            return false;
        default:
            // Plain letters would press the button they underline.
            return !(tecla->modifiers() & Qt::AltModifier);
        }
    }

    void showEvent(QShowEvent* evento) override
    {
        // The box takes its final size here, before it is mapped.
        QMessageBox::showEvent(evento);
        if (const QWidget* dono = parentWidget())
            move(dono->window()->frameGeometry().center() - rect().center());
    }

private:
    bool FEscolheuBotao = false;
};

class TMensagensQt final : public TMensagens {
public:
    // What the operator typed before a box opens (a read right after the
    // operation that ends in it) waits for the box to be closed; a read
    // typed while it is up does not answer it.
    void Mostrar(const QString& texto, const QString& titulo, TIcone icone) override
    {
        TTeclasAntecipadas::Recolher();
        TCaixa box(IconeQt(icone), titulo, ParaExibicao(texto), QMessageBox::Ok, JanelaDono());
        TTeclasAntecipadas::RespostaDeliberada(&box);
        box.exec();
    }
    bool Perguntar(const QString& texto, const QString& titulo, TIcone icone) override
    {
        TTeclasAntecipadas::Recolher();
        TCaixa box(IconeQt(icone), titulo, ParaExibicao(texto), QMessageBox::Yes | QMessageBox::No, JanelaDono());
        TTeclasAntecipadas::RespostaDeliberada(&box);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
        box.setDefaultButton(static_cast<QPushButton*>(nullptr));
        box.SomenteRespostaDeliberada();
        return box.exec() == QMessageBox::Yes;
    }
    // Qt's own dialog (the desktop's would guess types its own way), opened
    // on the report folder; a suggestion without a folder is a file there.
    QString ArquivoParaSalvar(const QString& titulo, const QString& sugestao, const QString& filtro) override
    {
        TTeclasAntecipadas::Recolher();
        const QString pasta = PastaRelatorios();
        const QString inicio = sugestao.isEmpty() || QFileInfo(sugestao).isRelative() ? pasta + sugestao : sugestao;
        QFileDialog dialogo(JanelaDono(), titulo, pasta, filtro);
        dialogo.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setFileMode(QFileDialog::AnyFile);
        if (QFileInfo(inicio).isDir())
            dialogo.setDirectory(inicio);
        else
            dialogo.selectFile(inicio);
        if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return QString();
        return dialogo.selectedFiles().constFirst();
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
